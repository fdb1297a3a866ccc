/*
 * Finds the object of the requested help button through the activity's view and runs the button's
 * click if it could be pressed on screen.
 */
#include "classroom/framework/answers/child_answers.h"

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"

namespace Halcyra::App::Classroom::Answers {

bool PressLevelButton(ClassroomActivityBase& activity, LevelButton button) {
  const auto& view = activity.ViewController();
  auto* informer = view ? view->Informer() : nullptr;
  if (!informer) return false;
  Eng::SceneObject* object = nullptr;
  switch (button) {
    case LevelButton::Help:
      object = informer->FaqButton().Get();
      break;
    case LevelButton::HelpPopup:
      object = informer->FaqPopup() ? informer->FaqPopup()->Owner() : nullptr;
      break;
    case LevelButton::None:
      break;
  }
  // A request for None and a missing popup both leave the object null and end here. An object that
  // is inactive itself or under an inactive parent is refused too.
  if (!object || !object->ActiveInHierarchy()) return false;
  auto pressable = object->GetComponent<Eng::Button>();
  if (!pressable || !pressable->IsActiveAndEnabled() || !pressable->IsInteractable()) return false;
  pressable->OnPointerClick(nullptr);
  return true;
}

}  // namespace Halcyra::App::Classroom::Answers

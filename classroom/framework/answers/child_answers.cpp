#include "classroom/framework/answers/child_answers.h"

#include <map>

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"

namespace Halcyra::App::Classroom::Answers {

namespace {
// The device's answers (each device fills its own at start-up).
struct AnswerTable {
  std::map<std::type_index, ChildAnswers::Script> scripts;
};
AnswerTable& Table() { return Eng::Device::Current().Slot<AnswerTable>(); }
}  // namespace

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
  if (!object || !object->ActiveInHierarchy()) return false;
  auto pressable = object->GetComponent<Eng::Button>();
  if (!pressable || !pressable->IsActiveAndEnabled() || !pressable->IsInteractable()) return false;
  pressable->OnPointerClick(nullptr);
  return true;
}

void ChildAnswers::Add(std::type_index type, Script script) { Table().scripts[type] = std::move(script); }

bool ChildAnswers::Known(const ClassroomActivityBase& activity) { return Table().scripts.count(typeid(activity)) > 0; }

std::optional<ChildAnswer> ChildAnswers::Answer(ClassroomActivityBase& activity, bool right) {
  const auto& scripts = Table().scripts;
  auto found = scripts.find(typeid(activity));
  if (found == scripts.end() || !found->second) return std::nullopt;
  return found->second(activity, right);
}

}  // namespace Halcyra::App::Classroom::Answers

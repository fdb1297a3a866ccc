/*
 * Turns button presses, toggles and progress values into the views' property changes and events,
 * which templates and game states follow. It also answers the raycast filter and registers the
 * view types.
 */
#include "lessons/platform/ui/views.h"

#include "lessons/platform/ui/ui_controller.h"

namespace Lessons::UI {

void LoadingViewInformer::SetProgress(float value) { Progress->SetValue(UIController::CoefToPercent(value)); }

void ErrorViewInformer::OnButtonPressed() { OnPressed.Raise(*this); }

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Eng::Vector2, const Eng::Camera*) {
  return Owner()->ActiveInHierarchy();
}

}  // namespace Lessons::UI

namespace Dedoreruz::UI {

void LessonSelectionTeacherViewInformer::OnLessonToggled(Eng::Component*, const LessonPtr& lesson,
                                                          bool isToggled) {
  // With the off event ignored, moving to another lesson ends on the new one whichever toggle
  // reports first.
  if (isToggled) SelectedLesson->SetValue(lesson);
}

void LessonSelectionTeacherViewInformer::CreateLesson() {
  const auto& selected = SelectedLesson->Value();
  // Without a selection the press does nothing, so listeners are not handed a null lesson from
  // here.
  if (selected && OnLessonClicked.Count() > 0) OnLessonClicked.Raise(selected);
}

}  // namespace Dedoreruz::UI

namespace Lessons::UI::detail {

void RegisterViewTypes(System::ModuleBuilder& module) {
  module.Types<ViewInformer, LoadingViewInformer, ErrorViewInformer, VictoryViewInformer,
               IgnoreUiRaycastWhenInactive, Dedoreruz::UI::LessonViewInformer, Dedoreruz::UI::TeacherViewCantovel,
               Dedoreruz::UI::LessonSelectionTeacherViewInformer>();
}

}  // namespace Lessons::UI::detail

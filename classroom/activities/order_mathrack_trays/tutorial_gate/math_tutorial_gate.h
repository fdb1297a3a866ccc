#pragma once
// The first lesson's gate: no task, it teaches the level screen's buttons.
// With the buttons hidden a voice explains; the help button is brought
// forward and must be pressed; then a gold button in the scene lights up and
// must be pressed; then the level screen returns to normal and the hand
// points at the accept button. Accept always succeeds, with the gate's own
// goodbye. Nothing of it is mirrored online: each button counts where it is
// pressed.
#include "classroom/activities/activity_catalogue.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

class MathTutorialGate : public Level::View::ClassroomActivityBase {
  SYSTEM_CLASS(MathTutorialGate, "Halcyra.App.Classroom.Activities.MathTutorialGate",
               Level::View::ClassroomActivityBase)

 public:
  static constexpr ActivityInfo kCatalogue{"MathTutorialGate",
                                           "Classroom/Activities/OrderMathrackTrays/MathTutorialGate"};

  static void Describe(auto& t) {
    using C = MathTutorialGate;
    t.Field("_button", &C::_button)
        .Field("_buttonFX", &C::_buttonFX)
        .Method("GoldButtonClickHandler", &C::GoldButtonClickHandler);
  }

  // --- overrides, in slot order ---
  void Activate() override {}
  void Deactivate() override {}
  bool IsTutorialWaitExplanation() const override { return false; }
  Eng::Routine TutorialCoroutine() override;
  bool StopTutorialCoroutine() override;
  ResultType CheckResult() override { return ResultType::Completed; }
  void UpdateResult(Action onComplete) override;

  // Bound by the view template to the gold button's press.
  void GoldButtonClickHandler();

  // Read by tests and the scripted child.
  const Eng::Handle<Eng::SceneObject>& Button() const { return _button; }
  const Eng::Handle<Eng::SceneObject>& ButtonFX() const { return _buttonFX; }
  bool ButtonPressed() const { return _buttonPressed; }
  // The tutorial waits for the level screen's help button.
  bool AwaitsHelpButton() const { return _awaitsHelpButton; }

 private:
  void SetButtonCollider(bool enabled);
  Eng::Routine ResultRoutine(Action onComplete);

  Eng::Handle<Eng::SceneObject> _button;
  Eng::Handle<Eng::SceneObject> _buttonFX;
  bool _buttonPressed = false;
  bool _awaitsHelpButton = false;
};

}  // namespace Halcyra::App::Classroom::Activities

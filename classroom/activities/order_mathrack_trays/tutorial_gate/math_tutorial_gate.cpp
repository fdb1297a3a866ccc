/*
 * Plays a fixed sequence of phrases in one coroutine that halts twice: until the level screen's
 * help press sets a shared flag, and until GoldButtonClickHandler sets _buttonPressed. The gold
 * button's collider keeps the order, being off until the help step is over. UpdateResult then
 * records success without any check and passes the result to the base class after a pause.
 */
#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate.h"

#include <memory>

#include "classroom/framework/level/ui/classroom_level_view.h"
#include "engine/tween_util.h"
#include "platform/engine/physics/collider_2d.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Mode = Level::UI::ClassroomLevelViewMode;
}

void MathTutorialGate::SetButtonCollider(bool enabled) {
  if (!_button) return;
  if (auto collider = _button->GetComponent<Eng::Collider2D>()) collider->SetEnabled(enabled);
}

void MathTutorialGate::GoldButtonClickHandler() {
  // Nothing in this class sets it back, so a second run of the tutorial passes the gold button's
  // wait at once.
  _buttonPressed = true;
  if (_button) Quarn::Engine::TweenUtil::PingObject(_button.Get(), 0.2f);
  SetButtonCollider(false);
  if (_buttonFX) _buttonFX->SetActive(false);
}

Eng::Routine MathTutorialGate::TutorialCoroutine() {
  const auto view = ViewController();
  SetButtonCollider(false);
  if (view) view->SetMode(Mode::HiddenExceptExit);
  co_await PlayLocalizedSoundRoutine("Classroom_Tutorial_1", nullptr, false, false, 0.3f, false);

  if (view) view->FocusFaqButton(true);
  auto pressed = std::make_shared<bool>(false);
  // Held by this routine; the handler lets go of itself at the press.
  auto subscription = std::make_shared<System::SubscriptionPtr>();
  if (view && view->Informer()) {
    Eng::Handle<MathTutorialGate> self(this);
    *subscription = view->Informer()->OnFAQPressed().Subscribe(
        [pressed, self, weak = std::weak_ptr<System::SubscriptionPtr>(subscription)](
            Level::UI::ClassroomLevelViewInformer*) {
          *pressed = true;
          if (self) self->_awaitsHelpButton = false;
          // Held weakly because a strong pointer inside the handler would keep the subscription
          // alive through its own handler.
          if (auto held = weak.lock(); held && *held) (*held)->Dispose();
        });
  }
  // The subscription is already in place, so a press during the second phrase counts and the wait
  // after it finds the flag set.
  _awaitsHelpButton = !*pressed;
  co_await PlayLocalizedSoundRoutine("Classroom_Tutorial_2", nullptr, false, false, 0.3f, false);
  // Made outside the co_await: g++ 12 destroys a lambda temporary written
  // inside one twice, which would release the shared flag twice.
  const Predicate notPressed = [pressed] { return !*pressed; };
  co_await WaitingForPlayerActionRoutine(notPressed, 0.0f);

  StopPlayingAllPhrases();
  if (view) view->SetScreenLocked(false);
  co_await PlayLocalizedSoundRoutine("Classroom_Tutorial_3", nullptr, false, false, 0.0f, false);

  if (view) view->FocusFaqButton(false);
  if (_buttonFX) _buttonFX->SetActive(true);
  if (_button) Quarn::Engine::TweenUtil::PingObject(_button.Get(), 0.2f);
  SetButtonCollider(true);
  const Predicate isPressed = [this] { return _buttonPressed; };
  // A coroutine lambda reads its captures from the closure, not from its own frame, so the closure
  // must outlive the routine; as a local here it lasts through the whole wait.
  const std::function<Eng::Routine()> pointAtButton = [this]() -> Eng::Routine {
    co_await Eng::Seconds(0.2f);
    if (_button) ShowHelpHand(_button->TransformPtr()->Position());
    co_await Eng::Seconds(3.0f);
  };
  const Action stopHand = [this] { StopHelpHand(); };
  co_await WaitActivity(10.0f, isPressed, pointAtButton, stopHand, 0.0f);
  // However WaitActivity ends, nothing below runs before the gold button is pressed.
  co_await Eng::Until([this] { return _buttonPressed; });

  StopPlayingAllPhrases();
  StopHelpHand();
  if (view) {
    view->ShowNextButtonHelpHand(true);
    view->SetMode(Mode::Normal);
  }
  co_await PlayLocalizedSoundRoutine("Classroom_Tutorial_6", nullptr, false, false, 0.0f, false);
  if (view) view->ShowNextButtonHelpHand(false);
  StartWaitingNextHelpHand(10.0f, 1.5f);
}

bool MathTutorialGate::StopTutorialCoroutine() {
  const bool stopped = ClassroomActivityBase::StopTutorialCoroutine();
  if (stopped) StopMovingHand();
  // Cleared even if nothing was stopped, or the scripted child would go on pressing help for a
  // tutorial that no longer waits.
  _awaitsHelpButton = false;
  return stopped;
}

void MathTutorialGate::UpdateResult(Action onComplete) {
  Result()->Result = ResultType::Completed;
  // Set before the routine starts, so it is in place when the base class takes over.
  SetGoodbyePhraseSuccess(std::string("Classroom_Tutorial_7"));
  StartRoutine(ResultRoutine(std::move(onComplete)));
}

Eng::Routine MathTutorialGate::ResultRoutine(Action onComplete) {
  // The base class sees the result, and gets onComplete, only after these seven seconds.
  co_await Eng::Seconds(7.0f);
  ClassroomActivityBase::UpdateResult(std::move(onComplete));
}

}  // namespace Halcyra::App::Classroom::Activities

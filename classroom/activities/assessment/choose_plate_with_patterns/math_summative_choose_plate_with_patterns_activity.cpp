/*
 * Shows the asked number as a pattern that changes form in an endless coroutine, and puts a joyful
 * or sad figure in its place once the answer is judged. Each reset hides both figures and restarts
 * the coroutine; Complete and Fail stop it before handing over to block one. The form last shown
 * survives a reset, so a restarted cycle goes on with the form after it.
 */
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {

void MathSummativeChoosePlateWithPatternsActivity::ResetStateInternal() {
  MathSummativeBlock1Activity::ResetStateInternal();
  if (NetworkIgnoreSync && _pattern) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_pattern.Get()));
    for (const auto& form : {_pattern->Dice(), _pattern->Hands(), _pattern->TenFrame()})
      if (form) NetworkIgnoreSync(Eng::Handle<Eng::Object>(form.Get()));
  }
  if (_pattern) _pattern->Owner()->SetActive(true);
  // Without this stop, a second reset would leave two coroutines switching the same pattern.
  StopPattern();
  _patternCoroutine = StartRoutine(PatternCoroutine());
  if (_joy) _joy->SetActive(false);
  if (_sad) _sad->SetActive(false);
}

void MathSummativeChoosePlateWithPatternsActivity::StopPattern() {
  if (_patternCoroutine.IsRunning()) StopRoutine(_patternCoroutine);
  _patternCoroutine = {};
}

Eng::Routine MathSummativeChoosePlateWithPatternsActivity::PatternCoroutine() {
  while (true) {
    // The field starts at TenFrame, so the first pass shows Hands, then come Dice, TenFrame and
    // Hands again.
    _type = _type == Type::TenFrame ? Type::Hands : _type == Type::Hands ? Type::Dice : Type::TenFrame;
    if (_pattern) {
      _pattern->SetInfo(_type, _currentNumber);
      _pattern->Show();
    }
    // Both waits stay outside the pattern checks: with no pattern the loop must still yield, or it
    // would never give control back.
    co_await Eng::Seconds(_showTime);
    if (_pattern) _pattern->Hide();
    co_await Eng::Seconds(_hideTime);
  }
}

void MathSummativeChoosePlateWithPatternsActivity::Complete(Action onComplete) {
  if (_pattern) _pattern->Owner()->SetActive(false);
  StopPattern();
  if (_joy) _joy->SetActive(true);
  MathSummativeBlock1Activity::Complete(std::move(onComplete));
}

void MathSummativeChoosePlateWithPatternsActivity::Fail(Action onComplete) {
  if (_pattern) _pattern->Owner()->SetActive(false);
  StopPattern();
  if (_sad) _sad->SetActive(true);
  MathSummativeBlock1Activity::Fail(std::move(onComplete));
}

// Block one's fields, and the joyful or sad figure of the accept (the
// pattern's cycle runs on each device's own clock and is left out).
void MathSummativeChoosePlateWithPatternsActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathSummativeBlock1Activity::AddStateDigest(digest);
  digest.Add("joy", _joy && _joy->ActiveSelf());
  digest.Add("sad", _sad && _sad->ActiveSelf());
}

bool MathSummativeChoosePlateWithPatternsActivity::IsLocalAnimation(
    const Halcyra::Gamelib::Numbers::NumberBase& number) const {
  return _pattern && number.GetTransform()->IsChildOf(_pattern->GetTransform().Get());
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs a search in which each hidden object keeps its own found flag, and the result is worked out
 * from those flags alone. ResetState connects every object's OnFound to NumberFoundHandler, which
 * speaks the number and sets _isFound, the flag TutorialCoroutine polls. CheckResult stores its
 * verdict in Result()->Result, and UpdateResult branches on that field, so the check has to come
 * first. Success and failure both end in TalkCoroutine, which calls onComplete last.
 */
#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"

#include "core/util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/rich_text.h"
#include "platform/runtime/number_parse.h"

namespace Halcyra::App::Classroom::Activities {

void MathSearchActivity::ResetState(ResultType result) {
  StopAllRoutines();
  _isFound = false;
  ClassroomActivityBase::ResetState(result);
  Eng::Handle<MathSearchActivity> self(this);
  for (const auto& object : _hiddenObjects) {
    if (!object) continue;
    object->SetIsFound(false);
    // Cleared before subscribing because a reset can come again: a second handler on the same
    // object would say its number twice for one tap.
    object->OnFound.Clear();
    (void)object->OnFound.Subscribe([self](HiddenObject* found) {
      if (self) self->NumberFoundHandler(found);
    });
  }
}

void MathSearchActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // Keys use the position in the list, and a null entry leaves its key out without shifting the
  // rest: with entry 1 null, the keys are hidden[0].found and hidden[2].found.
  for (std::size_t i = 0; i < _hiddenObjects.size(); ++i)
    if (const auto& hidden = _hiddenObjects[i]) digest.Add("hidden[" + std::to_string(i) + "].found", hidden->IsFound());
}

void MathSearchActivity::NumberFoundHandler(HiddenObject* number) {
  // Set before the label is read, so a find whose label gives no number still ends the tutorial's
  // wait.
  _isFound = true;
  if (!number) return;
  auto label = number->Owner()->GetComponentInChildren<Eng::RichTextLabel>(true);
  std::string text = label ? label->Text() : std::string();
  // "007:" loses its zeros to become "7:", then its colon to become "7". Labels of one or two
  // characters go to the parse as they are.
  if (text.size() > 2) {
    const auto first = text.find_first_not_of('0');
    text = first == std::string::npos ? std::string() : text.substr(first);
    const auto last = text.find_last_not_of(':');
    text = last == std::string::npos ? std::string() : text.substr(0, last + 1);
  }
  const auto n = System::TryParseInt32(text);
  if (!n) {
    // The template's label is no number: nothing to say.
    Eng::Debug::LogError("[MathSearchActivity] Hidden object \"" + number->Owner()->Name() + "\" has no number: \"" +
                             text + "\"",
                         this);
    return;
  }
  if (_numberSounds) PlayLocalizedSound(_numberSounds->SoundOf(*n), nullptr, false, false, false);
}

bool MathSearchActivity::IsCompleted() {
  // Null entries are skipped, so an empty list counts as completed.
  for (const auto& object : _hiddenObjects)
    if (object && !object->IsFound()) return false;
  return true;
}

MathSearchActivity::ResultType MathSearchActivity::CheckResult() {
  Result()->Result = IsCompleted() ? ResultType::Completed : ResultType::Failed;
  return Result()->Result;
}

void MathSearchActivity::UpdateResult(Action onComplete) {
  // The base gets no callback, since onComplete is handed on to TalkCoroutine.
  ClassroomActivityBase::UpdateResult(nullptr);
  // Must come before Complete or Fail, or it would stop the routine they start.
  StopAllRoutines();
  if (Result()->Result == ResultType::Completed) {
    Complete(std::move(onComplete));
  } else {
    Fail(std::move(onComplete));
  }
}

void MathSearchActivity::Complete(Action onComplete) {
  StartRoutine(AfterCompletedCoroutine(_animator, std::move(onComplete)));
}

void MathSearchActivity::Fail(Action onComplete) {
  StartRoutine(AfterFailedCoroutineWithReset(_animator, std::move(onComplete)));
}

Eng::Routine MathSearchActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  co_await TalkCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathSearchActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                               Action onComplete) {
  // Nothing is reset here, whatever the name says; the ending is the same as after success.
  co_await TalkCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathSearchActivity::TalkCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (animator) animator->SetBool("Talk", true);
  // Keeps the talk going for at least a second, even if no sound is playing when the wait below
  // first looks.
  co_await Eng::Seconds(1.0f);
  co_await Eng::Until([] { return !CurrentAudioInfoIsPlaying(); });
  if (animator) animator->SetBool("Talk", false);
  if (onComplete) onComplete();
}

void MathSearchActivity::PlayExplanationsPhrase(Action onComplete) {
  ClassroomActivityBase::PlayExplanationsPhrase(std::move(onComplete));
  if (_animator) _animator->SetBool("Talk", true);
}

void MathSearchActivity::OnTaskExplanationCompleted() {
  ClassroomActivityBase::OnTaskExplanationCompleted();
  if (_animator) _animator->SetBool("Talk", false);
}

void MathSearchActivity::PlayResultPhrase(ResultType result) {
  if (result == ResultType::Completed) {
    PlaySuccessPhrase();
  } else {
    PlayGoodbyeFailurePhrase(nullptr);
  }
}

// Never runs its callback, so nothing may wait for it.
void MathSearchActivity::PlayGoodbyePhrase(Action) {}

Eng::Routine MathSearchActivity::TutorialCoroutine() {
  co_await Wait(_delay, [this] { return _isFound; });
  // The wait can end by time or by a find, so the flag is tested again before the hand is shown.
  if (!_isFound && !_hiddenObjects.empty() && _hiddenObjects.front()) {
    ShowHelpHand(_hiddenObjects.front()->Owner()->TransformPtr()->Position());
    co_await Eng::Until([this] { return _isFound; });
    StopHelpHand();
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isFound); });
}

}  // namespace Halcyra::App::Classroom::Activities

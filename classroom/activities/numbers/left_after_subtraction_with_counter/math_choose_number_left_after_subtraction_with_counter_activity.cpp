/*
 * Plays a subtraction with flies: a chameleon catches them one by one until the task's number is
 * left, and the child picks that number on a scrolling drum. Each reset rebuilds the drum and,
 * outside a rewind, restarts the catching. Clicks and finished scrolls both write the selected
 * number, through listeners held from activation to deactivation. After a failure the flies left
 * are counted by tapping them in order; the second failure also turns the drum along, then leaves
 * it on a wrong number for the child to correct before the rewind.
 */
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using Level::View::WaitUntil;
using Level::View::WaitWhile;

namespace {
}  // namespace

using ThisActivity = MathChooseNumberLeftAfterSubtractionWithCounterActivity;

void ThisActivity::Awake() {
  MathNumberGatesActivity::Awake();
  // The number of flies comes from the scene, not from the task. Without the flies object it is 0,
  // and GetProperties then reports whatever number the task gives.
  _fliesCount = _flies ? static_cast<std::int32_t>(_flies->Items().size()) : 0;
  // The clamp matters: a negative count cast to size_t would ask for a huge vector.
  _numbers.assign(static_cast<std::size_t>(std::max(_numbersCount, 0)), nullptr);
}

void ThisActivity::Activate() {
  MathNumberGatesActivity::Activate();
  // Drops listeners left from an earlier activation, so activating twice does not handle each
  // scroll twice.
  Deactivate();
  _drumListeners.Listen(_numbersScroll.Get(), _numbersLayout.Get(), Eng::Handle<ThisActivity>(this), &ThisActivity::OnScroll,
                  &ThisActivity::EndScroll, &ThisActivity::NumberPositionChanged);
}

void ThisActivity::Deactivate() {
  _drumListeners.Dispose();
}

// The base call comes first because the checks use the number it reads. They only report; no value
// is corrected here.
void ThisActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  // The flies left are counted on colliders 1 .. number; the drum has no 0;
  // the second walkthrough's decoy needs a second drum number.
  if (_currentNumber < 1 || _currentNumber > _fliesCount)
    ReportTaskData(this, "number",
                   std::to_string(_currentNumber) + " is outside the " + std::to_string(_fliesCount) +
                       " flies (1.." + std::to_string(_fliesCount) + ")");
  // With maxNumber 1 the drum holds only 1, so no number differs from the answer. The else keeps
  // such a drum from being reported a second time for not reaching the number.
  if (_maxNumber < 2)
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " leaves no decoy beside the answer (at least 2)");
  else if (_currentNumber > _maxNumber)
    ReportTaskData(this, "maxNumber",
                   "the drum 1.." + std::to_string(_maxNumber) + " does not reach the number " +
                       std::to_string(_currentNumber));
}

void ThisActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_flies.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_highlightFlies.Get()));
  }
  // The click callback keeps a handle and tests it, so a cell clicked after the activity is gone
  // does nothing.
  Eng::Handle<ThisActivity> self(this);
  // The cells stay in the synchroniser and enabled on every device.
  Drum::Build(*this, _numbersLayout.Get(), _numberPrefab.Get(), _numbers, _numbersCount, _currentNumber, _maxNumber,
              [self](Drum::Cell* cell) {
                if (self) self->NumberClickHandler(cell);
              },
              false);
  if (_highlightFlies) _highlightFlies->SetCurrentNumber(0);
  for (const auto& collider : _flyColliders)
    if (collider) collider->SetEnabled(false);
  if (_subtraction) _subtraction->SetText("");
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
  // A rewind keeps the flies as they are. Otherwise a catch still running is stopped first,
  // because two routines would both set the number of flies shown.
  if (!_isRewind) {
    if (_chameleonCoroutine) StopRoutine(_chameleonCoroutine);
    _chameleonCoroutine = StartRoutine(ChameleonCoroutine());
  }
  _isDrumMoving = false;
}

// With 5 flies and the number 3 the loop runs for i = 5 and 4 and leaves 4, then 3 flies showing.
// If the number equals the count, nothing is caught and only the final animation is triggered.
Eng::Routine ThisActivity::ChameleonCoroutine() {
  if (_flies) _flies->SetCurrentNumber(_fliesCount);
  co_await Eng::NextFrame{};
  for (std::int32_t i = _fliesCount; i >= _currentNumber + 1; --i) {
    if (!_chameleonEatSounds.empty()) {
      // From the shared generator, like the decoy: every device catches the
      // same flies in the same order, so the draws stay in step.
      const auto pick = Eng::Random::Range(0, static_cast<std::int32_t>(_chameleonEatSounds.size()));
      Quarn::Sound::SoundUtil::PlayOnce(_chameleonEatSounds[static_cast<std::size_t>(pick)]);
    }
    if (_chameleon) {
      _chameleon->SetInteger("FlyNumber", i);
      _chameleon->SetTrigger("SetNumber");
    }
    // Gives the animator a frame to take the trigger before its state is read.
    co_await Eng::NextFrame{};
    Eng::Animator* chameleon = _chameleon.Get();
    if (chameleon) {
      co_await WaitUntil([chameleon] { return chameleon->GetCurrentAnimatorStateInfo(0).IsTag("Catch"); });
      // The fly disappears at 70% of the catch, not at its start or end.
      co_await WaitWhile([chameleon] { return chameleon->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 0.7f; });
    }
    if (_flies) _flies->SetCurrentNumber(i - 1);
    // Until the catch has played out. A long frame (a device that stalled)
    // can end the catch's blend out within one step: the state after it is
    // not waited through.
    if (chameleon)
      co_await WaitWhile([chameleon] {
        const auto state = chameleon->GetCurrentAnimatorStateInfo(0);
        return state.IsTag("Catch") && state.NormalizedTime() < 1.0f;
      });
  }
  if (_chameleon) _chameleon->SetTrigger("FinalAnimation");
  // An empty handle tells the next reset that there is no catch to stop.
  _chameleonCoroutine = Eng::RoutineHandle{};
}

// Taps count only in "Idle", so they cannot cut into a catch.
void ThisActivity::ChameleonTapHandler() {
  if (!_chameleon || !Eng::Animator::IsInState(_chameleon.Get(), "Idle", 0)) return;
  _chameleon->SetTrigger("Tap");
  Quarn::Sound::SoundUtil::PlayOnce(_chameleonTapSound);
}

// Only raises the flag that HighlightFlyCoroutine waits on; which fly can be tapped is decided by
// the colliders.
void ThisActivity::FlyTapHandler() { _flyTapped = true; }

// Fly 1 is collider 0. A number outside the list is ignored, so callers need no range check of
// their own.
void ThisActivity::SetFlyCollider(std::int32_t fly, bool enabled) {
  // Flies count from 1.
  if (fly < 1 || static_cast<std::size_t>(fly) > _flyColliders.size()) return;
  const auto& collider = _flyColliders[static_cast<std::size_t>(fly - 1)];
  if (collider) collider->SetEnabled(enabled);
}

// Leaves one fly of the count tappable at a time, which makes the child count in order. The flag
// is cleared just before the wait, so an earlier tap cannot count for this fly. The fly's own
// collider is still on at the end; the next call switches it off.
Eng::Routine ThisActivity::HighlightFlyCoroutine(std::int32_t number) {
  if (number > 1) SetFlyCollider(number - 1, false);
  SetFlyCollider(number, true);
  _flyTapped = false;
  co_await WaitUntil([this] { return _flyTapped; });
  if (_highlightFlies) _highlightFlies->SetCurrentNumber(number);
}

void ThisActivity::NumberClickHandler(Drum::Cell* cell) {
  if (!cell) return;
  _selectedNumber = Drum::Select(_numbersScroll.Get(), *cell);
}

void ThisActivity::EndScroll(int child) {
  // A child index that gives no number leaves the last selection standing.
  if (auto number = Drum::NumberAt(_numbers, child)) _selectedNumber = *number;
}

void ThisActivity::NumberPositionChanged(int child, bool left) { Drum::Wrap(_numbers, child, left, _maxNumber); }

void ThisActivity::MoveDrumToNumber(std::int32_t number) {
  Drum::MoveToNumber(_numbersScroll.Get(), _numbersLayout.Get(), _numbers, _maxNumber, number);
}

// The key is taken by value so that it lives in the coroutine's own frame while the phrase plays.
Eng::Routine ThisActivity::Say(std::string key) {
  co_await PlayLocalizedSoundRoutine(std::move(key), nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (_subtraction) {
    if (auto renderer = _subtraction->GetRenderer()) renderer->SetSharedMaterial(_subtractionMaterial);
    // For 5 flies with 3 left this reads "5-2=3".
    _subtraction->SetText(System::Format("{0}-{1}={2}", _fliesCount, _fliesCount - _currentNumber, _currentNumber));
    TweenUtil::BlinkText(_subtraction.Get(), 3.0f, nullptr, 0.4f);
  }
  // Holds the sum on view before the base ending, which is the one given onComplete.
  co_await Eng::Seconds(3.5f);
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine ThisActivity::OnFirstFail() {
  // One delay for each fly caught: with 5 flies and 3 left, two delays pass before the phrase.
  co_await Eng::Seconds(_catchDelay * static_cast<float>(_fliesCount - _currentNumber));
  co_await Say(_firstFailExplanationPhrase1);
  for (std::int32_t number = 1; number <= _currentNumber; ++number) co_await HighlightFlyCoroutine(number);
  SetFlyCollider(_currentNumber, false);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  co_await Say(_firstFailExplanationPhrase2);
}

Eng::Routine ThisActivity::OnSecondFail() {
  // The drum is turned by code on this device during the walkthrough, so its scroll leaves the
  // synchroniser until just before the child's own turn.
  if (IsOnline && NetworkSetSyncEnabled) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(_numbersScroll.Get()), false);
  co_await Eng::Seconds(_catchDelay * static_cast<float>(_fliesCount - _currentNumber));
  co_await Say(_secondFailExplanationPhrase1);
  // The count below waits for taps on the flies, which a locked screen would hold back.
  if (ViewController()) ViewController()->SetScreenLocked(false);
  for (std::int32_t number = 1; number <= _currentNumber; ++number) {
    if (number >= 1 && static_cast<std::size_t>(number) <= _flyColliders.size() &&
        _flyColliders[static_cast<std::size_t>(number - 1)])
      ShowHelpHand(_flyColliders[static_cast<std::size_t>(number - 1)]->GetTransform()->Position());
    co_await HighlightFlyCoroutine(number);
    MoveDrumToNumber(number);
    // A named key: g++ 12 destroys a conditional's temporary twice inside a
    // co_await.
    std::string key;
    if (_numberSounds) key = _numberSounds->SoundOf(number);
    co_await Say(std::move(key));
  }
  StopHelpHand();
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  // Starts equal to the answer so that the loop draws at least once. For the number 3 and
  // maxNumber 10 it draws from 1 to 10 until it gets something other than 3. The limit on draws
  // ends the loop when no other number exists, and that case is reported.
  std::int32_t decoy = _currentNumber;
  for (std::int32_t draw = 0; draw < kMaxDraws && decoy == _currentNumber; ++draw)
    decoy = Eng::Random::Range(1, _maxNumber + 1);
  if (decoy == _currentNumber)
    ReportTaskData(this, "maxNumber",
                   "no decoy beside " + std::to_string(_currentNumber) + " after " + std::to_string(kMaxDraws) +
                       " draws (maxNumber " + std::to_string(_maxNumber) + ")");
  MoveDrumToNumber(decoy);
  co_await Say(_secondFailExplanationPhrase2);
  if (IsOnline && NetworkSetSyncEnabled) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(_numbersScroll.Get()), true);
  // The condition holds while the selection is wrong, so the child has to bring the drum from the
  // decoy back to the answer before the rewind.
  co_await WaitingForPlayerActionRoutine([this] { return _selectedNumber != _currentNumber; }, 0.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutine() {
  // Must be set before the base rewind runs, since a reset during it reads the flag to decide
  // whether the flies are caught again.
  _isRewind = true;
  MoveDrumToNumber(1);
  co_await Eng::Seconds(2.0f);
  co_await MathNumberGatesActivity::DuringRewindRoutine();
  _isRewind = false;
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  // The hand sweeps from 2 units left of the drum to 2 units right; without a drum the sweep is
  // centred on the origin.
  const Eng::Vector3 at = _numbersScroll ? _numbersScroll->GetTransform()->Position() : Eng::Vector3{};
  co_await TutorialMovingHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); },
                                       at - Eng::Vector3(2.0f, 0.0f, 0.0f), at + Eng::Vector3(2.0f, 0.0f, 0.0f), 5.0f,
                                       5.0f, 3.0f, 0.7f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); });
}

void MathChooseNumberLeftAfterSubtractionWithCounterActivity::AddStateDigest(
    Dedoreruz::Classroom::StateDigest& digest) const {
  // Missing parts give "-" and -1, so the digest has the same entries whether or not the scene is
  // complete.
  MathNumberGatesActivity::AddStateDigest(digest);
  digest.Add("subtraction", _subtraction ? _subtraction->Text() : std::string("-"));
  digest.Add("centred", _numbersScroll ? Drum::CentredNumber(*_numbersScroll, _numbers) : -1);
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Lets the child count crystals by tapping them one after another and then choose the total on a
 * number drum. A reset lays out the crystals, makes the first one tappable and lets the ones to
 * subtract fall; each tap then arms the next crystal until the answer is reached. The count of
 * taps is the shared progress that the walkthrough and the tutorial watch to move the drum and the
 * help hand. During the walkthrough a mode flag makes the tap handler lead the hand and leave the
 * closing phrases to the walkthrough.
 */
#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Level::View::WaitUntil;
using ThisActivity = MathChooseNumberByCrystalsCounterActivity;

void ThisActivity::GetProperties() {
  MathNumberGatesWithCounterActivity::GetProperties();
  _subtractNumber = GetPropertyInt("subtractNumber", 0);
  // A negative value is reported but kept; ResetStateInternal counts it as 0 and DropCrystals then
  // drops nothing.
  if (_subtractNumber < 0)
    ReportTaskData(this, "subtractNumber", std::to_string(_subtractNumber) + " is below 0");
  // The decoys of the second walkthrough and of the tutorial need numbers
  // beside the answer (the tutorial's also beside the current choice).
  if (_maxNumber == 1)
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " leaves no decoy beside the answer (at least 2)");
}

// Gives null for an index outside the list as well as for an empty entry, so callers can ask for
// the next crystal without checking the range first.
Crystal* ThisActivity::CrystalAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _crystals.size()) return nullptr;
  return _crystals[static_cast<std::size_t>(index)].Get();
}

void ThisActivity::TapCell(std::size_t index) {
  if (index < _numbers.size() && _numbers[index]) NumberClickHandler(_numbers[index].Get());
}

void ThisActivity::ResetStateInternal() {
  MathNumberGatesWithCounterActivity::ResetStateInternal();
  // An answer of 5 with 2 to subtract lays out 7 crystals: indices 0 to 4 stay to be counted, 6
  // and 5 fall.
  const std::int32_t total = std::max(_currentNumber, 0) + std::max(_subtractNumber, 0);
  // The list must hold at least `total` entries before the loop below writes to it by index.
  if (_crystals.size() < static_cast<std::size_t>(total)) _crystals.assign(static_cast<std::size_t>(total), nullptr);
  if (_crystalsLayout && _crystalPrefab) {
    for (std::int32_t i = 0; i < total; ++i) {
      auto object = _crystalsLayout->AddChild(i, *_crystalPrefab);
      if (!object) continue;
      object->SetActive(true);
      object->TransformPtr()->SetLocalRotation(Eng::Quaternion::Identity());
      auto crystal = object->GetComponent<Crystal>();
      if (crystal) crystal->SetCrystalVisible(true);
      _crystals[static_cast<std::size_t>(i)] = crystal;
    }
  }
  // The handler increments before it looks, so -1 becomes 0: the first crystal is armed without a
  // number or a tap sound.
  _сlickedCrystalsCount = -1;
  CrystalClickHandler();
  // The drum starts on cell 1: 1, or 2 when the answer is 1, never on it.
  _selectedNumber = -1;
  TapCell(1);
  DropCrystals(_subtractNumber, _dropCrystalsDelay);
}

// Any running fall is killed first, even when the new count is below 1, so two sequences never
// move the same crystals.
void ThisActivity::DropCrystals(std::int32_t count, float delay) {
  Quarn::Engine::TweenUtil::KillAndClear(dropCrystalsTween);
  if (count < 1) return;
  auto sequence = Tweening::NewSequence();
  const auto length = static_cast<std::int32_t>(_crystals.size());
  for (std::int32_t i = 0; i < count; ++i) {
    // Takes crystals from the end of the list, leaving the low indices that the child counts in
    // place.
    Crystal* crystal = CrystalAt(length - 1 - i);
    if (!crystal || !crystal->Owner()) continue;
    const float speed = Eng::Random::Range(90.0f, 180.0f);
    const float side = Eng::Random::Range(-1.0f, 1.0f);
    // A falling crystal must not be tapped, or it would advance the count.
    crystal->SetInteractable(false, nullptr);
    // The tween callbacks hold a handle and test it, because the crystal may be destroyed while
    // the sequence still runs.
    Eng::Handle<Eng::Transform> transform(crystal->Owner()->TransformPtr());
    const float at = delay + _dropCrystalsInterval * static_cast<float>(i);
    // The jump: one arc of power 8 to 20 units below and `side` across, in
    // 1 s; then the crystal is gone.
    const Eng::Vector3 end = transform->LocalPosition() + Eng::Vector3(side, -20.0f, 0.0f);
    // Filled when the jump starts, which may be well after this call because of the delay. The end
    // point, in contrast, is fixed now.
    auto start = std::make_shared<Eng::Vector3>();
    auto jump = Tweening::Virtual(0.0f, 1.0f, 1.0f, [transform, start, end](float t) {
      if (!transform) return;
      const Eng::Vector3 p = *start + (end - *start) * t;
      // The arc term peaks at 8 when t is 0.5. At t = 0.25 the crystal is 6 - 5 = 1 unit above its
      // start, halfway it is 8 - 10 = 2 below, and at the end 20 below.
      transform->SetLocalPosition(p + Eng::Vector3(0.0f, 8.0f * 4.0f * t * (1.0f - t), 0.0f));
    });
    jump->SetEase(Tweening::Ease::Linear)
        ->OnStart([transform, start] {
          if (transform) *start = transform->LocalPosition();
        })
        ->OnComplete([transform] {
          if (transform) transform->Owner()->SetActive(false);
        });
    // The spin about the local z axis at `speed` degrees a second, as long
    // as the crystal falls (1 s; a sequence runs an endless child once).
    auto angle = std::make_shared<float>(0.0f);
    auto spin = Tweening::Virtual(0.0f, speed, 1.0f, [transform, angle](float degrees) {
      if (transform) transform->SetLocalEulerAngles(Eng::Vector3(0.0f, 0.0f, *angle + degrees));
    });
    spin->SetEase(Tweening::Ease::Linear)->OnStart([transform, angle] {
      if (transform) *angle = transform->LocalEulerAngles().z;
    });
    sequence->Insert(at, jump);
    sequence->Insert(at, spin);
  }
  dropCrystalsTween = sequence;
}

void ThisActivity::CrystalClickHandler() {
  // `c` is both the number just counted and the index of the next crystal. With an answer of 3,
  // the reset's call arms crystal 0, the first two taps arm 1 and 2, and the third tap goes on to
  // the closing part.
  const std::int32_t c = ++_сlickedCrystalsCount;
  if (c > 0) {
    PlayNumberSound(c, true);
    if (_crystalTapSound)
      Quarn::Sound::SoundUtil::PlayInstance(_crystalTapSound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
  }
  if (c < _currentNumber) {
    if (Crystal* next = CrystalAt(c)) {
      // The crystal keeps this callback, so it holds a handle to the activity rather than a bare
      // `this`.
      Eng::Handle<ThisActivity> self(this);
      next->SetInteractable(true, [self] {
        if (self) self->CrystalClickHandler();
      });
      if (_isInTutorialHelpMode) ShowHelpHand(next->GetTransform()->Position());
    }
    return;
  }
  StopHelpHand();
  // OnSecondFail speaks its own phrases after the count, so the usual ones are left out here.
  if (_isInTutorialHelpMode) return;
  if (FailureCounter() > 0 && _gatesHighlight) _gatesHighlight->SetActive(true);
  PlayLocalizedSound(_taskExplanationPhrase2, nullptr, false, false, false);
  PlayNumberSound(_currentNumber, false);
}

void ThisActivity::UpdateResult(Action onComplete) {
  MathNumberGatesWithCounterActivity::UpdateResult(std::move(onComplete));
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
}

void ThisActivity::OnCloseAndDestroy() {
  // The fall is stopped before the base class closes, as its callbacks still move crystals.
  Quarn::Engine::TweenUtil::KillAndClear(dropCrystalsTween);
  MathNumberGatesWithCounterActivity::OnCloseAndDestroy();
}

// Draws until the number is neither the answer nor `other`. The draws are limited because there
// may be no such number: with a maximum of 2, an answer of 1 and `other` 2, none exists. It then
// reports the task and returns the last draw, so callers can't rely on the result being a decoy.
std::int32_t ThisActivity::DrawDecoy(std::int32_t other) {
  std::int32_t decoy = _currentNumber;
  for (std::int32_t draw = 0; draw < kMaxDraws && (decoy == _currentNumber || decoy == other); ++draw)
    decoy = Eng::Random::Range(1, _maxNumber + 1);
  if (decoy == _currentNumber || decoy == other)
    ReportTaskData(this, "maxNumber",
                   "no decoy beside " + std::to_string(_currentNumber) + " after " + std::to_string(kMaxDraws) +
                       " draws (maxNumber " + std::to_string(_maxNumber) + ")");
  return decoy;
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Eng::NextFrame{}; }

// Walks the child through the count with the drum following each tap, then turns the drum off the
// answer and waits for the child to choose it. The mode flag has to be set before the counting and
// cleared before the choice.
Eng::Routine ThisActivity::OnSecondFail() {
  _selectedNumber = -1;
  _isInTutorialHelpMode = true;
  const Eng::Handle<Eng::Object> scroll(_numbersScroll.Get());
  // The drum's jump back to its starting cell is kept out of the synchronisation, which is
  // switched on again straight after.
  if (IsOnline && NetworkSetSyncEnabled) NetworkSetSyncEnabled(scroll, false);
  TapCell(1);
  if (IsOnline && NetworkSetSyncEnabled) NetworkSetSyncEnabled(scroll, true);
  StopHelpHand();
  co_await Eng::Seconds(0.6f);
  co_await PlayLocalizedSoundRoutine(_letsCountCrystalsAudioName, nullptr, false, false, 0.0f, false);
  if (Crystal* next = CrystalAt(_сlickedCrystalsCount)) ShowHelpHand(next->GetTransform()->Position());
  for (std::int32_t i = 1; i <= _currentNumber; ++i) {
    // Waits while fewer than `i` crystals are counted. If the child taps ahead, the waits pass at
    // once and the drum catches up one number every 0.4 s.
    co_await WaitingForPlayerActionRoutine([this, i] { return _сlickedCrystalsCount < i; }, 0.0f);
    MoveDrumToNumber(i);
    co_await Eng::Seconds(0.4f);
  }
  StopHelpHand();
  _isInTutorialHelpMode = false;
  co_await Eng::Seconds(1.0f);
  MoveDrumToNumber(DrawDecoy(_currentNumber));
  co_await PlayLocalizedSoundRoutine(_nowChooseNumberAudioName, nullptr, false, false, 0.0f, false);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  co_await WaitingForPlayerCorrectActionRoutine();
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// Lights the crystals until the first tap, then helps with whatever the child is stuck on: the
// next crystal, or the drum once all are counted.
Eng::Routine ThisActivity::TutorialCoroutine() {
  auto counted = [this] { return _сlickedCrystalsCount > 0; };
  co_await WaitUntil([this, counted] { return counted() || IsPhrasePlaying(TaskExplanationPhrase()); });
  // Light the crystals to count, one by one, until the child counts one.
  for (std::int32_t i = 0; i < _currentNumber && !counted(); ++i) {
    co_await Wait(_crystalDelay, counted);
    if (counted()) break;
    if (Crystal* crystal = CrystalAt(i)) crystal->SetLighting(true);
  }
  co_await Eng::Seconds(_crystalDelay);
  // Starts at the first uncounted crystal, index 2 after two taps; the max guards against the -1
  // set during a reset.
  for (std::int32_t i = std::max(_сlickedCrystalsCount, 0); i < _currentNumber; ++i)
    if (Crystal* crystal = CrystalAt(i)) crystal->SetLighting(false);

  // Help with the counting, then with the drum.
  bool decoyShown = false;
  std::int32_t decoy = 0;
  for (;;) {
    const std::int32_t noted = _сlickedCrystalsCount;
    co_await Wait(_delay, [this] { return AllCounted() && IsPhrasePlaying(_taskExplanationPhrase2); });
    if (!AllCounted()) {
      // The child counted something during the wait, so a new wait begins instead of the hand
      // appearing.
      if (_сlickedCrystalsCount != noted) continue;
      const std::int32_t next = _сlickedCrystalsCount;
      if (Crystal* crystal = CrystalAt(next)) ShowHelpHand(crystal->GetTransform()->Position());
      co_await WaitUntil([this, next] { return _сlickedCrystalsCount > next; });
      StopHelpHand();
      continue;
    }
    if (_selectedNumber == _currentNumber) break;
    const std::int32_t selection = _selectedNumber;
    // The current selection is excluded too: the wait below ends only when the selection changes,
    // which a decoy equal to it would not bring about.
    decoy = DrawDecoy(selection);
    MoveDrumToNumber(decoy);
    co_await WaitUntil([this, selection] { return _selectedNumber != selection; });
    decoyShown = true;
    break;
  }
  // Skipped when the child has already turned the drum away from the decoy and so needs no hint.
  if (decoyShown && _selectedNumber == decoy) {
    // The tutorial's own turn does not count as the child's.
    _isDrumMoving = false;
    co_await Wait(_delay, [this] { return _isDrumMoving; });
    if (!_isDrumMoving) {
      if (_numbersScroll) ShowHelpHand(_numbersScroll->GetTransform()->Position());
      co_await WaitUntil([this] { return _isDrumMoving; });
      StopHelpHand();
    }
  }
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); });
}

void MathChooseNumberByCrystalsCounterActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesWithCounterActivity::AddStateDigest(digest);
  digest.Add("subtractNumber", _subtractNumber);
  digest.Add("counted", _сlickedCrystalsCount);
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs a task in which part of a fixed total of crystals is shown and the child turns a number
 * drum to the part that is missing. GetProperties checks the task numbers, and ResetStateInternal
 * lays out the frames and builds the drum. Taps and the end of a scroll both write
 * _selectedNumber, the value the second walkthrough waits on. A right answer counts the missing
 * crystals in and writes the sum before the base class finishes. Cells are null until the drum is
 * built, and scroll events arrive only between Activate and Deactivate.
 */
#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using ThisActivity = MathChooseNumberMissingWithCounterActivity;

void ThisActivity::Awake() {
  MathNumberGatesActivity::Awake();
  // Reserves the cells as nulls. A negative count is raised to 0 first, as it would otherwise
  // become a huge size.
  _numbers.assign(static_cast<std::size_t>(std::max(_numbersCount, 0)), nullptr);
}

void ThisActivity::Activate() {
  MathNumberGatesActivity::Activate();
  // Drops earlier listeners first, so activating twice does not handle each scroll event twice.
  Deactivate();
  _drumListeners.Listen(_numbersScroll.Get(), _numbersLayout.Get(), Eng::Handle<ThisActivity>(this), &ThisActivity::OnScroll,
                  &ThisActivity::EndScroll, &ThisActivity::NumberPositionChanged);
}

void ThisActivity::Deactivate() {
  _drumListeners.Dispose();
  if (_numbersLayout) _numbersLayout->Stop();
}

// Reports at most one problem and leaves the values as they are. With 10 crystals, a number from 1
// to 10 keeps the shown part between 9 and 0.
void ThisActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  // The crystals shown are the total less the number; the red ones counted
  // in are the number; the answer is a drum number.
  if (_currentNumber < 1 || _currentNumber > _maxCrystalsCount)
    ReportTaskData(this, "number",
                   std::to_string(_currentNumber) + " is outside the " + std::to_string(_maxCrystalsCount) +
                       " crystals of the frame (1.." + std::to_string(_maxCrystalsCount) + ")");
  else if (_currentNumber > _maxNumber)
    ReportTaskData(this, "maxNumber",
                   "the drum 1.." + std::to_string(_maxNumber) + " does not reach the number " +
                       std::to_string(_currentNumber));
}

// Moves two frames to the same count. _crystalsTenFrame is left out because it keeps showing the
// known part.
void ThisActivity::ShowGroves(std::int32_t count) {
  if (_grovesTenFrame) _grovesTenFrame->SetCurrentNumber(count);
  if (_redCrystalsTenFrame) _redCrystalsTenFrame->SetCurrentNumber(count);
}

void ThisActivity::SetLight(std::int32_t index, bool shown) {
  // The sign is tested before the cast, since -1 would turn into a very large index. Out-of-range
  // indexes and empty entries are skipped.
  if (index < 0 || static_cast<std::size_t>(index) >= _crystalLightings.size()) return;
  if (const auto& light = _crystalLightings[static_cast<std::size_t>(index)]) light->Owner()->SetActive(shown);
}

void ThisActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  if (NetworkIgnoreSync)
    for (const auto& frame : {_grovesTenFrame, _redCrystalsTenFrame, _crystalsTenFrame})
      NetworkIgnoreSync(Eng::Handle<Eng::Object>(frame.Get()));
  const std::int32_t known = _maxCrystalsCount - _currentNumber;
  // Set directly and not through ShowGroves, because the red frame has to start at 0. With 10
  // crystals and number 3, 7 are shown.
  if (_grovesTenFrame) _grovesTenFrame->SetCurrentNumber(known);
  if (_crystalsTenFrame) _crystalsTenFrame->SetCurrentNumber(known);
  // The cell callback holds this handle and tests it before use, so a click after the activity is
  // gone does nothing.
  Eng::Handle<ThisActivity> self(this);
  // The cells stay in the synchroniser and enabled on every device.
  Drum::Build(*this, _numbersLayout.Get(), _numberPrefab.Get(), _numbers, _numbersCount, _currentNumber, _maxNumber,
              [self](Drum::Cell* cell) {
                if (self) self->NumberClickHandler(cell);
              },
              false);
  // Selects the second cell so that _selectedNumber agrees with the drum from the start. This must
  // follow Build, as the click handler ignores null cells.
  if (_numbers.size() > 1) NumberClickHandler(_numbers[1].Get());
  if (_text) _text->SetText("");
  if (_redCrystalsTenFrame) _redCrystalsTenFrame->SetCurrentNumber(0);
  for (std::size_t i = 0; i < _crystalLightings.size(); ++i) SetLight(static_cast<std::int32_t>(i), false);
  if (_gatesHighlight) _gatesHighlight->Owner()->SetActive(false);
  // Cleared after the selection above, so a scroll caused by it is not taken for the child's own
  // move.
  _isDrumMoving = false;
}

void ThisActivity::NumberClickHandler(Drum::Cell* cell) {
  if (!cell) return;
  _selectedNumber = Drum::Select(_numbersScroll.Get(), *cell);
}

void ThisActivity::OnScroll() { _isDrumMoving = true; }

void ThisActivity::EndScroll(int child) {
  // If no number is found for that child, the previous choice stands.
  if (auto number = Drum::NumberAt(_numbers, child)) _selectedNumber = *number;
}

void ThisActivity::NumberPositionChanged(int child, bool left) { Drum::Wrap(_numbers, child, left, _maxNumber); }

Eng::Routine ThisActivity::Say(std::string key) {
  co_await PlayLocalizedSoundRoutine(std::move(key), nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::SayNumber(std::int32_t number) {
  std::string key;
  if (_numberSounds) key = _numberSounds->SoundOf(number);
  co_await Say(std::move(key));
}

std::string ThisActivity::Phrase(std::size_t index) const {
  // A phrase list that is too short gives an empty key instead of a read past its end.
  return index < _secondFailExplanationPhrases.size() ? _secondFailExplanationPhrases[index] : std::string();
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  const std::int32_t known = _maxCrystalsCount - _currentNumber;
  // With 10 crystals and number 3 the frames go to 8, 9, 10 while the voice says 1, 2, 3; the sum
  // then reads 7+3=10.
  for (std::int32_t i = 1; i <= _currentNumber; ++i) {
    ShowGroves(known + i);
    co_await SayNumber(i);
  }
  PlaySuccessPhrase();
  if (_text) {
    _text->SetText(System::Format("{0}+{1}={2}", known, _currentNumber, _maxCrystalsCount));
    // Each wait matches its half-second fade, so the next fade starts as the last one ends. Three
    // pulses and the pause below hold the base class back for 3.5 s.
    for (int pulse = 0; pulse < 3; ++pulse) {
      Tweening::Fade(_text.Get(), 0.6f, 0.5f);
      co_await Eng::Seconds(0.5f);
      Tweening::Fade(_text.Get(), 1.0f, 0.5f);
      co_await Eng::Seconds(0.5f);
    }
  }
  co_await Eng::Seconds(0.5f);
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine ThisActivity::OnFirstFail() {
  co_await Say(_firstFailExplanationPhrase1);
  co_await Say(_firstFailExplanationPhrase2);
}

// Counts the known crystals, then the missing ones, and lets the child choose. For 10 and 3,
// lights 0 to 6 go with the words 1 to 7.
Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(Phrase(0));
  const std::int32_t known = _maxCrystalsCount - _currentNumber;
  for (std::int32_t i = 1; i <= known; ++i) {
    SetLight(i - 1, true);
    co_await SayNumber(i);
  }
  // The first lights go off so that the second count lights the missing crystals alone.
  for (std::int32_t i = 0; i < known; ++i) SetLight(i, false);
  co_await Say(Phrase(1));
  co_await Eng::Seconds(1.0f);
  co_await Say(Phrase(2));
  // k is the place in the frame and j the spoken count: 8, 9, 10 are said as 1, 2, 3.
  for (std::int32_t k = known + 1, j = 1; k <= _maxCrystalsCount; ++k, ++j) {
    ShowGroves(k);
    SetLight(k - 1, true);
    co_await SayNumber(j);
  }
  co_await Say(Phrase(3));
  co_await Eng::Seconds(1.0f);
  co_await SayNumber(_currentNumber);
  co_await Say(Phrase(4));
  if (_gatesHighlight) _gatesHighlight->Owner()->SetActive(true);
  // The condition says when to keep waiting: it ends once the chosen number equals the answer,
  // without an accept.
  co_await WaitingForPlayerActionRoutine([this] { return _selectedNumber != _currentNumber; }, 0.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutine() {
  // Turns the drum off the answer before the child tries alone: to 1, or to 2 when the answer is
  // 1. The 2 s pause leaves time for the turn.
  Drum::MoveToNumber(_numbersScroll.Get(), _numbersLayout.Get(), _numbers, _maxNumber, _currentNumber == 1 ? 2 : 1);
  co_await Eng::Seconds(2.0f);
  co_await MathNumberGatesActivity::DuringRewindRoutine();
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  // The hand sweeps from 2 units left of the drum to 2 units right; _isDrumMoving, set by
  // OnScroll, tells it that the child has turned the drum.
  const Eng::Vector3 at = _numbersScroll ? _numbersScroll->GetTransform()->Position() : Eng::Vector3{};
  co_await TutorialMovingHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); },
                                       at - Eng::Vector3(2.0f, 0.0f, 0.0f), at + Eng::Vector3(2.0f, 0.0f, 0.0f), 5.0f,
                                       5.0f, 3.0f, 0.7f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); });
}

void MathChooseNumberMissingWithCounterActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  // "-" marks a missing label, which keeps it apart from an empty one; -1 likewise marks a missing
  // scroll.
  digest.Add("text", _text ? _text->Text() : std::string("-"));
  digest.Add("centred", _numbersScroll ? Drum::CentredNumber(*_numbersScroll, _numbers) : -1);
}

}  // namespace Halcyra::App::Classroom::Activities

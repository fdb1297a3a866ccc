/*
 * Lets the child choose the answer of a gates activity by turning or tapping a number drum. A
 * reset builds the cells from the task's numbers, and activation connects the scroll and the
 * layout to the handlers here. The end of a scroll or a tap on another number writes
 * _selectedNumber, which IsCompleted compares with RightNumber, while a wrapped cell only gets a
 * new number. The tutorial hands watch _isDrumMoving, which OnScroll sets.
 */
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"

#include <algorithm>

#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

void MathNumberGatesWithCounterActivity::Awake() {
  MathNumberGatesActivity::Awake();
  _numbers.assign(static_cast<std::size_t>(std::max(_numbersCount, 0)), nullptr);
}

void MathNumberGatesWithCounterActivity::Activate() {
  MathNumberGatesActivity::Activate();
  Deactivate();
  _drumListeners.Listen(_numbersScroll.Get(), _numbersLayout.Get(), Eng::Handle<MathNumberGatesWithCounterActivity>(this), &MathNumberGatesWithCounterActivity::OnScroll,
                  &MathNumberGatesWithCounterActivity::EndScroll, &MathNumberGatesWithCounterActivity::NumberPositionChanged);
}

void MathNumberGatesWithCounterActivity::Deactivate() {
  _drumListeners.Dispose();
}

void MathNumberGatesWithCounterActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  CheckAnswerOnDrum(_currentNumber, "number", "the number");
}

// Only reports; neither number is corrected. A drum without numbers ends the check at once, since
// no answer could be in range. With maxNumber 10, answers 0 and 11 are reported, 1 and 10 are not.
void MathNumberGatesWithCounterActivity::CheckAnswerOnDrum(std::int32_t answer, const std::string& property,
                                                           const std::string& what) {
  if (_maxNumber < 1) {
    ReportTaskData(this, "maxNumber", std::to_string(_maxNumber) + " leaves the drum without numbers");
    return;
  }
  if (answer < 1 || answer > _maxNumber)
    ReportTaskData(this, property,
                   what + " " + std::to_string(answer) + " is not on the drum 1.." + std::to_string(_maxNumber));
}

std::int32_t MathNumberGatesWithCounterActivity::RightNumber() { return _currentNumber; }

// Judges the last stored selection, not the cell now in the middle, so during a drag the earlier
// choice counts until EndScroll.
bool MathNumberGatesWithCounterActivity::IsCompleted() { return _selectedNumber == RightNumber(); }

void MathNumberGatesWithCounterActivity::BuildDrum(const Eng::Handle<UI2D::HorizontalLoopLayoutGroup2D>& layout,
                                                   std::vector<Eng::Handle<LightableTextNumber>>& cells,
                                                   std::int32_t answer,
                                                   const std::function<void(LightableTextNumber*)>& onClick,
                                                   bool keepButtonsOut) {
  Drum::Build(*this, layout.Get(), _numberPrefab.Get(), cells, _numbersCount, answer, _maxNumber, onClick,
              keepButtonsOut);
}

// Unlike Drum::Wrap, this does not check that there are fewer cells than numbers; the caller has
// to.
std::int32_t MathNumberGatesWithCounterActivity::WrappedNumber(std::int32_t number, bool left) const {
  return Drum::WrappedNumber(number, left, _numbersCount, _maxNumber);
}

void MathNumberGatesWithCounterActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // The click handler holds a handle instead of this, so a tap arriving after the activity is gone
  // does nothing.
  Eng::Handle<MathNumberGatesWithCounterActivity> self(this);
  BuildDrum(_numbersLayout, _numbers, RightNumber(),
            [self](LightableTextNumber* cell) {
              if (self) self->NumberClickHandler(cell);
            },
            true);
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
  _isDrumMoving = false;
}

void MathNumberGatesWithCounterActivity::OnScroll() { _isDrumMoving = true; }

// A child outside the cells, or an empty slot, leaves the earlier selection as it was.
void MathNumberGatesWithCounterActivity::EndScroll(int child) {
  if (auto number = Drum::NumberAt(_numbers, child)) _selectedNumber = *number;
}

void MathNumberGatesWithCounterActivity::NumberPositionChanged(int child, bool left) {
  Drum::Wrap(_numbers, child, left, _maxNumber);
}

void MathNumberGatesWithCounterActivity::MoveDrumToNumber(std::int32_t number) {
  Drum::MoveToNumber(_numbersScroll.Get(), _numbersLayout.Get(), _numbers, _maxNumber, number);
}

void MathNumberGatesWithCounterActivity::NumberClickHandler(LightableTextNumber* cell) {
  if (!cell) return;
  const std::int32_t number = cell->CurrentNumber();
  // Tapping the number already chosen turns the drum one further: 4 to 5 or, with maxNumber 10, 10
  // to 1. The selection is not written here but follows when the scroll reports its end.
  if (number == _selectedNumber) {
    MoveDrumToNumber(number == _maxNumber ? 1 : number + 1);
    return;
  }
  _selectedNumber = Drum::Select(_numbersScroll.Get(), *cell);
}

Eng::Routine MathNumberGatesWithCounterActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_firstFailExplanationPhrase1, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathNumberGatesWithCounterActivity::DuringRewindRoutine() {
  MoveDrumToNumber(1);
  // The call above does not wait for the turn, so this pause gives the drum time before the base's
  // rewind starts.
  co_await Eng::Seconds(2.0f);
  co_await MathNumberGatesActivity::DuringRewindRoutine();
}

Eng::Routine MathNumberGatesWithCounterActivity::DrumHandCoroutine(Eng::Handle<UI2D::Scroll2D> scroll,
                                                                   Predicate moved) {
  // The rest point is read once, at the start; without a scroll the hand sweeps around the origin.
  const Eng::Vector3 at = scroll ? scroll->GetTransform()->Position() : Eng::Vector3{};
  co_await TutorialMovingHandCoroutine(std::move(moved), at - Eng::Vector3(2.0f, 0.0f, 0.0f),
                                       at + Eng::Vector3(2.0f, 0.0f, 0.0f), 5.0f, 5.0f, 3.0f, 0.7f);
}

Eng::Routine MathNumberGatesWithCounterActivity::TutorialCoroutine() {
  co_await DrumHandCoroutine(_numbersScroll, [this] { return Quarn::Util::Check(_isDrumMoving); });
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isDrumMoving); });
}

// Entry k belongs to pip k, and the result has count entries whatever the dice holds. For count 5
// and 3 pips, entries 3 and 4 stay empty, as does that of a pip without children, so test each
// handle before use.
std::vector<Eng::Handle<Eng::SpriteRenderer>> PipOutlines(const Halcyra::Gamelib::Numbers::Dice* dice,
                                                          std::int32_t count) {
  std::vector<Eng::Handle<Eng::SpriteRenderer>> outlines(static_cast<std::size_t>(std::max(count, 0)));
  if (!dice) return outlines;
  const auto pips = dice->Items();
  for (std::size_t k = 0; k < outlines.size() && k < pips.size(); ++k) {
    const auto& pip = pips[k];
    if (!pip || pip->ChildCount() == 0) continue;
    outlines[k] = pip->GetChild(0)->GetComponent<Eng::SpriteRenderer>();
  }
  return outlines;
}

void MathNumberGatesWithCounterActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  // The value is -1 without a scroll and also without cells. It can differ from _selectedNumber
  // while the drum is turning.
  digest.Add("centred", _numbersScroll ? Drum::CentredNumber(*_numbersScroll, _numbers) : -1);
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Asks for the total of the two frames and keeps a written equation in step with the child's
 * progress. A reset writes the open form and a right answer fills in the total. On the second
 * failure the walkthrough counts through both frames along the number path, turns the drum to the
 * total and then hands the number of counted cells to the rewind. The rewind takes back the
 * highlights, the path and the outlines, and leaves the drum on a random number.
 */
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_activity.h"

#include "classroom/activities/task_data.h"
#include "core/numeric/random_util.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

void MathChooseNumberSumByTenFrameActivity::Awake() {
  MathChooseNumberByTenFrameActivity::Awake();
  if (_mathpath) _mathpath->Hide();
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
}

// The base class checks the task first; this adds the path's own limit. On a path of 10 numbers, a
// sum of 13 would be reported.
void MathChooseNumberSumByTenFrameActivity::GetProperties() {
  MathChooseNumberByTenFrameActivity::GetProperties();
  if (_mathpath && CorrectAnswerNumber() > _mathpath->NumbersCount())
    ReportTaskData(this, "maxNumber",
                   "the sum " + std::to_string(CorrectAnswerNumber()) + " is longer than the number path of " +
                       std::to_string(_mathpath->NumbersCount()) + " numbers");
}

void MathChooseNumberSumByTenFrameActivity::ResetState(ResultType result) {
  MathChooseNumberByTenFrameActivity::ResetState(result);
  // Writes the open form, such as 4+5=, which also removes a total filled in by an earlier right
  // answer.
  if (_equation) _equation->SetText(System::Format("{0}+{1}=", _currentNumber, _currentNumber2));
}

void MathChooseNumberSumByTenFrameActivity::UpdateResult(Action onComplete) {
  // The base class judges first, because IsCompleted is read straight afterwards. A wrong answer
  // leaves the equation open.
  MathChooseNumberByTenFrameActivity::UpdateResult(std::move(onComplete));
  if (IsCompleted() && _equation)
    _equation->SetText(System::Format("{0}+{1}={2}", _currentNumber, _currentNumber2, CorrectAnswerNumber()));
}

Eng::SceneObject* MathChooseNumberSumByTenFrameActivity::CountedCell(std::int32_t i) const {
  // With 4 and 3, indices 0 to 3 are parrots and 4 to 6 become the monkeys' cells 0 to 2. The
  // result can be null, so callers test it.
  if (i < _currentNumber) return _parrots ? TenFrames::CellObject(_parrots->Items(), i) : nullptr;
  return _monkeys ? TenFrames::CellObject(_monkeys->Items(), i - _currentNumber) : nullptr;
}

// Covers the scroll and the cells active in the scene. Without a sync hook there is nothing to
// switch.
void MathChooseNumberSumByTenFrameActivity::SetDrumSynced(bool enabled) {
  if (!NetworkSetSyncEnabled) return;
  if (_numbersScroll) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(_numbersScroll.Get()), enabled);
  for (const auto& cell : _numbers)
    if (cell && cell->Owner()->ActiveInHierarchy()) NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(cell.Get()), enabled);
}

Eng::Routine MathChooseNumberSumByTenFrameActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsCountThemTogetherAudioName, nullptr, false, false, 0.0f, false);
  if (_mathpath) _mathpath->Show();
  const std::int32_t sum = CorrectAnswerNumber();
  // Declared outside the loop because the rewind needs the final count.
  std::int32_t i = 0;
  for (; i < sum; ++i) {
    if (auto* cell = CountedCell(i)) TweenUtil::PingAndOutline(cell);
    if (_mathpath) {
      _mathpath->Highlight(i, false);
      _mathpath->Select(i, true);
      _mathpath->Ping(i);
    }
    // The index starts at 0 and the spoken number at 1. Waiting for each number keeps the voice
    // and the highlights together.
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    co_await Eng::Seconds(0.4f);
  }
  // Has to come before the drum moves, or the walkthrough's own turn would go through the
  // synchroniser.
  SetDrumSynced(false);
  MoveDrumToNumber(sum);
  co_await Eng::Seconds(0.2f);
  co_await PlayNumberSoundRoutine(sum, 0.0f);
  HighlightNumber(_numbers, sum);
  co_await PlayLocalizedSoundRoutine(_soThisIsHowManySumAudioName, nullptr, false, false, 0.0f, false);
  co_await TryWithoutMeAndRewind(Rewind(i), std::nullopt);
}

Eng::Routine MathChooseNumberSumByTenFrameActivity::Rewind(std::int32_t counted) {
  co_await Eng::Seconds(0.3f);
  const std::int32_t sum = CorrectAnswerNumber();
  UnhighlightNumber(_numbers, sum);
  if (_mathpath) {
    _mathpath->Reset();
    _mathpath->Hide();
  }
  co_await Eng::Seconds(0.1f);
  // Clears the outlines in reverse, from the last cell counted back to the first.
  for (std::int32_t i = counted - 1; i >= 0; --i) {
    if (auto* cell = CountedCell(i)) TweenUtil::DeactivateOutline(cell);
    co_await Eng::Seconds(0.1f);
  }
  // Switched on again before the random turn, so that this one is synchronised, unlike the
  // walkthrough's.
  SetDrumSynced(true);
  const std::int32_t first = _currentNumber;
  // The first term is rejected as the new position: after 4+3 the drum does not come back on 4.
  const std::int32_t r =
      Quarn::RandomUtil::RandomUnless(1, _maxNumber + 1, [first](std::int32_t n) { return n == first; });
  // The selection is set together with the drum, so the number judged is the number shown.
  _selectedNumber = r;
  MoveDrumToNumber(r);
  co_await Eng::Seconds(0.5f);
}

void MathChooseNumberSumByTenFrameActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathChooseNumberByTenFrameActivity::AddStateDigest(digest);
  // The dash stands for a missing label and keeps it distinct from a label with empty text.
  digest.Add("equation", _equation ? _equation->Text() : std::string("-"));
}

}  // namespace Halcyra::App::Classroom::Activities

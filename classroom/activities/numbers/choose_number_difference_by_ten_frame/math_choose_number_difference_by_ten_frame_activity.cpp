/*
 * Judges the answer as the distance between the two frame numbers and plays the help that follows
 * wrong answers. The first failure brings a single spoken phrase; the second runs a walkthrough
 * that counts the parrots, counts the monkeys and marks the surplus with crosses. The walkthrough
 * then pauses until the child gives the right answer, and only afterwards starts the rewind. The
 * crosses live in a member rather than in the routine, because the rewind is a separate routine
 * that has to destroy them.
 */
#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_activity.h"

#include <cstdlib>

#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

std::int32_t MathChooseNumberDifferenceByTenFrameActivity::CorrectAnswerNumber() const {
  // Order does not matter: 3 and 7 give 4, and so do 7 and 3.
  return std::abs(_currentNumber - _currentNumber2);
}

void MathChooseNumberDifferenceByTenFrameActivity::ResetStateInternal() {
  // The walkthrough lights the gates while it waits for the child, so a reset during that wait has
  // to put them out.
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
  MathChooseNumberByTenFrameActivity::ResetStateInternal();
}

Eng::Routine MathChooseNumberDifferenceByTenFrameActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_countAndTellDifferenceAudioName, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathChooseNumberDifferenceByTenFrameActivity::OnSecondFail() {
  // A frame that is not set counts as one without cells, so the size comparison further down still
  // has two arrays to work on.
  const TenFrames::Cells parrots = _parrots ? _parrots->Items() : TenFrames::Cells{};
  const TenFrames::Cells monkeys = _monkeys ? _monkeys->Items() : TenFrames::Cells{};
  co_await PlayLocalizedSoundRoutine(_letsCountParrotsAudioName, nullptr, false, false, 0.0f, false);
  co_await TenFrames::CountCells(*this, parrots, _currentNumber);
  co_await Eng::Seconds(0.4f);
  co_await TenFrames::HideOutlines(parrots, _currentNumber, 0.1f);
  co_await PlayLocalizedSoundRoutine(_letsCountMonkeysAudioName, nullptr, false, false, 0.0f, false);
  co_await TenFrames::CountCells(*this, monkeys, _currentNumber2);
  co_await TenFrames::HideOutlines(monkeys, _currentNumber2, 0.1f);
  co_await PlayLocalizedSoundRoutine(_letsCompareAudioName, nullptr, false, false, 0.0f, false);
  // The list starts empty because its size becomes the spoken difference: with 3 and 7, four
  // crosses put 4 into the phrase.
  _crosses.clear();
  co_await HighlightMonkeysAndParrots(&_crosses, nullptr);
  co_await Eng::Seconds(0.4f);
  HideCountedOutlines();
  for (const auto& cross : _crosses)
    if (cross) TweenUtil::GlowSpriteAndStay(cross.Get(), 2.0f, 0.0f, 0.4f);
  // The frames' cell arrays decide the template (with the keys as built,
  // both read the same).
  const std::string& pattern = parrots.size() > monkeys.size() ? _parrotsMoreThanMonkeysAudioNameTemplate
                                                               : _parrotsLessThanMonkeysAudioNameTemplate;
  co_await PlayLocalizedSoundRoutine(System::Format(pattern, static_cast<std::int32_t>(_crosses.size())), nullptr,
                                     false, true, 0.0f, false);
  co_await Eng::Seconds(0.3f);
  co_await PlayLocalizedSoundRoutine(_nowFindThisNumberAudioName, nullptr, false, false, 0.0f, false);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  // The routine stays here until the child has acted correctly, with the gates lit for exactly
  // that time.
  co_await WaitingForPlayerCorrectActionRoutine();
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
  co_await Eng::Seconds(0.4f);
  co_await TryWithoutMeAndRewind(Rewind(), std::nullopt);
}

Eng::Routine MathChooseNumberDifferenceByTenFrameActivity::Rewind() {
  co_await Eng::Seconds(0.1f);
  // The crosses go first, then the rewind shared with the base class runs.
  co_await DestroyCrosses(&_crosses, 0.2f);
  co_await MathChooseNumberByTenFrameActivity::DuringRewindRoutine();
}

}  // namespace Halcyra::App::Classroom::Activities

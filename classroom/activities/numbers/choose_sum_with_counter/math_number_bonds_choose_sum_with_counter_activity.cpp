/*
 * Runs a counting exercise in which two numbers appear as labels and dice and the answer is their
 * sum, set on a drum. GetProperties reads and checks the task, ResetState turns it into labels,
 * dice, pip outlines and _sum, and RightNumber hands that sum to the drum code in the base
 * classes. OnSecondFail is the long walkthrough: it lights pips through Glow, which files each
 * tween under its pip's index, and StopHighlight uses the same index to put them out. The outline
 * and tween vectors must therefore keep equal lengths.
 */
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"

#include "classroom/activities/task_data.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

// The sum is checked as well as the terms: 7 and 5 are fine alone but give 12, which a drum of
// 1..10 cannot show, and 0 with 0 gives 0, below its first number.
void MathNumberBondsChooseSumWithCounterActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  _currentNumber2 = GetPropertyInt("number2", 0);
  if (_currentNumber < 0) ReportTaskData(this, "number", std::to_string(_currentNumber) + " is below 0");
  if (_currentNumber2 < 0) ReportTaskData(this, "number2", std::to_string(_currentNumber2) + " is below 0");
  CheckAnswerOnDrum(_currentNumber + _currentNumber2, "maxNumber",
                    "the sum of number " + std::to_string(_currentNumber) + " and number2 " +
                        std::to_string(_currentNumber2) + ",");
}

// Gives the sum stored by the last ResetState, so a call made during the base reset still gets the
// earlier one.
std::int32_t MathNumberBondsChooseSumWithCounterActivity::RightNumber() { return _sum; }

void MathNumberBondsChooseSumWithCounterActivity::ResetStateInternal() {
  MathNumberGatesWithCounterActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number1Text.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number2Text.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number1Dice.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number2Dice.Get()));
  }
  // Before the first ResetState has finished there are no outlines to put out.
  if (_outlinesMade) StopHighlight();
}

void MathNumberBondsChooseSumWithCounterActivity::ResetState(ResultType result) {
  MathNumberGatesWithCounterActivity::ResetState(result);
  _sum = _currentNumber + _currentNumber2;
  if (_number1Text) _number1Text->SetCurrentNumber(_currentNumber);
  if (_number1Dice) _number1Dice->SetCurrentNumber(_currentNumber);
  if (_number2Text) _number2Text->SetCurrentNumber(_currentNumber2);
  if (_number2Dice) _number2Dice->SetCurrentNumber(_currentNumber2);
  _number1DiceOutlines = PipOutlines(_number1Dice.Get(), _currentNumber);
  _number2DiceOutlines = PipOutlines(_number2Dice.Get(), _currentNumber2);
  _number1DiceOutlineTweens.assign(_number1DiceOutlines.size(), nullptr);
  _number2DiceOutlineTweens.assign(_number2DiceOutlines.size(), nullptr);
  _outlinesMade = true;
}

void MathNumberBondsChooseSumWithCounterActivity::StopHighlight() {
  for (std::size_t k = 0; k < _number1DiceOutlines.size(); ++k)
    TweenUtil::StopOutlineBlink(_number1DiceOutlines[k].Get(), static_cast<int>(k), &_number1DiceOutlineTweens);
  for (std::size_t k = 0; k < _number2DiceOutlines.size(); ++k)
    TweenUtil::StopOutlineBlink(_number2DiceOutlines[k].Get(), static_cast<int>(k), &_number2DiceOutlineTweens);
  if (_number1Text) _number1Text->Unhighlight();
  if (_number2Text) _number2Text->Unhighlight();
}

void MathNumberBondsChooseSumWithCounterActivity::Glow(bool first, std::int32_t pip) {
  auto& outlines = first ? _number1DiceOutlines : _number2DiceOutlines;
  auto& tweens = first ? _number1DiceOutlineTweens : _number2DiceOutlineTweens;
  // GlowAll and the walkthrough count up to the task's number, not to the outlines found, so a pip
  // without an outline is skipped here.
  if (pip < 0 || static_cast<std::size_t>(pip) >= outlines.size()) return;
  const auto& outline = outlines[static_cast<std::size_t>(pip)];
  if (outline)
    tweens[static_cast<std::size_t>(pip)] = TweenUtil::GlowOutlineAndStay(outline.Get(), 2.0f, nullptr, 0.4f);
}

void MathNumberBondsChooseSumWithCounterActivity::GlowAll(bool first) {
  const std::int32_t count = first ? _currentNumber : _currentNumber2;
  for (std::int32_t k = 0; k < count; ++k) Glow(first, k);
}

// Only the spoken number is awaited, not the glow, so the pips light up in step with the voice.
// The pip and the number are passed separately because the count may run on from the first die.
Eng::Routine MathNumberBondsChooseSumWithCounterActivity::GlowAndSay(bool first, std::int32_t pip,
                                                                     std::int32_t number) {
  Glow(first, pip);
  co_await PlayNumberSoundRoutine(number, 0.0f);
}

// With 3 and 2 the voice says 1 2 3 and 3, then 1 2 and 2; next 3 and 2 as wholes with their pips
// lit; last 3, then 4 5 on the second die. Lit pips stay lit until StopHighlight, so it is called
// between these rounds.
Eng::Routine MathNumberBondsChooseSumWithCounterActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2, nullptr, false,
                                     false, 0.0f, false);
  for (std::int32_t k = 0; k < _currentNumber; ++k) co_await GlowAndSay(true, k, k + 1);
  co_await Eng::Seconds(0.5f);
  if (_number1Text) _number1Text->Highlight();
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  for (std::int32_t k = 0; k < _currentNumber2; ++k) co_await GlowAndSay(false, k, k + 1);
  co_await Eng::Seconds(0.5f);
  if (_number2Text) _number2Text->Highlight();
  co_await PlayNumberSoundRoutine(_currentNumber2, 0.0f);
  co_await Eng::Seconds(0.5f);

  StopHighlight();
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4, nullptr,
                                     false, false, 0.0f, false);
  GlowAll(true);
  if (_number1Text) _number1Text->Highlight();
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  GlowAll(false);
  if (_number2Text) _number2Text->Highlight();
  co_await PlayNumberSoundRoutine(_currentNumber2, 0.0f);
  co_await Eng::Seconds(0.5f);

  StopHighlight();
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5, nullptr,
                                     false, false, 0.0f, false);
  GlowAll(true);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  // Counts on from the first die: after 3, pip 0 of the second is 3 + 0 + 1 = 4 and pip 1 is 5,
  // the sum.
  for (std::int32_t k = 0; k < _currentNumber2; ++k) co_await GlowAndSay(false, k, _currentNumber + k + 1);
  co_await Eng::Seconds(0.5f);

  StopHighlight();
  // Not awaited, so the wait for the child begins while the phrase is still playing.
  PlayLocalizedSound(_classroom_Math_Block2_NumberBonds_Choose_Sum_WithCounter_Mis2, nullptr, false, false, false);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  // The condition means "keep waiting": a wrong number leaves the routine here until
  // _selectedNumber equals _sum.
  co_await WaitingForPlayerActionRoutine([this] { return _selectedNumber != _sum; }, 0.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

void MathNumberBondsChooseSumWithCounterActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesWithCounterActivity::AddStateDigest(digest);
  digest.Add("number2", _currentNumber2);
  digest.Add("sum", _sum);
}

}  // namespace Halcyra::App::Classroom::Activities

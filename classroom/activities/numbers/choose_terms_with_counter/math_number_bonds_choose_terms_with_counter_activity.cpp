/*
 * Runs a task in which the child turns two number drums to the two terms of a sum, with a die for
 * each term and a label for the sum. The first drum comes from the base class; this code adds the
 * second, whose scroll and click callbacks keep _selectedNumber2 for IsCompleted to compare. A
 * reset rebuilds the drum and derives sum, dice and pip outlines from the task's terms. The
 * walkthrough after a second failure lights those outlines, waits on each drum in turn, counts
 * both terms together and rewinds.
 */
#include "classroom/activities/numbers/choose_terms_with_counter/math_number_bonds_choose_terms_with_counter_activity.h"

#include "classroom/activities/numbers/number_drum/drum_rules.h"
#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;

// Only the second drum is wired here; the base wires its own. Deactivate disposes of these
// listeners, so the two calls belong in pairs.
void MathNumberBondsChooseTermsWithCounterActivity::Activate() {
  MathNumberGatesWithCounterActivity::Activate();
  _drum2Listeners.Listen(_numbers2Scroll.Get(), _numbers2Layout.Get(), Eng::Handle<MathNumberBondsChooseTermsWithCounterActivity>(this), &MathNumberBondsChooseTermsWithCounterActivity::OnScroll2,
                  &MathNumberBondsChooseTermsWithCounterActivity::EndScroll2, &MathNumberBondsChooseTermsWithCounterActivity::NumberPositionChanged2);
}

void MathNumberBondsChooseTermsWithCounterActivity::Deactivate() {
  MathNumberGatesWithCounterActivity::Deactivate();
  _drum2Listeners.Dispose();
}

void MathNumberBondsChooseTermsWithCounterActivity::GetProperties() {
  MathNumberGatesWithCounterActivity::GetProperties();
  // A missing "number2" reads as 0. A bad value is reported but kept: with _maxNumber 5 a 6 is
  // reported while 0 passes, and with _maxNumber 0 only negative values are.
  _currentNumber2 = GetPropertyInt("number2", 0);
  // The second drum has no 0: a second term of 0 is right only while that
  // drum was never turned.
  if (_currentNumber2 < 0 || (_maxNumber >= 1 && _currentNumber2 > _maxNumber))
    ReportTaskData(this, "number2",
                   "the second term " + std::to_string(_currentNumber2) + " is not on the drum 1.." +
                       std::to_string(_maxNumber));
}

// Each drum must match its own term, so the order counts: where RightNumber() is 3 and the second
// term 4, drums at 4 and 3 fail although they also make 7.
bool MathNumberBondsChooseTermsWithCounterActivity::IsCompleted() {
  return _selectedNumber == RightNumber() && _currentNumber2 == _selectedNumber2;
}

void MathNumberBondsChooseTermsWithCounterActivity::ResetStateInternal() {
  MathNumberGatesWithCounterActivity::ResetStateInternal();
  // The click callback holds a handle and tests it, so a tap that comes after the activity is gone
  // does nothing.
  Eng::Handle<MathNumberBondsChooseTermsWithCounterActivity> self(this);
  BuildDrum(_numbers2Layout, _numbers2, _currentNumber2,
            [self](LightableTextNumber* cell) {
              if (self) self->NumberClickHandler2(cell);
            },
            false);
  _isDrum2Moving = false;
  // Until ResetState has collected the pip outlines once, there is no highlight to put out.
  if (_outlinesMade) StopHighlight();
  if (_sumText) _sumText->Unhighlight();
}

void MathNumberBondsChooseTermsWithCounterActivity::ResetState(ResultType result) {
  MathNumberGatesWithCounterActivity::ResetState(result);
  // Each device works these three numbers out from the task itself, so they are kept out of the
  // synchroniser before they are set.
  if (IsOnline && NetworkIgnoreSync) {
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_sumText.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number1Dice.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_number2Dice.Get()));
  }
  _sum = _currentNumber + _currentNumber2;
  if (_sumText) _sumText->SetCurrentNumber(_sum);
  if (_number1Dice) _number1Dice->SetCurrentNumber(_currentNumber);
  if (_number2Dice) _number2Dice->SetCurrentNumber(_currentNumber2);
  _number1DiceOutlines = PipOutlines(_number1Dice.Get(), _currentNumber);
  _number2DiceOutlines = PipOutlines(_number2Dice.Get(), _currentNumber2);
  // One empty slot per outline: Glow and StopHighlight use the same index in both lists, so their
  // lengths must match.
  _number1DiceOutlineTweens.assign(_number1DiceOutlines.size(), nullptr);
  _number2DiceOutlineTweens.assign(_number2DiceOutlines.size(), nullptr);
  _outlinesMade = true;
}

// --- the two drums --------------------------------------------------------------------------

bool MathNumberBondsChooseTermsWithCounterActivity::IsBack(const std::vector<Eng::Handle<LightableTextNumber>>& cells) {
  // The first cell answers for the whole drum, since MoveCells moves all cells together. An empty
  // drum or a cell of another type counts as not back.
  if (cells.empty() || !cells[0]) return false;
  auto* cell = dynamic_cast<TwoDrumsLightableTextNumber*>(cells[0].Get());
  return cell && cell->IsBack();
}

void MathNumberBondsChooseTermsWithCounterActivity::MoveCells(const std::vector<Eng::Handle<LightableTextNumber>>& cells,
                                                              bool back) {
  for (const auto& cell : cells) {
    auto* two = cell ? dynamic_cast<TwoDrumsLightableTextNumber*>(cell.Get()) : nullptr;
    if (!two) continue;
    if (back)
      two->MoveBack();
    else
      two->MoveForward();
  }
}

void MathNumberBondsChooseTermsWithCounterActivity::OnScroll() {
  _isDrumMoving = true;
  // The cells move back once per turn; further scroll calls find them back already and leave them
  // alone.
  if (!IsBack(_numbers)) MoveCells(_numbers, true);
}

void MathNumberBondsChooseTermsWithCounterActivity::EndScroll(int child) {
  MathNumberGatesWithCounterActivity::EndScroll(child);
  MoveCells(_numbers, false);
}

void MathNumberBondsChooseTermsWithCounterActivity::OnScroll2() {
  // EndScroll2 does not clear this flag, so it means "turned since the last reset", which is what
  // the tutorial asks.
  _isDrum2Moving = true;
  if (!IsBack(_numbers2)) MoveCells(_numbers2, true);
}

void MathNumberBondsChooseTermsWithCounterActivity::EndScroll2(int child) {
  // An index outside the drum is dropped before anything moves, so the earlier choice stays.
  if (child < 0 || static_cast<std::size_t>(child) >= _numbers2.size()) return;
  MoveCells(_numbers2, false);
  const auto& cell = _numbers2[static_cast<std::size_t>(child)];
  if (cell) _selectedNumber2 = cell->CurrentNumber();
}

void MathNumberBondsChooseTermsWithCounterActivity::NumberPositionChanged2(int child, bool left) {
  Drum::Wrap(_numbers2, child, left, _maxNumber);
}

void MathNumberBondsChooseTermsWithCounterActivity::NumberClickHandler2(LightableTextNumber* cell) {
  if (!cell) return;
  // A tap sets the choice at once, without waiting for EndScroll2.
  _selectedNumber2 = Drum::Select(_numbers2Scroll.Get(), *cell);
}

// --- highlights ------------------------------------------------------------------------------

void MathNumberBondsChooseTermsWithCounterActivity::StopHighlight() {
  // Each die has its own loop because the two terms, and so the two outline lists, can differ in
  // length.
  for (std::size_t k = 0; k < _number1DiceOutlines.size(); ++k)
    TweenUtil::StopOutlineBlink(_number1DiceOutlines[k].Get(), static_cast<int>(k), &_number1DiceOutlineTweens);
  for (std::size_t k = 0; k < _number2DiceOutlines.size(); ++k)
    TweenUtil::StopOutlineBlink(_number2DiceOutlines[k].Get(), static_cast<int>(k), &_number2DiceOutlineTweens);
  if (_gatesHighlight) _gatesHighlight->SetActive(false);
  if (_gatesHighlight2) _gatesHighlight2->SetActive(false);
}

// `pip` counts from 0 and is ignored beyond the die's outlines. The tween is kept so that
// StopHighlight can end a glow that would otherwise stay.
void MathNumberBondsChooseTermsWithCounterActivity::Glow(bool first, std::int32_t pip) {
  auto& outlines = first ? _number1DiceOutlines : _number2DiceOutlines;
  auto& tweens = first ? _number1DiceOutlineTweens : _number2DiceOutlineTweens;
  if (pip < 0 || static_cast<std::size_t>(pip) >= outlines.size()) return;
  const auto& outline = outlines[static_cast<std::size_t>(pip)];
  if (outline)
    tweens[static_cast<std::size_t>(pip)] = TweenUtil::GlowOutlineAndStay(outline.Get(), 2.0f, nullptr, 0.4f);
}

void MathNumberBondsChooseTermsWithCounterActivity::GlowAll(bool first) {
  const std::int32_t count = first ? _currentNumber : _currentNumber2;
  for (std::int32_t k = 0; k < count; ++k) Glow(first, k);
}

Eng::Routine MathNumberBondsChooseTermsWithCounterActivity::GlowAndSay(bool first, std::int32_t pip,
                                                                       std::int32_t number) {
  // The glow is started but not awaited, so the number is heard while its pip lights up. Waiting
  // for the sound is what paces the count.
  Glow(first, pip);
  co_await PlayNumberSoundRoutine(number, 0.0f);
}

// --- work on mistakes, rewind, tutorial ------------------------------------------------------

Eng::Routine MathNumberBondsChooseTermsWithCounterActivity::OnFirstFail() {
  co_await MathNumberGatesWithCounterActivity::OnFirstFail();
  co_await Eng::Seconds(0.5f);
  co_await PlayNumberSoundRoutine(_sum, 0.0f);
}

Eng::Routine MathNumberBondsChooseTermsWithCounterActivity::OnSecondFail() {
  auto say = [this](const std::string& key) {
    return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
  };
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2);
  // A first term of 3 lights pips 0, 1, 2 and says 1, 2, 3.
  for (std::int32_t k = 0; k < _currentNumber; ++k) co_await GlowAndSay(true, k, k + 1);
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  // The condition holds as long as the first drum shows something other than its term; the second
  // drum gets the same wait below.
  co_await WaitingForPlayerActionRoutine([this] { return _selectedNumber != _currentNumber; }, 0.0f);

  StopHighlight();
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_2);
  for (std::int32_t k = 0; k < _currentNumber2; ++k) co_await GlowAndSay(false, k, k + 1);
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_1);
  if (_gatesHighlight2) _gatesHighlight2->SetActive(true);
  co_await WaitingForPlayerActionRoutine([this] { return _selectedNumber2 != _currentNumber2; }, 0.0f);

  StopHighlight();
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_3);
  co_await Eng::Seconds(1.0f);
  if (_sumText) _sumText->Highlight();
  co_await PlayNumberSoundRoutine(_sum, 0.0f);
  co_await Eng::Seconds(0.5f);

  if (_sumText) _sumText->Unhighlight();
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_4);
  // Now the whole die lights at once and its term is named as one number, no longer counted pip by
  // pip.
  GlowAll(true);
  if (_gatesHighlight) _gatesHighlight->SetActive(true);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  GlowAll(false);
  if (_gatesHighlight2) _gatesHighlight2->SetActive(true);
  co_await PlayNumberSoundRoutine(_currentNumber2, 0.0f);
  co_await Eng::Seconds(0.5f);

  StopHighlight();
  co_await say(_classroom_Math_Block2_NumberBonds_Choose_Terms_WithCounter_Mis2_5);
  GlowAll(true);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  // Counts on from the first term instead of starting again at one: with 3 and 4 the second die
  // says 4, 5, 6, 7 and so ends on the sum.
  for (std::int32_t k = 0; k < _currentNumber2; ++k) co_await GlowAndSay(false, k, _currentNumber + k + 1);
  co_await Eng::Seconds(0.5f);

  StopHighlight();
  co_await Eng::Seconds(0.5f);
  if (_sumText) _sumText->Highlight();
  co_await PlayNumberSoundRoutine(_sum, 0.0f);
  co_await Eng::Seconds(0.5f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine MathNumberBondsChooseTermsWithCounterActivity::DuringRewindRoutine() {
  // Each drum is turned to a number that is not its term: 1, or 2 when the term is 1. Terms 1 and
  // 4 send the drums to 2 and 1, so the answer is not left standing for the child's own try.
  MoveDrumToNumber(_currentNumber == 1 ? 2 : 1);
  co_await Eng::Seconds(1.0f);
  Drum::MoveToNumber(_numbers2Scroll.Get(), _numbers2Layout.Get(), _numbers2, _maxNumber,
                     _currentNumber2 == 1 ? 2 : 1);
  co_await Eng::Seconds(1.0f);
  ClassroomActivityBase::ResetState();
  co_await Eng::Seconds(2.0f);
}

Eng::Routine MathNumberBondsChooseTermsWithCounterActivity::TutorialCoroutine() {
  co_await DrumHandCoroutine(_numbersScroll, [this] { return Quarn::Util::Check(_isDrumMoving); });
  // If the child has already turned the second drum during the first demonstration, the hand does
  // not show it again.
  if (!_isDrum2Moving)
    co_await DrumHandCoroutine(_numbers2Scroll, [this] { return Quarn::Util::Check(_isDrum2Moving); });
  co_await TutorialNextHandCoroutine(
      [this] { return Quarn::Util::Check(_isDrumMoving) || Quarn::Util::Check(_isDrum2Moving); });
}

void MathNumberBondsChooseTermsWithCounterActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesWithCounterActivity::AddStateDigest(digest);
  digest.Add("number2", _currentNumber2);
  digest.Add("sum", _sum);
  digest.Add("selected2", _selectedNumber2);
  // The choice and the number in the middle of the scroll are added separately, so a drum that
  // looks right but holds another choice still shows up as a difference. Without a scroll the
  // entry is -1.
  digest.Add("centred2", _numbers2Scroll ? Drum::CentredNumber(*_numbers2Scroll, _numbers2) : -1);
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs a path of numbered cells that lights up to the slider's number, which the child must match
 * to the dice. GetProperties checks the task data, ResetStateInternal builds the cells and sets a
 * start number, and NumberChangedHandler turns a new value into lit and dark cells. The handler
 * changes cells only between the old and the new number, so _selectedNumber and _lit must keep
 * agreeing with what is shown. The walkthrough in OnSecondFail moves the same slider while it
 * counts.
 */
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Level::View::WaitUntil;
using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseNumberByDiceNumberPathActivity;

void ThisActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  _numbersCount = GetPropertyInt("numbersCount", 10);
  // The path needs a cell per number, a sound per cell and the answer on
  // it; the second walkthrough counts the dice's pips up to the answer.
  if (_numbersCount < 1) {
    ReportTaskData(this, "numbersCount", std::to_string(_numbersCount) + " leaves the path without cells");
    // Zero rather than a negative count, which would turn into a huge size when cast for the cell
    // list.
    _numbersCount = 0;
  } else if (static_cast<std::size_t>(_numbersCount) > _numbersSound.size()) {
    ReportTaskData(this, "numbersCount",
                   std::to_string(_numbersCount) + " cells outnumber the " + std::to_string(_numbersSound.size()) +
                       " cell sounds");
  }
  if (_currentNumber < 1 || _currentNumber > _numbersCount)
    ReportTaskData(this, "number",
                   std::to_string(_currentNumber) + " is not on the path 1.." + std::to_string(_numbersCount));
}

// The index is zero-based, so cell 0 carries the number 1. _lit is written even if the cell is
// missing, and must have the length of _numbers. Darkening a cell plays its sound just as lighting
// does.
void ThisActivity::SetCell(std::int32_t index, bool lit) {
  if (index < 0 || static_cast<std::size_t>(index) >= _numbers.size()) return;
  if (const auto& cell = _numbers[static_cast<std::size_t>(index)]) cell->SetActive(lit);
  _lit[static_cast<std::size_t>(index)] = lit;
  if (_muteNumberSound || static_cast<std::size_t>(index) >= _numbersSound.size()) return;
  if (const auto& sound = _numbersSound[static_cast<std::size_t>(index)])
    Quarn::Sound::SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

void ThisActivity::NumberChangedHandler(float value) {
  const std::int32_t e = Eng::EngineMath::RoundToInt(value);
  const std::int32_t old = _selectedNumber;
  // A sliding value passes through many fractions; only a new whole number goes further.
  if (e == old) return;
  // From 3 to 6 this lights indexes 2 to 5, beginning with the current cell. From 6 to 3 it does
  // nothing and the next loop darkens 3 to 5.
  for (std::int32_t i = std::max(0, old - 1); i < e; ++i) SetCell(i, true);
  for (std::int32_t i = std::max(e, 0); i < old; ++i) SetCell(i, false);
  _isNumberChanged = true;
  _selectedNumber = e;
}

void ThisActivity::ResetStateInternal() {
  // The path's lit cells stay known across the base reset's -1.
  const std::int32_t selected = _selectedNumber;
  MathNumberGatesActivity::ResetStateInternal();
  // With -1 as the old number the handler would darken nothing. Going from 7 back to 1 needs the 7
  // to clear indexes 1 to 6.
  _selectedNumber = selected;
  if (_plate) _plate->SetSprite(_currentNumber < 6 ? _plateSquare : _plateRectangular);
  if (_dice) _dice->SetCurrentNumber(_currentNumber);
  // Each device sets the dice from its own task data, so it need not be mirrored.
  if (IsOnline && NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dice.Get()));
  // Cells are built only when their count changes; later resets reuse them.
  if (_numbers.size() != static_cast<std::size_t>(_numbersCount)) {
    _numbers.assign(static_cast<std::size_t>(_numbersCount), nullptr);
    _lit.assign(_numbers.size(), false);
    for (std::int32_t i = 0; i < _numbersCount && _numbersLayout && _numberPrefab; ++i) {
      auto object = _numbersLayout->AddChild(i, *_numberPrefab);
      auto cell = object ? object->GetComponent<ColorNumber>() : nullptr;
      // The slot stays null and keeps its index, which SetCell allows for.
      if (!cell) continue;
      cell->SetCurrentNumber(i + 1);
      cell->SetActive(false);
      if (IsOnline && NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(cell.Get()));
      _numbers[static_cast<std::size_t>(i)] = cell;
    }
  }
  // Never on the answer at the start.
  const std::int32_t start = _currentNumber == 1 ? 2 : 1;
  // Laying out the start position must not play the cell sounds.
  _muteNumberSound = true;
  NumberChangedHandler(static_cast<float>(start));
  _muteNumberSound = false;
  if (_slider) {
    _slider->SetMinMaxValue(1.0f, static_cast<float>(_numbersCount));
    // An online slave leaves the value alone. Elsewhere _selectedNumber already equals start, so a
    // change reported with this value ends early in the handler.
    if (!IsOnline || !IsSlave) _slider->SetValue(static_cast<float>(start));
  }
  _selectedNumber = start;
}

void ThisActivity::MoveSliderToNumber(std::int32_t number) {
  if (!_slider) return;
  // Two running tweens would both write to the slider. In the walkthrough a new move may begin
  // before the last has ended.
  Quarn::Engine::TweenUtil::TryKill(_sliderTween);
  Eng::Handle<UI2D::HorizontalSlider2D> slider(_slider);
  _sliderTween = Tweening::Virtual(static_cast<float>(_selectedNumber), static_cast<float>(number), 0.4f,
                                   [slider](float value) {
                                     if (slider) slider->SetValue(value);
                                   });
}

// The key is taken by value so that the coroutine owns it while it is suspended.
Eng::Routine ThisActivity::Say(std::string key) {
  co_await PlayLocalizedSoundRoutine(std::move(key), nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  co_await Eng::Seconds(0.3f);
  co_await Say(_lookHowManyCrystalAreOnGateAudioName);
  co_await Eng::Seconds(0.2f);
  co_await Say(_moveTurtleToNumberAudioName);
}

const Eng::Handle<Eng::SceneObject>& ThisActivity::Highlight() const {
  // Above 5 means the rectangular gates, the same limit by which the reset picks the plate.
  return _currentNumber > 5 ? _gatesHighlightRectangular : _gatesHighlight;
}

Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_letsCountCrystalsTogetherAudioName);
  co_await Eng::Seconds(0.3f);
  const auto pips = _dice ? _dice->Items() : std::vector<Eng::Handle<Eng::Transform>>{};
  // Waiting for each number's sound sets the pace. If the answer exceeds the pips, the count goes
  // on without an outline.
  for (std::int32_t i = 0; i < _currentNumber; ++i) {
    if (static_cast<std::size_t>(i) < pips.size() && pips[static_cast<std::size_t>(i)])
      TweenUtil::PingAndOutline(pips[static_cast<std::size_t>(i)]->Owner());
    MoveSliderToNumber(i + 1);
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
  }
  co_await Eng::Seconds(0.4f);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  const Eng::Handle<Eng::SceneObject> highlight = Highlight();
  if (highlight) TweenUtil::GlowSpriteAndStay(highlight.Get(), 2.0f, 0.0f, 0.4f);
  // The highlight is handed over, so the rewind hides the very object lit here.
  co_await TryWithoutMeAndRewind(RewindRoutine(highlight), std::nullopt);
}

Eng::Routine ThisActivity::RewindRoutine(Eng::Handle<Eng::SceneObject> highlight) {
  if (highlight) highlight->SetActive(false);
  co_await Eng::Seconds(0.2f);
  const auto pips = _dice ? _dice->Items() : std::vector<Eng::Handle<Eng::Transform>>{};
  // Outlines go off from the last pip to the first, the reverse of the count; the base rewind
  // follows once they are done.
  for (auto pip = pips.rbegin(); pip != pips.rend(); ++pip) {
    if (*pip) TweenUtil::DeactivateOutline((*pip)->Owner());
    co_await Eng::Seconds(0.1f);
  }
  co_await MathNumberGatesActivity::DuringRewindRoutine();
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  co_await WaitUntil([this] {
    return IsPhrasePlaying(TaskExplanationPhrase()) || IsPhrasePlaying(_moveTurtleToNumberAudioName);
  });
  // The reset moves the number through the same handler and so sets this flag; without clearing it
  // the hand would take that for the child's move.
  _isNumberChanged = false;
  const Eng::Vector3 from = _slider ? _slider->HandlePosition() : Eng::Vector3{};
  // Only x changes, so the hand moves level from the handle to the path's far end. Without a
  // slider both points are the same.
  const Eng::Vector3 to(_slider ? _slider->MaxHandlePositionX() : from.x, from.y, from.z);
  co_await TutorialMovingHandCoroutine([this] { return Quarn::Util::Check(_isNumberChanged); }, from, to, 0.0f, 5.0f,
                                       3.0f, 0.7f);
  co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isNumberChanged); });
}

void MathChooseNumberByDiceNumberPathActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  std::string lit;
  // One digit per cell: with 10 cells and the number 3 this gives "1110000000".
  for (const bool on : _lit) lit += on ? '1' : '0';
  digest.Add("lit", lit);
}

}  // namespace Halcyra::App::Classroom::Activities

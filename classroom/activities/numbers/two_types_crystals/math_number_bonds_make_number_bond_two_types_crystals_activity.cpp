/*
 * Runs a task in which number plates dragged onto two slots must match two dice of crystals. A
 * reset turns the task's numbers into dice, sum label, outline lists and empty slots, and Awake
 * wires the drag callbacks that later stamp the slots. Completion reads only what the slots show,
 * so the drag code keeps no separate answer. The explanation after a second fail and the tutorial
 * are coroutines that wait on the same slots, and their glows live in tween lists running parallel
 * to the outlines and plates. Those lists are sized by the reset, so it has to run before anything
 * glows.
 */
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"

#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Draggable = Halcyra::Lib::Util::BaseDraggableObject;


// A missing plate gives the origin, so the list of drop points keeps both entries and their order.
Eng::Vector2 XY(const Eng::Handle<PlateNumber>& plate) {
  const Eng::Vector3 p = plate ? plate->GetTransform()->Position() : Eng::Vector3{};
  return {p.x, p.y};
}

// Alpha goes back to full before hiding, so an outline whose glow was cut off midway does not come
// back half faded.
void HideOutline(const Eng::Handle<Eng::SpriteRenderer>& outline) {
  if (!outline) return;
  Eng::Color c = outline->Color();
  c.a = 1.0f;
  outline->SetColor(c);
  outline->Owner()->SetActive(false);
}
}  // namespace

using ThisActivity = MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity;

void ThisActivity::Awake() {
  MathNumberGatesActivity::Awake();
  std::vector<Eng::Handle<Draggable>> draggables;
  // A missing plate still adds a null entry, which keeps the index handed to the drag callbacks
  // equal to the index in _inventoryPlates.
  for (const auto& plate : _inventoryPlates) draggables.push_back(plate ? plate->GetComponent<Draggable>() : nullptr);
  _inventoryDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  Eng::Handle<ThisActivity> self(this);
  // The order of the two points matters: DropPointFound takes point 0 as the first slot. Their
  // positions are read once, here. The callbacks hold a handle and test it before each call
  // instead of relying on a bare this.
  _inventoryDragAndDropLogic->Initialization(
      std::move(draggables), {XY(_number1), XY(_number2)},
      [self](int index) {
        if (self) self->BeginDrag(index);
      },
      nullptr,
      [self](int index, int point) {
        if (self) self->DropPointFound(index, point);
      },
      [self](int index) {
        if (self) self->EndDrag(index);
      },
      true);
}

void ThisActivity::GetProperties() {
  MathNumberGatesActivity::GetProperties();
  _currentNumber2 = GetPropertyInt("number2", 0);
  // The walkthrough shows the plate of each number by its place in the row.
  const auto plates = static_cast<std::int32_t>(_inventoryPlates.size());
  // With five plates, 1 to 5 pass while 0 and 6 are reported. The check matters because GlowPlate
  // silently does nothing for a number beyond the row.
  for (auto [name, value] : {std::pair<const char*, std::int32_t>{"number", _currentNumber}, {"number2", _currentNumber2}})
    if (value < 1 || value > plates)
      ReportTaskData(this, name,
                     std::to_string(value) + " has no plate (the plates carry 1.." + std::to_string(plates) + ")");
}

// The active test is needed because a hidden slot can still carry the number of an earlier try.
bool ThisActivity::Shows(const Eng::Handle<PlateNumber>& slot, std::int32_t number) const {
  return slot && slot->IsActive() && slot->CurrentNumber() == number;
}

bool ThisActivity::IsCompleted() { return Shows(_number1, _currentNumber) && Shows(_number2, _currentNumber2); }

// The order matters here: old glows are stopped while their outlines are still listed, then the
// lists are rebuilt with one empty tween per outline or plate, and the slots are emptied.
void ThisActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    for (Eng::Object* object : std::initializer_list<Eng::Object*>{_number1.Get(), _number2.Get(), _number1Dice.Get(),
                                                                  _number2Dice.Get()})
      NetworkIgnoreSync(Eng::Handle<Eng::Object>(object));
    for (const auto& plate : _inventoryPlates) NetworkIgnoreSync(Eng::Handle<Eng::Object>(plate.Get()));
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_inventoryDragAndDropLogic.Get()));
  }
  _sum = _currentNumber + _currentNumber2;
  if (_sumText) _sumText->SetText(std::to_string(_sum));
  if (_number1Dice) _number1Dice->SetCurrentNumber(_currentNumber);
  if (_number2Dice) _number2Dice->SetCurrentNumber(_currentNumber2);
  // The glows of the last try end before their outlines are looked up anew.
  StopHighlight();
  _number1DiceOutlines = PipOutlines(_number1Dice.Get(), _currentNumber);
  _number2DiceOutlines = PipOutlines(_number2Dice.Get(), _currentNumber2);
  _number1DiceOutlineTweens.assign(_number1DiceOutlines.size(), nullptr);
  _number2DiceOutlineTweens.assign(_number2DiceOutlines.size(), nullptr);
  _inventoryOutlineTweens.assign(_inventoryPlates.size(), nullptr);
  if (_inventoryDragAndDropLogic) _inventoryDragAndDropLogic->ResetState();
  // Hiding a slot is what empties it; its number is left alone, and Shows ignores it until the
  // next drop.
  if (_number1) _number1->SetIsActive(false);
  if (_number2) _number2->SetIsActive(false);
  // The tween lists are empty by now, so for the dice this pass just hides the outlines looked up
  // above.
  StopHighlight();
}

// --- drags -----------------------------------------------------------------------------------

void ThisActivity::BeginDrag(std::int32_t) {
  _isBeginDragTutorial = true;
  Quarn::Sound::SoundUtil::PlayOnce(_plateTakeSound);
}

// A drop is accepted whether or not the number is right; IsCompleted judges it later. Any point
// other than 0 means the second slot.
void ThisActivity::DropPointFound(std::int32_t index, std::int32_t point) {
  if (index < 0 || static_cast<std::size_t>(index) >= _inventoryPlates.size()) return;
  const auto& plate = _inventoryPlates[static_cast<std::size_t>(index)];
  const auto& slot = point == 0 ? _number1 : _number2;
  if (!plate || !slot) return;
  // Zero is relative to the plate's parent, so the plate returns to its own place in the row.
  plate->GetTransform()->SetLocalPosition(Eng::Vector3{});
  if (!slot->IsActive()) slot->SetIsActive(true);
  slot->SetCurrentNumber(plate->CurrentNumber());
  _isPointFoundTutorial = true;
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

void ThisActivity::EndDrag(std::int32_t) { Quarn::Sound::SoundUtil::PlayOnce(_platePutSound); }

// --- highlights ------------------------------------------------------------------------------

void ThisActivity::StopHighlight() {
  auto stop = [](const std::vector<Eng::Handle<Eng::SpriteRenderer>>& outlines, Tweens& tweens) {
    for (std::size_t k = 0; k < outlines.size(); ++k) {
      const auto& outline = outlines[k];
      if (!outline) continue;
      if (k < tweens.size() && tweens[k]) TweenUtil::KillAndClear(tweens[k]);
      HideOutline(outline);
    }
  };
  stop(_number1DiceOutlines, _number1DiceOutlineTweens);
  stop(_number2DiceOutlines, _number2DiceOutlineTweens);
  for (std::size_t k = 0; k < _inventoryPlates.size() && k < _inventoryOutlineTweens.size(); ++k) {
    if (!_inventoryOutlineTweens[k]) continue;
    TweenUtil::KillAndClear(_inventoryOutlineTweens[k]);
    if (_inventoryPlates[k]) HideOutline(_inventoryPlates[k]->OutLine());
  }
  if (_sumTween) TweenUtil::StopTextBlink(_sumText.Get(), _sumTween, true);
}

// Only the outline list is checked for range, so the tween list must have the same length, as the
// reset leaves it.
void ThisActivity::GlowCrystal(bool first, std::int32_t k) {
  auto& outlines = first ? _number1DiceOutlines : _number2DiceOutlines;
  auto& tweens = first ? _number1DiceOutlineTweens : _number2DiceOutlineTweens;
  if (k < 0 || static_cast<std::size_t>(k) >= outlines.size() || !outlines[static_cast<std::size_t>(k)]) return;
  tweens[static_cast<std::size_t>(k)] =
      TweenUtil::GlowOutlineAndStay(outlines[static_cast<std::size_t>(k)].Get(), 2.0f, nullptr, 0.4f);
}

// Plates are found by place, not by the number they show: 3 lights the plate at index 2.
void ThisActivity::GlowPlate(std::int32_t number) {
  const std::int32_t k = number - 1;
  if (k < 0 || static_cast<std::size_t>(k) >= _inventoryPlates.size()) return;
  const auto& plate = _inventoryPlates[static_cast<std::size_t>(k)];
  if (plate && plate->OutLine())
    _inventoryOutlineTweens[static_cast<std::size_t>(k)] =
        TweenUtil::GlowOutlineAndStay(plate->OutLine().Get(), 2.0f, nullptr, 0.4f);
}

// --- work on mistakes and tutorial -----------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

// Speaks from + 1 up to from + count, lighting one crystal before each number. With two crystals,
// from 0 says 1, 2 and from 3 says 4, 5. A crystal without an outline is still counted aloud.
Eng::Routine ThisActivity::CountDie(bool first, std::int32_t from) {
  const std::int32_t count = first ? _currentNumber : _currentNumber2;
  for (std::int32_t k = 0; k < count; ++k) {
    GlowCrystal(first, k);
    co_await PlayNumberSoundRoutine(from + k + 1, 0.0f);
  }
  co_await Eng::Seconds(0.5f);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_firstFailExplanationPhrase); }

// Walks through each die and its slot in turn, then adds the two. For 3 and 2 it counts 1 to 3 and
// 1 to 2, and finally says 3, 4, 5 and the sum 5.
Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2);
  for (bool first : {true, false}) {
    const std::int32_t number = first ? _currentNumber : _currentNumber2;
    co_await CountDie(first, 0);
    co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_1);
    co_await PlayNumberSoundRoutine(number, 0.0f);
    GlowPlate(number);
    co_await Eng::Seconds(1.0f);
    co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_2);
    // The first round looks at its own slot alone, as the second may still be empty. The second
    // round tests both, so overwriting the first slot in the meantime also counts as unfinished.
    if (first)
      co_await WaitingForPlayerActionRoutine([this] { return !Shows(_number1, _currentNumber); }, 0.0f);
    else
      co_await WaitingForPlayerActionRoutine([this] { return !IsCompleted(); }, 0.0f);
    // Clears this round's glows, so that the closing count can light the same crystals afresh.
    StopHighlight();
    co_await Eng::Seconds(0.5f);
  }
  co_await Say(_classroom_Math_Block2_NumberBonds_Make_NumberBond_TwoTypesCrystals_Mis2_3);
  // The first die lights up all at once as an amount already known, and the second is then counted
  // on from it.
  for (std::int32_t k = 0; k < _currentNumber; ++k) GlowCrystal(true, k);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await Eng::Seconds(0.5f);
  co_await CountDie(false, _currentNumber);
  if (_sumText) _sumTween = TweenUtil::BlinkText(_sumText.Get(), 2.0f, nullptr, 0.4f);
  co_await PlayNumberSoundRoutine(_sum, 0.0f);
  co_await Eng::Seconds(1.0f);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// The hand starts at the middle of the x axis, at the height and depth of the first plate, and
// moves to each slot in turn.
Eng::Routine ThisActivity::TutorialCoroutine() {
  const Eng::Vector3 plate =
      !_inventoryPlates.empty() && _inventoryPlates[0] ? _inventoryPlates[0]->GetTransform()->Position() : Eng::Vector3{};
  const Eng::Vector3 start(0.0f, plate.y, plate.z);
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    PlateNumber* target = (slot == 0 ? _number1 : _number2).Get();
    if (!target) continue;
    const Eng::Vector3 end = target->GetTransform()->Position();
    // Any plate in the slot ends this step, even a wrong one, since only the slot's active state
    // is tested. A missing slot counts as filled.
    Predicate filled = [this, slot] {
      const auto& s = slot == 0 ? _number1 : _number2;
      return !s || s->IsActive();
    };
    co_await TutorialMovingHandCoroutine(std::move(filled), start, end, 5.0f, 5.0f, 3.0f, 0.7f);
  }
  co_await TutorialNextHandCoroutine(
      [this] { return Quarn::Util::Check(_isBeginDragTutorial) || Quarn::Util::Check(_isPointFoundTutorial); });
}

void MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity::AddStateDigest(
    Dedoreruz::Classroom::StateDigest& digest) const {
  MathNumberGatesActivity::AddStateDigest(digest);
  digest.Add("number2", _currentNumber2);
  digest.Add("sum", _sum);
  // An empty slot is written as a dash, so a number left over in a hidden slot never reaches the
  // digest.
  const auto slot = [](const Eng::Handle<PlateNumber>& plate) {
    return plate && plate->IsActive() ? std::to_string(plate->CurrentNumber()) : std::string("-");
  };
  digest.Add("slot1", slot(_number1));
  digest.Add("slot2", slot(_number2));
}

}  // namespace Halcyra::App::Classroom::Activities

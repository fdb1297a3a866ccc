/*
 * Runs a number-bond exercise: numbered plate halves ride a moving belt and are dropped into wall
 * slots until each plate makes the sum. A reset deals a shuffled queue of values and, the first
 * time, builds the belt and two drag logics from it. Their callbacks change three things that must
 * stay in step: the queue, the values the belt halves carry, hidden ones included, and the wall
 * plates. A set of busy belt indices holds the belt still while a half is dragged or flying back.
 * A wrap of the belt deals on from the queue, and the accept counts the plates that fail.
 */
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"

#include <cmath>
#include <limits>
#include <memory>

#include "classroom/activities/assessment/assessment_details.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Mask = Eng::SpriteMaskInteraction;
using Info = MathPreassesmentMakeNumberWallActivity::Info;
// Used both as the length of the return tween and as the time the return routines wait, so a
// routine resumes when its half has landed.
constexpr float kReturnDuration = 0.42f;
// A value is identified by side and number together: left 3 and right 3 are two different entries
// in the queue.
bool Same(const Info& a, const Info& b) { return a.Side == b.Side && a.Number == b.Number; }
std::shared_ptr<Info> Copy(const Info& info) { return std::make_shared<Info>(info); }
// A null half counts as standing at x = 0, so callers that compare positions test for null first.
float WorldX(const Eng::Handle<Halcyra::Gamelib::Numbers::PlatePart>& half) {
  return half ? half->Owner()->TransformPtr()->Position().x : 0.0f;
}
}  // namespace

// --- lookups ------------------------------------------------------------------------------

std::int32_t MathPreassesmentMakeNumberWallActivity::QueueIndexOf(const Info& value) const {
  // The first match wins. The result is a position in the current queue and goes stale as soon as
  // an entry is inserted or erased before it.
  for (std::size_t j = 0; j < _plateParts.size(); ++j)
    if (Same(_plateParts[j], value)) return static_cast<std::int32_t>(j);
  return -1;
}

// Hidden halves are searched too. A half whose value went to the wall keeps its info while hidden,
// and that is how a displaced value finds the half that brought it.
std::int32_t MathPreassesmentMakeNumberWallActivity::ConveyorSlotShowing(const Info& value) const {
  for (std::size_t m = 0; m < _numbers.size(); ++m)
    if (_numbers[m] && _numbers[m]->CurrentInfo() && Same(*_numbers[m]->CurrentInfo(), value))
      return static_cast<std::int32_t>(m);
  return -1;
}

// Compares world positions, because the looping layout moves halves round and slot 0 need not be
// the leftmost. Returns -1 when no half qualifies; on a tie the lower index stays, as the
// comparison is strict.
std::int32_t MathPreassesmentMakeNumberWallActivity::LeftmostConveyorSlot(bool visibleOnly) const {
  std::int32_t best = -1;
  float bestX = std::numeric_limits<float>::infinity();
  for (std::size_t m = 0; m < _numbers.size(); ++m) {
    if (!_numbers[m] || (visibleOnly && !_numbers[m]->Visible())) continue;
    const float x = WorldX(_numbers[m]);
    if (x < bestX) {
      bestX = x;
      best = static_cast<std::int32_t>(m);
    }
  }
  return best;
}

// Gives the slot's default position, not where its half is now, so a return can start from the
// slot even if that half has been dragged off. The index is not checked: the slot must be in
// range.
Eng::Vector3 MathPreassesmentMakeNumberWallActivity::WallSlotPosition(std::int32_t slot) const {
  const auto& half = _wallNumbers[static_cast<std::size_t>(slot)];
  return half ? half->DefaultPosition() : Eng::Vector3{};
}

// --- creation -----------------------------------------------------------------------------

void MathPreassesmentMakeNumberWallActivity::Awake() {
  MathNumberGatesActivity::Awake();
  // One entry more than there are belt halves: with 7 halves, indices 0 to 6 are theirs and index
  // 7 (_conveyorItemCount) belongs to the fake half's flight. A negative count is taken as 0.
  const std::size_t slots = static_cast<std::size_t>(std::max(_conveyorItemCount, 0)) + 1;
  _moveTweens.assign(slots, nullptr);
  _moveCoroutines.assign(slots, Eng::RoutineHandle{});
}

// Called from the first reset, after the queue is filled, because the halves take their opening
// values from it. The belt, the slot table and both drag logics are created here once and reused
// by later resets.
void MathPreassesmentMakeNumberWallActivity::InitConveyor() {
  if (_sumText) _sumText->SetText(std::to_string(_sum));
  const std::int32_t count = std::max(_conveyorItemCount, 0);
  if (_conveyorItemsLayout && _conveyorItemPrefab) {
    _conveyorItemsLayout->Initialization();
    for (std::int32_t i = 0; i < count; ++i) _conveyorItemsLayout->AddChild(i, *_conveyorItemPrefab);
  }
  // The step for one physics tick: at 3 units a second and a tick of 0.02 s, for example, the belt
  // moves 0.06 units to the left.
  _conveyorMovingDelta = Eng::Vector3(-1.0f, 0.0f, 0.0f) * (kConveyorSpeed * Eng::Time::FixedDeltaTime());
  _numbers.assign(static_cast<std::size_t>(count), nullptr);
  _conveyorDraggableObjects.assign(static_cast<std::size_t>(count), nullptr);
  if (_conveyorPlatePartsLayout) _conveyorPlatePartsLayout->Initialization();
  for (std::int32_t i = 0; i < count; ++i) {
    // Stopping here leaves the remaining entries of both vectors null at their full size, so code
    // that walks _numbers has to test each handle.
    if (!_conveyorPlatePartsLayout || !_conveyorPlatePartPrefab) break;
    auto child = _conveyorPlatePartsLayout->AddChild(i, *_conveyorPlatePartPrefab);
    if (!child) continue;
    auto& half = _numbers[static_cast<std::size_t>(i)];
    half = child->GetComponentInChildren<PlatePart>(true);
    _conveyorDraggableObjects[static_cast<std::size_t>(i)] =
        child->GetComponentInChildren<DragAndDropLogic::Draggable>(true);
    // Entry i goes to half i. With a sum of 10 the queue has 22 entries, so 7 halves show the
    // first 7 and 15 wait. With a sum of 2 there are 6 entries, and a seventh half is given no
    // value.
    if (half && static_cast<std::size_t>(i) < _plateParts.size()) {
      half->SetInfo(Copy(_plateParts[static_cast<std::size_t>(i)]));
      half->SetMaskInteraction(Mask::VisibleInsideMask);
    }
  }
  // Left halves fill the first p slots and right halves the next p, so a slot number modulo p
  // gives its plate. With 4 plates, slots 1 and 5 are the two halves of plate 1, which is what
  // PlateOfSlot relies on.
  const std::int32_t p = PlateCount();
  _wallNumbers.assign(static_cast<std::size_t>(2 * p), nullptr);
  std::vector<Eng::Vector2> dropPoints(static_cast<std::size_t>(2 * p));
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> wallDraggables(static_cast<std::size_t>(2 * p));
  for (std::int32_t k = 0; k < p; ++k) {
    const auto& plate = _wallPlates[static_cast<std::size_t>(k)];
    if (!plate) continue;
    _wallNumbers[static_cast<std::size_t>(k)] = plate->Left();
    _wallNumbers[static_cast<std::size_t>(p + k)] = plate->Right();
  }
  // A missing half keeps its place with a null draggable and a point at the origin, so that slot
  // numbers, drop points and draggables share one index. The skip callbacks turn such slots down.
  for (std::size_t s = 0; s < _wallNumbers.size(); ++s) {
    const auto& half = _wallNumbers[s];
    if (!half) continue;
    const Eng::Vector3 at = half->DefaultPosition();
    dropPoints[s] = {at.x, at.y};
    wallDraggables[s] = half->Owner()->GetComponentInChildren<DragAndDropLogic::Draggable>(true);
  }
  // The callbacks hold a handle rather than a bare pointer and test it on every call. If the
  // activity is gone, the skip callbacks answer true, so no drop point is taken.
  Eng::Handle<MathPreassesmentMakeNumberWallActivity> self(this);
  _conveyorDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _conveyorDragAndDropLogic->Initialization(
      _conveyorDraggableObjects, dropPoints,
      [self](int i) {
        if (self) self->ConveyorPlatePartBeginDrag(i);
      },
      [self](int i, int w) { return !self || self->ConveyorPlatePartSkipDropPoint(i, w); },
      [self](int i, int w) {
        if (self) self->ConveyorPlatePartPointFound(i, w);
      },
      [self](int i) {
        if (self) self->ConveyorPlatePartEndDrag(i);
      },
      true);
  _wallDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // Both logics use the same points, so a belt half and a wall half can land on the same slots.
  // This is the last use of the vector, hence the move.
  _wallDragAndDropLogic->Initialization(
      wallDraggables, std::move(dropPoints),
      [self](int w) {
        if (self) self->WallPlatePartBeginDrag(w);
      },
      [self](int w, int t) { return !self || self->WallPlatePartSkipDropPoint(w, t); },
      [self](int w, int t) {
        if (self) self->WallPlatePartPointFound(w, t);
      },
      [self](int w) {
        if (self) self->WallPlatePartEndDrag(w);
      },
      true);
  _conveyorBuilt = true;
}

void MathPreassesmentMakeNumberWallActivity::Activate() {
  MathNumberGatesActivity::Activate();
  Eng::Handle<MathPreassesmentMakeNumberWallActivity> self(this);
  if (_conveyorPlatePartsLayout)
    _positionChangedSubscription = _conveyorPlatePartsLayout->OnPositionChanged.Subscribe([self](int child, bool left) {
      if (self) self->NumberPositionChanged(child, left);
    });
}

void MathPreassesmentMakeNumberWallActivity::Deactivate() {
  // The subscription goes first, so that stopping the layout can't call back into
  // NumberPositionChanged.
  _positionChangedSubscription.reset();
  if (_conveyorPlatePartsLayout) _conveyorPlatePartsLayout->Stop();
  MathNumberGatesActivity::Deactivate();
}

// --- reset --------------------------------------------------------------------------------

void MathPreassesmentMakeNumberWallActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  if (_conveyorDragAndDropLogic) _conveyorDragAndDropLogic->ResetState();
  if (_wallDragAndDropLogic) _wallDragAndDropLogic->ResetState();
  // A fresh queue: every number 0 .. sum once per side, in a random order
  // drawn index by index from the remaining values.
  std::vector<Info> values;
  // Both ends are included: a sum of 10 gives 11 numbers on two sides, 22 values. They are the
  // pairs n and sum - n that plates can be built from.
  for (std::int32_t n = 0; n <= _sum; ++n) {
    values.emplace_back(Side::Left, n);
    values.emplace_back(Side::Right, n);
  }
  _plateParts.clear();
  while (!values.empty()) {
    const std::int32_t r = Eng::Random::Range(0, static_cast<std::int32_t>(values.size()));
    _plateParts.push_back(values[static_cast<std::size_t>(r)]);
    values.erase(values.begin() + r);
  }
  if (_conveyorBuilt) {
    const std::int32_t count = static_cast<std::int32_t>(_numbers.size());
    // Dealing starts at the half that now stands leftmost, hidden or not, so queue order matches
    // the order on the belt. With 7 halves and slot 5 leftmost, slots 5, 6, 0, 1, 2, 3, 4 take
    // entries 0 to 6. The wrap handler's step through the queue depends on this match.
    std::int32_t f = LeftmostConveyorSlot(false);
    if (f < 0) f = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const auto& half = _numbers[static_cast<std::size_t>((f + i) % count)];
      if (half && static_cast<std::size_t>(i) < _plateParts.size()) {
        half->SetInfo(Copy(_plateParts[static_cast<std::size_t>(i)]));
        half->SetVisible(true);
        // A return flight switches the collider off and would switch it on again at its end. A
        // reset can cut that flight short, so it has to be restored here.
        half->SetColliderEnabled(true);
        half->SetMaskInteraction(Mask::VisibleInsideMask);
        half->Part()->SetLocalPosition(half->DefaultLocalPosition());
      }
      // Uses i itself, not the rotated slot above. Over the whole loop both run through the same
      // indices, so every belt half's flight is stopped.
      StopMove(i, &_moveCoroutines, &_moveTweens, false);
      _conveyorMovingBlocks.erase(i);
    }
    FinishFakeReturn();
  }
  for (const auto& plate : _wallPlates)
    if (plate) plate->Reset();
  _conveyorMovingBlocks.clear();
  if (_completed) _completed->SetActive(false);
  // Must follow the filling of the queue, which the new halves read, and come before the sync
  // block below, which needs the drag logics created here.
  if (!_conveyorBuilt) InitConveyor();
  if (IsOnline && NetworkIgnoreSync) {
    if (_conveyorDragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_conveyorDragAndDropLogic.Get()));
    if (_wallDragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_wallDragAndDropLogic.Get()));
  }
  _isBeginDrag = false;
  _isConveyorEmpty = false;
}

// --- the conveyor -------------------------------------------------------------------------

void MathPreassesmentMakeNumberWallActivity::FixedUpdate() {
  MathNumberGatesActivity::FixedUpdate();
  // The belt moves only while no half is dragged or flying back, so an index left behind in
  // _conveyorMovingBlocks would stop it for good. A watching device doesn't move it here.
  if (_conveyorBuilt && IsOfflineOrMaster() && _conveyorMovingBlocks.empty() && _conveyorScroll)
    _conveyorScroll->MoveImmediate(_conveyorMovingDelta);
}

void MathPreassesmentMakeNumberWallActivity::NumberPositionChanged(int child, bool toLeftEnd) {
  const std::int32_t count = static_cast<std::int32_t>(_numbers.size());
  const std::int32_t s = static_cast<std::int32_t>(_plateParts.size());
  // While the queue is longer than the belt, a half that wraps takes a new value. Once the queue
  // has shrunk to the belt's length, halves keep what they carry and hidden ones stay hidden.
  if (s > count) {
    if (child < 0 || child >= count) return;
    const auto& half = _numbers[static_cast<std::size_t>(child)];
    if (!half || !half->CurrentInfo()) return;
    const std::int32_t j = QueueIndexOf(*half->CurrentInfo());
    if (j < 0) return;
    // The next value lies one belt length further on, wrapping round the queue. With 22 entries
    // and 7 halves, a half showing entry 3 takes entry 10 at the right end, and one showing entry
    // 20 takes 27 % 22 = 5. Going to the left end it steps back 7, written as + 15 to stay
    // positive: entry 3 gives 18. The value is copied before the erase below shifts the indices.
    const Info next = _plateParts[static_cast<std::size_t>((j + (toLeftEnd ? s - count : count)) % s)];
    // A hidden half's value is on the wall, so its entry leaves the queue at this wrap and not at
    // the drop. Until then the entry remains as the link by which a displaced value can come back.
    if (!half->Visible()) {
      _plateParts.erase(_plateParts.begin() + j);
      half->SetVisible(true);
    }
    half->SetInfo(Copy(next));
    return;
  }
  // The empty flag is worked out only at a wrap with no spare values left, so it turns true some
  // time after the last half was taken, not at the drop itself.
  bool anyVisible = false;
  for (const auto& half : _numbers) anyVisible = anyVisible || (half && half->Visible());
  _isConveyorEmpty = !anyVisible;
}

void MathPreassesmentMakeNumberWallActivity::ConveyorPlatePartBeginDrag(int i) {
  if (i < 0 || i >= static_cast<int>(_numbers.size())) return;
  // Any flight of this half is stopped first, or its tween would go on pulling the half away from
  // the pointer. The mask is lifted next so that the half shows outside the belt's window.
  StopMove(i, &_moveCoroutines, &_moveTweens, false);
  if (const auto& half = _numbers[static_cast<std::size_t>(i)]) half->SetMaskInteraction(Mask::None);
  _conveyorMovingBlocks.insert(i);
  Quarn::Sound::SoundUtil::PlayOnce(_plateTakeSound);
  _isBeginDrag = true;
}

// True means the slot is refused. Pairs without a value are refused here, which is why
// ConveyorPlatePartPointFound can read both infos without testing them. An occupied slot of the
// same side is accepted, as a drop there swaps.
bool MathPreassesmentMakeNumberWallActivity::ConveyorPlatePartSkipDropPoint(int i, int w) const {
  const auto& half = _numbers[static_cast<std::size_t>(i)];
  const auto& slot = _wallNumbers[static_cast<std::size_t>(w)];
  if (!half || !slot || !half->CurrentInfo() || !slot->CurrentInfo()) return true;
  return half->CurrentSide() != slot->CurrentSide();
}

void MathPreassesmentMakeNumberWallActivity::ConveyorPlatePartPointFound(int i, int w) {
  if (i < 0 || i >= static_cast<int>(_numbers.size()) || w < 0 || w >= static_cast<int>(_wallNumbers.size())) return;
  const auto& half = _numbers[static_cast<std::size_t>(i)];
  const auto& slot = _wallNumbers[static_cast<std::size_t>(w)];
  if (!half || !slot) return;
  // Taken by value, as is the displaced one below: the plate and the halves are given new infos
  // before these are used for the last time.
  const Info dropped = *half->CurrentInfo();
  if (slot->Visible()) {
    const Info d = *slot->CurrentInfo();
    const std::int32_t m = ConveyorSlotShowing(d);
    PlateOfSlot(w)->SetInfo(Copy(dropped));
    if (m < 0 || m == i) {
      // No other half carries the displaced value: the dropped half takes
      // it back to the conveyor, and its queue entry becomes that value.
      if (m < 0) {
        // Only the number needs changing, since the skip rule lets through equal sides. Dropping
        // left 3 on a slot that holds left 7, with no half carrying left 7, puts 3 on the wall,
        // turns the queue's left 3 into left 7 and sends the dropped half back showing 7.
        const std::int32_t q = QueueIndexOf(dropped);
        if (q >= 0) _plateParts[static_cast<std::size_t>(q)].Number = d.Number;
      }
      StartReturn(i, d, -1);
    } else {
      // The half that brought the displaced value flies back from the slot with it, and the
      // dropped half hides in its place. Both already match their queue entries, so the queue
      // stays as it is.
      StartReturn(m, *_numbers[static_cast<std::size_t>(m)]->CurrentInfo(), w);
      HideConveyorHalf(i);
    }
  } else {
    PlateOfSlot(w)->SetInfo(Copy(dropped));
    HideConveyorHalf(i);
  }
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// Hides the half but leaves its info, which ConveyorSlotShowing and the wrap handler still look
// up. Its part is put back home at once, ready to be shown again, and the belt is released unless
// another half holds it.
void MathPreassesmentMakeNumberWallActivity::HideConveyorHalf(std::int32_t i) {
  const auto& half = _numbers[static_cast<std::size_t>(i)];
  half->SetVisible(false);
  half->SetMaskInteraction(Mask::VisibleInsideMask);
  half->Part()->SetLocalPosition(half->DefaultLocalPosition());
  _conveyorMovingBlocks.erase(i);
}

// Half i flies back to its place on the conveyor showing `value`; from a
// wall slot (fromSlot >= 0) it starts there, above everything.
void MathPreassesmentMakeNumberWallActivity::StartReturn(std::int32_t i, const Info& value, std::int32_t fromSlot) {
  const auto& half = _numbers[static_cast<std::size_t>(i)];
  if (!half) return;
  // An earlier flight of the same half must end before a new one starts, or two tweens would move
  // it and the older routine would release the belt too soon.
  StopMove(i, &_moveCoroutines, &_moveTweens, false);
  _conveyorMovingBlocks.insert(i);
  // With fromSlot at -1 the half is left where the child dropped it and flies from there, its mask
  // already lifted by the drag.
  if (fromSlot >= 0) {
    if (const auto& draggable = _conveyorDraggableObjects[static_cast<std::size_t>(i)]) draggable->BringToDragLayer();
    half->SetVisible(true);
    half->SetMaskInteraction(Mask::None);
    half->Part()->SetPosition(WallSlotPosition(fromSlot));
  }
  half->SetInfo(Copy(value));
  _moveCoroutines[static_cast<std::size_t>(i)] = StartRoutine(ReturnToConveyor(i));
}

Eng::Routine MathPreassesmentMakeNumberWallActivity::ReturnToConveyor(std::int32_t i) {
  const auto half = _numbers[static_cast<std::size_t>(i)];
  // The collider stays off for the whole flight and comes back on before the belt is released.
  half->SetColliderEnabled(false);
  _moveTweens[static_cast<std::size_t>(i)] =
      Tweening::LocalMove(half->Part().Get(), half->DefaultLocalPosition(), kReturnDuration);
  co_await Eng::Seconds(kReturnDuration);
  co_await Eng::EndOfFrame{};
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
  half->SetColliderEnabled(true);
  RestoreLayers(_conveyorDraggableObjects[static_cast<std::size_t>(i)].Get());
  half->SetMaskInteraction(Mask::VisibleInsideMask);
  // Comes last, so the belt stands still until the half is home and masked. A routine that is
  // stopped early never gets here; whoever stops it has to clear the index or take it over, as the
  // reset, a new drag and StartReturn do.
  _conveyorMovingBlocks.erase(i);
}

void MathPreassesmentMakeNumberWallActivity::ConveyorPlatePartEndDrag(int i) {
  if (i < 0 || i >= static_cast<int>(_numbers.size())) return;
  if (const auto& half = _numbers[static_cast<std::size_t>(i)]) half->SetMaskInteraction(Mask::VisibleInsideMask);
  _conveyorMovingBlocks.erase(i);
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// --- the wall -----------------------------------------------------------------------------

void MathPreassesmentMakeNumberWallActivity::WallPlatePartBeginDrag(int w) {
  if (w < 0 || w >= static_cast<int>(_wallNumbers.size())) return;
  PlateOfSlot(w)->PartBeginDrag(_wallNumbers[static_cast<std::size_t>(w)]->CurrentSide());
  Quarn::Sound::SoundUtil::PlayOnce(_plateTakeSound);
  _isBeginDrag = true;
}

bool MathPreassesmentMakeNumberWallActivity::WallPlatePartSkipDropPoint(int w, int t) const {
  // A half's own slot is no target, so letting go over it doesn't count as a move. Sides must
  // match as well, so source and target lie on different plates.
  if (t == w) return true;
  const auto& from = _wallNumbers[static_cast<std::size_t>(w)];
  const auto& to = _wallNumbers[static_cast<std::size_t>(t)];
  if (!from || !to) return true;
  return from->CurrentSide() != to->CurrentSide();
}

void MathPreassesmentMakeNumberWallActivity::WallPlatePartPointFound(int w, int t) {
  const int slots = static_cast<int>(_wallNumbers.size());
  if (w < 0 || w >= slots || t < 0 || t >= slots) return;
  const auto& from = _wallNumbers[static_cast<std::size_t>(w)];
  const auto& to = _wallNumbers[static_cast<std::size_t>(t)];
  const Info moved = *from->CurrentInfo();
  if (to->Visible()) {
    const Info d = *to->CurrentInfo();
    std::int32_t m = ConveyorSlotShowing(d);
    if (m < 0) {
      const float startX = _conveyorItemsLayout ? _conveyorItemsLayout->StartX() : 0.0f;
      // No half carries the displaced value, so a hidden one within the belt's span is borrowed.
      // The test means |x| < -startX: with a start at -12, a half at x = 5 passes (5 - 12 < 0) and
      // one at 13 does not. Without a layout startX is 0, no half passes, and the fake half is
      // used.
      for (std::size_t k = 0; k < _numbers.size() && m < 0; ++k)
        if (_numbers[k] && !_numbers[k]->Visible() && std::fabs(WorldX(_numbers[k])) + startX < 0.0f)
          m = static_cast<std::int32_t>(k);
    }
    if (m >= 0) {
      const std::int32_t q = QueueIndexOf(*_numbers[static_cast<std::size_t>(m)]->CurrentInfo());
      // The borrowed half's entry is replaced whole, side included, because that half may have
      // carried the other side. If it carried left 4 and left 7 is displaced, left 4 becomes left
      // 7 in the queue, so its next wrap finds the right entry. When the half already carried the
      // value, this changes nothing.
      if (q >= 0) _plateParts[static_cast<std::size_t>(q)] = d;
      StartReturn(m, d, t);
    } else {
      StartFakeReturn(d, t);
    }
    PlateOfSlot(t)->SetInfo(Copy(moved));
  } else {
    PlateOfSlot(t)->SetInfo(Copy(moved));
  }
  // Done after the target has its value. It empties the source slot, and the part then goes back
  // to its place while hidden, ready for the next value.
  PlateOfSlot(w)->SetPartUnvisible(from->CurrentSide());
  from->Part()->SetLocalPosition(from->DefaultLocalPosition());
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

void MathPreassesmentMakeNumberWallActivity::WallPlatePartEndDrag(int w) {
  if (w < 0 || w >= static_cast<int>(_wallNumbers.size())) return;
  PlateOfSlot(w)->PartEndDrag(_wallNumbers[static_cast<std::size_t>(w)]->CurrentSide());
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
}

// --- the fake half ------------------------------------------------------------------------

void MathPreassesmentMakeNumberWallActivity::StartFakeReturn(const Info& value, std::int32_t fromSlot) {
  // There is one fake half and one _savedInfo. A flight still under way is finished first, so its
  // value reaches the queue before both are reused.
  FinishFakeReturn();
  if (!_fakePlatePart) return;
  _savedInfo = value;
  _fakePlatePart->Part()->SetPosition(WallSlotPosition(fromSlot));
  _fakePlatePart->SetVisible(true);
  _fakePlatePart->SetInfo(Copy(value));
  _fakeReturnRunning = true;
  _moveCoroutines[static_cast<std::size_t>(_conveyorItemCount)] = StartRoutine(FakeReturn());
}

Eng::Routine MathPreassesmentMakeNumberWallActivity::FakeReturn() {
  _moveTweens[static_cast<std::size_t>(_conveyorItemCount)] = Tweening::LocalMove(
      _fakePlatePart->Part().Get(), _fakePlatePart->DefaultLocalPosition(), kReturnDuration);
  co_await Eng::Seconds(kReturnDuration);
  co_await Eng::EndOfFrame{};
  Quarn::Sound::SoundUtil::PlayOnce(_platePutSound);
  // The handle is cleared before the call below, because FinishFakeReturn stops whatever this
  // entry holds, and that would be the routine now running.
  _moveCoroutines[static_cast<std::size_t>(_conveyorItemCount)] = Eng::RoutineHandle{};
  FinishFakeReturn();
}

// The fake half's value goes back into the queue just before the value of
// the leftmost visible conveyor half, so it comes around again.
void MathPreassesmentMakeNumberWallActivity::FinishFakeReturn() {
  // Reached from the end of the flight, from a new fake return and from a reset; the flag makes
  // sure one flight puts its value back once.
  if (!_fakeReturnRunning) return;
  _fakeReturnRunning = false;
  StopMove(_conveyorItemCount, &_moveCoroutines, &_moveTweens, false);
  _moveCoroutines[static_cast<std::size_t>(_conveyorItemCount)] = Eng::RoutineHandle{};
  _moveTweens[static_cast<std::size_t>(_conveyorItemCount)] = nullptr;
  _fakePlatePart->SetVisible(false);
  std::int32_t leftmost = LeftmostConveyorSlot(true);
  // With no half visible, slot 0 serves as the mark, and with no halves at all the value goes to
  // the end of the queue. Example: the queue is L1 R4 L7 and the leftmost half shows R4, at index
  // 1; a saved L2 gives L1 L2 R4 L7.
  if (leftmost < 0) leftmost = _numbers.empty() ? -1 : 0;
  std::int32_t at = static_cast<std::int32_t>(_plateParts.size());
  if (leftmost >= 0 && _numbers[static_cast<std::size_t>(leftmost)]->CurrentInfo()) {
    const std::int32_t q = QueueIndexOf(*_numbers[static_cast<std::size_t>(leftmost)]->CurrentInfo());
    if (q >= 0) at = q;
  }
  _plateParts.insert(_plateParts.begin() + at, _savedInfo);
}

// --- the accept ---------------------------------------------------------------------------

namespace {
std::string InfoText(const Info& info) {
  return (info.Side == Halcyra::Gamelib::Numbers::PlatePartSide::Left ? "L" : "R") + std::to_string(info.Number);
}
// Hidden halves are written with their value, as in "hidden L3", because that value still steers
// later returns and wraps; two devices that differ there would drift apart later.
std::string HalfText(const Eng::Handle<Halcyra::Gamelib::Numbers::PlatePart>& half) {
  if (!half || !half->CurrentInfo()) return "(none)";
  return (half->Visible() ? "" : "hidden ") + InfoText(*half->CurrentInfo());
}
}  // namespace

bool MathPreassesmentMakeNumberWallActivity::DigestsPointOf(
    const Halcyra::Lib::Util::BaseDraggableObject& draggable) const {
  // Compares addresses, so just the belt's own draggables are left out; the points of the wall
  // halves stay in the digest.
  for (const auto& riding : _conveyorDraggableObjects)
    if (riding.Get() == &draggable) return false;
  return true;
}

// The queue the conveyor deals from, what every conveyor half and wall slot
// carries (hidden or shown), the fake half, the mistakes the wall holds.
void MathPreassesmentMakeNumberWallActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("sum", _sum);
  std::string queue;
  for (const auto& info : _plateParts) queue += (queue.empty() ? "" : " ") + InfoText(info);
  digest.Add("queue", queue);
  for (std::size_t i = 0; i < _numbers.size(); ++i) digest.Add("conveyor[" + std::to_string(i) + "]", HalfText(_numbers[i]));
  for (std::size_t w = 0; w < _wallNumbers.size(); ++w) digest.Add("wall[" + std::to_string(w) + "]", HalfText(_wallNumbers[w]));
  digest.Add("fake", _fakePlatePart && _fakePlatePart->Visible() ? HalfText(_fakePlatePart) : std::string("-"));
  // Counted afresh, since _mistakes holds the result of the last IsCompleted call and may be older
  // than the wall.
  digest.Add("mistakes", CountMistakes());
  digest.Add("completed", _completed && _completed->ActiveSelf());
}

// A plate counts once, whatever is wrong with it. With a sum of 10, 3 and 7 pass, while 3 and 6,
// or 3 beside a hidden half, make one mistake. Visibility is tested as well because a hidden half
// can still hold a number that would fit.
std::int32_t MathPreassesmentMakeNumberWallActivity::CountMistakes() const {
  std::int32_t mistakes = 0;
  for (const auto& plate : _wallPlates) {
    if (!plate) continue;
    const auto& left = plate->Left();
    const auto& right = plate->Right();
    // The numbers the halves show (what the synchroniser mirrors).
    if (!left->Visible() || !right->Visible() || left->CurrentNumber() + right->CurrentNumber() != _sum)
      ++mistakes;
  }
  return mistakes;
}

bool MathPreassesmentMakeNumberWallActivity::IsCompleted() {
  _mistakes = CountMistakes();
  return _mistakes == 0;
}

void MathPreassesmentMakeNumberWallActivity::UpdateResult(Action onComplete) {
  auto& details = Assessment::BeginDetails(*Result());
  // Called for its effect: it refreshes _mistakes, which the next line stores. The details are
  // written before the base class call, which is handed onComplete.
  IsCompleted();
  // std::any keeps the exact type, so a reader must ask for std::int32_t.
  details.Set("mistakes", std::any(static_cast<std::int32_t>(_mistakes)));
  MathNumberGatesActivity::UpdateResult(std::move(onComplete));
}

Eng::Routine MathPreassesmentMakeNumberWallActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                                            Action onComplete) {
  if (_completed) _completed->SetActive(true);
  for (const auto& plate : _wallPlates)
    if (plate) plate->SetPlus(true);
  // Leaves the finished wall with its plus signs on view for two seconds before the base routine,
  // which receives onComplete, takes over.
  co_await Eng::Seconds(2.0f);
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathPreassesmentMakeNumberWallActivity::TutorialCoroutine() {
  // Both ends of the hand's path are read once, before the loop: from the scroll's position to a
  // point 5 units below the sum. A missing object counts as the origin.
  const Eng::Vector3 start =
      _conveyorScroll ? _conveyorScroll->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  const Eng::Vector3 end =
      (_sumText ? _sumText->Owner()->TransformPtr()->Position() : Eng::Vector3{}) + Eng::Vector3(0.0f, -5.0f, 0.0f);
  while (true) {
    if (_isConveyorEmpty) {
      co_await TutorialNextHandCoroutine([this] { return Quarn::Util::Check(_isBeginDrag); });
      co_return;
    }
    // The hand also stops when the belt runs empty; the loop then comes round to the branch above,
    // which is its only way out, and shows the next-hand hint instead.
    co_await TutorialMovingHandCoroutine(
        [this] { return Quarn::Util::Check(_isBeginDrag) || _isConveyorEmpty; }, start, end, 5.0f, 5.0f, 3.0f, 0.7f);
  }
}

}  // namespace Halcyra::App::Classroom::Activities

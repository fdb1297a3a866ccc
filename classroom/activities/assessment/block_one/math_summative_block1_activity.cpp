/*
 * Runs a drag-to-plate number task on a looping strip, storing each cell's place on the value ring
 * apart from the number it displays. Awake builds the cells and drag logic, ResetStateInternal
 * refills the ring, and Activate adds the scroll listeners that Deactivate disposes. A drop passes
 * from BeginDrag through DropPointFound into MoveCoroutine, which rearranges the strip and ends in
 * FinishMove; a plate tap runs MoveOnPlateClickCoroutine. Both paths share _numberIndexes,
 * _centeredChildIndex and _selectedIndex, the ring index held by the plate or -1. _selectedIndex
 * has to keep the old plate index until the returning number has been placed.
 */
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"

#include "classroom/activities/assessment/assessment_details.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Mask = Eng::SpriteMaskInteraction;
}  // namespace

// Serves both rings: cell positions with count = CellCount() and value indexes with count =
// NumberValuesCount(). A step of 0 just wraps an arbitrary index into range, so (-4, false, 0, 10)
// gives 6.
std::int32_t MathSummativeBlock1Activity::GetNewIndex(std::int32_t index, bool up, std::int32_t step,
                                                      std::int32_t count) {
  // An empty ring yields 0, which also keeps the remainder below from dividing by zero. Callers
  // must still check that a cell 0 exists.
  if (count <= 0) return 0;
  std::int32_t r = (up ? index - step : index + step) % count;
  // The C++ remainder takes the dividend's sign and stays above -count, so adding count once is
  // enough.
  return r < 0 ? r + count : r;
}

// --- creation -----------------------------------------------------------------------------

void MathSummativeBlock1Activity::Awake() {
  MathNumberActivity::Awake();
  SetUp();
}

// Sizes the per-cell vectors together, so one cell number indexes them all. A cell that could not
// be built leaves null entries instead of shifting the later ones.
void MathSummativeBlock1Activity::SetUp() {
  const std::size_t n = static_cast<std::size_t>(std::max(_numbersCount, 0));
  _moveTweens.assign(n, nullptr);
  _moveCoroutines.assign(n, Eng::RoutineHandle{});
  _numbers.assign(n, nullptr);
  _draggableObjects.assign(n, nullptr);
  _numberIndexes.assign(n, 0);
  if (_numbersLayoutGroup) _numbersLayoutGroup->Initialization();
  for (std::size_t j = 0; j < n; ++j) {
    if (!_numbersLayoutGroup || !_draggableNumberPrefab) break;
    auto cell = _numbersLayoutGroup->AddChild(static_cast<int>(j), *_draggableNumberPrefab);
    if (!cell) continue;
    _numbers[j] = cell->GetComponentInChildren<Cell>(true);
    _draggableObjects[j] = cell->GetComponentInChildren<Draggable>(true);
  }
  InitDragAndDrop();
  // Set last, after both the cells and their drag logic have been prepared.
  _setUp = true;
}

// Wires the drag logic to the cells with the plate's collider as the sole target. The callbacks
// hold a handle to this activity and test it before use, because they run later than this call.
void MathSummativeBlock1Activity::InitDragAndDrop() {
  if (!_dragAndDropLogic) _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  std::vector<Eng::Handle<Eng::Collider2D>> targets{_dropPointNumberCollider};
  Eng::Handle<MathSummativeBlock1Activity> self(this);
  _dragAndDropLogic->Initialization(
      _draggableObjects, std::move(targets), true,
      [self](int i) {
        if (self) self->BeginDrag(i);
      },
      nullptr,
      [self](int i, int d) {
        if (self) self->DropPointFound(i, d);
      },
      [self](int i) {
        if (self) self->EndDrag(i);
      },
      true);
  // Emptied first so that a repeated call leaves one subscription per existing cell rather than
  // adding a second set.
  _numberClickSubscriptions.clear();
  for (const auto& number : _numbers)
    if (number)
      _numberClickSubscriptions.push_back(number->OnNumberClick.Subscribe([self](DoubleNumber* tapped) {
        if (self) self->NumberClickHandler(tapped);
      }));
}

void MathSummativeBlock1Activity::Activate() {
  MathNumberActivity::Activate();
  Eng::Handle<MathSummativeBlock1Activity> self(this);
  if (_scroll)
    _endScrollSubscription = _scroll->OnEndScroll.AddListener([self](int cell) {
      // The centre changes here, when a scroll ends, and not when an arrow is tapped. Until then a
      // further arrow tap is still computed from the previous centre.
      if (self && cell >= 0) self->_centeredChildIndex = cell;
    });
  if (_numbersLayoutGroup)
    _positionChangedSubscription = _numbersLayoutGroup->OnPositionChanged.Subscribe([self](int cell, bool up) {
      // The index comes from the layout, so it is checked before it is used on _numberIndexes.
      if (!self || cell < 0 || cell >= self->CellCount()) return;
      const std::int32_t v = self->NumberValuesCount();
      const std::int32_t n = self->CellCount();
      const std::int32_t old = self->_numberIndexes[static_cast<std::size_t>(cell)];
      // A cell that jumps to the other end of the strip moves by n values, the length of the whole
      // strip. With n = 5 and v = 10, index 1 going up becomes -4, wrapped to 6.
      std::int32_t next = GetNewIndex(old, up, n, v);
      const std::int32_t t = self->_selectedIndex;
      if (t >= 0) {
        // The plate's value lies in the stretch the cell jumped over.
        const std::int32_t from = up ? next : GetNewIndex(old, false, 1, v);
        // Both directions measure the jump as a distance on the ring, so a stretch crossing index
        // 0 works too. It comes to n modulo v, and is 0 when the two are equal, hence the test for
        // a positive length below.
        const std::int32_t length = up ? GetNewIndex(old - next, false, 0, v) : GetNewIndex(next - old, false, 0, v);
        // One extra step makes up for the value missing from the strip. Indexes 6 7 9 0 1 with 8
        // on the plate: the cell at 1 goes up to 6, the stretch 6..10 contains 8, so it lands on
        // 5, next to the cell at 6.
        if (length > 0 && GetNewIndex(t - from, false, 0, v) < length) next = GetNewIndex(next, up, 1, v);
      }
      self->ShowValue(cell, next, true);
    });
}

void MathSummativeBlock1Activity::Deactivate() {
  if (_endScrollSubscription) _endScrollSubscription->Dispose();
  if (_positionChangedSubscription) _positionChangedSubscription->Dispose();
  _endScrollSubscription = nullptr;
  _positionChangedSubscription = nullptr;
  if (_numbersLayoutGroup) _numbersLayoutGroup->Stop();
  MathNumberActivity::Deactivate();
}

// --- reset --------------------------------------------------------------------------------

void MathSummativeBlock1Activity::ResetStateInternal() {
  // The base reset runs first because the lines below override what it leaves, such as _maxNumber.
  MathNumberActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync && _dragAndDropLogic)
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState();
  // Has to precede UpdateNumbers, which reads the ring's size through NumberValuesCount. A
  // maxNumber of 4 in the level's properties therefore still gives a ring of ten.
  _maxNumber = 10;
  UpdateNumbers();
  if (_block) _block->SetActive(false);
  _selectedIndex = -1;
  _centeredChildIndex = 2;
  if (_dropPointNumber) _dropPointNumber->Owner()->SetActive(false);
  SetAttention(_plateAnimator, true);
  SetAttention(_arrowUpAnimator, true);
  SetAttention(_arrowDownAnimator, true);
  // These flags let the first drop and the first arrow tap switch their animations off once, with
  // later ones skipping the call.
  _isPlateAnimationPlaying = true;
  _isArrowAnimationsPlaying = true;
}

// Rebuilds the ring in descending order, so a higher index means a smaller number, and then deals
// it out to the cells.
void MathSummativeBlock1Activity::UpdateNumbers() {
  const std::int32_t v = NumberValuesCount();
  _numberValues.clear();
  for (std::int32_t value = v; value >= 1; --value) _numberValues.push_back(value);
  const std::int32_t n = CellCount();
  for (std::int32_t j = 0; j < n; ++j) {
    if (_numbersLayoutGroup && _draggableNumberPrefab) {
      auto cell = _numbersLayoutGroup->AddChild(static_cast<int>(j), *_draggableNumberPrefab);
      if (cell) _numbers[static_cast<std::size_t>(j)] = cell->GetComponentInChildren<Cell>(true);
    }
    // The last cell gets index 0 and the others the tail of the ring. For v = 10 and n = 5 the
    // indexes are 6 7 8 9 0, shown as 4 3 2 1 10, which puts the seam of the ring inside the
    // strip.
    ShowValue(j, j == n - 1 ? 0 : GetNewIndex(j + 1 + v - n, false, 0, v), true);
    StopCellMove(j);
  }
}

void MathSummativeBlock1Activity::SetAttention(const Eng::Handle<Eng::Animator>& animator, bool enabled) {
  if (animator && animator->IsActiveAndEnabled()) animator->SetBool("Enabled", enabled);
}

// --- the strip ------------------------------------------------------------------------------

std::int32_t MathSummativeBlock1Activity::ValueAt(std::int32_t valueIndex) const {
  // Answers -1 for an index off the ring, including the -1 of an empty plate. ShowValue then
  // leaves the displayed number as it was.
  if (valueIndex < 0 || valueIndex >= static_cast<std::int32_t>(_numberValues.size())) return -1;
  return _numberValues[static_cast<std::size_t>(valueIndex)];
}

// With save false only the displayed number changes and the cell keeps its place on the ring, so
// the earlier number can be restored from _numberIndexes.
void MathSummativeBlock1Activity::ShowValue(std::int32_t cell, std::int32_t valueIndex, bool save) {
  if (cell < 0 || cell >= CellCount()) return;
  if (save) _numberIndexes[static_cast<std::size_t>(cell)] = valueIndex;
  if (const auto& number = _numbers[static_cast<std::size_t>(cell)]) {
    const std::int32_t value = ValueAt(valueIndex);
    if (value >= 0) number->SetCurrentNumber(value);
  }
}

Eng::Handle<Eng::Transform> MathSummativeBlock1Activity::NumberTransform(std::int32_t cell) const {
  if (cell < 0 || cell >= CellCount() || !_numbers[static_cast<std::size_t>(cell)]) return nullptr;
  return Eng::Handle<Eng::Transform>(_numbers[static_cast<std::size_t>(cell)]->Owner()->TransformPtr());
}

// Gives the position of the cell's parent, which stays put while the number itself is dragged or
// slides in its local space. Without a parent it falls back to the number's own position, and
// without a number to the zero vector.
Eng::Vector3 MathSummativeBlock1Activity::CellAnchor(std::int32_t cell) const {
  auto transform = NumberTransform(cell);
  if (!transform) return {};
  auto anchor = transform->Parent();
  return anchor ? anchor->Position() : transform->Position();
}

void MathSummativeBlock1Activity::StopCellMove(std::int32_t cell) {
  if (cell < 0 || cell >= CellCount()) return;
  StopMove(_moveCoroutines[static_cast<std::size_t>(cell)], _moveTweens[static_cast<std::size_t>(cell)], false);
}

// Shifts one cell along the value ring without checking for the plate's value; the callers choose
// cells and directions so that the run stays unbroken.
void MathSummativeBlock1Activity::MoveNumber(std::int32_t cell, bool up, bool animated) {
  if (cell < 0 || cell >= CellCount()) return;
  if (animated) {
    if (auto transform = NumberTransform(cell)) {
      const float step = _numbersLayoutGroup ? _numbersLayoutGroup->Step() : 1.0f;
      // The number is first placed a full step off and then eased to local zero, so the new value
      // appears to arrive from the neighbouring slot. This also discards wherever a drag had left
      // the transform.
      transform->SetLocalPosition(Eng::Vector3(0.0f, up ? -step : step, 0.0f));
      auto& tween = _moveTweens[static_cast<std::size_t>(cell)];
      // An unfinished slide would pull against the new one on the same transform.
      if (tween && tween->IsActive()) tween->Kill();
      tween = Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
    }
  }
  const std::int32_t old = _numberIndexes[static_cast<std::size_t>(cell)];
  ShowValue(cell, GetNewIndex(old, up, 1, NumberValuesCount()), true);
}

void MathSummativeBlock1Activity::ScrollToNumber(std::int32_t cell) {
  const std::int32_t n = CellCount();
  if (n <= 0) return;
  // Wraps the cell number, so stepping past the last cell continues at the first.
  cell = GetNewIndex(cell, false, 0, n);
  if (_scroll) _scroll->MoveToPosition(CellAnchor(cell));
  Quarn::Sound::SoundUtil::PlayOnce(_arrow_tap);
  if (_isArrowAnimationsPlaying) {
    _isArrowAnimationsPlaying = false;
    SetAttention(_arrowUpAnimator, false);
    SetAttention(_arrowDownAnimator, false);
  }
}

void MathSummativeBlock1Activity::ScrollNumbersUp() {
  ScrollToNumber(GetNewIndex(_centeredChildIndex, false, 1, CellCount()));
}

void MathSummativeBlock1Activity::ScrollNumbersDown() {
  ScrollToNumber(GetNewIndex(_centeredChildIndex, true, 1, CellCount()));
}

void MathSummativeBlock1Activity::NumberClickHandler(DoubleNumber* number) {
  if (!number || !_scroll) return;
  auto anchor = number->Owner()->TransformPtr()->Parent();
  // Aims at the parent for the same reason as CellAnchor: the slot is steady while the number may
  // be moving.
  _scroll->MoveToPosition(anchor ? anchor->Position() : number->Position());
}

bool MathSummativeBlock1Activity::PlateShown() const {
  return _dropPointNumber && _dropPointNumber->Owner()->ActiveSelf();
}

// Covers three overlapping signs of activity: the block object, a cell's own routine and the drag
// logic. A plate tap's outer routine is not stored per cell, and shows through the block and the
// returning cell's routine.
bool MathSummativeBlock1Activity::IsBusy() const {
  if (_block && _block->ActiveSelf()) return true;
  for (std::int32_t k = 0; k < CellCount(); ++k)
    if (_moveCoroutines[static_cast<std::size_t>(k)].IsRunning() || (_dragAndDropLogic && _dragAndDropLogic->IsRunning(k)))
      return true;
  return false;
}

// --- drags --------------------------------------------------------------------------------

void MathSummativeBlock1Activity::BeginDrag(int cell) {
  if (cell < 0 || cell >= CellCount()) return;
  // A cell can be picked up while its previous move still runs; that routine and tween would
  // otherwise go on changing the number being dragged.
  StopCellMove(cell);
  if (_block) _block->SetActive(true);
  // Masking is lifted so that the number remains visible outside the strip's mask; EndDragState
  // puts it back.
  if (const auto& number = _numbers[static_cast<std::size_t>(cell)]) number->SetMaskInteraction(Mask::None);
  Quarn::Sound::SoundUtil::PlayOnce(_numberTakeSound);
}

void MathSummativeBlock1Activity::EndDragState(std::int32_t cell) {
  if (cell >= 0 && cell < CellCount())
    if (const auto& number = _numbers[static_cast<std::size_t>(cell)])
      number->SetMaskInteraction(Mask::VisibleInsideMask);
  if (_block) _block->SetActive(false);
}

void MathSummativeBlock1Activity::EndDrag(int cell) {
  EndDragState(cell);
  Quarn::Sound::SoundUtil::PlayOnce(_numberPutSound);
}

// Leaves the block active and the mask off, since the number still has to travel. FinishMove calls
// EndDragState once the routine is done.
void MathSummativeBlock1Activity::DropPointFound(int cell, int) {
  if (cell < 0 || cell >= CellCount()) return;
  if (_isPlateAnimationPlaying) {
    _isPlateAnimationPlaying = false;
    SetAttention(_plateAnimator, false);
  }
  if (_dropPointNumber && !_dropPointNumber->Owner()->ActiveSelf()) _dropPointNumber->Owner()->SetActive(true);
  // Stored per cell so that IsBusy can see the routine and StopCellMove can end it.
  _moveCoroutines[static_cast<std::size_t>(cell)] =
      StartMoveRoutine(MoveCoroutine(cell, _numbers[static_cast<std::size_t>(cell)]));
  Quarn::Sound::SoundUtil::PlayOnce(_numberPutSound);
}

// Records the plate's new index before waiting, so the strip and the plate agree during the final
// slide. The extra end of frame lets the tween reach its end before the mask and the block are
// reset.
Eng::Routine MathSummativeBlock1Activity::FinishMove(std::int32_t cell, std::int32_t selected) {
  _selectedIndex = selected;
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  EndDragState(cell);
}

// Three outcomes: a swap with an adjacent value, a return of the old plate value followed by
// closing the gap, or a rejection for a cell out of view. Here t is the old plate index, s the
// dropped one and k the dropped cell.
Eng::Routine MathSummativeBlock1Activity::MoveCoroutine(std::int32_t k, Eng::Handle<Cell> number) {
  const std::int32_t v = NumberValuesCount();
  const std::int32_t n = CellCount();
  const std::int32_t t = _selectedIndex;
  const std::int32_t s = _numberIndexes[static_cast<std::size_t>(k)];
  auto transform = NumberTransform(k);
  // Copied to the plate before anything below overwrites the number shown by the dropped cell.
  if (_dropPointNumber && number) _dropPointNumber->SetCurrentNumber(number->CurrentNumber());
  auto back = [&] {
    if (transform)
      _moveTweens[static_cast<std::size_t>(k)] =
          Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  };
  // Adjacent values trade places and no other cell changes. With indexes 6 7 9 0 1 and 8 on the
  // plate, dropping cell 1 (index 7) gives 6 8 9 0 1 and leaves 7 on the plate.
  if (t >= 0 && (s == GetNewIndex(t, false, 1, v) || s == GetNewIndex(t, true, 1, v))) {
    ShowValue(k, t, true);
    back();
    co_await FinishMove(k, s);
    co_return;
  }
  const std::int32_t c = _centeredChildIndex;
  const std::int32_t next = GetNewIndex(c, false, 1, n), previous = GetNewIndex(c, true, 1, n);
  auto plus = [&](std::int32_t step) { return GetNewIndex(t, false, step, v); };
  auto minus = [&](std::int32_t step) { return GetNewIndex(t, true, step, v); };
  auto cellAt = [&](bool up, std::int32_t step) { return GetNewIndex(c, up, step, n); };
  // The end cell used when the old plate value lies outside the strip's run. On five cells, three
  // steps one way equal two the other: from centre 2 this is cell 4 when s < t, else cell 0.
  const std::int32_t fakeTarget = GetNewIndex(c, s < t, 3, n);
  // The distance from t to s tells where in the strip the old value is missing. Two steps put the
  // hole between the centre and the previous cell, three put it one cell further out.
  if (k == next) {
    if (t >= 0) {
      if (s == plus(2))
        co_await ReturnNumberCoroutine(k, cellAt(true, 1), true, false, true);
      else if (s == plus(3))
        co_await ReturnNumberCoroutine(k, cellAt(true, 2), true, false, false);
      else
        co_await ReturnNumberCoroutine(k, fakeTarget, s < t, true, false);
    }
    if (number) number->SetMaskInteraction(Mask::VisibleInsideMask);
    // The gap closes from the far side: this cell and the one after it each take the following
    // value. It runs after the return, which leaves this cell's stored index at s, so the shift
    // starts from there.
    MoveNumber(next, false, true);
    MoveNumber(GetNewIndex(next, false, 1, n), false, false);
  } else if (k == c) {
    if (t >= 0) {
      if (s == minus(2))
        co_await ReturnNumberCoroutine(k, cellAt(false, 2), false, false, false);
      else if (s == plus(2))
        co_await ReturnNumberCoroutine(k, cellAt(true, 2), true, false, false);
      else
        co_await ReturnNumberCoroutine(k, fakeTarget, s < t, true, false);
    }
    if (number) number->SetMaskInteraction(Mask::VisibleInsideMask);
    MoveNumber(c, false, true);
    // From the centre, three cells have to shift. On an empty plate, indexes 6 7 8 9 0 with cell 2
    // dropped become 6 7 9 0 1, shown as 4 3 1 10 9.
    MoveNumber(next, false, true);
    MoveNumber(GetNewIndex(next, false, 1, n), false, false);
  } else if (k == previous) {
    if (t >= 0) {
      if (s == minus(2))
        co_await ReturnNumberCoroutine(k, cellAt(false, 1), false, false, true);
      else if (s == minus(3))
        co_await ReturnNumberCoroutine(k, cellAt(false, 2), false, false, false);
      else
        co_await ReturnNumberCoroutine(k, fakeTarget, s < t, true, false);
    }
    if (number) number->SetMaskInteraction(Mask::VisibleInsideMask);
    // The mirror case: the gap closes towards lower indexes, so the remaining cells on this side
    // step back by one.
    MoveNumber(previous, true, true);
    MoveNumber(GetNewIndex(previous, true, 1, n), true, false);
  } else {
    // A cell out of view: its number goes straight back and the plate keeps
    // what it had.
    if (_dropPointNumber) {
      // The plate already took the dropped number at the top of this routine, and DropPointFound
      // may have just shown it, so both are undone here.
      if (t >= 0)
        _dropPointNumber->SetCurrentNumber(ValueAt(t));
      else
        _dropPointNumber->Owner()->SetActive(false);
    }
    back();
    co_await FinishMove(k, t);
    co_return;
  }
  co_await FinishMove(k, s);
}

// Flies the old plate value from the dropped cell k to cell m. Except when fake, m takes that
// value for good; move means its neighbour must make room. The index of k is left alone for the
// caller to shift.
Eng::Routine MathSummativeBlock1Activity::ReturnNumberCoroutine(std::int32_t k, std::int32_t m, bool up, bool fake,
                                                                bool move) {
  const std::int32_t t = _selectedIndex;
  const auto& flying = _numbers[static_cast<std::size_t>(k)];
  const auto draggable = _draggableObjects[static_cast<std::size_t>(k)];
  if (flying) flying->SetCurrentNumber(ValueAt(t));
  if (draggable) draggable->BringToDragLayer();
  // A reference into _numbers that is used again after the wait, so the vector must not be resized
  // while this routine runs.
  const auto& target = _numbers[static_cast<std::size_t>(m)];
  if (!fake) {
    ShowValue(m, t, true);
    if (move) {
      // The neighbour beyond m takes over the value m gave up. Indexes 5 6 8 9 0 with 7 on the
      // plate, cell 3 dropped: cell 1 becomes 7 and cell 0 goes from 5 to 6, giving 6 7 8 9 0
      // before the gap closes.
      MoveNumber(GetNewIndex(m, up, 1, CellCount()), !up, false);
      // Hidden during the flight because it already holds the arriving value, which would
      // otherwise be seen twice.
      if (target) target->Owner()->SetActive(false);
    }
  }
  if (auto transform = NumberTransform(k); transform && target)
    _moveTweens[static_cast<std::size_t>(k)] =
        Moves().Join(Tweening::Move(transform.Get(), target->Position(), kMoveDuration));
  co_await Eng::Seconds(kMoveDuration);
  if (!fake && move && target) target->Owner()->SetActive(true);
  RestoreLayers(draggable.Get());
}

// --- the plate ------------------------------------------------------------------------------

void MathSummativeBlock1Activity::PlateClickHandler() { StartMoveRoutine(MoveOnPlateClickCoroutine()); }

Eng::Routine MathSummativeBlock1Activity::MoveOnPlateClickCoroutine() {
  // Ends at once for an empty plate. It also stops a second tap during a return, when the plate is
  // already hidden but _selectedIndex is still set.
  if (_selectedIndex < 0 || !PlateShown()) co_return;
  if (_block) _block->SetActive(true);
  const std::int32_t v = NumberValuesCount(), n = CellCount();
  const std::int32_t c = _centeredChildIndex;
  const std::int32_t t = _selectedIndex;
  const std::int32_t centre = _numberIndexes[static_cast<std::size_t>(c)];
  auto cellAt = [&](bool up, std::int32_t step) { return GetNewIndex(c, up, step, n); };
  std::int32_t into;
  bool change = true;
  // Finds the hole by comparing the centre with t. One step away, the cell beside the centre
  // receives the number and the end cell first takes over its old value. Indexes 7 8 9 1 2 with 0
  // on the plate end as 7 8 9 0 1.
  if (centre == GetNewIndex(t, false, 1, v)) {
    MoveNumber(cellAt(true, 2), false, true);
    into = cellAt(true, 1);
  } else if (centre == GetNewIndex(t, true, 1, v)) {
    MoveNumber(cellAt(false, 2), true, true);
    into = cellAt(false, 1);
  } else if (centre == GetNewIndex(t, false, 2, v)) {
    // Two steps away, the hole lies before the end cell, which simply takes the plate's value; its
    // own old value drops out of the strip.
    into = cellAt(true, 2);
  } else if (centre == GetNewIndex(t, true, 2, v)) {
    into = cellAt(false, 2);
  } else {
    // The value has no place in the present run, so it flies to an end cell for show and that
    // cell's own number comes back afterwards.
    into = t < centre ? cellAt(true, 2) : cellAt(false, 2);
    change = false;
  }
  // Ends any earlier move of this cell before its handle is overwritten on the next line.
  StopCellMove(into);
  _moveCoroutines[static_cast<std::size_t>(into)] = StartMoveRoutine(ReturnOnPlateClickCoroutine(into, change));
  co_await Eng::Until([this, into] { return !_moveCoroutines[static_cast<std::size_t>(into)].IsRunning(); });
  if (_block) _block->SetActive(false);
  // Cleared only after the return is over, because ReturnOnPlateClickCoroutine reads the index
  // when it starts.
  _selectedIndex = -1;
}

Eng::Routine MathSummativeBlock1Activity::ReturnOnPlateClickCoroutine(std::int32_t cell, bool change) {
  const std::int32_t t = _selectedIndex;
  // Read before the plate is hidden; it is the point from which the cell's number sets off.
  const Eng::Vector3 from = _dropPointNumber ? _dropPointNumber->Position() : Eng::Vector3{};
  if (_dropPointNumber) _dropPointNumber->Owner()->SetActive(false);
  // The drag's start without stopping this routine.
  if (_block) _block->SetActive(true);
  if (const auto& number = _numbers[static_cast<std::size_t>(cell)]) number->SetMaskInteraction(Mask::None);
  Quarn::Sound::SoundUtil::PlayOnce(_numberTakeSound);
  // Passing change as the save flag keeps the cell's own index when the flight is only for show,
  // which the last line of this routine depends on.
  ShowValue(cell, t, change);
  const auto draggable = _draggableObjects[static_cast<std::size_t>(cell)];
  if (draggable) draggable->BringToDragLayer();
  if (auto transform = NumberTransform(cell)) {
    transform->SetPosition(from);
    _moveTweens[static_cast<std::size_t>(cell)] =
        Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  }
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  RestoreLayers(draggable.Get());
  EndDrag(cell);
  if (!change) ShowValue(cell, _numberIndexes[static_cast<std::size_t>(cell)], false);
}

// --- result -------------------------------------------------------------------------------

bool MathSummativeBlock1Activity::IsCompleted() {
  // The visibility check comes first: it guards against a missing plate and ignores the number a
  // hidden plate still holds.
  return PlateShown() && _dropPointNumber->CurrentNumber() == _currentNumber;
}

// Writes one boolean under the asked number's key, such as 3=true. A level without a number
// property records under 0.
void MathSummativeBlock1Activity::UpdateResultDetails() {
  Result()->Details->Set(Assessment::NumberKey(_currentNumber), std::any(IsCompleted()));
}

void MathSummativeBlock1Activity::UpdateResult(Action onComplete) {
  // The details have to be started before the entry is written, and the entry written before the
  // base update takes over onComplete.
  Assessment::BeginDetails(*Result());
  UpdateResultDetails();
  MathNumberActivity::UpdateResult(std::move(onComplete));
}

// The asked number, the ring of values, the value each cell stands for,
// the centred cell, the plate and the value on it.
void MathSummativeBlock1Activity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("asked", _currentNumber);
  std::string ring;
  for (const std::int32_t value : _numberValues) ring += (ring.empty() ? "" : " ") + std::to_string(value);
  // The cell entries after this one are indexes into this list, not displayed numbers: a cell
  // showing 10 reports 0.
  digest.Add("values", ring);
  for (std::size_t j = 0; j < _numberIndexes.size(); ++j)
    digest.Add("cell[" + std::to_string(j) + "]", _numberIndexes[j]);
  digest.Add("centred", _centeredChildIndex);
  digest.Add("selected", _selectedIndex);
  // A hidden plate is reported as a dash, so a leftover number on it cannot make two devices'
  // digests differ.
  digest.Add("plate", PlateShown() ? std::to_string(_dropPointNumber->CurrentNumber()) : std::string("-"));
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs a classroom task in which a child builds a plate from one number, taken from a column, and
 * patterns dealt to a scrolling strip, all of which must show the same amount. A reset deals a
 * fresh ring of patterns, and the strip's cells and the plate's spots hold only indexes into that
 * ring. Drags, clicks and scrolls arrive through callbacks set up in SetUp and Activate; each drop
 * or plate click then runs a coroutine that shifts the indexes at once and lets tweens catch up.
 * While such a coroutine runs, a blocking object is switched on, and it is switched off when the
 * pieces have landed. The outcome is stored under the plate's number, and later showings read
 * those records to leave out numbers already used.
 */
#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_activity.h"

#include <algorithm>

#include "classroom/activities/assessment/assessment_details.h"
#include "classroom/activities/task_data.h"
#include "engine/sound/sound_player.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using ThisActivity = MathSummativeMakePlateWithNumberActivity;
using Mask = Eng::SpriteMaskInteraction;
// The plate's number shrinks and grows in this time when it changes.
constexpr float kScaleDuration = 0.4f;
// The spots' attention animations start one after the other.
constexpr float kAttentionStagger = 0.5f;
// The % operator keeps the sign of its left operand, so a negative remainder is lifted by count:
// Wrap(-1, 30) gives -1, then 29. A count of zero or less gives 0 and avoids a division by zero.
std::int32_t Wrap(std::int32_t value, std::int32_t count) {
  if (count <= 0) return 0;
  const std::int32_t r = value % count;
  return r < 0 ? r + count : r;
}
}  // namespace

// --- creation -----------------------------------------------------------------------------

void ThisActivity::SetUp() {
  MathSummativeBlock1Activity::SetUp();
  // An entry of -1 marks an empty spot; any other value is an index into _patternValues.
  _patternsSelectedIndexes.assign(static_cast<std::size_t>(SpotCount()), -1);
  const std::size_t n = static_cast<std::size_t>(std::max(_numbersCount, 0));
  _patternMoveTweens.assign(n, nullptr);
  _patternMoveCoroutines.assign(n, Eng::RoutineHandle{});
  _patterns.assign(n, nullptr);
  _patternDraggableObjects.assign(n, nullptr);
  _patternIndexes.assign(n, 0);
  if (_patternsLayoutGroup) _patternsLayoutGroup->Initialization();
  for (std::size_t j = 0; j < n; ++j) {
    // Without a layout group or prefab the entries stay null, which is why later code tests each
    // pattern and draggable before using it.
    if (!_patternsLayoutGroup || !_draggablePatternPrefab) break;
    auto cell = _patternsLayoutGroup->AddChild(static_cast<int>(j), *_draggablePatternPrefab);
    if (!cell) continue;
    _patterns[j] = cell->GetComponentInChildren<PatternCell>(true);
    _patternDraggableObjects[j] = cell->GetComponentInChildren<Draggable>(true);
  }
  std::vector<Eng::Vector2> spots;
  for (const auto& spot : _patternDropPoints) {
    const Eng::Vector3 at = spot ? spot->Owner()->TransformPtr()->Position() : Eng::Vector3{};
    spots.push_back({at.x, at.y});
  }
  _patternsDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The callbacks capture a handle and test it before each use, as they are kept by other objects.
  Eng::Handle<ThisActivity> self(this);
  _patternsDragAndDropLogic->Initialization(
      _patternDraggableObjects, std::move(spots),
      [self](int i) {
        if (self) self->PatternBeginDrag(i);
      },
      nullptr,
      [self](int i, int spot) {
        if (self) self->PatternDropPointFound(i, spot);
      },
      [self](int i) {
        if (self) self->PatternEndDrag(i);
      },
      true);
  _patternClickSubscriptions.clear();
  for (const auto& pattern : _patterns)
    if (pattern)
      _patternClickSubscriptions.push_back(pattern->OnNumberClick.Subscribe([self](PatternCell* tapped) {
        if (self) self->PatternClickHandler(tapped);
      }));
  _patternsSetUp = true;
}

void ThisActivity::Activate() {
  // The numbers column follows no scroll: only the pattern strip's handlers.
  MathNumberActivity::Activate();
  // A cell's visual is reused as the strip scrolls, so its ring index has to follow when the
  // layout group moves the cell to the other end.
  Eng::Handle<ThisActivity> self(this);
  if (_patternsScroll)
    _patternsEndScrollSubscription = _patternsScroll->OnEndScroll.AddListener([self](int cell) {
      if (self && cell >= 0) self->_patternsCenteredChildIndex = cell;
    });
  if (_patternsLayoutGroup)
    _patternPositionChangedSubscription = _patternsLayoutGroup->OnPositionChanged.Subscribe([self](int cell, bool up) {
      if (!self || cell < 0 || cell >= self->PatternCellCount()) return;
      const std::int32_t index = self->_patternIndexes[static_cast<std::size_t>(cell)];
      // A cell that jumps ends has passed every other cell, so its index moves by the whole cell
      // count: with 8 cells, index 2 going down becomes 10, or further if spots hold patterns on
      // the way. The -1 excludes no spot, so all held patterns are skipped.
      self->SetPattern(cell, self->GetNewPatternIndex(index, up, self->PatternCellCount(), -1),
                       self->_patterns[static_cast<std::size_t>(cell)], true);
    });
}

// The handlers are dropped before the layout group is stopped, so nothing it reports while
// stopping can alter the cells' indexes.
void ThisActivity::Deactivate() {
  if (_patternsEndScrollSubscription) _patternsEndScrollSubscription->Dispose();
  if (_patternPositionChangedSubscription) _patternPositionChangedSubscription->Dispose();
  _patternsEndScrollSubscription = nullptr;
  _patternPositionChangedSubscription = nullptr;
  if (_patternsLayoutGroup) _patternsLayoutGroup->Stop();
  MathNumberActivity::Deactivate();
}

void ThisActivity::SetPreviousActivitiesResults(const Results& results) {
  // The level's records as they stand before this showing: the runner adds
  // a record only when it moves on, after this showing's accept.
  _previousActivitiesResults = results;
}

void ThisActivity::GetProperties() {
  MathSummativeBlock1Activity::GetProperties();
  _numbersParameters = GetPropertyIntArray("numbers");
}

// --- reset --------------------------------------------------------------------------------

void ThisActivity::ResetStateInternal() {
  MathSummativeBlock1Activity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync && _patternsDragAndDropLogic)
    NetworkIgnoreSync(Eng::Handle<Eng::Object>(_patternsDragAndDropLogic.Get()));
  if (_patternsDragAndDropLogic) _patternsDragAndDropLogic->ResetState();
  // The tween must end before the scale is put back to one, or it would go on writing its own
  // scale over it.
  if (_plateNumberScaleTween && _plateNumberScaleTween->IsActive()) _plateNumberScaleTween->Kill();
  _plateNumberScaleTween = nullptr;
  if (_dropPointNumber) _dropPointNumber->Owner()->TransformPtr()->SetLocalScale(Eng::Vector3::One());
  DealPatterns();
  _centeredChildIndex = 3;
}

// Builds the column from the task's numbers minus those that earlier results already hold. The
// per-cell arrays are resized together, because the rest of the code uses one cell index for them
// all.
void ThisActivity::UpdateNumbers() {
  // MoveCoroutine hides the last cell while the plate holds a number, so that cell is shown again
  // here, found by the old count before it is overwritten.
  const std::int32_t previous = _numberValuesCount;
  if (previous > 0 && previous <= CellCount())
    if (const auto& last = _numbers[static_cast<std::size_t>(previous - 1)]) last->Owner()->SetActive(true);
  _numberValues.clear();
  for (const std::int32_t value : _numbersParameters) {
    const std::string key = Assessment::NumberKey(value);
    const bool asked = std::any_of(_previousActivitiesResults.begin(), _previousActivitiesResults.end(),
                                   [&key](const std::shared_ptr<Data::ClassroomActivityResult>& result) {
                                     return result && result->Details && result->Details->contains(key);
                                   });
    // Only the key's presence counts, not the stored true or false: a number answered wrongly is
    // left out just like one answered correctly.
    if (!asked) _numberValues.push_back(value);
  }
  // The column has a cell for each of at most _numbersCount numbers.
  const std::int32_t room = std::max(_numbersCount, 0);
  if (static_cast<std::int32_t>(_numberValues.size()) > room) {
    ReportTaskData(this, "numbers", "more numbers to offer than the column's " + std::to_string(room) +
                                        " cells: the first ones are offered");
    _numberValues.resize(static_cast<std::size_t>(room));
  }
  const std::int32_t v = static_cast<std::int32_t>(_numberValues.size());
  _numberValuesCount = v;
  // Moves of the surplus cells are stopped while their tween and routine entries still exist; the
  // resizes below drop those entries.
  for (std::int32_t j = v; j < CellCount(); ++j) StopCellMove(j);
  if (_numbersLayoutGroup) _numbersLayoutGroup->RemoveChildren(v);
  const std::size_t cells = static_cast<std::size_t>(v);
  _numbers.resize(cells);
  _draggableObjects.assign(cells, nullptr);
  _numberIndexes.assign(cells, 0);
  _moveTweens.resize(cells);
  _moveCoroutines.resize(cells);
  for (std::int32_t j = 0; j < v; ++j) {
    if (_numbersLayoutGroup && _draggableNumberPrefab)
      if (auto cell = _numbersLayoutGroup->AddChild(static_cast<int>(j), *_draggableNumberPrefab)) {
        _numbers[static_cast<std::size_t>(j)] = cell->GetComponentInChildren<Cell>(true);
        _draggableObjects[static_cast<std::size_t>(j)] = cell->GetComponentInChildren<Draggable>(true);
      }
    if (const auto& number = _numbers[static_cast<std::size_t>(j)]) number->Owner()->SetActive(true);
    // Cell j starts with value j. This order is what the shifting in MoveCoroutine builds on.
    ShowValue(j, j, true);
    StopCellMove(j);
  }
  InitDragAndDrop();
}

// Deals a new ring and puts strip and spots back to their start. Cell j gets ring index j, and
// every spot is emptied and hidden.
void ThisActivity::DealPatterns() {
  _maxNumber = 10;
  // Ten numbers in three forms give 30 patterns, matching the entries put into the work list
  // below; the ring arithmetic wraps at this count.
  _patternValuesCount = 3 * _maxNumber;
  _patternValues.clear();
  std::vector<Pattern> work;
  for (std::int32_t number = 1; number <= _maxNumber; ++number)
    for (const Type type : {Type::TenFrame, Type::Hands, Type::Dice}) work.emplace_back(type, number);
  // A shuffle that draws once more when it meets the form just taken.
  Type previous = Type::Count;
  while (!work.empty()) {
    // Using size() as the upper bound relies on Range leaving it out. The single redraw makes
    // equal neighbours rarer but does not rule them out: once only one form is left in the list,
    // the second draw returns it as well.
    std::int32_t r = Eng::Random::Range(0, static_cast<std::int32_t>(work.size()));
    if (work[static_cast<std::size_t>(r)].type == previous)
      r = Eng::Random::Range(0, static_cast<std::int32_t>(work.size()));
    _patternValues.push_back(work[static_cast<std::size_t>(r)]);
    previous = work[static_cast<std::size_t>(r)].type;
    work.erase(work.begin() + r);
  }
  for (std::int32_t j = 0; j < PatternCellCount(); ++j) {
    if (_patternsLayoutGroup && _draggablePatternPrefab)
      if (auto cell = _patternsLayoutGroup->AddChild(static_cast<int>(j), *_draggablePatternPrefab))
        _patterns[static_cast<std::size_t>(j)] = cell->GetComponentInChildren<PatternCell>(true);
    SetPattern(j, j, _patterns[static_cast<std::size_t>(j)], true);
    StopPatternMove(j);
  }
  // With cell 3 in the centre, offsets -3 to 3 are cells 0 to 6, so the strip starts with ring
  // indexes 0 to 6 around its middle.
  _patternsCenteredChildIndex = 3;
  for (std::int32_t q = 0; q < SpotCount(); ++q) {
    if (const auto& spot = _patternDropPoints[static_cast<std::size_t>(q)]) spot->Owner()->SetActive(false);
    _patternsSelectedIndexes[static_cast<std::size_t>(q)] = -1;
  }
  // An attention routine from an earlier deal is stopped first, otherwise two of them would switch
  // the same animators.
  StopSpotsAttention();
  _patternPlateAnimationsCoroutine = StartRoutine(SpotsAttentionRoutine());
}

// Clears flag, routine and animators together. The animators need switching off even when the
// routine has already ended, since it leaves them on.
void ThisActivity::StopSpotsAttention() {
  _isPatternPlateAnimationsPlaying = false;
  if (_patternPlateAnimationsCoroutine.IsRunning()) StopRoutine(_patternPlateAnimationsCoroutine);
  _patternPlateAnimationsCoroutine = {};
  for (const auto& animator : _patternPlateAnimators) SetAttention(animator, false);
}

// The wait comes before each switch, so three spots start at 0.5, 1.0 and 1.5 seconds. The flag
// stays true after the last one, because the animations go on when the routine is over.
Eng::Routine ThisActivity::SpotsAttentionRoutine() {
  _isPatternPlateAnimationsPlaying = true;
  for (const auto& animator : _patternPlateAnimators) {
    co_await Eng::Seconds(kAttentionStagger);
    SetAttention(animator, true);
  }
}

// --- the pattern ring ---------------------------------------------------------------------

std::int32_t ThisActivity::GetNewPatternIndex(std::int32_t index, bool up, std::int32_t step,
                                              std::int32_t spot) const {
  const std::int32_t p = _patternValuesCount;
  if (p <= 0) return 0;
  // The plain step on the ring, before held patterns are taken into account: with 30 patterns,
  // index 0 going up by 1 gives 29, and 28 going down by 3 gives 1.
  std::int32_t candidate = Wrap(up ? index - step : index + step, p);
  // Whether `x` lies in the stretch the move passes: up, from the candidate
  // (included) to the index (excluded); down, from the index (excluded) to
  // the candidate (included).
  auto passes = [&](std::int32_t x) {
    // Distances are measured on the ring from one end of the stretch, so the test also holds where
    // the stretch crosses from 29 to 0.
    if (up) return Wrap(x - candidate, p) < Wrap(index - candidate, p);
    const std::int32_t d = Wrap(x - index, p);
    return d >= 1 && d <= Wrap(candidate - index, p);
  };
  // Each spot in the stretch moves the candidate one place further; the
  // spots checked before are checked again against the longer stretch, so
  // the candidate ends once no spot not yet passed lies in the stretch.
  std::vector<bool> passed(_patternsSelectedIndexes.size(), false);
  // Example: index 10 goes up by 3, so the candidate is 7. A spot holding 8 pushes it to 6, and if
  // another spot holds 6, that one now lies in the stretch and pushes it to 5. Each spot counts
  // once, so the loop ends.
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t q = 0; q < _patternsSelectedIndexes.size(); ++q) {
      const std::int32_t on = _patternsSelectedIndexes[q];
      if (passed[q] || static_cast<std::int32_t>(q) == spot || on < 0 || !passes(on)) continue;
      candidate = Wrap(up ? candidate - 1 : candidate + 1, p);
      passed[q] = true;
      moved = true;
    }
  }
  return candidate;
}

// With save the cell stands for the new index from now on. Without it only the picture changes,
// which lets a cell act as a flying copy and keep its own place on the ring.
void ThisActivity::SetPattern(std::int32_t cell, std::int32_t index, const Eng::Handle<MixedNumber>& visual,
                              bool save) {
  if (cell < 0 || cell >= PatternCellCount()) return;
  if (save) _patternIndexes[static_cast<std::size_t>(cell)] = index;
  if (visual && index >= 0 && index < static_cast<std::int32_t>(_patternValues.size())) {
    const auto& pattern = _patternValues[static_cast<std::size_t>(index)];
    visual->SetInfo(pattern.type, pattern.number);
  }
}

// Changes the spot's picture only; the held index in _patternsSelectedIndexes is the caller's to
// write.
void ThisActivity::ShowPatternOnSpot(std::int32_t spot, std::int32_t index) {
  if (spot < 0 || spot >= SpotCount()) return;
  const auto& visual = _patternDropPoints[static_cast<std::size_t>(spot)];
  if (visual && index >= 0 && index < static_cast<std::int32_t>(_patternValues.size())) {
    const auto& pattern = _patternValues[static_cast<std::size_t>(index)];
    visual->SetInfo(pattern.type, pattern.number);
  }
}

Eng::Handle<Eng::Transform> ThisActivity::PatternTransform(std::int32_t cell) const {
  if (cell < 0 || cell >= PatternCellCount() || !_patterns[static_cast<std::size_t>(cell)]) return nullptr;
  return Eng::Handle<Eng::Transform>(_patterns[static_cast<std::size_t>(cell)]->Owner()->TransformPtr());
}

// The pattern may be off its place during a drag or slide, so the parent's position is taken as
// the cell's resting place, and the pattern's own only when it has no parent.
Eng::Vector3 ThisActivity::PatternCellAnchor(std::int32_t cell) const {
  auto transform = PatternTransform(cell);
  if (!transform) return {};
  auto anchor = transform->Parent();
  return anchor ? anchor->Position() : transform->Position();
}

bool ThisActivity::SpotShown(std::int32_t spot) const {
  if (spot < 0 || spot >= SpotCount()) return false;
  const auto& visual = _patternDropPoints[static_cast<std::size_t>(spot)];
  return visual && visual->Owner()->ActiveSelf();
}

// Ends both the coroutine and the tween of a cell, so neither can go on moving it once a drag or a
// new flight takes over.
void ThisActivity::StopPatternMove(std::int32_t cell) {
  if (cell < 0 || cell >= PatternCellCount()) return;
  StopMove(_patternMoveCoroutines[static_cast<std::size_t>(cell)], _patternMoveTweens[static_cast<std::size_t>(cell)],
           false);
}

// Joins three signs of pattern work, the block, a cell's coroutine and a running drag, with the
// base class's own test for the numbers.
bool ThisActivity::IsPatternBusy() const {
  if (_block && _block->ActiveSelf()) return true;
  for (std::int32_t k = 0; k < PatternCellCount(); ++k)
    if (_patternMoveCoroutines[static_cast<std::size_t>(k)].IsRunning() ||
        (_patternsDragAndDropLogic && _patternsDragAndDropLogic->IsRunning(k)))
      return true;
  return IsBusy();
}

// Moves one cell a single place along the ring. The index is changed at once and only the picture
// slides, so callers can work out the next shifts without waiting.
void ThisActivity::MovePattern(std::int32_t cell, bool up, bool animated, std::int32_t spot) {
  if (cell < 0 || cell >= PatternCellCount()) return;
  if (animated)
    if (auto transform = PatternTransform(cell)) {
      const float step = _patternsLayoutGroup ? _patternsLayoutGroup->Step() : 1.0f;
      // The neighbour's pattern is shown from one step away, where that neighbour sits, and slides
      // to local zero, so the strip appears to move although the cells stay put.
      transform->SetLocalPosition(Eng::Vector3(0.0f, up ? -step : step, 0.0f));
      auto& tween = _patternMoveTweens[static_cast<std::size_t>(cell)];
      if (tween && tween->IsActive()) tween->Kill();
      tween = Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
    }
  const std::int32_t old = _patternIndexes[static_cast<std::size_t>(cell)];
  SetPattern(cell, GetNewPatternIndex(old, up, 1, spot), _patterns[static_cast<std::size_t>(cell)], true);
}

void ThisActivity::ScrollToPattern(std::int32_t cell) {
  const std::int32_t n = PatternCellCount();
  if (n <= 0) return;
  // A step of 0 changes nothing but the range: the index is brought into the cell count before it
  // is used.
  cell = GetNewIndex(cell, false, 0, n);
  if (_patternsScroll) _patternsScroll->MoveToPosition(PatternCellAnchor(cell));
  Quarn::Sound::SoundUtil::PlayOnce(_arrow_tap);
  if (_isArrowAnimationsPlaying) {
    _isArrowAnimationsPlaying = false;
    SetAttention(_arrowUpAnimator, false);
    SetAttention(_arrowDownAnimator, false);
  }
}

// Both arrows count from the cell last centred. The new centre is not written here but by the
// OnEndScroll handler, when the scroll reports a cell.
void ThisActivity::ScrollPatternsUp() {
  ScrollToPattern(GetNewIndex(_patternsCenteredChildIndex, false, 1, PatternCellCount()));
}

void ThisActivity::ScrollPatternsDown() {
  ScrollToPattern(GetNewIndex(_patternsCenteredChildIndex, true, 1, PatternCellCount()));
}

void ThisActivity::PatternClickHandler(PatternCell* pattern) {
  if (!pattern || !_patternsScroll) return;
  auto anchor = pattern->Owner()->TransformPtr()->Parent();
  _patternsScroll->MoveToPosition(anchor ? anchor->Position() : pattern->Owner()->TransformPtr()->Position());
}

// --- pattern drags ------------------------------------------------------------------------

void ThisActivity::PatternBeginDrag(int cell) {
  if (cell < 0 || cell >= PatternCellCount()) return;
  // A pattern picked up while still sliding must be freed first, or the old tween would pull
  // against the finger.
  StopPatternMove(cell);
  if (_block) _block->SetActive(true);
  // Outside the strip the mask would hide the pattern, so masking is off during the drag and is
  // restored in PatternEndDragState.
  if (const auto& pattern = _patterns[static_cast<std::size_t>(cell)]) pattern->SetMaskInteraction(Mask::None);
  Quarn::Sound::SoundUtil::PlayOnce(_patternTakeSound);
}

// Kept apart from PatternEndDrag so that a drop on a spot can end quietly: its sound has already
// been played in PatternDropPointFound.
void ThisActivity::PatternEndDragState(std::int32_t cell) {
  if (cell >= 0 && cell < PatternCellCount())
    if (const auto& pattern = _patterns[static_cast<std::size_t>(cell)])
      pattern->SetMaskInteraction(Mask::VisibleInsideMask);
  if (_block) _block->SetActive(false);
}

void ThisActivity::PatternEndDrag(int cell) {
  PatternEndDragState(cell);
  Quarn::Sound::SoundUtil::PlayOnce(_patternPutSound);
}

void ThisActivity::PatternDropPointFound(int cell, int spot) {
  if (cell < 0 || cell >= PatternCellCount() || spot < 0 || spot >= SpotCount()) return;
  // Both are tested because the flag outlives the routine: after the last animator is switched on
  // the routine is over, yet the spots are still calling for attention.
  if (_isPatternPlateAnimationsPlaying || _patternPlateAnimationsCoroutine.IsRunning()) StopSpotsAttention();
  if (const auto& visual = _patternDropPoints[static_cast<std::size_t>(spot)]) visual->Owner()->SetActive(true);
  // The routine is stored under its cell, where IsPatternBusy sees it and StopPatternMove can end
  // it.
  _patternMoveCoroutines[static_cast<std::size_t>(cell)] =
      StartMoveRoutine(PatternMoveCoroutine(cell, spot, _patterns[static_cast<std::size_t>(cell)]));
  Quarn::Sound::SoundUtil::PlayOnce(_patternPutSound);
}

// Waits as long as the tweens take and then to the end of the frame, so the block is lifted only
// after the last tween step.
Eng::Routine ThisActivity::FinishPatternMove(std::int32_t cell) {
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  PatternEndDragState(cell);
}

// Places the pattern of cell k on spot q. If q held a pattern, that one first returns to its place
// in the strip, and then the strip closes the gap left by k. Held index, dropped index and centre
// are read at the start, before any of them changes.
Eng::Routine ThisActivity::PatternMoveCoroutine(std::int32_t k, std::int32_t q, Eng::Handle<PatternCell> pattern) {
  const std::int32_t n = PatternCellCount();
  const std::int32_t old = _patternsSelectedIndexes[static_cast<std::size_t>(q)];
  const std::int32_t s = _patternIndexes[static_cast<std::size_t>(k)];
  const std::int32_t c = _patternsCenteredChildIndex;
  auto transform = PatternTransform(k);
  auto back = [&] {
    if (transform)
      _patternMoveTweens[static_cast<std::size_t>(k)] =
          Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  };
  auto cellAt = [&](std::int32_t d) { return GetNewIndex(c, d < 0, d < 0 ? -d : d, n); };
  // old + j and old - j on the ring, passing the spots other than q.
  auto plus = [&](std::int32_t j) { return GetNewPatternIndex(old, false, j, q); };
  auto minus = [&](std::int32_t j) { return GetNewPatternIndex(old, true, j, q); };
  // The offset of the dropped cell from the centre, with 99 for a cell outside the five from -2 to
  // 2.
  const std::int32_t d = k == c ? 0
                         : k == cellAt(1) ? 1
                         : k == cellAt(2) ? 2
                         : k == cellAt(-1) ? -1
                         : k == cellAt(-2) ? -2
                                           : 99;
  if (d == 99) {
    // A cell out of view: a miss. The spot keeps what it held (hidden when
    // it held nothing) and the pattern goes straight back into its cell.
    if (old >= 0)
      ShowPatternOnSpot(q, old);
    else if (const auto& visual = _patternDropPoints[static_cast<std::size_t>(q)])
      visual->Owner()->SetActive(false);
    back();
    co_await FinishPatternMove(k);
    co_return;
  }
  ShowPatternOnSpot(q, s);
  _patternsSelectedIndexes[static_cast<std::size_t>(q)] = s;
  // Only one index has to change here. With old 10 and s 11, the strip reads 9, 11, 12 around the
  // cell; giving it 10 makes 9, 10, 12, already in order.
  if (old >= 0 && (s == plus(1) || s == minus(1))) {
    // Next to the spot's pattern: the two swap.
    SetPattern(k, old, pattern, true);
    back();
    co_await FinishPatternMove(k);
    co_return;
  }
  // The spot's old pattern back into the strip, per the dropped cell: the
  // cells moved first, where it goes (fake: nowhere), with a move of the
  // neighbour, and which way.
  struct Return {
    std::vector<std::pair<std::int32_t, bool>> first;  // (cell offset, up)
    std::int32_t into = 0;
    bool fake = true, move = false, up = false;
  };
  Return r;
  const bool empty = old < 0;
  auto to = [](std::vector<std::pair<std::int32_t, bool>> first, std::int32_t into, bool move, bool up) {
    return Return{std::move(first), into, false, move, up};
  };
  // Each branch asks how far s lies from old and so finds the cell where old belongs. If none
  // matches, old's place is outside the cells handled here and the return stays a fake one.
  if (!empty) {
    if (d == 2) {
      // Example: old 10, s 12, cells -3 to 3 holding 6, 7, 8, 9, 11, 12, 13. Cells -3 and -2 move
      // on to 7 and 8, the centre takes 10 and its neighbour -1 goes from 8 to 9, giving 7, 8, 9,
      // 10, 11, 12, 13.
      if (s == plus(2)) r = to({{-2, false}, {-3, false}}, 0, true, true);
      else if (s == plus(3)) r = to({{-3, false}}, -1, true, true);
      else if (s == plus(4)) r = to({}, -2, true, true);
      else if (s == plus(5)) r = to({}, -3, false, true);
    } else if (d == 1) {
      if (s == plus(2)) r = to({{-3, false}}, -1, true, true);
      else if (s == plus(3)) r = to({}, -2, true, true);
      else if (s == plus(4)) r = to({}, -3, false, true);
    } else if (d == 0) {
      if (s == minus(2)) r = to({}, 2, true, false);
      else if (s == plus(2)) r = to({}, -2, true, true);
      else if (s == minus(3)) r = to({}, 3, false, false);
      else if (s == plus(3)) r = to({}, -3, false, true);
    } else if (d == -1) {
      if (s == minus(2)) r = to({{3, true}}, 1, true, false);
      else if (s == minus(3)) r = to({}, 2, true, false);
      else if (s == minus(4)) r = to({}, 3, false, false);
    } else if (d == -2) {
      if (s == minus(2)) r = to({{2, true}, {3, true}}, 0, true, false);
      else if (s == minus(3)) r = to({{3, true}}, 1, true, false);
      else if (s == minus(4)) r = to({}, 2, true, false);
      else if (s == minus(5)) r = to({}, 3, false, false);
    }
    for (const auto& [offset, up] : r.first) MovePattern(cellAt(offset), up, true, q);
    // A fake return flies toward the hidden end cell on old's side.
    const std::int32_t into = r.fake ? GetNewIndex(c, s < old, 4, n) : cellAt(r.into);
    // Awaited, so the old pattern has landed before the strip closes up; cell k is the flying
    // piece and is needed again below.
    co_await ReturnPatternCoroutine(k, old, q, into, r.up, r.fake, r.move, true);
  }
  if (pattern) pattern->SetMaskInteraction(Mask::VisibleInsideMask);
  // The strip closes the gap the dropped cell left.
  if (d == 1) {
    MovePattern(cellAt(1), false, true, q);
  } else if (d == 0) {
    // Cell k itself is among those moved. MovePattern puts it back beside its own place, from
    // wherever the drop or the return flight left it.
    MovePattern(c, false, true, q);
    MovePattern(cellAt(1), false, true, q);
  } else if (d == -1) {
    MovePattern(cellAt(-1), true, true, q);
  }
  // Cells from the dropped one outwards take the next index: with d 2 and cells 2 and 3 holding 12
  // and 13, they end with 13 and 14. The cell at offset 3 is out of view and changes without a
  // slide.
  if (d >= 0) {
    MovePattern(cellAt(2), false, true, q);
    MovePattern(cellAt(3), false, false, q);
  } else {
    MovePattern(cellAt(-2), true, true, q);
    MovePattern(cellAt(-3), true, false, q);
  }
  co_await FinishPatternMove(k);
}

// Cell k flies as a picture of the old pattern to cell m. A real return also writes old into m; a
// fake one leaves all the indexes as they are.
Eng::Routine ThisActivity::ReturnPatternCoroutine(std::int32_t k, std::int32_t old, std::int32_t q, std::int32_t m,
                                                  bool up, bool fake, bool move, bool animated) {
  const auto& flying = _patterns[static_cast<std::size_t>(k)];
  const auto draggable = _patternDraggableObjects[static_cast<std::size_t>(k)];
  // Not saved: the index of k must stay at the dropped pattern, because the strip's closing moves
  // count on from it.
  SetPattern(k, old, flying, false);
  if (draggable) draggable->BringToDragLayer();
  const auto target = _patterns[static_cast<std::size_t>(m)];
  if (!fake) {
    SetPattern(m, old, target, true);
    if (move) {
      MovePattern(GetNewIndex(m, up, 1, PatternCellCount()), !up, animated, q);
      // The target already shows the old pattern, so it is hidden until the flying copy arrives;
      // otherwise the pattern would be seen twice.
      if (target) target->Owner()->SetActive(false);
    }
  }
  if (auto transform = PatternTransform(k); transform && target)
    _patternMoveTweens[static_cast<std::size_t>(k)] =
        Moves().Join(Tweening::Move(transform.Get(), target->Owner()->TransformPtr()->Position(), kMoveDuration));
  co_await Eng::Seconds(kMoveDuration);
  if (!fake && move && target) target->Owner()->SetActive(true);
  RestoreLayers(draggable.Get());
}

void ThisActivity::PatternPlateClickHandler(std::int32_t spot) {
  if (spot < 0 || spot >= SpotCount()) return;
  StartMoveRoutine(MoveOnPatternPlateClickCoroutine(spot));
}

// Takes the pattern off spot q and sends it back to the strip. The centred cell's distance from it
// tells which cell it belongs in.
Eng::Routine ThisActivity::MoveOnPatternPlateClickCoroutine(std::int32_t q) {
  const std::int32_t old = _patternsSelectedIndexes[static_cast<std::size_t>(q)];
  if (old < 0 || !SpotShown(q)) co_return;
  if (_block) _block->SetActive(true);
  // Emptied before the strip moves, so the index counts as free again when later steps look for
  // held patterns.
  _patternsSelectedIndexes[static_cast<std::size_t>(q)] = -1;
  const std::int32_t n = PatternCellCount();
  const std::int32_t c = _patternsCenteredChildIndex;
  const std::int32_t v = _patternIndexes[static_cast<std::size_t>(c)];
  auto cellAt = [&](std::int32_t d) { return GetNewIndex(c, d < 0, d < 0 ? -d : d, n); };
  auto plus = [&](std::int32_t j) { return GetNewPatternIndex(old, false, j, q); };
  auto minus = [&](std::int32_t j) { return GetNewPatternIndex(old, true, j, q); };
  std::int32_t into;
  bool change = true;
  // With old 10 and the centre on 11, cells -3 to -1 hold 7, 8, 9. The outer two move on to 8 and
  // 9, and cell -1 takes 10. The other branches do the same on the other side or further out.
  if (v == plus(1)) {
    MovePattern(cellAt(-2), false, true, q);
    MovePattern(cellAt(-3), false, true, q);
    into = cellAt(-1);
  } else if (v == minus(1)) {
    MovePattern(cellAt(2), true, true, q);
    MovePattern(cellAt(3), true, true, q);
    into = cellAt(1);
  } else if (v == plus(2)) {
    MovePattern(cellAt(-3), false, true, q);
    into = cellAt(-2);
  } else if (v == minus(2)) {
    MovePattern(cellAt(3), true, true, q);
    into = cellAt(2);
  } else if (v == plus(3)) {
    into = cellAt(-3);
  } else if (v == minus(3)) {
    into = cellAt(3);
  } else {
    // The old pattern's place is not near the centre, so it only flies towards an end cell, which
    // keeps its own index.
    into = old < v ? cellAt(-3) : cellAt(3);
    change = false;
  }
  StopPatternMove(into);
  // Run as its own routine under the receiving cell, so the cell counts as busy during the flight;
  // the wait below ends when that routine finishes or is stopped.
  _patternMoveCoroutines[static_cast<std::size_t>(into)] =
      StartMoveRoutine(ReturnOnPatternPlateClickCoroutine(into, q, old, change));
  co_await Eng::Until([this, into] { return !_patternMoveCoroutines[static_cast<std::size_t>(into)].IsRunning(); });
  if (_block) _block->SetActive(false);
}

// Plays a drag's start and end around a flight from the spot to the cell.
Eng::Routine ThisActivity::ReturnOnPatternPlateClickCoroutine(std::int32_t cell, std::int32_t q, std::int32_t old,
                                                              bool change) {
  const auto& spot = _patternDropPoints[static_cast<std::size_t>(q)];
  const Eng::Vector3 from = spot ? spot->Owner()->TransformPtr()->Position() : Eng::Vector3{};
  if (spot) spot->Owner()->SetActive(false);
  // The drag's start without stopping this routine.
  if (_block) _block->SetActive(true);
  const auto& pattern = _patterns[static_cast<std::size_t>(cell)];
  if (pattern) pattern->SetMaskInteraction(Mask::None);
  Quarn::Sound::SoundUtil::PlayOnce(_patternTakeSound);
  // The index is saved only when the pattern really belongs in this cell; otherwise the picture is
  // on loan.
  SetPattern(cell, old, pattern, change);
  const auto draggable = _patternDraggableObjects[static_cast<std::size_t>(cell)];
  if (draggable) draggable->BringToDragLayer();
  if (auto transform = PatternTransform(cell)) {
    transform->SetPosition(from);
    _patternMoveTweens[static_cast<std::size_t>(cell)] =
        Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  }
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  RestoreLayers(draggable.Get());
  PatternEndDrag(cell);
  // After a flight for show the cell gets back the picture of its own saved index.
  if (!change) SetPattern(cell, _patternIndexes[static_cast<std::size_t>(cell)], pattern, false);
}

// --- the numbers column -------------------------------------------------------------------

Eng::Routine ThisActivity::ScalePlateNumber(float scale, float duration) {
  if (!_dropPointNumber) co_return;
  // A tween still running would write the same scale, so it is ended before the new one starts.
  if (_plateNumberScaleTween && _plateNumberScaleTween->IsActive()) _plateNumberScaleTween->Kill();
  _plateNumberScaleTween = Moves().Join(Tweening::Scale(_dropPointNumber->Owner()->TransformPtr(), scale, duration));
  co_await Eng::Seconds(duration);
}

// Cell r becomes the number that leaves the plate: it takes value t, starts at the plate's
// position and slides home. The selection changes to the new number only once it has landed.
Eng::Routine ThisActivity::ReturnIntoColumn(std::int32_t r, std::int32_t t, std::int32_t selected) {
  const Eng::Vector3 from = _dropPointNumber ? _dropPointNumber->Position() : Eng::Vector3{};
  ShowValue(r, t, true);
  const auto draggable = _draggableObjects[static_cast<std::size_t>(r)];
  if (draggable) draggable->BringToDragLayer();
  if (auto transform = NumberTransform(r)) {
    transform->SetPosition(from);
    _moveTweens[static_cast<std::size_t>(r)] =
        Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  }
  co_await Eng::Seconds(kMoveDuration);
  RestoreLayers(draggable.Get());
  EndDragState(r);
  _selectedIndex = selected;
}

// Puts the number of cell k on the plate. The column leaves out the plate's value t, so cells
// before t hold their own position as value and cells from t on hold one more.
Eng::Routine ThisActivity::MoveCoroutine(std::int32_t k, Eng::Handle<Cell> number) {
  const std::int32_t v = _numberValuesCount;
  const std::int32_t t = _selectedIndex;
  const std::int32_t s = _numberIndexes[static_cast<std::size_t>(k)];
  auto transform = NumberTransform(k);
  if (t >= 0) {
    co_await ScalePlateNumber(0.5f, kScaleDuration);
  } else if (_dropPointNumber) {
    // An empty plate has no old number to shrink, so it starts at half size and only the growing
    // is seen.
    _dropPointNumber->Owner()->TransformPtr()->SetLocalScale(Eng::Vector3(0.5f, 0.5f, 0.5f));
  }
  if (_dropPointNumber && number) _dropPointNumber->SetCurrentNumber(number->CurrentNumber());
  if (_dropPointNumber) {
    if (_plateNumberScaleTween && _plateNumberScaleTween->IsActive()) _plateNumberScaleTween->Kill();
    _plateNumberScaleTween =
        Moves().Join(Tweening::Scale(_dropPointNumber->Owner()->TransformPtr(), 1.0f, kScaleDuration));
  }
  if (t < 0) {
    // One number leaves the column: the cells from k on move up to fill its place, and the last
    // cell is hidden because nothing is left for it.
    for (std::int32_t cell = k; cell < v; ++cell) MoveNumber(cell, false, true);
    if (v > 0 && _numbers[static_cast<std::size_t>(v - 1)]) _numbers[static_cast<std::size_t>(v - 1)]->Owner()->SetActive(false);
    _selectedIndex = s;
  } else if (s == t - 1 || s == t + 1) {
    // The neighbours in value can swap without a shift. With t 3 the column reads 0, 1, 2, 4;
    // whether 2 or 4 is dropped, its cell simply takes 3 and the order holds.
    ShowValue(k, t, true);
    if (transform)
      _moveTweens[static_cast<std::size_t>(k)] =
          Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
    _selectedIndex = s;
  } else {
    std::int32_t r;
    if (k > t) {
      // With t 1 the column reads 0, 2, 3, 4. Dropping the 4 from cell 3 shifts cells 2 and 3 to
      // the values 2 and 3, and cell 1 takes the returning 1.
      for (std::int32_t cell = t + 1; cell <= k; ++cell) MoveNumber(cell, true, true);
      r = t;
    } else {
      // With t 3 the column reads 0, 1, 2, 4. Dropping the 0 from cell 0 shifts cells 0 and 1 to 1
      // and 2, and cell 2 takes the returning 3.
      for (std::int32_t cell = k; cell <= t - 2; ++cell) MoveNumber(cell, false, true);
      r = t - 1;
    }
    if (r >= 0 && r < CellCount() && r != k) {
      BeginDrag(r);
      _moveCoroutines[static_cast<std::size_t>(r)] = StartMoveRoutine(ReturnIntoColumn(r, t, s));
    } else {
      _selectedIndex = s;
    }
  }
  // These waits let the dropped cell's own slide finish before its drag state ends.
  co_await Eng::Seconds(kMoveDuration);
  co_await Eng::EndOfFrame{};
  EndDragState(k);
}

// Takes the number off the plate and back into the column, undoing the gap that MoveCoroutine made
// when it left.
Eng::Routine ThisActivity::MoveOnPlateClickCoroutine() {
  if (_selectedIndex < 0 || !PlateShown()) co_return;
  if (_block) _block->SetActive(true);
  const std::int32_t v = _numberValuesCount;
  const std::int32_t t = _selectedIndex;
  co_await ScalePlateNumber(0.5f, kScaleDuration);
  _dropPointNumber->Owner()->SetActive(false);
  // With the number back, the column needs all its cells again, so the one hidden for the gap
  // returns before the cells shift.
  if (v > 0 && _numbers[static_cast<std::size_t>(v - 1)]) _numbers[static_cast<std::size_t>(v - 1)]->Owner()->SetActive(true);
  for (std::int32_t cell = t + 1; cell < v; ++cell) MoveNumber(cell, true, true);
  if (t >= CellCount()) co_return;
  BeginDrag(t);
  // The shifts above freed cell t, and with the column complete again value t belongs in cell t.
  ShowValue(t, t, true);
  const auto draggable = _draggableObjects[static_cast<std::size_t>(t)];
  if (draggable) draggable->BringToDragLayer();
  if (auto transform = NumberTransform(t)) {
    transform->SetPosition(_dropPointNumber->Position());
    _moveTweens[static_cast<std::size_t>(t)] =
        Moves().Join(Tweening::LocalMove(transform.Get(), Eng::Vector3{}, kMoveDuration));
  }
  co_await Eng::Seconds(kMoveDuration);
  RestoreLayers(draggable.Get());
  EndDragState(t);
  _selectedIndex = -1;
  if (_block) _block->SetActive(false);
}

// --- result -------------------------------------------------------------------------------

bool ThisActivity::IsCompleted() {
  // A hidden plate holds no answer. Hidden spots are passed over and each shown one must match:
  // plate 4 with spots 4 and 4 is complete, 4 and 5 is not, and a plate with no shown spot is not
  // either.
  if (!PlateShown()) return false;
  const std::int32_t number = _dropPointNumber->CurrentNumber();
  bool any = false;
  for (std::int32_t q = 0; q < SpotCount(); ++q) {
    if (!SpotShown(q)) continue;
    if (_patternDropPoints[static_cast<std::size_t>(q)]->CurrentNumber() != number) return false;
    any = true;
  }
  return any;
}

// Written under the same key that UpdateNumbers looks up, so this record is what keeps the number
// from being offered again once the result is among the previous ones.
void ThisActivity::UpdateResultDetails() {
  if (!PlateShown()) return;
  Result()->Details->Set(Assessment::NumberKey(_dropPointNumber->CurrentNumber()), std::any(IsCompleted()));
}

// Like Fail, records the outcome before the callback runs, so the callback already finds the
// result set; an empty callback is allowed.
void ThisActivity::Complete(Action onComplete) {
  Result()->Result = ResultType::Completed;
  if (onComplete) onComplete();
}

void ThisActivity::Fail(Action onComplete) {
  Result()->Result = ResultType::Failed;
  if (onComplete) onComplete();
}

// --- the digest ---------------------------------------------------------------------------

namespace {
const char* FormName(ThisActivity::Type type) {
  switch (type) {
    case ThisActivity::Type::TenFrame: return "T";
    case ThisActivity::Type::Hands: return "H";
    case ThisActivity::Type::Dice: return "D";
    default: return "?";
  }
}
}  // namespace

// Block one's fields (the numbers offered, the cells, the plate), then the
// dealt ring of patterns, the pattern each cell stands for, the centred
// cell and each spot's pattern.
void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  MathSummativeBlock1Activity::AddStateDigest(digest);
  std::string ring;
  // Joins the ring in dealt order, parted by spaces, for example "T3 D7 H1", so that two different
  // deals give different text.
  for (const auto& pattern : _patternValues)
    ring += (ring.empty() ? "" : " ") + std::string(FormName(pattern.type)) + std::to_string(pattern.number);
  digest.Add("patterns", ring);
  for (std::size_t j = 0; j < _patternIndexes.size(); ++j)
    digest.Add("patternCell[" + std::to_string(j) + "]", _patternIndexes[j]);
  digest.Add("patternsCentred", _patternsCenteredChildIndex);
  // A hidden spot is written as a dash, so the entry follows what is shown rather than the stored
  // index.
  for (std::size_t q = 0; q < _patternsSelectedIndexes.size(); ++q)
    digest.Add("spot[" + std::to_string(q) + "]", SpotShown(static_cast<std::int32_t>(q))
                                                      ? std::to_string(_patternsSelectedIndexes[q])
                                                      : std::string("-"));
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Cuts gaps into rows of numbered path buoys, gives the missing numbers to loose buoys, and lets
 * the child bring them back by drag or tap before a mascot hops along the result. Awake wires both
 * kinds of input to shared handlers, GetProperties reads and checks the task data, and
 * ResetStateInternal draws the gaps. During play the state lives in the path buoys' numbers and
 * active flags and in _buoyPlacements. IsCompleted counts the right buoys from the start into
 * _jumpCount, so it has to run before the ending routine, which hops that many. The failure
 * routines, the tutorial and the digest read the same state.
 */
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "classroom/framework/widgets/button_2d.h"
#include "core/collections/array_ext_random.h"
#include "core/log_util.h"
#include "core/util.h"
#include "engine/behaviours/draggable_object.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using ThisActivity = MathMoveBuoysRightPlaceActivity;

namespace {
using Level::View::WaitUntil;
using Level::View::WaitWhile;
using Quarn::Engine::TweenUtil;


Eng::Vector3 At(const Eng::Component& component) { return component.Owner()->TransformPtr()->Position(); }

// Whether the positions hold a run of more than `limit` consecutive ones.
bool HasLongRun(std::vector<std::int32_t> positions, std::int32_t limit) {
  // Sorting the copy puts neighbours side by side whatever the draw order: {4, 2, 3} becomes 2, 3,
  // 4, a run of 3, which is too long for a limit of 2. An empty list has no run.
  std::sort(positions.begin(), positions.end());
  std::int32_t run = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    run = i > 0 && positions[i] == positions[i - 1] + 1 ? run + 1 : 1;
    if (run > limit) return true;
  }
  return false;
}
}  // namespace

// --- the rows --------------------------------------------------------------------------------

std::int32_t ThisActivity::RowLength() const {
  // Rows share one flat list of path buoys, so the length of a row is a plain division: 20 buoys
  // in 2 rows make 10. It rounds down, and 0 tells callers that there is no row to index.
  const auto rows = static_cast<std::int32_t>(_buoysRows.size());
  return rows > 0 ? static_cast<std::int32_t>(_pathBuoys.size()) / rows : 0;
}

std::int32_t ThisActivity::PerRowLooseCount() const {
  const auto rows = static_cast<std::int32_t>(_buoysRows.size());
  return rows > 0 ? static_cast<std::int32_t>(_draggableBuoys.size()) / rows : 0;
}

// Never less than the row length, which keeps the lowest number at 1 or more: with rows of 10, a
// _maxNumber of 5 still gives 1..10, and 20 gives 11..20.
std::int32_t ThisActivity::MaxRowNumber() const { return std::max(_maxNumber, RowLength()); }

std::int32_t ThisActivity::GetNumberByPathIndex(std::int32_t index) const {
  const std::int32_t n = RowLength();
  if (n <= 0) return -1;
  // Each row counts afresh from the same number. With rows of 10 and numbers 11..20, index 12 is
  // position 2, so 13, or 18 in reverse order. The forward case reads _minNumber, which
  // ResetStateInternal has to set first.
  const std::int32_t position = index % n;
  return _reverseOrder ? MaxRowNumber() - position : _minNumber + position;
}

PathBuoy* ThisActivity::GetDropPointBuoy(std::int32_t p) const {
  const std::int32_t perRow = PerRowLooseCount();
  if (p < 0 || perRow <= 0 || static_cast<std::size_t>(p) >= _missingPathIndexes.size()) return nullptr;
  // _missingPathIndexes holds positions inside a row, one block of perRow entries per row, so the
  // row follows from p. With 3 loose buoys per row and rows of 10, p = 4 is in row 1, and a stored
  // position of 7 leads to path buoy 17.
  const std::size_t index =
      static_cast<std::size_t>((p / perRow) * RowLength() + _missingPathIndexes[static_cast<std::size_t>(p)]);
  return index < _pathBuoys.size() ? _pathBuoys[index].Get() : nullptr;
}

PathBuoy* ThisActivity::PlacementOf(std::int32_t index) const {
  const auto found = _buoyPlacements.find(index);
  if (found == _buoyPlacements.end()) return nullptr;
  return static_cast<std::size_t>(found->second) < _pathBuoys.size()
             ? _pathBuoys[static_cast<std::size_t>(found->second)].Get()
             : nullptr;
}

Eng::Transform* ThisActivity::Mascot() const { return _tobble ? _tobble->Owner()->TransformPtr() : nullptr; }

bool ThisActivity::InState(const char* state) const {
  return _tobble && Eng::Animator::IsInState(_tobble.Get(), state, 0);
}

void ThisActivity::SetOutline(Buoy* buoy, bool shown) {
  if (buoy && buoy->Outline()) buoy->Outline()->Owner()->SetActive(shown);
}

// --- creation and show -------------------------------------------------------------------------

void ThisActivity::Awake() {
  MathNumberActivity::Awake();
  if (Eng::Transform* mascot = Mascot()) _startPoint = mascot->Position();
  const std::size_t loose = _draggableBuoys.size();
  _movingTweens.assign(loose, nullptr);
  _movingCoroutines.assign(loose, {});
  // The first half of the slots is for the loose buoys, the second for the gaps;
  // BuoysBlinkCoroutine relies on this split.
  _blinkTweens.assign(2 * loose, nullptr);
  std::vector<Eng::Handle<DragAndDropLogic::Draggable>> draggables;
  // The callbacks hold a handle instead of a bare this and test it, so a click or drop that
  // arrives after the activity is gone does nothing.
  Eng::Handle<ThisActivity> self(this);
  for (std::size_t i = 0; i < loose; ++i) {
    const auto& buoy = _draggableBuoys[i];
    // An empty slot still adds an entry here and to the positions below, so that index i means the
    // same loose buoy in all the lists.
    draggables.push_back(buoy ? buoy->GetComponentInChildren<DragAndDropLogic::Draggable>(true) : nullptr);
    const Eng::Vector3 at = buoy ? At(*buoy) : Eng::Vector3();
    _draggableBuoysPositions.emplace_back(at.x, at.y);
    if (!buoy) continue;
    if (auto button = buoy->GetComponentInChildren<UI2D::Button2D>(true)) {
      const auto index = static_cast<std::int32_t>(i);
      button->OnButtonClicked.Subscribe([self, index](UI2D::Button2D*) {
        if (self) self->MoveBuoy(index);
      });
    }
  }
  _dragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // There are no drop points yet; ResetStateInternal supplies them once the gaps are drawn. The
  // skip callback answers true when the activity is gone, so that no drop point is offered then.
  _dragAndDropLogic->Initialization(
      std::move(draggables), std::vector<Eng::Vector2>{},
      [self](int index) {
        if (self) self->BeginDrag(index);
      },
      [self](int, int p) { return !self || self->SkipDropPoint(p); },
      [self](int index, int p) {
        if (self) self->DropPointFound(index, p);
      },
      [self](int index) {
        if (self) self->EndDrag(index);
      },
      false);
}

void ThisActivity::GetProperties() {
  MathNumberActivity::GetProperties();
  _reverseOrder = GetPropertyBool("reverseOrder", false);
  _numbersParameters = GetPropertyIntArray("numbers");
  CheckTaskData();
}

void ThisActivity::CheckTaskData() {
  const auto rows = static_cast<std::int32_t>(_buoysRows.size());
  const std::int32_t n = RowLength();
  const std::int32_t perRow = PerRowLooseCount();
  // perRow < n leaves each row at least one buoy that is no gap, which gives the gull a place to
  // stand and DrawMissing a number to find.
  _layoutUsable = rows > 0 && n > 0 && static_cast<std::int32_t>(_pathBuoys.size()) == rows * n &&
                  static_cast<std::int32_t>(_draggableBuoys.size()) == rows * perRow && perRow < n;
  if (!_layoutUsable) {
    Quarn::LogUtil::LogError(this, System::TypeNameOf(*this) +
                                       ": the template's rows need an equal share of path and loose buoys each, "
                                       "and fewer loose buoys than path buoys per row");
    return;
  }
  _numbersUsable = true;
  // The list is cut into equal runs, one per row; with 2 rows and 7 numbers each row gets 3 and
  // the last number is ignored. Fewer numbers than rows count as no list, and the gaps are drawn
  // at random.
  const std::int32_t share = static_cast<std::int32_t>(_numbersParameters.size()) / rows;
  if (share <= 0) return;
  const std::int32_t max = MaxRowNumber();
  const std::int32_t min = max - n + 1;
  for (std::int32_t r = 0; r < rows; ++r) {
    std::int32_t unlisted = n;
    std::vector<std::int32_t> listed(_numbersParameters.begin() + r * share, _numbersParameters.begin() + (r + 1) * share);
    std::sort(listed.begin(), listed.end());
    // Repeats must go before counting, or a number listed twice would be taken off twice: in a row
    // of 1..10, {3, 3, 25} leaves 9 unlisted, as 25 is out of range.
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (std::int32_t v : listed)
      if (v >= min && v <= max) --unlisted;
    // Listed numbers stay on the path, so the loose ones must come from the rest. With rows of 10
    // and 3 loose buoys, eight listed numbers leave 2, and the list is then dropped for all the
    // rows, not just this one.
    if (unlisted < perRow) {
      ReportTaskData(this, "numbers",
                     "row " + std::to_string(r + 1) + " keeps " + std::to_string(unlisted) +
                         " unlisted numbers for " + std::to_string(perRow) + " loose buoys; the rows are drawn without it");
      _numbersUsable = false;
      return;
    }
  }
}

// --- reset ---------------------------------------------------------------------------------------

std::int32_t ThisActivity::DrawMissing(std::int32_t row, const std::vector<std::int32_t>& missing, std::int32_t n) {
  const std::int32_t max = MaxRowNumber();
  const auto positionOf = [this, max](std::int32_t m) { return _reverseOrder ? max - m : m - _minNumber; };
  const auto acceptable = [&](std::int32_t m, bool runs) {
    const std::int32_t position = positionOf(m);
    if (std::find(missing.begin(), missing.end(), position) != missing.end()) return false;
    if (!runs) return true;
    auto with = missing;
    with.push_back(position);
    return !HasLongRun(with, kMaxMissingPathCount);
  };
  for (std::int32_t draw = 0; draw < kMaxDraws; ++draw) {
    const std::int32_t m = Eng::Random::Range(_minNumber, max + 1);
    if (acceptable(m, true)) return m;
  }
  // No acceptable draw: the first number that keeps the rule, else the
  // first one not missing yet.
  for (bool runs : {true, false})
    for (std::int32_t m = _minNumber; m <= max; ++m)
      if (acceptable(m, runs)) {
        if (!runs)
          Quarn::LogUtil::LogError(this, System::TypeNameOf(*this) + ": row " + std::to_string(row + 1) +
                                             " cannot keep its gaps apart: " + std::to_string(n) +
                                             " buoys, too many loose ones");
        return m;
      }
  return _minNumber;
}

void ThisActivity::PlaceGull() {
  // Only the first n path buoys are tried, so the gull stands on the first row. The gaps must be
  // marked before this runs, since it looks for a buoy that is no drop point; if there is none,
  // _gullBuoy stays -1.
  const std::int32_t n = RowLength();
  _gullBuoy = -1;
  if (n <= 0) return;
  const auto isGap = [this](std::int32_t k) {
    const auto& buoy = _pathBuoys[static_cast<std::size_t>(k)];
    return !buoy || buoy->IsDropPoint();
  };
  for (std::int32_t draw = 0; draw < kMaxDraws && _gullBuoy < 0; ++draw) {
    const std::int32_t k = Eng::Random::Range(0, n);
    if (!isGap(k)) _gullBuoy = k;
  }
  for (std::int32_t k = 0; k < n && _gullBuoy < 0; ++k)
    if (!isGap(k)) _gullBuoy = k;
  if (_gullBuoy < 0 || !_gull) return;
  _gull->Owner()->TransformPtr()->SetPosition(_pathBuoys[static_cast<std::size_t>(_gullBuoy)]->StandPosition());
}

void ThisActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    for (const auto& buoy : _draggableBuoys)
      if (buoy) NetworkIgnoreSync(Eng::Handle<Eng::Object>(buoy.Get()));
    for (const auto& buoy : _pathBuoys)
      if (buoy) NetworkIgnoreSync(Eng::Handle<Eng::Object>(buoy.Get()));
    if (_dragAndDropLogic) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_dragAndDropLogic.Get()));
  }
  const std::int32_t n = RowLength();
  const std::int32_t max = MaxRowNumber();
  _minNumber = max - n + 1;
  // The whole path is restored first and the gaps are cut afterwards, so a gap of the last round
  // that is not drawn again gets its number back.
  for (std::size_t k = 0; k < _pathBuoys.size(); ++k) {
    auto& buoy = _pathBuoys[k];
    if (!buoy) continue;
    buoy->SetIsDropPoint(false);
    buoy->SetIsActive(true);
    buoy->SetCurrentNumber(GetNumberByPathIndex(static_cast<std::int32_t>(k)));
  }
  _buoyPlacements.clear();
  _missingPathIndexes.clear();
  std::vector<Eng::Vector2> dropPoints;
  const auto rows = static_cast<std::int32_t>(_buoysRows.size());
  const std::int32_t perRow = PerRowLooseCount();
  const std::int32_t share = _numbersUsable ? static_cast<std::int32_t>(_numbersParameters.size()) / std::max(rows, 1) : 0;
  for (std::int32_t r = 0; _layoutUsable && r < rows; ++r) {
    std::vector<std::int32_t> candidates;
    for (std::int32_t m = _minNumber; m <= max; ++m) candidates.push_back(m);
    for (std::int32_t s = 0; s < share; ++s) {
      const std::int32_t listed = _numbersParameters[static_cast<std::size_t>(r * share + s)];
      candidates.erase(std::remove(candidates.begin(), candidates.end(), listed), candidates.end());
    }
    std::vector<std::int32_t> missing;
    for (std::int32_t d = r * perRow; d < (r + 1) * perRow; ++d) {
      // A tap move still under way from the last round would end in DropPointFound and fill a gap
      // of the new one.
      StopMove(d, &_movingCoroutines, &_movingTweens, false);
      const std::int32_t m =
          share > 0 ? Quarn::Collections::ArrayExt::RemoveRandom(candidates) : DrawMissing(r, missing, n);
      // The number turned back into its place in the row, the inverse of GetNumberByPathIndex:
      // with 11..20, 13 is at position 2, or 7 in reverse order.
      const std::int32_t position = _reverseOrder ? max - m : m - _minNumber;
      missing.push_back(position);
      if (auto& buoy = _draggableBuoys[static_cast<std::size_t>(d)]) {
        buoy->SetCurrentNumber(m);
        buoy->ResetSortingOrder();
        buoy->SetIsActive(true);
      }
      auto& gap = _pathBuoys[static_cast<std::size_t>(r * n + position)];
      Eng::Vector2 at;
      if (gap) {
        // -1 marks the gap as empty. MoveBuoyRoutine looks for exactly this value, and it never
        // equals a row number, so the judgement stops at it.
        gap->SetCurrentNumber(-1);
        gap->SetIsDropPoint(true);
        at = gap->Position();
      }
      dropPoints.push_back(at);
      _missingPathIndexes.push_back(position);
    }
  }
  if (_dragAndDropLogic) _dragAndDropLogic->ResetState(dropPoints);
  PlaceGull();
  if (_mathpath) {
    const std::int32_t count = _mathpath->NumbersCount();
    for (std::int32_t i = 0; i < count; ++i)
      _mathpath->SetNumberText(i, std::to_string(_reverseOrder ? count - i : i + 1));
  }
  _jumpCount = _currentJumpCount = 0;
  if (_gull) _gull->SetBool("Fly", false);
  // The tween is stopped before the mascot is put back, or it would go on pulling it away from the
  // start.
  TweenUtil::KillAndClear(_tobbleJumpTween);
  if (Eng::Transform* mascot = Mascot()) mascot->SetPosition(_startPoint);
  if (_tobble) {
    _tobble->SetTrigger("Idle");
    _tobble->SetBool("JumpAndFall", false);
    _tobble->SetBool("JumpAndWin", false);
  }
  if (_tobbleRenderer) _tobbleRenderer->SetSortingOrder(kTobbleDefaultSortingOrder);
  _isBuoyMoved = false;
}

// --- the child's input ------------------------------------------------------------------------

void ThisActivity::BeginDrag(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _draggableBuoys.size()) return;
  StopMove(index, &_movingCoroutines, &_movingTweens, false);
  auto& buoy = _draggableBuoys[static_cast<std::size_t>(index)];
  if (buoy) {
    buoy->ResetSortingOrder();
    // On a loose buoy inactive means held; on a gap, active means open to a drop.
    buoy->SetIsActive(false);
  }
  Quarn::Sound::SoundUtil::PlayOnce(_buoyTapSound);
  _isBuoyMoved = true;
  // Taking a buoy out of a gap empties and reopens it, so the number leaves the path at the
  // pick-up and not at the next drop.
  if (PathBuoy* gap = PlacementOf(index)) {
    gap->SetCurrentNumber(-1);
    gap->SetIsActive(true);
  }
  _buoyPlacements.erase(index);
}

bool ThisActivity::SkipDropPoint(std::int32_t p) const {
  PathBuoy* gap = GetDropPointBuoy(p);
  return !gap || !gap->IsActive();
}

void ThisActivity::DropPointFound(std::int32_t index, std::int32_t p) {
  PathBuoy* gap = GetDropPointBuoy(p);
  if (!gap || index < 0 || static_cast<std::size_t>(index) >= _draggableBuoys.size()) return;
  auto& buoy = _draggableBuoys[static_cast<std::size_t>(index)];
  if (buoy) {
    buoy->SetSortingOrder(gap->SortingOrder());
    buoy->SetIsActive(true);
    // The gap takes over the loose buoy's number, right or wrong, and this number is what the
    // judgement compares. Closing the gap below makes SkipDropPoint pass it over until BeginDrag
    // opens it again.
    gap->SetCurrentNumber(buoy->CurrentNumber());
  }
  gap->SetIsActive(false);
  const auto pathIndex = static_cast<std::int32_t>(
      std::find_if(_pathBuoys.begin(), _pathBuoys.end(), [gap](const auto& b) { return b.Get() == gap; }) -
      _pathBuoys.begin());
  _buoyPlacements[index] = pathIndex;
  Quarn::Sound::SoundUtil::PlayOnce(_buoyMoveSound);
  // While mistakes are worked on, a wrong number gets its reaction at the drop; otherwise it shows
  // only in the ending.
  if (IsWorkingOnMistakes() && gap->CurrentNumber() != GetNumberByPathIndex(pathIndex)) TobbleNono();
}

void ThisActivity::EndDrag(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _draggableBuoys.size()) return;
  if (auto& buoy = _draggableBuoys[static_cast<std::size_t>(index)]) {
    buoy->ResetSortingOrder();
    buoy->SetIsActive(true);
  }
  Quarn::Sound::SoundUtil::PlayOnce(_buoyMoveSound);
}

void ThisActivity::MoveBuoy(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _draggableBuoys.size()) return;
  // Whether it filled a gap, read before the pick-up empties the gap.
  const bool placed = PlacementOf(index) != nullptr;
  // The pick-up first: it stops the buoy's earlier move, not this one.
  BeginDrag(index);
  _movingCoroutines[static_cast<std::size_t>(index)] = StartRoutine(MoveBuoyRoutine(index, placed));
}

Eng::Routine ThisActivity::MoveBuoyRoutine(std::int32_t index, bool placed) {
  auto buoy = _draggableBuoys[static_cast<std::size_t>(index)];
  if (!buoy) co_return;
  const Eng::Vector3 at = At(*buoy);
  // A tap on a buoy in a gap sends it home, a tap on any other sends it to a gap. Both moves keep
  // the buoy's own z.
  if (placed) {
    const Eng::Vector2 home = _draggableBuoysPositions[static_cast<std::size_t>(index)];
    co_await Move(buoy->GetTransform(), index, &_movingTweens, Eng::Vector3(home.x, home.y, at.z), false, nullptr,
                  kTapMoveDuration, nullptr);
    EndDrag(index);
    co_return;
  }
  // The first empty gap in path order, and the drop point behind it.
  std::int32_t target = -1;
  std::size_t first = _pathBuoys.size();
  for (std::int32_t p = 0; p < static_cast<std::int32_t>(_missingPathIndexes.size()); ++p) {
    PathBuoy* gap = GetDropPointBuoy(p);
    // Tests the number rather than the active flag, because a gap that another tapped buoy is
    // heading for already carries its number while it is still open.
    if (!gap || gap->CurrentNumber() != -1) continue;
    const auto k = static_cast<std::size_t>(
        std::find_if(_pathBuoys.begin(), _pathBuoys.end(), [gap](const auto& b) { return b.Get() == gap; }) -
        _pathBuoys.begin());
    // Drop points follow the order of the draw, not the path: with positions 7 and 2 drawn, drop
    // point 1 is the first gap.
    if (k < first) {
      first = k;
      target = p;
    }
  }
  if (target < 0) {
    EndDrag(index);
    co_return;
  }
  PathBuoy* gap = GetDropPointBuoy(target);
  // Written before the move starts, so that a tap on another buoy during it picks the next gap.
  gap->SetCurrentNumber(buoy->CurrentNumber());
  const Eng::Vector2 to = gap->Position();
  co_await Move(buoy->GetTransform(), index, &_movingTweens, Eng::Vector3(to.x, to.y, at.z), false, nullptr,
                kTapMoveDuration, nullptr);
  DropPointFound(index, target);
}

// --- result ----------------------------------------------------------------------------------

std::int32_t ThisActivity::RightBuoysInARow() const {
  const auto count = static_cast<std::int32_t>(_pathBuoys.size());
  // Counts from the start of the path across the rows and stops at the first mismatch, so right
  // buoys further on do not count: a gap left empty at index 4 gives 4.
  for (std::int32_t k = 0; k < count; ++k) {
    const auto& buoy = _pathBuoys[static_cast<std::size_t>(k)];
    if (!buoy || buoy->CurrentNumber() != GetNumberByPathIndex(k)) return k;
  }
  return count;
}

bool ThisActivity::IsCompleted() {
  const auto count = static_cast<std::int32_t>(_pathBuoys.size());
  // Kept for the ending, which hops this many buoys; on a failure it is also the index of the
  // first wrong one. An empty path is not a success.
  _jumpCount = RightBuoysInARow();
  return _jumpCount == count && count > 0;
}

void ThisActivity::UpdateResult(Action onComplete) {
  MathNumberActivity::UpdateResult(std::move(onComplete));
  if (_gull) _gull->SetBool("Fly", true);
  Quarn::Sound::SoundUtil::PlayOnce(_gullSound);
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator>, Action onComplete) {
  return UpdateResultCoroutine(std::move(onComplete), true);
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator>, Action onComplete) {
  return UpdateResultCoroutine(std::move(onComplete), false);
}

Eng::Routine ThisActivity::UpdateResultCoroutine(Action onComplete, bool success) {
  std::function<bool()> speaking = [] { return CurrentAudioInfoIsPlaying(); };
  co_await WaitWhile(speaking);
  const std::int32_t hops = std::min<std::int32_t>(_jumpCount, static_cast<std::int32_t>(_pathBuoys.size()));
  for (std::int32_t k = 0; k < hops; ++k) {
    const auto& buoy = _pathBuoys[static_cast<std::size_t>(k)];
    if (!buoy) continue;
    const Eng::Vector3 stand = buoy->StandPosition();
    if (Eng::Transform* mascot = Mascot())
      mascot->SetEulerAngles(Eng::Vector3(0.0f, stand.x < mascot->Position().x ? 180.0f : 0.0f, 0.0f));
    co_await JumpTobble(stand, 2.0f);
  }
  if (success) {
    if (_tobble) _tobble->SetBool("JumpAndWin", true);
    if (_finishPoint) co_await JumpTobble(_finishPoint->Position(), 2.0f);
    HappyHandler();
  } else if (static_cast<std::size_t>(hops) < _pathBuoys.size() && _pathBuoys[static_cast<std::size_t>(hops)]) {
    // hops is the index of the first wrong buoy and hops / n its row: 13 with rows of 10 is row 1,
    // whose sorting order and fall height are used.
    PathBuoy& wrong = *_pathBuoys[static_cast<std::size_t>(hops)];
    const std::int32_t n = RowLength();
    const std::size_t row = n > 0 ? static_cast<std::size_t>(hops / n) : 0;
    Eng::Vector3 fall = At(wrong);
    if (row < _buoysRows.size()) {
      if (_tobbleRenderer) _tobbleRenderer->SetSortingOrder(_buoysRows[row].TobbleFallSortingOrder);
      if (_buoysRows[row].FallHeightPoint) fall.y = _buoysRows[row].FallHeightPoint->Position().y;
    }
    // A gap that is still active holds no buoy. An inactive one carries a wrong number, so the
    // mascot first lands on it and then falls. FallTobble calls JumpWrongHandler itself, while the
    // branch for the empty gap has to call it after the jump.
    if (wrong.IsActive()) {
      // An empty gap: straight into the water.
      if (_tobble) _tobble->SetBool("JumpAndFall", true);
      co_await JumpTobble(fall, 6.0f);
      JumpWrongHandler();
    } else {
      co_await JumpTobble(wrong.StandPosition(), 2.0f);
      co_await FallTobble(fall);
    }
  }
  if (onComplete) onComplete();
}

// --- the mascot ------------------------------------------------------------------------------

void ThisActivity::JumpHandler() {
  Quarn::Sound::SoundUtil::PlayOnce(_jumpSound);
  // Beyond the counted hops, on the way to the finish or to the wrong buoy, no number is said.
  // Before that the counter names the buoy jumped to: a count of 2, on the third hop, gives 3 in a
  // row that starts at 1.
  if (_currentJumpCount == _jumpCount) return;
  const std::int32_t n = RowLength();
  if (n > 0) PlayNumberSound(GetNumberByPathIndex(_currentJumpCount % n), false);
  ++_currentJumpCount;
}

void ThisActivity::JumpWrongHandler() {
  Quarn::Sound::SoundUtil::PlayOnce(_jumpWrongSound);
  PlayTobbleSadSound();
}

void ThisActivity::HappyHandler() {
  PlayTobbleFunSound();
  if (_galago) _galago->SetTrigger("Fun");
  PlaySuccessPhrase();
}

Eng::Routine ThisActivity::JumpTobble(Eng::Vector3 position, float jumpPower) {
  TweenUtil::KillAndClear(_tobbleJumpTween);
  Eng::Transform* mascot = Mascot();
  if (!_tobble || !mascot) co_return;
  _tobble->SetTrigger("Jump");
  // The jump clip's event, where the clip starts.
  JumpHandler();
  // Also ends when the mascot is gone, so the routine does not hang; the pointer is fetched again
  // afterwards because the object may have been destroyed during the wait.
  std::function<bool()> moving = [this] { return !_tobble || InState("Jump_move"); };
  co_await WaitUntil(moving);
  mascot = Mascot();
  if (!_tobble || !mascot) co_return;
  // Read only once Jump_move is the current state: the flight then lasts as long as that state,
  // while an earlier reading would give the length of another one.
  const float length = _tobble->GetCurrentAnimatorStateInfo(0).Length();
  _tobbleJumpTween = Tweening::Jump(mascot, position, jumpPower, 1, length)->SetEase(Tweening::Ease::Linear);
  co_await _tobbleJumpTween->WaitForCompletion();
  std::function<bool()> ending = [this] {
    return _tobble && (InState("Jump_end") || InState("Jump_and_fall_end") || InState("Jump_end_win")) &&
           _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  co_await WaitWhile(ending);
}

Eng::Routine ThisActivity::FallTobble(Eng::Vector3 position) {
  TweenUtil::KillAndClear(_tobbleJumpTween);
  Eng::Transform* mascot = Mascot();
  if (!_tobble || !mascot) co_return;
  // Same order as in JumpTobble: trigger, wait for the moving state, read its length, move, wait
  // for the end state. Only the sound comes later here, after the first wait.
  _tobble->SetTrigger("Fall");
  std::function<bool()> moving = [this] { return !_tobble || InState("Fall_move"); };
  co_await WaitUntil(moving);
  mascot = Mascot();
  if (!_tobble || !mascot) co_return;
  // The fall clip's event.
  JumpWrongHandler();
  const float length = _tobble->GetCurrentAnimatorStateInfo(0).Length();
  _tobbleJumpTween = Tweening::Jump(mascot, position, 0.5f, 1, length)->SetEase(Tweening::Ease::Linear);
  co_await _tobbleJumpTween->WaitForCompletion();
  std::function<bool()> ending = [this] {
    return _tobble && InState("Fall_end") && _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  co_await WaitWhile(ending);
}

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_letsLookAtNumbersAudioName, nullptr, false, false, 0.0f, false);
  for (std::size_t k = 0; k < _pathBuoys.size(); ++k) {
    Eng::Handle<PathBuoy> buoy = _pathBuoys[k];
    // Empty gaps hold -1 and are passed over in silence, so only numbers that stand on the path
    // are pointed out. The glow stays on, which is why a second loop switches the outlines off at
    // the end.
    if (!buoy || buoy->CurrentNumber() < 0) continue;
    TweenUtil::PingAndGlowOutlineAndStay(buoy.Get(), 0.1f, 2.0f);
    co_await PlayNumberSoundRoutine(GetNumberByPathIndex(static_cast<std::int32_t>(k)), 0.0f);
  }
  co_await PlayLocalizedSoundRoutine(_whatBuoysShouldBeBetweenAudioName, nullptr, false, false, 0.0f, false);
  for (const auto& buoy : _pathBuoys)
    if (buoy && buoy->CurrentNumber() >= 0) SetOutline(buoy.Get(), false);
}

Eng::Routine ThisActivity::OnSecondFail() {
  for (const auto& buoy : _pathBuoys) SetOutline(buoy.Get(), false);
  if (_mathpath) co_await _mathpath->ShowRoutine();
  co_await PlayLocalizedSoundRoutine(_letsLookAtNumbersAudioName, nullptr, false, false, 0.0f, false);
  co_await PlayLocalizedSoundRoutine(_allNumbersGoInOrderAudioName, nullptr, false, false, 0.0f, false);
  const std::int32_t n = RowLength();
  const std::int32_t max = MaxRowNumber();
  for (std::size_t k = 0; k < _pathBuoys.size(); ++k) {
    const std::int32_t number = GetNumberByPathIndex(static_cast<std::int32_t>(k));
    Buoy* shown = _pathBuoys[k].Get();
    if (_pathBuoys[k] && _pathBuoys[k]->IsDropPoint() && _pathBuoys[k]->IsActive()) {
      // An empty gap: the loose buoy that carries its number.
      shown = nullptr;
      for (const auto& loose : _draggableBuoys)
        if (loose && loose->CurrentNumber() == number) {
          shown = loose.Get();
          break;
        }
    }
    if (shown) TweenUtil::PingAndGlowOutlineAndStay(shown, 0.1f, 2.0f);
    if (_mathpath) {
      // The number path is marked for one row at a time, so its marks are cleared whenever k
      // starts a new row: at 0, 10 and 20 with rows of 10.
      if (n > 0 && static_cast<std::int32_t>(k) % n == 0) _mathpath->Reset();
      // Counts from 1 upwards, or from the highest number down in reverse order, where a maximum
      // of 10 puts the 10 at index 0. A number that falls outside the number path is only spoken.
      const std::int32_t pathIndex = _reverseOrder ? max - number : number - 1;
      if (pathIndex >= 0 && pathIndex < _mathpath->NumbersCount()) {
        _mathpath->Ping(pathIndex);
        _mathpath->Select(pathIndex, true);
        _mathpath->Highlight(pathIndex, false);
      }
    }
    co_await PlayNumberSoundRoutine(number, 0.0f);
  }
  co_await Eng::Seconds(0.4f);
  if (_mathpath) _mathpath->Reset();
  for (const auto& loose : _draggableBuoys) SetOutline(loose.Get(), false);
  PlayLocalizedSound(_nowPlaceBuoysWithCorrectNumbersAudioName, nullptr, false, false, false);
  co_await WaitingForPlayerCorrectActionRoutine();
  co_await TryWithoutMeAndRewind(DuringRewindRoutineLocal(), std::nullopt);
}

Eng::Routine ThisActivity::DuringRewindRoutineLocal() {
  if (_mathpath) co_await _mathpath->HideRoutine();
  for (const auto& buoy : _pathBuoys) {
    if (!buoy || buoy->CurrentNumber() < 1) continue;
    SetOutline(buoy.Get(), false);
    co_await Eng::Seconds(0.2f);
  }
  Level::View::ClassroomActivityBase::ResetState();
  co_await Eng::Seconds(3.0f);
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  // On the first try the tutorial waits for the task phrase to start or for the child to move a
  // buoy; with no phrase it goes straight on. After a failure a wait of 5 s takes its place.
  if (FailureCounter() == 0) {
    const auto phrase = TaskExplanationPhrase();
    std::function<bool()> explaining = [phrase, this] { return _isBuoyMoved || IsPhrasePlaying(phrase); };
    if (phrase && !phrase->empty()) co_await WaitUntil(explaining);
  } else {
    std::function<bool()> moved = [this] { return _isBuoyMoved; };
    co_await Wait(5.0f, moved);
  }
  std::function<bool()> moved = [this] { return _isBuoyMoved; };
  std::function<Eng::Routine()> blink = [this] { return BuoysBlinkCoroutine(); };
  co_await WaitActivity(10.0f, moved, blink, [this] { StopBuoysBlink(); }, 0.0f);
  std::function<bool()> movedOnce = [this] { return Quarn::Util::Check(_isBuoyMoved); };
  co_await TutorialNextHandCoroutine(movedOnce);
}

Eng::Routine ThisActivity::BuoysBlinkCoroutine() {
  const std::size_t loose = _draggableBuoys.size();
  if (_blinkTweens.size() < 2 * loose) _blinkTweens.assign(2 * loose, nullptr);
  // Glow 2 s down to 0.4, then fade out over 0.3 s and reset.
  auto glow = [this](Buoy* buoy, std::size_t slot) {
    if (!buoy || !buoy->Outline()) return;
    Eng::SpriteRenderer* outline = buoy->Outline().Get();
    TweenUtil::TryKill(_blinkTweens[slot]);
    // The slot is handed from the glow to the fade, so StopBuoysBlink can kill whichever of the
    // two is running.
    _blinkTweens[slot] = TweenUtil::GlowOutlineAndStay(outline, 2.0f, [this, slot, outline] {
      if (slot >= _blinkTweens.size()) return;
      _blinkTweens[slot] = Tweening::Fade(outline, 0.0f, 0.3f);
      _blinkTweens[slot]->OnComplete([outline] {
        Eng::Color c = outline->Color();
        c.a = 1.0f;
        outline->SetColor(c);
        outline->Owner()->SetActive(false);
      });
    }, 0.4f);
  };
  for (std::size_t i = 0; i < loose; ++i) glow(_draggableBuoys[i].Get(), i);
  // 3 s let the loose buoys finish their 2.3 s of glow and fade before the gaps begin; the 2.3 s
  // at the end cover the same for the gaps.
  co_await Eng::Seconds(3.0f);
  for (std::size_t p = 0; p < _missingPathIndexes.size() && p < loose; ++p)
    glow(GetDropPointBuoy(static_cast<std::int32_t>(p)), loose + p);
  co_await Eng::Seconds(2.3f);
}

void ThisActivity::StopBuoysBlink() {
  // The tweens go first, as one still alive would change the alpha again after the reset. A killed
  // fade may stop part way, so the alpha and the hidden outline are restored by hand.
  for (auto& tween : _blinkTweens) TweenUtil::KillAndClear(tween);
  auto reset = [](Buoy* buoy) {
    if (!buoy || !buoy->Outline()) return;
    Eng::Color c = buoy->Outline()->Color();
    c.a = 1.0f;
    buoy->Outline()->SetColor(c);
    buoy->Outline()->Owner()->SetActive(false);
  };
  for (const auto& buoy : _draggableBuoys) reset(buoy.Get());
  for (std::size_t p = 0; p < _missingPathIndexes.size(); ++p) reset(GetDropPointBuoy(static_cast<std::int32_t>(p)));
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberActivity::StopTutorialCoroutine();
  if (stopped) {
    StopWaitActivity();
    StopBuoysBlink();
  }
  return stopped;
}

// --- digest ----------------------------------------------------------------------------------

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t k = 0; k < _pathBuoys.size(); ++k) {
    const auto& buoy = _pathBuoys[k];
    if (!buoy) continue;
    const std::string name = "path[" + std::to_string(k) + "]";
    digest.Add(name, buoy->CurrentNumber());
    digest.Add(name + ".gap", buoy->IsDropPoint());
    digest.Add(name + ".open", buoy->IsActive());
  }
  for (std::size_t i = 0; i < _draggableBuoys.size(); ++i) {
    const auto& buoy = _draggableBuoys[i];
    if (!buoy) continue;
    const std::string name = "loose[" + std::to_string(i) + "]";
    digest.Add(name, buoy->CurrentNumber());
    digest.Add(name + ".held", !buoy->IsActive());
    const auto placed = _buoyPlacements.find(static_cast<std::int32_t>(i));
    // -1 means lying in no gap; otherwise the value is the index of the path buoy, not that of the
    // drop point.
    digest.Add(name + ".on", placed == _buoyPlacements.end() ? -1 : placed->second);
  }
  digest.Add("gull", _gullBuoy);
  // What the judgement reads now: the hops kept by the last judgement
  // depend on when each device last judged.
  digest.Add("jumps", RightBuoysInARow());
}

}  // namespace Halcyra::App::Classroom::Activities

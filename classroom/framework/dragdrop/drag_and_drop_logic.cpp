/*
 * Handles the release of draggable pieces: it picks a drop point or collider, glides the piece
 * there or back to its start, and tells the result through a callback and an event. Initialization
 * must come first, since it sizes the per-piece lists that share one index. OnEndDrag chooses the
 * target and starts EndDragRoutine, which glides, waits for the end of the frame and calls Arrive.
 * A pick-up, a joined running move or CompleteRunning can finish that work early; each path stops
 * the routine before calling Arrive, so one release is told once.
 */
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"

#include <algorithm>

#include "classroom/framework/level/view/running_moves.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::Vector2;
using Eng::Vector3;
using Quarn::Engine::TweenUtil;

namespace {
// Drops z, so distances and hits are judged in the plane whatever depth a piece is drawn at.
Vector2 XY(const Eng::Component& c) {
  const Vector3 p = c.Owner()->TransformPtr()->Position();
  return {p.x, p.y};
}
}  // namespace

void DragAndDropLogic::Initialization(std::vector<Eng::Handle<Draggable>> draggableObjects,
                                      std::vector<Vector2> dropPoints, IndexAction beginDrag,
                                      Predicate2Int skipDropPoint, DropAction dropPointFound, IndexAction endDrag,
                                      bool zeroLocalDraggableObjectPosition) {
  _dropPoints = std::move(dropPoints);
  _move = true;
  InitializationInternal(std::move(draggableObjects), std::move(beginDrag), std::move(skipDropPoint),
                         std::move(dropPointFound), std::move(endDrag), zeroLocalDraggableObjectPosition);
}

void DragAndDropLogic::Initialization(std::vector<Eng::Handle<Draggable>> draggableObjects,
                                      std::vector<Eng::Handle<Eng::Collider2D>> dropColliders, bool move,
                                      IndexAction beginDrag, Predicate2Int skipDropPoint,
                                      DropAction dropPointFound, IndexAction endDrag,
                                      bool zeroLocalDraggableObjectPosition) {
  _dropColliders = std::move(dropColliders);
  _move = move;
  InitializationInternal(std::move(draggableObjects), std::move(beginDrag), std::move(skipDropPoint),
                         std::move(dropPointFound), std::move(endDrag), zeroLocalDraggableObjectPosition);
}

// A piece's index is its place in the given list, and the callbacks receive that index. Null
// entries keep their slot, so the numbering still matches the caller's list.
void DragAndDropLogic::InitializationInternal(std::vector<Eng::Handle<Draggable>> draggableObjects,
                                              IndexAction beginDrag, Predicate2Int skipDropPoint,
                                              DropAction dropPointFound, IndexAction endDrag,
                                              bool zeroLocalDraggableObjectPosition) {
  _beginDrag = std::move(beginDrag);
  _skipDropPoint = std::move(skipDropPoint);
  _dropPointFound = std::move(dropPointFound);
  _endDrag = std::move(endDrag);
  _zeroLocalDraggableObjectPosition = zeroLocalDraggableObjectPosition;
  _draggableObjects = std::move(draggableObjects);
  const std::size_t n = _draggableObjects.size();
  _choiceTweens.assign(n, nullptr);
  _coroutines.assign(n, Eng::RoutineHandle());
  _pendingEnds.assign(n, std::nullopt);
  // -1 stands for no target, a return to the start. The serial counter itself is not restarted
  // here, so a move joined before a second initialization does not match the serial of a later
  // drag.
  _runningTargets.assign(n, -1);
  _runningSerials.assign(n, 0);
  _pendingOrder.clear();
  _draggableObjectsPositions.assign(n, Vector2());
  _colliders.assign(n, nullptr);
  auto self = Eng::Handle<DragAndDropLogic>(this);
  for (std::size_t i = 0; i < n; ++i) {
    auto& draggable = _draggableObjects[i];
    if (!draggable) continue;
    // Callbacks are cleared before subscribing; otherwise a second initialization with the same
    // piece would handle each drag twice.
    draggable->ClearCallbacks();
    _colliders[i] = draggable->GetComponentInChildren<Eng::Collider2D>(true);
    _draggableObjectsPositions[i] = XY(*draggable);
    const int index = static_cast<int>(i);
    // The handler holds a handle rather than a bare this, so an event raised after this component
    // is gone does nothing.
    draggable->BeginDrag.Subscribe([self, index](Draggable*) {
      if (self) self->OnBeginDrag(index);
    });
    draggable->EndDrag.Subscribe([self, index](Draggable*) {
      if (self) self->OnEndDrag(index);
    });
  }
}

// True through both the glide and the wait for the end of the frame. The range test comes first,
// so a negative or too large index gives false without touching the list.
bool DragAndDropLogic::IsRunning(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < _coroutines.size() &&
         _coroutines[static_cast<std::size_t>(index)].IsRunning();
}

// Puts the pieces back at once and cancels unfinished ends without telling them: Arrive is not
// called. Without dropPoints the current points stay in force.
void DragAndDropLogic::ResetState(std::optional<std::vector<Vector2>> dropPoints) {
  for (std::size_t i = 0; i < _draggableObjects.size(); ++i) {
    TweenUtil::TryKill(_choiceTweens[i]);
    if (_coroutines[i].IsRunning()) StopRoutine(_coroutines[i]);
    _pendingEnds[i].reset();
    auto& draggable = _draggableObjects[i];
    if (!draggable) continue;
    auto* t = draggable->Owner()->TransformPtr();
    t->SetPosition(Vector3(_draggableObjectsPositions[i].x, _draggableObjectsPositions[i].y, 0.0f));
    // Replaces the world position just set: with this flag a piece's home is its parent's origin,
    // wherever the parent is now.
    if (_zeroLocalDraggableObjectPosition) t->SetLocalPosition(Vector3());
    // The collider the end-of-drag routine switches off.
    if (_colliders[i]) _colliders[i]->SetEnabled(true);
  }
  _pendingOrder.clear();
  if (dropPoints) _dropPoints = std::move(dropPoints);
}

// Changes the stored start, not the piece itself; it takes effect at the next return or reset. An
// index out of range is ignored, and z is dropped.
void DragAndDropLogic::SetDraggableObjectPosition(int index, Vector3 position) {
  if (index < 0 || static_cast<std::size_t>(index) >= _draggableObjectsPositions.size()) return;
  _draggableObjectsPositions[static_cast<std::size_t>(index)] = Vector2(position.x, position.y);
}

// This and the two methods below run the owner's callback alone: no event is raised and no running
// drag is touched.
void DragAndDropLogic::CallBeginDragCalled(int index) {
  if (_beginDrag) _beginDrag(index);
}
void DragAndDropLogic::CallDropPointCalled(int index, int j) {
  if (_dropPointFound) _dropPointFound(index, j);
}
void DragAndDropLogic::CallEndDragCalled(int index) {
  if (_endDrag) _endDrag(index);
}

void DragAndDropLogic::OnBeginDrag(int index) {
  // A negative index becomes a huge unsigned value, so the one comparison below rejects it too.
  const auto i = static_cast<std::size_t>(index);
  if (i >= _draggableObjects.size()) return;
  // An end and a begin of drag replayed in one frame (a watching device
  // reads both in one tick): the ends that wait for the end of the frame
  // are done first, in the order they were made (another piece's end
  // before this one's stays before it), so no drop is lost, none comes out
  // of order and no collider is left off.
  CompletePendingEnds();
  // A pick-up during the object's own glide lands the glide first: its drop
  // or return is told before the new drag, on the playing device as on a
  // watching one that reads the release and the pick-up in one frame.
  if (_coroutines[i].IsRunning()) LandGlide(index);
  // A routine that ran to its end leaves its tween in the slot; it is killed so that it can't move
  // the piece during the new drag.
  TweenUtil::TryKill(_choiceTweens[i]);
  if (_beginDrag) _beginDrag(index);
  BeginDragCalled.Raise(this, index);
}

// Takes the first target in list order that fits, not the nearest: with points 0 and 1 both in
// reach, 0 wins. Points are used if they are set, colliders otherwise.
void DragAndDropLogic::OnEndDrag(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= _draggableObjects.size()) return;
  auto& draggable = _draggableObjects[i];
  if (!draggable) return;
  if (_dropPoints) {
    const auto& points = *_dropPoints;
    // Points are measured from the centre of the piece's collider object when it has one, which
    // may be a child away from the piece's own origin; colliders below are tested at the piece
    // itself.
    const Vector2 from = _colliders[i] ? XY(*_colliders[i]) : XY(*draggable);
    for (std::size_t j = 0; j < points.size(); ++j) {
      // A skipped target doesn't end the search, so a later one in reach can still take the piece.
      if (Skips(index, static_cast<int>(j))) continue;
      const Vector2 d = points[j] - from;
      // Squared lengths spare a square root; a piece exactly at the limit still counts as a hit.
      if (d.x * d.x + d.y * d.y <= kPointDistance * kPointDistance) {
        // The target and serial must be recorded before JoinMove, which copies the serial;
        // LandGlide reads the target if the glide is cut short.
        _runningTargets[i] = static_cast<int>(j);
        _runningSerials[i] = ++_runningSerial;
        _coroutines[i] = StartRoutine(EndDragRoutine(index, points[j].x, points[j].y, static_cast<int>(j), false, _move));
        JoinMove(index);
        return;
      }
    }
  } else if (_dropColliders) {
    const auto& colliders = *_dropColliders;
    const Vector2 at = XY(*draggable);
    for (std::size_t j = 0; j < colliders.size(); ++j) {
      if (Skips(index, static_cast<int>(j))) continue;
      auto& target = colliders[j];
      if (!target) continue;
      Eng::SceneObject* holder = target->Owner();
      // The holder is switched on just for the test and put back before the hit is acted on, so a
      // hidden target can still take a piece and stays hidden.
      const bool wasInactive = !holder->ActiveSelf();
      if (wasInactive) holder->SetActive(true);
      const bool hit = target->OverlapPoint(at);
      if (wasInactive) holder->SetActive(false);
      if (hit) {
        const Vector2 to = _move ? XY(*target) : at;
        _runningTargets[i] = static_cast<int>(j);
        _runningSerials[i] = ++_runningSerial;
        _coroutines[i] = StartRoutine(EndDragRoutine(index, to.x, to.y, static_cast<int>(j), false, _move));
        JoinMove(index);
        return;
      }
    }
  }
  // No target: back to the start, gliding even without _move.
  const Vector2 start = _draggableObjectsPositions[i];
  _runningTargets[i] = -1;
  _runningSerials[i] = ++_runningSerial;
  _coroutines[i] = StartRoutine(EndDragRoutine(index, start.x, start.y, -1, _zeroLocalDraggableObjectPosition, true));
  JoinMove(index);
}

// Registers this release with the running moves, if there are any, giving them a test of whether
// it is still under way and a way to finish it now. Without them the drag works alone.
void DragAndDropLogic::JoinMove(int index) {
  auto* moves = Level::View::RunningMoves::Of(*this);
  if (!moves) return;
  // This end of drag, until it has arrived (its glide, then the end of the
  // frame); a later one of the same piece is a move of its own.
  const std::uint64_t serial = _runningSerials[static_cast<std::size_t>(index)];
  Eng::Handle<DragAndDropLogic> self(this);
  // The serial tells this release from a later one of the same piece: if it was joined as 5 and
  // the piece is released again as 6, the first test turns false although a routine is running.
  auto mine = [self, index, serial] {
    const auto i = static_cast<std::size_t>(index);
    return self && i < self->_runningSerials.size() && self->_runningSerials[i] == serial &&
           (self->_pendingEnds[i] || self->_coroutines[i].IsRunning());
  };
  moves->Join(mine, [self, index, mine] {
    if (!mine()) return;
    // While an end is pending its routine still counts as running, so this must be asked first;
    // LandGlide would leave the pending entry behind.
    if (self->_pendingEnds[static_cast<std::size_t>(index)]) self->CompletePendingEnd(index);
    else self->LandGlide(index);
  });
}

// Finishes a release whose glide is over but which still waits for the end of the frame. It does
// the rest of EndDragRoutine's work, and does nothing if no end is pending.
void DragAndDropLogic::CompletePendingEnd(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= _pendingEnds.size() || !_pendingEnds[i]) return;
  const int target = *_pendingEnds[i];
  // Cleared before Arrive, so a callback that leads back here finds nothing to tell a second time.
  _pendingEnds[i].reset();
  std::erase(_pendingOrder, index);
  if (_coroutines[i].IsRunning()) StopRoutine(_coroutines[i]);
  if (_colliders[i]) _colliders[i]->SetEnabled(true);
  if (auto& draggable = _draggableObjects[i]) {
    draggable->RestoreLayers();
    draggable->RestoreSortingLayers();
  }
  Arrive(index, target);
}

void DragAndDropLogic::CompletePendingEnds() {
  // Works on a copy, because each completion erases its index from _pendingOrder. An index that a
  // callback has already finished is passed over by the check in CompletePendingEnd.
  const auto order = _pendingOrder;
  for (const int index : order) CompletePendingEnd(index);
}

void DragAndDropLogic::CompleteRunning() {
  // The ends waiting for the end of the frame first (their glides are
  // over), then the glides, in the order they began.
  CompletePendingEnds();
  std::vector<int> gliding;
  for (std::size_t i = 0; i < _coroutines.size(); ++i)
    if (_coroutines[i].IsRunning()) gliding.push_back(static_cast<int>(i));
  // Serials grow with each release, so if piece 0 has 7 and piece 2 has 5, piece 2 lands first.
  std::sort(gliding.begin(), gliding.end(), [this](int a, int b) {
    return _runningSerials[static_cast<std::size_t>(a)] < _runningSerials[static_cast<std::size_t>(b)];
  });
  for (const int index : gliding) LandGlide(index);
}

// Ends a glide now, as if its time had passed. Callers make sure that the routine is running and
// that the index is in range; neither is checked here.
void DragAndDropLogic::LandGlide(int index) {
  const auto i = static_cast<std::size_t>(index);
  // Stopped first, or the routine would resume later and call Arrive again.
  StopRoutine(_coroutines[i]);
  // The glide jumps to its end.
  if (_choiceTweens[i] && _choiceTweens[i]->IsActive()) _choiceTweens[i]->Complete();
  _choiceTweens[i] = nullptr;
  if (_colliders[i]) _colliders[i]->SetEnabled(true);
  if (auto& draggable = _draggableObjects[i]) {
    draggable->RestoreLayers();
    draggable->RestoreSortingLayers();
  }
  Arrive(index, _runningTargets[i]);
}

// Tells one outcome, the callback before the event. For piece 0, target 2 gives _dropPointFound(0,
// 2) and -1 gives _endDrag(0); a drop does not raise EndDragCalled.
void DragAndDropLogic::Arrive(int index, int target) {
  if (target >= 0) {
    if (_dropPointFound) _dropPointFound(index, target);
    DropPointCalled.Raise(this, index, target);
  } else {
    if (_endDrag) _endDrag(index);
    EndDragCalled.Raise(this, index);
  }
}

// With localZero the glide goes to the parent's origin and x and y are not used. Without move the
// piece stays where it was released, and just the wait for the end of the frame remains.
Eng::Routine DragAndDropLogic::EndDragRoutine(int index, float x, float y, int target, bool localZero, bool move) {
  const auto i = static_cast<std::size_t>(index);
  auto draggable = _draggableObjects[i];
  auto collider = _colliders[i];
  if (!draggable) co_return;
  // A replayed or programmatic end: glide above the scene.
  if (!draggable->Dragging()) draggable->BringToDragLayer();
  // Off until the piece has arrived; each path that finishes or resets the release has to switch
  // it on again.
  if (collider) collider->SetEnabled(false);
  if (move) {
    auto* t = draggable->Owner()->TransformPtr();
    TweenUtil::TryKill(_choiceTweens[i]);
    Tweening::TweenPtr tween = localZero ? Tweening::TweenPtr(Tweening::LocalMove(t, Vector3(), kGlideDuration))
                                         : Tweening::TweenPtr(Tweening::Move(t, Vector3(x, y, 0.0f), kGlideDuration));
    tween->SetEase(Tweening::Ease::InOutCubic);
    // Kept in the slot so that LandGlide can complete it and ResetState can kill it.
    _choiceTweens[i] = tween;
    // Waits a fixed time, not for the tween's own end.
    co_await Eng::Seconds(kGlideWait);
  }
  // From here until the frame ends, CompletePendingEnd can finish this release in the routine's
  // place. The order list records who got here first, so early completion keeps that order.
  _pendingEnds[i] = target;
  _pendingOrder.push_back(index);
  co_await Eng::EndOfFrame{};
  _pendingEnds[i].reset();
  std::erase(_pendingOrder, index);
  if (collider) collider->SetEnabled(true);
  // Asked again because the piece may have been destroyed during the waits; the result is told
  // either way.
  if (draggable) {
    draggable->RestoreLayers();
    draggable->RestoreSortingLayers();
  }
  Arrive(index, target);
}

}  // namespace Halcyra::App::Classroom::Activities

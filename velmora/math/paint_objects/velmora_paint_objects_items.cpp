/*
 * Paints pictures with draggable painters, on the device that is played and on those that replay
 * its input. Local pointer events pass a filter and enter the OnHandle methods, which replayed
 * input calls directly; each raises its event first, then acts. Moves end in CheckMove, where
 * listeners of Moved fill in the picture under the finger and time or a drop decides what happens.
 * One MovedArgs record carries a drag from press to release. Paint is announced through Flowed,
 * and extra begin-drag and end-drag events serve as marks for hover paint, pour and release.
 */
#include "velmora/math/paint_objects/velmora_paint_objects_items.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/services/service_container.h"
#include "engine/util/extensions.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

namespace {

namespace Ext = Halcyra::Lib::Extensions::Extensions;

std::int32_t Hash(const char* name) { return Eng::Animator::StringToHash(name); }

// A tween callback that does nothing once its owner is gone.
Tweening::TweenCallback Guarded(const std::shared_ptr<bool>& alive, std::function<void()> f) {
  // Holds the flag weakly, so a waiting tween does not keep it alive. Callers capture a bare this
  // in f, so the flag must be tested before f runs: it turns false on disposal, even if the
  // owner's memory still exists.
  std::weak_ptr<bool> weak = alive;
  return [weak, f = std::move(f)] {
    auto locked = weak.lock();
    if (locked && *locked) f();
  };
}

Eng::Vector3 ScreenPoint(const Eng::PointerEventDataPtr& e) {
  // A missing event gives the default point instead of failing. The depth is always 0, since the
  // later steps work in the plane.
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}

}  // namespace

// ------------------------------------------------------------ picture

std::int32_t VelmoraPaintObjectsItemController::Color() {
  // Hashed on the first call and kept; the text must match the parameter's name in the animator.
  static const std::int32_t id = Hash("Color");
  return id;
}
std::int32_t VelmoraPaintObjectsItemController::Finish() {
  static const std::int32_t id = Hash("Finish");
  return id;
}
std::int32_t VelmoraPaintObjectsItemController::Right() {
  static const std::int32_t id = Hash("Right");
  return id;
}
std::int32_t VelmoraPaintObjectsItemController::Wrong() {
  static const std::int32_t id = Hash("Wrong");
  return id;
}

// Makes a picture of its own under the given position and registers the instance for disposal.
// Here a target is also mandatory; only the other constructor can tell the two apart.
VelmoraPaintObjectsItemController::VelmoraPaintObjectsItemController(const Eng::Handle<Eng::SceneObject>& prefab,
                                                                     Eng::Transform* position, bool isTarget)
    : _isTarget(isTarget), _isMandatory(isTarget) {
  if (!prefab) throw System::ArgumentNullException("prefab");
  auto instance = Eng::Instantiate(*prefab, position);
  instance->GetTransform()->SetLocalPosition(Eng::Vector3());
  AddDisposable(instance);
  // The lambda shares ownership of the flag, so it can still be written during disposal. From then
  // on a reaction scheduled by Paint does nothing.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  _hierarchy = instance->GetComponent<VelmoraPaintObjectsItemHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("A picture template has no VelmoraPaintObjectsItemHierarchy.");
  StopParticles();
}

// Wraps a picture that already stands in the template, so its scene object is not registered for
// disposal here. Target and mandatory come separately: such a picture can be a target that the
// finish does not wait for.
VelmoraPaintObjectsItemController::VelmoraPaintObjectsItemController(
    Eng::Handle<VelmoraPaintObjectsSecondaryItemHierarchy> hierarchy, bool isTarget, bool isMandatory)
    : _hierarchy(std::move(hierarchy)), _isTarget(isTarget), _isMandatory(isMandatory) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  StopParticles();
}

void VelmoraPaintObjectsItemController::StopParticles() {
  if (_hierarchy->PS) _hierarchy->PS->Stop();
}

// Prefers the collider's centre because that is the area IsOver tests; the object's own origin may
// lie elsewhere. A painter's hop aims at this point.
Eng::Vector3 VelmoraPaintObjectsItemController::Position() const {
  return _hierarchy->Collider ? _hierarchy->Collider->Bounds().Center() : _hierarchy->GetTransform()->Position();
}

const std::string& VelmoraPaintObjectsItemController::Name() const { return _hierarchy->GetSceneObject()->Name(); }

// A picture without a collider is never under the finger. The depth of the point is ignored.
bool VelmoraPaintObjectsItemController::IsOver(Eng::Vector3 point) const {
  return _hierarchy->Collider && _hierarchy->Collider->OverlapPoint(Eng::Vector2(point.x, point.y));
}

// Sets the painted state and colour at once and leaves the animator's reaction for
// ReactionDuration later. The picture counts as busy in between.
void VelmoraPaintObjectsItemController::Paint(VelmoraObjectPainterController& painter) {
  // A reaction still waiting from an earlier paint must go first. Otherwise it would clear the
  // busy flag too early and, on a picture that is no target, reset the new colour to 0.
  _repaint.DisposeValue();
  _isBusy = true;
  _isPainted = true;
  ++_paintCount;
  const auto& animator = _hierarchy->Animator;
  if (animator) animator->SetInteger(Color(), painter.ColorIndex());
  // Raised after the flags and the count are set, so a listener that asks what is left to paint
  // already finds this picture painted and busy.
  Painted.Raise(*this, painter);
  if (!_isTarget && _hierarchy->PS) {
    _hierarchy->PS->SetStartColor(painter.Color());
    _hierarchy->PS->Play();
  }
  auto sequence = Tweening::NewSequence();
  sequence->AppendInterval(ReactionDuration);
  // A target keeps its colour. Another picture loses it again, but this callback leaves _isPainted
  // true in both cases, so the flag means that paint has landed, not that colour is showing.
  sequence->AppendCallback(Guarded(_alive, [this] {
    _isBusy = false;
    const auto& reacting = _hierarchy->Animator;
    if (_isTarget) {
      if (reacting) reacting->SetTrigger(Right());
      return;
    }
    if (reacting) {
      reacting->SetTrigger(Wrong());
      reacting->SetInteger(Color(), 0);
    }
  }));
  sequence->SetUpdate(true);
  _repaint.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraPaintObjectsItemController::PlayFinishAnimation() {
  if (_hierarchy->Animator) Ext::TrySetTrigger(*_hierarchy->Animator, Finish());
}

// ------------------------------------------------------------ painter

VelmoraObjectPainterController::VelmoraObjectPainterController(Eng::Handle<VelmoraObjectPainterHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  // The resting place and size are read once, here. Every return, the growth while held and the
  // fly-away are measured from them, so the painter must stand at rest when its controller is
  // made.
  _startPosition = _transform->Position();
  _startScale = _transform->LocalScale();
  using Quarn::Service::ServiceContainer;
  _velmoraContext = ServiceContainer::GetService<VelmoraContextProvider>(VelmoraConstants::VelmoraLayer);
  _engineEvent = ServiceContainer::GetService<Halcyra::Gamelib::Core::EngineEventProxy>(VelmoraConstants::VelmoraLayer);
  // The flag falls first, so a callback that arrives during the rest of the clean-up finds its
  // owner gone. The surface is a scene component that may live longer, hence its handlers are
  // cleared too.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    StopTracking();
    if (const auto& surface = _hierarchy->DraggableBehaviour) {
      surface->PointerDown.Clear();
      surface->BeginDrag.Clear();
      surface->Drag.Clear();
      surface->EndDrag.Clear();
      surface->PointerUp.Clear();
    }
  });
  // Without a surface the painter takes no local input, but the OnHandle methods still work for
  // replayed drags.
  if (const auto& surface = _hierarchy->DraggableBehaviour) {
    std::weak_ptr<bool> weak = _alive;
    auto bind = [this, weak](void (VelmoraObjectPainterController::*handler)(const Eng::PointerEventDataPtr&)) {
      return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
        auto alive = weak.lock();
        if (alive && *alive) (this->*handler)(e);
      };
    };
    surface->PointerDown.Assign(bind(&VelmoraObjectPainterController::HandlePointerDown));
    surface->BeginDrag.Assign(bind(&VelmoraObjectPainterController::HandleBeginDrag));
    surface->Drag.Assign(bind(&VelmoraObjectPainterController::HandleDrag));
    surface->EndDrag.Assign(bind(&VelmoraObjectPainterController::HandleEndDrag));
    surface->PointerUp.Assign(bind(&VelmoraObjectPainterController::HandlePointerUp));
  }
  if (_hierarchy->Ps) _hierarchy->Ps->SetStartColor(_hierarchy->Color);
  StopRain();
}

// Judged by the particles alone, not by the sound; a painter without particles never counts as
// raining.
bool VelmoraObjectPainterController::IsRaining() const { return _hierarchy->Ps && _hierarchy->Ps->IsPlaying(); }

int VelmoraObjectPainterController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : 0;
}

void VelmoraObjectPainterController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

Eng::Vector3 VelmoraObjectPainterController::WorldPoint(Eng::Vector3 screen) const {
  // Without a context or a camera the screen point is used unchanged as the world point.
  const auto& camera = _velmoraContext ? _velmoraContext->Camera() : Eng::Handle<Eng::Camera>();
  return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

// --- the pointer surface (local input) ---

void VelmoraObjectPainterController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The painter follows the finger from the first pixel.
  if (e) e->SetUseDragThreshold(false);
  // A press this device refuses is refused for the whole drag and never
  // mirrored: the watching devices only see drags that were taken.
  _refusedDrag = _locked;
  if (_refusedDrag) {
    _movedArgs = nullptr;
    return;
  }
  OnHandlePointerDown(ScreenPoint(e));
}
void VelmoraObjectPainterController::HandleBeginDrag(const Eng::PointerEventDataPtr& e) {
  if (!IsDragDisabled() && !_refusedDrag) OnHandleBeginDrag(ScreenPoint(e));
}
void VelmoraObjectPainterController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (!IsDragDisabled() && !_refusedDrag) OnHandleDrag(ScreenPoint(e));
}
void VelmoraObjectPainterController::HandleEndDrag(const Eng::PointerEventDataPtr& e) {
  if (!IsDragDisabled() && !_refusedDrag) OnHandleEndDrag(ScreenPoint(e));
}
void VelmoraObjectPainterController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The release of a refused press is swallowed like the press itself, so no pointer-up is
  // mirrored without its pointer-down.
  if (_refusedDrag) {
    _refusedDrag = false;
    return;
  }
  OnHandlePointerUp(ScreenPoint(e), e && e->Dragging());
}

// --- the replay operations (local and replayed input alike) ---

void VelmoraObjectPainterController::OnHandlePointerDown(Eng::Vector3 position) {
  // As in the other OnHandle methods, the event goes out before anything else. Marks raised
  // further down, such as the hover mark in CheckMove, therefore follow the input that caused
  // them.
  _pointerDownEvent.Raise(position);
  // A press the playing device took can reach a watching device whose own
  // clock still moves the painter home: it is put there at once.
  if (IsDragDisabled()) CatchUp();
  // CatchUp finishes movement but does not unlock; only Release does. A press that finds the
  // painter still locked leaves no record, and without one the later moves of that drag do
  // nothing.
  if (_locked) {
    _movedArgs = nullptr;
    return;
  }
  // A new record for each press, not a reset one, because a drop sequence may still hold the
  // previous record.
  _movedArgs = std::make_shared<MovedArgs>();
  _movedArgs->Painter = this;
  _begun = false;
  _lastPointerPosition = Eng::Vector3(position.x, position.y, 0.0f);
  _transform->SetLocalScale(_startScale * DragScaleFactor);
  Pressed.Raise();
  if (const auto& tap = _hierarchy->TapAudioSource)
    if (tap->Clip()) tap->PlayOneShot(tap->Clip());
}

void VelmoraObjectPainterController::OnHandleBeginDrag(Eng::Vector3 position) {
  // One event has three meanings: the first begin starts the drag, a second one while held marks a
  // hover paint, and one after the drop marks the pour. The last two act only where dragging is
  // disabled.
  _beginDragEvent.Raise(position);
  if (!_movedArgs) return;
  if (_movedArgs->Dropped) {
    // After the drop: the playing device's pour reached the picture.
    if (IsDragDisabled()) PourPaint(_movedArgs);
    return;
  }
  if (_begun) {
    // A second begin-drag in one drag: the playing device's hover painted
    // the picture under the finger here.
    if (IsDragDisabled()) MarkedHoverPaint(position);
    return;
  }
  _begun = true;
  MoveTo(position, false);
  // Listeners of Moved run inside MoveTo and may send the painter away, which clears the record.
  // Tracking must not start for it then.
  if (!_movedArgs) return;
  // Repeats the check at every update, so the hover time also runs out under a finger that holds
  // still.
  StartTracking();
  SetSortingOrder(HeldOrder);
}

void VelmoraObjectPainterController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  if (_movedArgs) MoveTo(position, false);
}

void VelmoraObjectPainterController::OnHandleEndDrag(Eng::Vector3 position) {
  _endDragEvent.Raise(position);
  if (!_movedArgs) return;
  if (_movedArgs->Dropped) {
    // After the drop: the playing device's painter is home and free.
    if (IsDragDisabled()) Release();
    return;
  }
  MoveTo(position, true);
  // Without this the next update would run a hover check on a drag that has already been dropped.
  StopTracking();
  // A drop that paints or returns has its own order to come; a painter
  // that flew away during the drop keeps its own.
  if (!_flownAway) SetSortingOrder(DroppedOrder);
}

void VelmoraObjectPainterController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  // A press that never became a drag gets its size back here; after a drag the return movement
  // restores it.
  if (!isDragging && !_flownAway) _transform->SetLocalScale(_startScale);
}

void VelmoraObjectPainterController::MoveTo(Eng::Vector3 pointerPosition, bool isDragEnd) {
  const Eng::Vector3 a = WorldPoint(_lastPointerPosition);
  const Eng::Vector3 b = WorldPoint(Eng::Vector3(pointerPosition.x, pointerPosition.y, 0.0f));
  // Moves by the difference of two finger points, so the painter keeps its offset from the finger
  // and does not jump to it. Without a camera, a step from (100, 200) to (110, 200) shifts it by
  // (10, 0).
  _transform->SetPosition(_transform->Position() + (b - a));
  _lastPointerPosition = Eng::Vector3(pointerPosition.x, pointerPosition.y, 0.0f);
  _lastWordPosition = b;
  CheckMove(isDragEnd);
}

void VelmoraObjectPainterController::CheckMove(bool isDragEnd) {
  // A local owner keeps the record alive, since listeners called below may clear _movedArgs.
  const MovedArgsPtr record = _movedArgs;
  if (!record) return;
  record->PreviousItem = record->CurrentItem;
  // Emptied before Moved is raised: a listener has to fill in the picture at this position, and
  // null afterwards means there is none.
  record->CurrentItem = nullptr;
  record->Position = _lastWordPosition;
  Moved.Raise(record);
  const auto painted = [&record](Item* item) {
    return std::find(record->PaintedItems.begin(), record->PaintedItems.end(), item) != record->PaintedItems.end();
  };
  if (isDragEnd) {
    record->Dropped = true;
    // A drop on a picture not yet painted in this drag rains and pours. If hovering already
    // painted it, or nothing is there, the painter only goes home.
    if (record->CurrentItem && !painted(record->CurrentItem)) {
      _locked = true;
      EmitAfterDrop();
      return;
    }
    _locked = true;
    StopRain();
    auto sequence = Tweening::NewSequence();
    sequence->Append(Tweening::Move(_transform.Get(), _startPosition, ReturnDuration)->SetEase(Tweening::Ease::OutBack));
    sequence->Join(Tweening::Scale(_transform.Get(), _startScale, ReturnDuration)->SetEase(Tweening::Ease::Linear));
    sequence->AppendCallback(Guarded(_alive, [this] { Home(); }));
    sequence->SetUpdate(true);
    SetMoveBack(sequence);
    Dropped.Raise(record);
    return;
  }
  const float now = Eng::Time::Elapsed();
  // The same picture on two checks in a row counts as hovering, and Time holds the moment it was
  // entered. Entered at 10.0 s, it is painted at the first check later than 10.0 plus
  // HoverPaintTime; up to and including that moment it only rains.
  if (record->CurrentItem && record->CurrentItem == record->PreviousItem) {
    if (painted(record->CurrentItem) && record->CurrentItem->IsPainted()) return;
    // A watching device rains and waits for the playing device's word.
    if (now - record->Time <= HoverPaintTime || IsDragDisabled()) {
      StartRain();
      return;
    }
    // The mark that lets every watching device paint it at the same point
    // of the drag.
    _beginDragEvent.Raise(_lastPointerPosition);
    HoverPaint(record);
    return;
  }
  // Entering, leaving or changing pictures restarts the clock, so short visits do not add up.
  StopRain();
  record->Time = now;
}

void VelmoraObjectPainterController::SetMoveBack(const Tweening::TweenPtr& sequence) {
  // Kept in two places: _moveBack handles disposal, while _moveBackTween is what CatchUp completes
  // and compares to see whether a new movement has begun.
  _moveBackTween = sequence;
  _moveBack.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraObjectPainterController::HoverPaint(const MovedArgsPtr& record) {
  StopRain();
  Flowed.Raise(record);
  // The fly-away may have taken the record during the paint.
  if (_movedArgs == record) record->PaintedItems.push_back(record->CurrentItem);
}

// Repeats the move and the picture lookup without CheckMove, which on a watching device would only
// rain. The mark replaces the hover time; if no picture is found at the point, nothing is painted.
void VelmoraObjectPainterController::MarkedHoverPaint(Eng::Vector3 position) {
  const MovedArgsPtr record = _movedArgs;
  const Eng::Vector3 world = WorldPoint(Eng::Vector3(position.x, position.y, 0.0f));
  _transform->SetPosition(_transform->Position() + (world - WorldPoint(_lastPointerPosition)));
  _lastPointerPosition = Eng::Vector3(position.x, position.y, 0.0f);
  _lastWordPosition = world;
  record->PreviousItem = record->CurrentItem;
  record->CurrentItem = nullptr;
  record->Position = world;
  Moved.Raise(record);
  Item* item = record->CurrentItem;
  if (!item) return;
  const bool paintedInDrag =
      std::find(record->PaintedItems.begin(), record->PaintedItems.end(), item) != record->PaintedItems.end();
  if (paintedInDrag && item->IsPainted()) return;
  HoverPaint(record);
}

void VelmoraObjectPainterController::PourPaint(const MovedArgsPtr& record) {
  StopRain();
  // Nothing is added to PaintedItems: the drop is over, so no further hover check needs it.
  Flowed.Raise(record);
}

void VelmoraObjectPainterController::Home() {
  SetSortingOrder(RestingOrder);
  // A watching device frees the painter at the playing device's mark.
  if (IsDragDisabled()) return;
  // The mark goes out before the release, so it precedes whatever the listeners of Returned start.
  _endDragEvent.Raise(_lastPointerPosition);
  Release();
}

void VelmoraObjectPainterController::Release() {
  // Unlocked before Returned is raised, so listeners already find the painter free.
  _locked = false;
  Returned.Raise();
}

void VelmoraObjectPainterController::CatchUp() {
  // Each step may start the next (a hop's pour, the pour's return): only
  // moves and rain here, the paints and the release come with the marks.
  for (int step = 0; step < kCatchUpSteps && !_flownAway; ++step) {
    const Tweening::TweenPtr running = _moveBackTween;
    if (!running || !running->IsActive()) break;
    running->Complete();
    if (_moveBackTween == running) break;
  }
}

void VelmoraObjectPainterController::StartTracking() {
  // Ends an earlier subscription first, so a check never runs twice per update.
  StopTracking();
  if (!_engineEvent) return;
  std::weak_ptr<bool> weak = _alive;
  _trackingSubscribe = _engineEvent->Updated.Subscribe([this, weak] {
    auto alive = weak.lock();
    if (alive && *alive) HandleUpdated();
  });
}

void VelmoraObjectPainterController::StopTracking() {
  if (_trackingSubscribe) _trackingSubscribe->Dispose();
  _trackingSubscribe = nullptr;
}

// No new finger point comes with an update, so the check uses the last world position stored by a
// move.
void VelmoraObjectPainterController::HandleUpdated() { CheckMove(false); }

void VelmoraObjectPainterController::StartRain() {
  if (_hierarchy->Ps) _hierarchy->Ps->Play();
  // Hover checks call this again and again; the test keeps a running sound from starting over.
  if (const auto& sound = _hierarchy->RainAudioSource)
    if (!sound->IsPlaying()) sound->Play();
}

void VelmoraObjectPainterController::StopRain() {
  if (_hierarchy->Ps) _hierarchy->Ps->Stop();
  if (const auto& sound = _hierarchy->RainAudioSource)
    if (sound->IsPlaying()) sound->Stop();
}

void VelmoraObjectPainterController::EmitAfterDrop() {
  // Captured now, because a hop may have put another record in _movedArgs by the time the pour
  // runs.
  const MovedArgsPtr record = _movedArgs;
  auto sequence = Tweening::NewSequence();
  sequence->AppendCallback(Guarded(_alive, [this] { StartRain(); }));
  sequence->Append(Tweening::Scale(_transform.Get(), _startScale * DragScaleFactor, DropGrowDuration));
  sequence->AppendInterval(DropRainTime);
  sequence->AppendCallback(Guarded(_alive, [this, record] {
    StopRain();
    // A watching device paints at the playing device's mark.
    if (IsDragDisabled()) return;
    _beginDragEvent.Raise(_lastPointerPosition);
    // A listener may answer the pour with TryMove2AndPaint, which disposes this sequence. The
    // return below then does not run, and the painter stays locked until the last hop brings it
    // home.
    PourPaint(record);
  }));
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, ReturnDuration)->SetEase(Tweening::Ease::OutBack));
  sequence->Join(Tweening::Scale(_transform.Get(), _startScale, ReturnDuration)->SetEase(Tweening::Ease::Linear));
  sequence->AppendCallback(Guarded(_alive, [this] { Home(); }));
  sequence->SetUpdate(true);
  SetMoveBack(sequence);
}

void VelmoraObjectPainterController::TryMove2AndPaint(Item& item) {
  // Only a dropped painter hops; a paint made by hovering leaves it in the hand.
  if (!_movedArgs || !_movedArgs->Dropped) return;
  auto record = std::make_shared<MovedArgs>();
  record->CurrentItem = &item;
  record->Painter = this;
  // Marked as dropped from the start, so replayed begin-drag and end-drag marks are read as this
  // hop's pour and release. The record holds a bare pointer, so the picture must outlive it.
  record->Dropped = true;
  _movedArgs = record;
  _locked = true;
  // Stops the running drop sequence before its return part can pull the painter home during the
  // hop.
  _moveBack.DisposeValue();
  auto sequence = Tweening::NewSequence();
  sequence->AppendCallback(Guarded(_alive, [this] { StopRain(); }));
  // Stops one unit above the picture so the paint falls onto it: for a picture at (2, 0, 0) the
  // painter goes to (2, 1, 0).
  sequence->Append(Tweening::Move(_transform.Get(), item.Position() + Eng::Vector3(0.0f, 1.0f, 0.0f), HopDuration));
  sequence->AppendCallback(Guarded(_alive, [this] { EmitAfterDrop(); }));
  sequence->SetUpdate(true);
  SetMoveBack(sequence);
}

// Takes the painter out of play: any movement and the record are dropped, and nothing here unlocks
// it again. _flownAway tells later steps of the same drag to leave its order and size alone.
void VelmoraObjectPainterController::LockAndFlyAway() {
  StopTracking();
  _moveBack.DisposeValue();
  _moveBackTween = nullptr;
  _locked = true;
  _flownAway = true;
  _movedArgs = nullptr;
  StopRain();
  const float length = _startPosition.Magnitude();
  // Flies outward along the line from the world's origin through the resting place. A start of (3,
  // 4, 0) has length 5 and gives (0.6, 0.8, 0). Close to the origin there is no usable direction
  // and the division could fail, so it goes straight up.
  const Eng::Vector3 direction = length <= 0.001f ? Eng::Vector3(0.0f, 1.0f, 0.0f) : _startPosition / length;
  // Not handed to SetMoveBack, so CatchUp cannot cut the flight short.
  AddDisposable(Tweening::TweenPtr(
      Tweening::Move(_transform.Get(), _startPosition + direction * FlyAwayDistance, FlyAwayDuration)->SetUpdate(true)));
}

Eng::Handle<Eng::SceneObject> VelmoraObjectPainterController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  // Placed at the resting point even if the painter is elsewhere. The copy is not registered for
  // disposal here, so the caller has to remove it.
  copy->GetTransform()->SetPosition(_startPosition);
  if (auto hierarchy = copy->GetComponent<VelmoraObjectPainterHierarchy>()) {
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(CopyOrder);
    // The ghost stands over the painter: it must not take the finger.
    if (hierarchy->DraggableBehaviour)
      if (auto collider = hierarchy->DraggableBehaviour->GetSceneObject()->GetComponent<Eng::Collider2D>())
        collider->SetEnabled(false);
    if (hierarchy->Ps) hierarchy->Ps->GetSceneObject()->SetActive(false);
    if (hierarchy->RainAudioSource) hierarchy->RainAudioSource->GetSceneObject()->SetActive(false);
  }
  return copy;
}

void VelmoraObjectPainterController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value) {
  if (!copy) return;
  // Fades just the first sprite found, inactive children included.
  auto sprite = copy->GetComponentInChildren<Eng::SpriteRenderer>(true);
  if (!sprite) return;
  Eng::Color color = sprite->Color();
  // The value is a share of CopyMaxAlpha: 0.5 gives half of that limit, not half opacity.
  color.a = value * CopyMaxAlpha;
  sprite->SetColor(color);
}

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects

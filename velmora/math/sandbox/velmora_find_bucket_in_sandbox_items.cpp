/*
 * Digs spots out of the sand, by tap or by dragging a scoop. A spot reports taps through events
 * and plays out what was buried in it; the scoop moves with the pointer, queues spots and digs
 * them one at a time. A dig is a timed sequence whose last callback digs up the spot and then
 * starts the next queued dig or sends the scoop home. Local pointer handlers check the disabled
 * flag and pass on to the OnHandle methods, which act without that check so that replayed input
 * can drive them too. Locking either object is permanent.
 */
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_items.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

namespace {

// A callback that runs only while its owner is alive.
auto Guarded(const std::shared_ptr<bool>& alive, std::function<void()> f) {
  // The callback holds only a weak reference, so it does not prolong its owner's life. It is
  // skipped both when the owner has been destroyed and when it has been disposed but still exists,
  // since disposal sets the flag to false.
  std::weak_ptr<bool> weak = alive;
  return [weak, f = std::move(f)] {
    auto locked = weak.lock();
    if (locked && *locked) f();
  };
}

}  // namespace

// ------------------------------------------------------------ spot

VelmoraFindBucketInSandboxItemController::VelmoraFindBucketInSandboxItemController(
    Eng::Handle<VelmoraFindBucketInSandboxItemHierarchy> hierarchy, Eng::Transform* place, bool isTarget,
    std::function<Eng::Vector3()> nextRowPosition)
    : _hierarchy(std::move(hierarchy)), _isTarget(isTarget), _nextRowPosition(std::move(nextRowPosition)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // The flag goes down before Lock, so a tween callback or tap that arrives during or after
  // disposal does nothing.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    Lock();
  });
  if (place) {
    const auto transform = _hierarchy->GetTransform();
    transform->SetParent(place, false);
    transform->SetLocalPosition(Eng::Vector3());
    // Depth follows height: lower spots are drawn in front.
    const Eng::Vector3 p = place->Position();
    // A place at y = -2 gets z = -0.2, one at y = 3 gets z = 0.3. The spot is already a child at
    // local zero, so it moves with its place.
    place->SetPosition(Eng::Vector3(p.x, p.y, DepthPerHeight * p.y));
  }
  if (const auto& clickable = _hierarchy->ClickableBehaviour) {
    std::weak_ptr<bool> weak = _alive;
    // The lambda captures a bare this, so the flag is checked first and the member _clickable is
    // read only once the spot is known to be alive.
    _tap = clickable->PointerClicked.Subscribe([this, weak](const Eng::PointerEventDataPtr& e) {
      auto alive = weak.lock();
      if (alive && *alive && _clickable) HandlePointerClicked(e);
    });
    _clickable = true;
  }
}

// The disabled flag stops only local taps here; a direct call to OnHandlePointerClick still goes
// through. A missing event counts as a click at screen point (0, 0).
void VelmoraFindBucketInSandboxItemController::HandlePointerClicked(const Eng::PointerEventDataPtr& e) {
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraFindBucketInSandboxItemController::OnHandlePointerClick(Eng::Vector3 position) {
  Clicked.Raise(*this);
  _click.Raise(position);
}

// Can be called repeatedly: the subscription is cleared after the first call, and nothing sets
// _clickable to true again after construction.
void VelmoraFindBucketInSandboxItemController::Lock() {
  if (_tap) _tap->Dispose();
  _tap = nullptr;
  _clickable = false;
}

Eng::Vector3 VelmoraFindBucketInSandboxItemController::Position() const {
  return _hierarchy->GetTransform()->Position();
}

Eng::Vector3 VelmoraFindBucketInSandboxItemController::HintHandPosition() const {
  return _hierarchy->HintHand ? _hierarchy->HintHand->Position() : Position();
}

std::string VelmoraFindBucketInSandboxItemController::Name() const { return _hierarchy->GetSceneObject()->Name(); }

// Tests x and y only, so the depth given to the place does not matter. A spot without a collider
// contains no point.
bool VelmoraFindBucketInSandboxItemController::ContainsPoint(Eng::Vector3 point) const {
  return _hierarchy->Collider && _hierarchy->Collider->OverlapPoint(Eng::Vector2(point.x, point.y));
}

// Lowers every heap by one stroke. The scoop calls this three times per dig, so a heap with a y
// scale of 1 goes to 0.85, 0.7 and then 0.55.
void VelmoraFindBucketInSandboxItemController::RemoveSand() {
  for (const auto& sand : _hierarchy->Sands) {
    if (!sand) continue;
    Eng::Vector3 scale = sand->LocalScale();
    scale.y -= SandStep;
    sand->SetLocalScale(scale);
  }
}

void VelmoraFindBucketInSandboxItemController::DigUp() {
  // Set before any event is raised or the row position is asked for, so listeners and
  // _nextRowPosition already see this spot as completed, and AddTarget refuses it from here on.
  _isCompleted = true;
  if (_hierarchy->ClickableBehaviour) _hierarchy->ClickableBehaviour->GetSceneObject()->SetActive(false);
  const auto& item = _hierarchy->Item;
  if (!_isTarget) {
    if (item)
      if (auto renderer = item->GetSceneObject()->GetComponentInChildren<Eng::SpriteRenderer>(true))
        AddDisposable(Tweening::TweenPtr(Tweening::Fade(renderer.Get(), 0.0f, DummyFadeDuration)));
    // A dummy does not wait for its fade: Completed is raised inside DigUp, while the renderer is
    // still fading.
    Completed.Raise(*this);
    return;
  }
  // Asked for once and stored, so the jump's end point, FinalPlacePosition and the animal event
  // all use the same value even if more buckets are dug up meanwhile.
  _finalPlacePosition = _nextRowPosition ? _nextRowPosition() : Eng::Vector3();
  auto sequence = Tweening::NewSequence();
  // Without an item the sequence holds only the final callback, so the spot still completes.
  if (item) {
    // The bucket leaves its spot: it goes under the spot's place.
    item->SetParent(_hierarchy->GetTransform()->ParentPtr(), true);
    Eng::Handle<Eng::Transform> body = item;
    sequence->Append(Tweening::Jump(item.Get(), _finalPlacePosition, BucketJumpPower, 1, BucketJumpDuration));
    const Eng::Quaternion from = item->LocalRotation();
    // The turn is a plain 0 to 1 value applied by hand, starting from the rotation the item has
    // after its change of parent. The handle is checked at each step because the item may be gone
    // before the tween ends.
    auto turn = Tweening::Virtual(0.0f, 1.0f, BucketTurnDuration, [body, from](float t) {
      if (body) body->SetLocalRotation(Eng::Quaternion::Lerp(from, Eng::Quaternion::Identity(), t));
    });
    turn->SetTarget(static_cast<const Eng::Object*>(item.Get()));
    // Joined to the jump, not appended: the 0.4 s turn runs inside the 0.5 s jump, so the callback
    // below comes at 0.5 s, not 0.9 s.
    sequence->Join(turn);
  }
  sequence->AppendCallback(Guarded(_alive, [this] {
    for (const auto& sprite : _hierarchy->SpriteRenderers)
      if (sprite) sprite->SetSortingLayerName(ObjectsLayer);
    const auto& animal = _hierarchy->LinkedAnimal;
    // An animal that is already active is not let out again. This event comes before Completed, so
    // its listeners run before those that react to the finished spot.
    if (animal && !animal->GetSceneObject()->ActiveSelf()) LinkedAnimalActivated.Raise(_finalPlacePosition, animal);
    Completed.Raise(*this);
  }));
  AddDisposable(Tweening::TweenPtr(sequence));
}

// ------------------------------------------------------------ scoop

std::int32_t VelmoraFindBucketInSandboxScoopController::Action() {
  static const std::int32_t id = Eng::Animator::StringToHash("Action");
  return id;
}

VelmoraFindBucketInSandboxScoopController::VelmoraFindBucketInSandboxScoopController(
    Eng::Handle<VelmoraFindBucketInSandboxScoopHierarchy> hierarchy, Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  // Read before the opening hop starts; this is the home position for every later return.
  _startPosition = _transform->Position();
  if (_hierarchy->Ps) _hierarchy->Ps->Stop();
  // The hop starts and ends at home. It is kept in _moveBack, like the later moves home, so that
  // the first dig can cancel it.
  _moveBack.SetValue(AddDisposable(
      Tweening::TweenPtr(Tweening::Jump(_transform.Get(), _startPosition, HopPower, 1, HopDuration))));
  if (const auto& area = _hierarchy->SimpleDraggableBehaviour) {
    std::weak_ptr<bool> weak = _alive;
    // Wraps a member handler so that it runs only while the scoop is alive and not disposed.
    auto bind = [this, weak](void (VelmoraFindBucketInSandboxScoopController::*handler)(const Eng::PointerEventDataPtr&)) {
      return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
        auto alive = weak.lock();
        if (alive && *alive) (this->*handler)(e);
      };
    };
    AddDisposable(area->PointerDown.Subscribe(bind(&VelmoraFindBucketInSandboxScoopController::HandlePointerDown)));
    // The start of a drag is handled as an ordinary drag step, so the movement made up to that
    // event is not lost.
    AddDisposable(area->BeginDrag.Subscribe(bind(&VelmoraFindBucketInSandboxScoopController::HandleDrag)));
    AddDisposable(area->Drag.Subscribe(bind(&VelmoraFindBucketInSandboxScoopController::HandleDrag)));
    AddDisposable(area->EndDrag.Subscribe(bind(&VelmoraFindBucketInSandboxScoopController::HandleEndDrag)));
  }
  // Read once, so the hint point stays where it was at the start while the scoop moves about.
  _hintHandPosition = _hierarchy->HintHandPosition ? _hierarchy->HintHandPosition->Position() : _startPosition;
}

// Without a camera the screen point is returned unchanged, and a missing event counts as screen
// point (0, 0).
Eng::Vector3 VelmoraFindBucketInSandboxScoopController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void VelmoraFindBucketInSandboxScoopController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // Lets the drag begin with the first small movement instead of after the event system's usual
  // distance.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(WorldPoint(e));
}

void VelmoraFindBucketInSandboxScoopController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (!_drag) return;
  const Eng::Vector3 point = WorldPoint(e);
  // Raised here because OnHandleDrag raises no Drag event itself, unlike the press and release
  // handlers, which raise their own.
  _dragEvent.Raise(point);
  if (!IsDragDisabled()) OnHandleDrag(point);
}

void VelmoraFindBucketInSandboxScoopController::HandleEndDrag(const Eng::PointerEventDataPtr& e) {
  if (!_drag || IsDragDisabled()) return;
  OnHandleEndDrag(WorldPoint(e));
}

void VelmoraFindBucketInSandboxScoopController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  // Stored even when the press is refused below, because FollowTake may later start the drag from
  // this point.
  _pressPosition = position;
  if (_isBusy || _locked) return;
  StartDrag(position);
}

void VelmoraFindBucketInSandboxScoopController::StartDrag(Eng::Vector3 position) {
  if (_hierarchy->TakeAudioSource) _hierarchy->TakeAudioSource->Play();
  // The drag starts with no spot under it. Nothing in the scoop fills in UnderlineItem; a Dragging
  // listener can, since it receives the parameters by reference.
  _drag = DragParams{position, nullptr};
}

void VelmoraFindBucketInSandboxScoopController::FollowTake() {
  // The playing device sends drags only for a drag it started; a watching
  // device whose own dig (on its later clock) refused the press takes the
  // scoop now.
  if (_drag || !IsDragDisabled() || _locked) return;
  FinishDigs();
  // Checked again because landing the digs raises the spots' events, and a listener may have
  // locked the scoop in the meantime.
  if (!_locked) StartDrag(_pressPosition);
}

// The count is taken before landing, while the queue is still full: one running dig and two queued
// give 3.
void VelmoraFindBucketInSandboxScoopController::FinishDigs() {
  // Each dig's end starts the next one queued.
  LandChain(_dig, static_cast<int>(_queue.size()) + 1);
}

// Needs a running drag, which both callers check. The scoop moves by the pointer's change, not to
// the pointer, so the grip offset stays: with the pointer going from x = 1 to x = 1.5, a scoop at
// x = 0 goes to x = 0.5. Dragging comes last, so listeners see the new position.
void VelmoraFindBucketInSandboxScoopController::DragTo(Eng::Vector3 position) {
  if (_transform) _transform->SetPosition(_transform->Position() + (position - _drag->PointerPosition));
  _drag->PointerPosition = position;
  Dragging.Raise(*_drag);
}

void VelmoraFindBucketInSandboxScoopController::OnHandleDrag(Eng::Vector3 position) {
  FollowTake();
  if (!_drag) return;
  DragTo(position);
}

void VelmoraFindBucketInSandboxScoopController::OnHandleEndDrag(Eng::Vector3 position) {
  FollowTake();
  if (!_drag) return;
  // The release's own step, here so that every device takes it.
  DragTo(position);
  _endDragEvent.Raise(position);
  // Copied before the drag is cleared, as the reset destroys the parameters that hold it. The drag
  // ends before the spot is queued, so a dig started here does not run with a drag still open.
  const SpotPtr under = _drag->UnderlineItem;
  _drag.reset();
  if (under) {
    AddTarget(under);
    return;
  }
  // A scoop still digging (a watching device behind the playing one) goes
  // home when its dig ends.
  if (!_isBusy) OnMoveCompleted();
  Return.Raise();
}

void VelmoraFindBucketInSandboxScoopController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraFindBucketInSandboxScoopController", "The scoop raises no begin-drag of its own.");
}

void VelmoraFindBucketInSandboxScoopController::OnHandlePointerUp(Eng::Vector3, bool) {
  IgnoreUnraisedReplay("VelmoraFindBucketInSandboxScoopController", "The scoop raises no pointer-up of its own.");
}

// Both places must be searched, because the spot being dug has already left the queue. A null spot
// gives false.
bool VelmoraFindBucketInSandboxScoopController::IsQueuedOrDug(const SpotPtr& spot) const {
  return spot && (spot == _current || std::find(_queue.begin(), _queue.end(), spot) != _queue.end());
}

void VelmoraFindBucketInSandboxScoopController::AddTarget(const SpotPtr& spot) {
  // A spot dug up already is never dug again (its tap area is gone, but a
  // replayed tap or drag may still name it).
  if (!spot || _locked || spot->IsCompleted() || IsQueuedOrDug(spot)) return;
  _queue.push_back(spot);
  // While a dig is running the spot just waits; OnMoveCompleted picks it up.
  if (!_isBusy) TryProcessTarget();
}

// The running dig is not stopped: its spot is still dug up, and the scoop then finds the queue
// empty and goes home.
void VelmoraFindBucketInSandboxScoopController::Lock() {
  _locked = true;
  _queue.clear();
  _drag.reset();
  if (_hierarchy->SimpleDraggableBehaviour) _hierarchy->SimpleDraggableBehaviour->GetSceneObject()->SetActive(false);
}

void VelmoraFindBucketInSandboxScoopController::SetAction(bool value) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(Action(), value);
}

void VelmoraFindBucketInSandboxScoopController::TryProcessTarget() {
  if (_queue.empty()) return;
  // Cancels the hop or the move home, so that two tweens do not move the scoop at once.
  _moveBack.DisposeValue();
  _current = _queue.front();
  _queue.pop_front();
  Quarn::LogUtil::Log("Start process " + _current->Name());
  _isBusy = true;
  const SpotPtr spot = _current;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), spot->Position(), MoveDuration)->SetEase(Tweening::Ease::Linear));
  sequence->AppendCallback(Guarded(_alive, [this] {
    SetAction(true);
    if (_hierarchy->Ps) _hierarchy->Ps->Play();
  }));
  // Each stroke lasts 0.67 s with the sand lowered in its middle. With the 0.5 s move, the spot is
  // dug up about 2.51 s after the dig starts.
  for (int i = 0; i < DigCount; ++i) {
    sequence->AppendInterval(DigStep);
    sequence->AppendCallback(Guarded(_alive, [spot] { spot->RemoveSand(); }));
    sequence->AppendInterval(DigStep);
  }
  sequence->AppendCallback(Guarded(_alive, [this, spot] {
    // The scoop still counts as busy here, so a spot added by a listener during DigUp is only
    // queued, and OnMoveCompleted below starts it.
    spot->DigUp();
    _current = nullptr;
    SetAction(false);
    if (_hierarchy->Ps) _hierarchy->Ps->Stop();
    OnMoveCompleted();
  }));
  AddDisposable(Tweening::TweenPtr(sequence));
  // Kept so that FinishDigs can land it; when digs are chained, each new one replaces the last.
  _dig = sequence;
}

// Also called on a release over no spot, where the queue is normally empty and this simply sends
// the scoop home. Busy is cleared first, and TryProcessTarget sets it again if another spot is
// waiting.
void VelmoraFindBucketInSandboxScoopController::OnMoveCompleted() {
  _isBusy = false;
  if (!_queue.empty()) {
    TryProcessTarget();
    return;
  }
  _moveBack.SetValue(AddDisposable(Tweening::TweenPtr(
      Tweening::Move(_transform.Get(), _startPosition, MoveDuration)->SetEase(Tweening::Ease::Linear))));
}

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox

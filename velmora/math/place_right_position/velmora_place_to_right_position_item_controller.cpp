/*
 * Carries an item from press to rest and marks the place that receives it. The pointer handlers
 * turn a screen point into a world point and pass it to the OnHandle methods, which raise the
 * event first and then change the item. A release removes the handlers, so the listener of Dropped
 * has to start the next step: AssignToPlace, ShowErrorAndMoveBack or DoMoveBack. Only the two ways
 * back to the start position set the handlers again. Delayed callbacks test the shared _alive flag
 * before they touch the item, and _moveSequence holds the current wait or glide.
 */
#include "velmora/math/place_right_position/velmora_place_to_right_position_item_controller.h"

#include <utility>

#include "engine/util/extensions.h"
#include "platform/anim/skeleton.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

namespace Extensions = Halcyra::Lib::Extensions::Extensions;

// ------------------------------------------------------------ place

VelmoraPlaceToRightPositionPlaceController::VelmoraPlaceToRightPositionPlaceController(
    Eng::Handle<VelmoraPlaceToRightPositionPlaceHierarchy> hierarchy, std::int32_t target)
    : _hierarchy(std::move(hierarchy)), _target(target) {
  // Tests the member, since the parameter has already been moved from. The other methods rely on
  // this and use _hierarchy without a test.
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->Text) _hierarchy->Text->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(target));
  // The draw is made only when there is an animator, so a place without one takes nothing from the
  // shared generator. Adding or removing an animator shifts all later draws.
  if (_hierarchy->Animator) _hierarchy->Animator->Update(Eng::Random::Range(0.0f, MaxAnimationPhase));
}

bool VelmoraPlaceToRightPositionPlaceController::ContainsPoint(Eng::Vector3 point) const {
  // A place without a zone contains no point, so nothing can be dropped on it.
  return _hierarchy->Zone && _hierarchy->Zone->OverlapPoint(Eng::Vector2(point.x, point.y));
}

void VelmoraPlaceToRightPositionPlaceController::SetCompleted() {
  // Set before the event, so a listener of OnComplete already sees the place as taken.
  _isCompleted = true;
  _hierarchy->OnComplete.Invoke();
}

// ------------------------------------------------------------ item

std::int32_t VelmoraPlaceToRightPositionItemController::Move() {
  // Hashed once, on the first call, and kept for the run; the three triggers below do the same.
  static const std::int32_t id = Eng::Animator::StringToHash("Move");
  return id;
}
std::int32_t VelmoraPlaceToRightPositionItemController::Right() {
  static const std::int32_t id = Eng::Animator::StringToHash("Right");
  return id;
}
std::int32_t VelmoraPlaceToRightPositionItemController::Final() {
  static const std::int32_t id = Eng::Animator::StringToHash("Final");
  return id;
}
std::int32_t VelmoraPlaceToRightPositionItemController::Wrong() {
  static const std::int32_t id = Eng::Animator::StringToHash("Wrong");
  return id;
}

VelmoraPlaceToRightPositionItemController::VelmoraPlaceToRightPositionItemController(
    Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy> hierarchy, Eng::Transform* parent,
    Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _parent(parent), _camera(std::move(camera)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  // The handlers and the tweens' callbacks die with the item.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    // The flag has fallen by now, so a callback that still arrives returns early instead of using
    // a disposed item.
    UnSubscribe();
  });
  AttachTo(_parent);
  // Read once, before anything raises it: later orders are counted from this base and not from the
  // current order. With a base of 5 a held item is at 15, a ghost at 105, and a return gives 5
  // again. Without a sorting group the base stays 0.
  if (_hierarchy->SortingGroup) _sortingOrder = _hierarchy->SortingGroup->SortingOrder();
  for (const auto& animator : _hierarchy->Animators) {
    // Drawn before the null test, unlike for a place: an empty entry still uses up a draw, and
    // _phases keeps the same indices as Animators.
    const float phase = Eng::Random::Range(0.0f, MaxAnimationPhase);
    _phases.push_back(phase);
    if (animator) animator->Update(phase);
  }
  Subscribe();
}

int VelmoraPlaceToRightPositionItemController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : _sortingOrder;
}

void VelmoraPlaceToRightPositionItemController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

void VelmoraPlaceToRightPositionItemController::AttachTo(Eng::Transform* parent) {
  if (!_transform) return;
  // The world pose is not kept: the item snaps exactly onto the parent, which also removes what a
  // glide left over. The local scale is not reset.
  _transform->SetParent(parent, false);
  _transform->SetLocalPosition(Eng::Vector3());
  _transform->SetLocalRotation(Eng::Quaternion::Identity());
}

void VelmoraPlaceToRightPositionItemController::SetMove(bool value) {
  for (const auto& animator : _hierarchy->Animators)
    if (animator) Extensions::TrySetBool(*animator, Move(), value);
}

void VelmoraPlaceToRightPositionItemController::SetTrigger(std::int32_t id) {
  for (const auto& animator : _hierarchy->Animators)
    if (animator) Extensions::TrySetTrigger(*animator, id);
}

Eng::Vector3 VelmoraPlaceToRightPositionItemController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  // A null event counts as the screen's origin. Without a camera the screen point itself serves as
  // the world point.
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void VelmoraPlaceToRightPositionItemController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  // The lock is tested in the pointer handlers only; a direct call of an OnHandle method does not
  // pass through it.
  if (IsDragDisabled()) return;
  // Moves count from the first pixel of this gesture.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(WorldPoint(e));
}

void VelmoraPlaceToRightPositionItemController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandleDrag(WorldPoint(e));
}

void VelmoraPlaceToRightPositionItemController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  // The one point passed on in screen units. It must not be used to judge the drop;
  // OnHandlePointerUp hands on the last world point instead.
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
}

void VelmoraPlaceToRightPositionItemController::Subscribe() {
  // Set before the behaviour is looked up, so Listening() is true even for an item that has none.
  _listening = true;
  auto* behaviour = _hierarchy->DraggableBehaviour.Get();
  if (!behaviour) return;
  std::weak_ptr<bool> weak = _alive;
  // Wraps a member function so that it runs only while the item lives. The raw this is usable
  // because the flag is checked first, and the weak pointer does not keep the flag alive.
  auto bind = [this, weak](void (VelmoraPlaceToRightPositionItemController::*handler)(const Eng::PointerEventDataPtr&)) {
    return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
      auto alive = weak.lock();
      if (alive && *alive) (this->*handler)(e);
    };
  };
  behaviour->PointerDown.Assign(bind(&VelmoraPlaceToRightPositionItemController::HandlePointerDown));
  // Begin, drag and end all go to HandleDrag, so the first and last movements count too. A point
  // reported twice adds a step of zero.
  behaviour->BeginDrag.Assign(bind(&VelmoraPlaceToRightPositionItemController::HandleDrag));
  behaviour->Drag.Assign(bind(&VelmoraPlaceToRightPositionItemController::HandleDrag));
  behaviour->EndDrag.Assign(bind(&VelmoraPlaceToRightPositionItemController::HandleDrag));
  behaviour->PointerUp.Assign(bind(&VelmoraPlaceToRightPositionItemController::HandlePointerUp));
}

void VelmoraPlaceToRightPositionItemController::UnSubscribe() {
  _listening = false;
  auto* behaviour = _hierarchy->DraggableBehaviour.Get();
  if (!behaviour) return;
  behaviour->PointerDown.Clear();
  behaviour->BeginDrag.Clear();
  behaviour->Drag.Clear();
  behaviour->EndDrag.Clear();
  behaviour->PointerUp.Clear();
}

void VelmoraPlaceToRightPositionItemController::OnHandlePointerDown(Eng::Vector3 position) {
  // Raised before the test below, so a press on a placed item is still reported although it takes
  // nothing.
  _pointerDownEvent.Raise(position);
  if (_isCompleted) return;
  // The playing device presses only a resting item. A watching device runs
  // the return on its own, later clock: the pupil's press means the item is
  // back, so a return still running here ends at once.
  if (_moving && !_drag) FinishReturn();
  _drag = true;
  _lastPointerPosition = position;
  // Comes after FinishReturn, which would put the base order back and attach the item again.
  SetSortingOrder(_sortingOrder + TakenOrder);
  if (_transform) _transform->SetParent(static_cast<Eng::Transform*>(nullptr), true);
  SetMove(true);
  Taken.Raise(*this);
}

void VelmoraPlaceToRightPositionItemController::FinishReturn() {
  // Stops the wait or glide first; if it ran on, it would write its own position over the pose set
  // below. The steps after it match the end of DoMoveBack and must be kept in line with it.
  _moveSequence.DisposeValue();
  _moving = false;
  AttachTo(_parent);
  Subscribe();
  SetMove(false);
  SetSortingOrder(_sortingOrder);
}

void VelmoraPlaceToRightPositionItemController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraPlaceToRightPositionItemController", "An item raises no begin-drag of its own.");
}

void VelmoraPlaceToRightPositionItemController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraPlaceToRightPositionItemController", "An item raises no end-drag of its own.");
}

void VelmoraPlaceToRightPositionItemController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  if (!_drag) return;
  // Moves by the pointer's step, not to the pointer, so the grip offset is kept. Pressed at (2, 1)
  // with the item at (2.5, 1), a drag to (3, 1.5) puts the item at (3.5, 1.5).
  if (_transform) _transform->SetPosition(_transform->Position() + (position - _lastPointerPosition));
  _lastPointerPosition = position;
}

void VelmoraPlaceToRightPositionItemController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  // A release without a press, or a second one, ends here and causes no drop.
  if (!_drag) return;
  _drag = false;
  // Removed before Dropped is raised, so no new press comes in while the listener decides. The
  // raised draw order stays until the following glide has ended.
  UnSubscribe();
  Dropped.Raise(*this, _lastPointerPosition);
}

Tweening::SequencePtr VelmoraPlaceToRightPositionItemController::MoveToTransform(Eng::Transform* target, float time) {
  auto sequence = Tweening::NewSequence();
  // An empty sequence, not null: callers append their callback to it, which then follows without a
  // glide.
  if (!_transform || !target) return sequence;
  const Eng::Vector3 startPosition = _transform->Position();
  const Eng::Quaternion startRotation = _transform->Rotation();
  const float distance = Eng::Vector3::Distance(startPosition, target->Position());
  // The duration is fixed from the distance at the start: 6 units take 2 s. A target that moves
  // later changes the path, not the time.
  if (time < 0.0001f) time = distance / Speed;
  Eng::Handle<Eng::Transform> item = _transform;
  Eng::Handle<Eng::Transform> goal(target);
  std::weak_ptr<bool> weak = _alive;
  auto living = [weak] {
    auto alive = weak.lock();
    return alive && *alive;
  };
  sequence->Append(Tweening::Virtual(0.0f, 1.0f, time, [item, goal, startPosition, living](float t) {
    // The goal is read again at each step, while the start stays as captured. Either transform may
    // be gone by then, so both are tested.
    if (!living() || !item || !goal) return;
    item->SetPosition(Eng::Vector3::LerpUnclamped(startPosition, goal->Position(), t));
  }));
  // Joined, not appended, so the turn runs alongside the glide and ends with it.
  sequence->Join(Tweening::Virtual(0.0f, 1.0f, time, [item, goal, startRotation, living](float t) {
    if (!living() || !item || !goal) return;
    item->SetRotation(Eng::Quaternion::SlerpUnclamped(startRotation, goal->Rotation(), t));
  }));
  return sequence;
}

void VelmoraPlaceToRightPositionItemController::AssignToPlace(VelmoraPlaceToRightPositionPlaceController& place,
                                                              std::function<void()> callback) {
  // Taken before the glide starts, so another item dropped meanwhile finds the place no longer
  // free.
  place.SetCompleted();
  Eng::Transform* anchor = place.AnchorTransform();
  _moving = true;
  auto sequence = MoveToTransform(anchor, 0.0f);
  std::weak_ptr<bool> weak = _alive;
  Eng::Handle<Eng::Transform> anchorHandle(anchor);
  sequence->AppendCallback([this, weak, anchorHandle, callback = std::move(callback)] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    _moving = false;
    AttachTo(anchorHandle.Get());
    SetTrigger(Right());
    SetSortingOrder(_sortingOrder);
    // Set before Completed is raised, so listeners that check the items already count this one.
    // The callback comes last and may be empty.
    _isCompleted = true;
    Completed.Raise(*this);
    if (callback) callback();
  });
  _moveSequence.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraPlaceToRightPositionItemController::ShowErrorAndMoveBack() {
  SetTrigger(Wrong());
  _moving = true;
  std::weak_ptr<bool> weak = _alive;
  // The wait is held in the same token as the glide that follows, so FinishReturn can end the
  // return in either phase. An error animation of 1 s puts the item back 2.5 s after the drop,
  // whatever the distance.
  _moveSequence.SetValue(AddDisposable(Tweening::DelayedCall(
      _hierarchy->ErrorAnimationDuration,
      [this, weak] {
        auto alive = weak.lock();
        if (alive && *alive) DoMoveBack(MoveBackAfterErrorTime);
      },
      true)));
}

void VelmoraPlaceToRightPositionItemController::DoMoveBack(float time) {
  _moving = true;
  auto sequence = MoveToTransform(_parent, time);
  std::weak_ptr<bool> weak = _alive;
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    _moving = false;
    AttachTo(_parent);
    // Only now can the pointer take the item again; during the glide it has no handlers.
    Subscribe();
    SetMove(false);
    SetSortingOrder(_sortingOrder);
  });
  _moveSequence.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraPlaceToRightPositionItemController::PlayFinishAnimation(float delay) {
  std::weak_ptr<bool> weak = _alive;
  // Kept out of _moveSequence, so ending or replacing a glide does not cancel it.
  AddDisposable(Tweening::DelayedCall(
      delay,
      [this, weak] {
        auto alive = weak.lock();
        if (alive && *alive) SetTrigger(Final());
      },
      true));
}

Eng::Handle<Eng::SceneObject> VelmoraPlaceToRightPositionItemController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  // The world scale becomes the clone's local scale, so it matches the item's size as long as it
  // has no scaled parent. An item of scale 0.5 under a parent of 2 gives 1. The item keeps no
  // handle to the clone; the caller has to remove it.
  copy->GetTransform()->SetLocalScale(_transform->LossyScale());
  copy->GetTransform()->SetPosition(Position());
  if (auto hierarchy = copy->GetComponent<VelmoraPlaceToRightPositionItemHierarchy>()) {
    // The ghost cannot be grabbed.
    if (hierarchy->DraggableBehaviour)
      if (auto collider = hierarchy->DraggableBehaviour->GetSceneObject()->GetComponent<Eng::Collider2D>())
        collider->SetEnabled(false);
    // Counted from the base order, so the ghost's order is the same whether or not the item is
    // held.
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(_sortingOrder + CopyOrder);
  }
  // Its pose shows at once.
  for (const auto& skeleton : copy->GetComponentsInChildren<Anim::SkeletonAnimation>(true)) {
    skeleton->UpdateAnimation(0.0f);
    skeleton->LateUpdateSkeleton();
  }
  return copy;
}

void VelmoraPlaceToRightPositionItemController::Fade(const Eng::Handle<Eng::SceneObject>& copy, float value) {
  if (!copy) return;
  for (const auto& renderer : copy->GetComponentsInChildren<Eng::Renderer>(true)) {
    auto material = renderer->GetMaterial();
    if (!material) continue;
    Eng::Color color = material->GetColor(Eng::Material::kMainColor);
    // Set outright, not multiplied into the present alpha, so repeated calls do not add up: a
    // value of 0.5 gives 0.15, and 1 gives 0.3.
    color.a = CopyAlpha * value;
    material->SetColor(Eng::Material::kMainColor, color);
  }
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition

/*
 * Turns pointer input into a magnet being taken, dragged and dropped, and lets a number cell
 * receive it and show its paint. Pointer handlers stop while dragging is disabled and otherwise
 * pass a screen point to the OnHandle entries; a replay calls those entries directly, so it still
 * moves the magnet. A press stores the pointer's world point, which drags and the release depend
 * on. After Dropped, a magnet goes to a cell through AssignMagnet or falls through DropOnTheFloor.
 * Both classes hand their scene object and tweens to the disposable base, and delayed callbacks
 * check a shared alive flag before touching the object.
 */
#include "velmora/math/place_magnets/velmora_place_magnets_items.h"

#include "platform/anim/skeleton.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

namespace {
std::int32_t Hash(const char* name) { return Eng::Animator::StringToHash(name); }
}  // namespace

// ------------------------------------------------------------ magnet

std::int32_t VelmoraPlaceMagnetsMagnetController::ColorId() {
  static const std::int32_t id = Hash("Color");
  return id;
}
std::int32_t VelmoraPlaceMagnetsMagnetController::DeskPlaceId() {
  static const std::int32_t id = Hash("DeskPlace");
  return id;
}
std::int32_t VelmoraPlaceMagnetsMagnetController::FallId() {
  static const std::int32_t id = Hash("Fall");
  return id;
}
std::int32_t VelmoraPlaceMagnetsMagnetController::FinishId() {
  static const std::int32_t id = Hash("Finish");
  return id;
}

// A null slot leaves the magnet where its scene object stands. Animator, renderer and draggable
// behaviour are optional, but a null hierarchy throws.
VelmoraPlaceMagnetsMagnetController::VelmoraPlaceMagnetsMagnetController(
    Eng::Handle<VelmoraPlaceMagnetsMagnetHierarchy> hierarchy, std::int32_t index, Eng::Transform* slot,
    Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)), _index(index) {
  // The member is tested because the argument has already been moved from.
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  _draggableBehaviour = _hierarchy->SimpleDraggableBehaviour;
  // The magnet's scene object, its handlers and its tweens' callbacks go
  // with it.
  AddDisposable(_hierarchy->GetSceneObject());
  // The lambda holds its own reference to the flag, so it can clear it for callbacks that still
  // watch it through weak pointers.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    Unsubscribe();
  });
  if (slot) _transform->SetPosition(slot->Position());
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(ColorId(), _index);
  // Read once, before anything raises the magnet. Later orders are offsets from this value, so
  // taking and dropping never add up.
  if (_hierarchy->MeshRenderer) _baseOrder = _hierarchy->MeshRenderer->SortingOrder();
  if (_draggableBehaviour) {
    std::weak_ptr<bool> weak = _alive;
    // Wraps a member handler so that it runs only while the controller exists and is not disposed:
    // the weak pointer covers destruction, the flag covers disposal while someone still holds a
    // reference.
    auto bind = [this, weak](void (VelmoraPlaceMagnetsMagnetController::*handler)(const Eng::PointerEventDataPtr&)) {
      return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
        auto alive = weak.lock();
        if (alive && *alive) (this->*handler)(e);
      };
    };
    _draggableBehaviour->PointerDown.Assign(bind(&VelmoraPlaceMagnetsMagnetController::HandlePointerDown));
    // The start and end of a drag also go through HandleDrag, so movement reported there is
    // applied and raised as an ordinary drag.
    _draggableBehaviour->BeginDrag.Assign(bind(&VelmoraPlaceMagnetsMagnetController::HandleDrag));
    _draggableBehaviour->Drag.Assign(bind(&VelmoraPlaceMagnetsMagnetController::HandleDrag));
    _draggableBehaviour->EndDrag.Assign(bind(&VelmoraPlaceMagnetsMagnetController::HandleDrag));
    _draggableBehaviour->PointerUp.Assign(bind(&VelmoraPlaceMagnetsMagnetController::HandlePointerUp));
    _subscribed = true;
  }
}

int VelmoraPlaceMagnetsMagnetController::SortingOrder() const {
  return _hierarchy->MeshRenderer ? _hierarchy->MeshRenderer->SortingOrder() : _baseOrder;
}

void VelmoraPlaceMagnetsMagnetController::SetSortingOrder(int order) {
  if (_hierarchy->MeshRenderer) _hierarchy->MeshRenderer->SetSortingOrder(order);
}

void VelmoraPlaceMagnetsMagnetController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // The name is recorded even when there is no audio source to play the clip.
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

// May be called repeatedly: the release, the finish animation and disposal each use it.
void VelmoraPlaceMagnetsMagnetController::Unsubscribe() {
  _subscribed = false;
  if (!_draggableBehaviour) return;
  _draggableBehaviour->PointerDown.Clear();
  _draggableBehaviour->BeginDrag.Clear();
  _draggableBehaviour->Drag.Clear();
  _draggableBehaviour->EndDrag.Clear();
  _draggableBehaviour->PointerUp.Clear();
}

Eng::Vector3 VelmoraPlaceMagnetsMagnetController::ScreenPoint(const Eng::PointerEventDataPtr& e) {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}

Eng::Vector3 VelmoraPlaceMagnetsMagnetController::WorldPoint(Eng::Vector3 screen) const {
  // Without a camera the screen point itself serves as the world point.
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void VelmoraPlaceMagnetsMagnetController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  // The disabled check belongs here and not in OnHandlePointerDown, because replayed presses must
  // pass on a device whose own pointer is disabled.
  if (IsDragDisabled()) return;
  // The magnet follows the finger from the first pixel.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(ScreenPoint(e));
}

void VelmoraPlaceMagnetsMagnetController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandleDrag(ScreenPoint(e));
}

void VelmoraPlaceMagnetsMagnetController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandlePointerUp(ScreenPoint(e), e && e->Dragging());
}

void VelmoraPlaceMagnetsMagnetController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  // Subscribers run before the magnet counts as held and before it is raised, so IsHeld() is still
  // false for them.
  Taken.Raise(*this);
  _lastPointerPosition = WorldPoint(position);
  SetSortingOrder(_baseOrder + HeldOrder);
  PlayOnce(_hierarchy->TakeAudioClip);
}

void VelmoraPlaceMagnetsMagnetController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraPlaceMagnetsMagnetController", "A magnet raises no begin-drag of its own.");
}

void VelmoraPlaceMagnetsMagnetController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraPlaceMagnetsMagnetController", "A magnet raises no end-drag of its own.");
}

// Moves by the pointer's step rather than to the pointer, which keeps the grip offset. With the
// press at world x = 1 and the magnet at 1.2, a drag to 2 puts the magnet at 2.2.
void VelmoraPlaceMagnetsMagnetController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  // A drag without a press is still raised as an event but moves nothing.
  if (!_lastPointerPosition) return;
  const Eng::Vector3 world = WorldPoint(position);
  if (_transform) _transform->SetPosition(_transform->Position() + (world - *_lastPointerPosition));
  // The next step is measured from here; keeping the old point would add this movement again.
  _lastPointerPosition = world;
}

// The release position is only passed on in the event. The drop is judged at the last pressed or
// dragged point.
void VelmoraPlaceMagnetsMagnetController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  if (!_lastPointerPosition) return;
  // Set before Dropped is raised, because a subscriber that places the magnet on the desk returns
  // it to the base order, and that must be the last word.
  SetSortingOrder(_baseOrder + DroppedOrder);
  const Eng::Vector3 point = *_lastPointerPosition;
  // Held no more before the drop is judged, and never taken again.
  _lastPointerPosition.reset();
  Unsubscribe();
  Dropped.Raise(*this, point);
}

void VelmoraPlaceMagnetsMagnetController::PlaceOnDesk(Eng::Vector3 position) {
  // The tween is owned by the magnet, so disposal covers a move still under way. The trigger,
  // sound and base order below do not wait for it.
  if (_transform) AddDisposable(Tweening::TweenPtr(Tweening::Move(_transform.Get(), position, DeskMoveDuration)));
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(DeskPlaceId());
  PlayOnce(_hierarchy->OnDeskAudioClip);
  SetSortingOrder(_baseOrder);
}

// Chains five shrinking hops. From x = 0 they land at 4, 7.8, 11.4, 14.8 and 18, taking 0.4, 0.38,
// 0.36, 0.34 and 0.32 s, 1.8 s in total.
void VelmoraPlaceMagnetsMagnetController::DropOnTheFloor() {
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(FallId());
  if (!_transform) return;
  auto sequence = Tweening::NewSequence();
  std::weak_ptr<bool> weak = _alive;
  // Hops are computed from this fixed start, since the transform has not moved yet while the
  // sequence is built. Depth stays unchanged.
  const Eng::Vector3 start = _transform->Position();
  float x = start.x;
  for (const float b : {2.0f, 1.9f, 1.8f, 1.7f, 1.6f}) {
    x += 2.0f * b;
    // Appended ahead of its jump, so the sound marks the start of the hop, not the landing.
    sequence->AppendCallback([this, weak] {
      auto alive = weak.lock();
      if (alive && *alive) PlayOnce(_hierarchy->FaultAudioClip);
    });
    sequence->Append(Tweening::Jump(_transform.Get(), Eng::Vector3(x, FloorY, start.z), 2.0f * b, 1, b / 5.0f));
  }
  AddDisposable(Tweening::TweenPtr(sequence));
}

void VelmoraPlaceMagnetsMagnetController::PlayFinishAnimation() {
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(FinishId());
  Unsubscribe();
}

// The copy is not added to this magnet's disposables, so the caller has to remove it.
Eng::Handle<Eng::SceneObject> VelmoraPlaceMagnetsMagnetController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  copy->GetTransform()->SetPosition(Position());
  if (auto hierarchy = copy->GetComponent<VelmoraPlaceMagnetsMagnetHierarchy>()) {
    // Disabling the collider keeps the pointer from hitting the copy in place of the real magnet.
    if (hierarchy->SimpleDraggableBehaviour)
      if (auto collider = hierarchy->SimpleDraggableBehaviour->GetSceneObject()->GetComponent<Eng::Collider2D>())
        collider->SetEnabled(false);
    if (hierarchy->MeshRenderer) hierarchy->MeshRenderer->SetSortingOrder(_baseOrder + CopyOrder);
    // DoFade is static and sees only the copy, so the colour index has to travel with it.
    hierarchy->Index = _index;
    if (auto skeleton = copy->GetComponentInChildren<Anim::SkeletonAnimation>(true)) {
      // A zero time step applies the pose without advancing the animation.
      skeleton->UpdateAnimation(0.0f);
      skeleton->LateUpdateSkeleton();
    }
    if (hierarchy->Animator) {
      hierarchy->Animator->Update(0.0f);
      hierarchy->Animator->SetInteger(ColorId(), _index);
    }
  }
  return copy;
}

// Scales alpha and keeps the other colour channels: a value of 0.5 gives 0.375. The value is not
// clamped. A missing copy or hierarchy is ignored.
void VelmoraPlaceMagnetsMagnetController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value) {
  if (!copy) return;
  auto hierarchy = copy->GetComponent<VelmoraPlaceMagnetsMagnetHierarchy>();
  if (!hierarchy) return;
  if (hierarchy->MeshRenderer)
    if (auto material = hierarchy->MeshRenderer->GetMaterial()) {
      Eng::Color color = material->GetColor(Eng::Material::kMainColor);
      color.a = CopyAlpha * value;
      material->SetColor(Eng::Material::kMainColor, color);
    }
  if (hierarchy->Animator) hierarchy->Animator->SetInteger(ColorId(), hierarchy->Index);
}

// ------------------------------------------------------------ cell

std::int32_t VelmoraPlaceMagnetsCellController::FlashId() {
  static const std::int32_t id = Hash("Flash");
  return id;
}
std::int32_t VelmoraPlaceMagnetsCellController::ColorId() {
  static const std::int32_t id = Hash("Color");
  return id;
}

// The paint's object starts hidden and appears when a magnet is assigned. A null hierarchy throws;
// label and animator are optional.
VelmoraPlaceMagnetsCellController::VelmoraPlaceMagnetsCellController(
    Eng::Handle<VelmoraPlaceMagnetsCellHierarchy> hierarchy, std::int32_t number, bool isTarget)
    : _hierarchy(std::move(hierarchy)), _number(number), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  AddDisposable(_hierarchy->GetSceneObject());
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  if (_hierarchy->Label) _hierarchy->Label->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(number));
  if (_hierarchy->Animator) _hierarchy->Animator->GetSceneObject()->SetActive(false);
}

Eng::Vector3 VelmoraPlaceMagnetsCellController::Position() const { return _hierarchy->GetTransform()->Position(); }

bool VelmoraPlaceMagnetsCellController::IsPointInCell(Eng::Vector3 point) const {
  // Depth is ignored, and a cell without a collider contains no point.
  return _hierarchy->Collider2D && _hierarchy->Collider2D->OverlapPoint(Eng::Vector2(point.x, point.y));
}

// The cell counts as covered at once, while the magnet is still gliding to it. A null magnet
// changes nothing.
void VelmoraPlaceMagnetsCellController::AssignMagnet(const MagnetPtr& magnet) {
  if (!magnet) return;
  _magnet = magnet;
  magnet->PlaceOnDesk(Position());
  if (_hierarchy->Animator) {
    _hierarchy->Animator->GetSceneObject()->SetActive(true);
    _hierarchy->Animator->SetInteger(ColorId(), magnet->Index());
  }
  if (_hierarchy->Label)
    AddDisposable(Tweening::TweenPtr(Tweening::Fade(_hierarchy->Label.Get(), 0.0f, LabelFadeDuration)));
  std::weak_ptr<bool> weak = _alive;
  // The second runs from the assignment, so the 0.15 s move and the 0.3 s label fade fit inside
  // it.
  AddDisposable(Tweening::DelayedCall(
      PaintDuration,
      [this, weak] {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        // Set before the event so that subscribers already find IsPainted() true.
        _painted = true;
        Painted.Raise(*this);
      },
      true));
}

// Works on a free cell too: the paint gets its flag and there is no magnet to finish. A covering
// magnet also loses its pointer handlers.
void VelmoraPlaceMagnetsCellController::PlayFinishAnimation() {
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(FlashId(), true);
  if (_magnet) _magnet->PlayFinishAnimation();
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets

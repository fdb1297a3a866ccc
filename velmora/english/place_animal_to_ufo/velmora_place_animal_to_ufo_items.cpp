/*
 * Holds the two moving parts of the round: a UFO that can be occupied, and an animal that is
 * dragged, flown to a seat or sent home. Pointer input is turned into world points and passed to
 * the OnHandle methods, which raise Taken and Dropped. The listener answers a drop with
 * AttachToUfo or Return; the end of the flight calls AttachCompleted, which is answered with Seat
 * or Vanish, and both of these lead to Completed. Delayed callbacks check the shared _alive flag
 * before touching the animal. The last two methods make and fade the copy used by the hint.
 */
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_items.h"

#include <algorithm>

#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/english/draggable_input.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

namespace {
// The triggers' ids, computed once.
std::int32_t BusyId() {
  static const std::int32_t id = Eng::Animator::StringToHash(VelmoraPlaceAnimalToUfoUfoController::BusyTrigger);
  return id;
}
std::int32_t FlyId() {
  static const std::int32_t id = Eng::Animator::StringToHash(VelmoraPlaceAnimalToUfoUfoController::FlyTrigger);
  return id;
}
std::int32_t ActionId() {
  static const std::int32_t id = Eng::Animator::StringToHash(VelmoraPlaceAnimalToUfoItemController::ActionTrigger);
  return id;
}
}  // namespace

// ------------------------------------------------------------ UFO

VelmoraPlaceAnimalToUfoUfoController::VelmoraPlaceAnimalToUfoUfoController(
    Eng::Handle<VelmoraPlaceAnimalToUfoUfoHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
}

Eng::Vector3 VelmoraPlaceAnimalToUfoUfoController::Position() const {
  // Without an anchor the UFO's own transform serves as the seat. The value is read afresh on each
  // call, which is what lets a flying animal follow a moving UFO.
  return _hierarchy->ItemAnchor ? _hierarchy->ItemAnchor->Position() : _hierarchy->GetTransform()->Position();
}

bool VelmoraPlaceAnimalToUfoUfoController::IsOver(Eng::Vector2 point) const {
  // A UFO without a zone collider is over no point, so nothing can be dropped on it.
  return _hierarchy->ZoneCollider2D && _hierarchy->ZoneCollider2D->OverlapPoint(point);
}

void VelmoraPlaceAnimalToUfoUfoController::Place(VelmoraPlaceAnimalToUfoItemController& animal) {
  // The UFO becomes busy when a right animal is seated, not at the drop. A wrong animal does not
  // get this far, which is why it leaves the UFO free.
  _busy = true;
  // As a child of the anchor the animal goes along when the UFO flies away. Without an anchor it
  // keeps its old parent.
  if (animal.Transform() && _hierarchy->ItemAnchor) animal.Transform()->SetParent(_hierarchy->ItemAnchor, true);
  if (_hierarchy->Circle) _hierarchy->Circle->SetEnabled(false);
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(BusyId());
}

void VelmoraPlaceAnimalToUfoUfoController::FlyAway() {
  // Only the animation is triggered; the busy flag stays as it was.
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(FlyId());
}

// ------------------------------------------------------------ animal

VelmoraPlaceAnimalToUfoItemController::VelmoraPlaceAnimalToUfoItemController(
    Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy> hierarchy, bool isTarget,
    std::shared_ptr<VelmoraConversationPlayer> conversationPlayer, Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)),
      _conversationPlayer(std::move(conversationPlayer)),
      _camera(std::move(camera)),
      _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // The body is what gets dragged, flown and scaled; the root takes its place when no body is set.
  _transform = _hierarchy->BodyTransform ? _hierarchy->BodyTransform : _hierarchy->GetTransform();
  // Home is wherever the animal stands now, so it has to be in its place before the controller is
  // built. Return always flies to this point.
  _startPosition = _transform->Position();
  if (_hierarchy->SortingGroup) _startSortingOrder = _hierarchy->SortingGroup->SortingOrder();
  // The input handlers and the tweens' callbacks die with the animal.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  Subscribe();
  if (_hierarchy->SpeakerButtonHierarchy) {
    _speakerButton = AddDisposable(std::make_shared<SpeakerButtonController>(_hierarchy->SpeakerButtonHierarchy));
    // The click handler holds the player weakly, so it does not keep the player alive, and a click
    // after the player is gone plays nothing.
    std::weak_ptr<VelmoraConversationPlayer> player = _conversationPlayer;
    AddDisposable(_speakerButton->Clicked().Subscribe(
        [player](SpeakerButtonController&, const SpeakerButtonController::ClipReferencePtr& clip) {
          if (auto conversation = player.lock()) conversation->Play(clip);
        }));
  }
}

std::shared_ptr<VelmoraPlaceAnimalToUfoItemController> VelmoraPlaceAnimalToUfoItemController::Create(
    Eng::Handle<VelmoraPlaceAnimalToUfoItemHierarchy> hierarchy, bool isTarget,
    std::shared_ptr<VelmoraConversationPlayer> conversationPlayer, Eng::Handle<Eng::Camera> camera) {
  return std::make_shared<VelmoraPlaceAnimalToUfoItemController>(std::move(hierarchy), isTarget,
                                                                 std::move(conversationPlayer), std::move(camera));
}

Eng::Vector3 VelmoraPlaceAnimalToUfoItemController::Position() const {
  return _transform ? _transform->Position() : Eng::Vector3();
}

int VelmoraPlaceAnimalToUfoItemController::SortingOrder() const {
  // Without a sorting group the stored start order is reported, and SetSortingOrder does nothing.
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : _startSortingOrder;
}

void VelmoraPlaceAnimalToUfoItemController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

void VelmoraPlaceAnimalToUfoItemController::Subscribe() {
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour)
    SubscribeDraggableInput(*behaviour, this, _alive, &VelmoraPlaceAnimalToUfoItemController::OnLocalPointerDown, &VelmoraPlaceAnimalToUfoItemController::OnLocalDrag,
                            &VelmoraPlaceAnimalToUfoItemController::OnLocalPointerUp);
}

void VelmoraPlaceAnimalToUfoItemController::UnSubscribe() {
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour) UnsubscribeDraggableInput(*behaviour);
}

Eng::Vector3 VelmoraPlaceAnimalToUfoItemController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  // A missing event counts as screen point (0, 0).
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  // With no camera the screen point is used as the world point unchanged: (320, 200) gives (320,
  // 200, 0).
  Eng::Vector3 world = _camera ? _camera->ScreenToWorldPoint(screen) : screen;
  // With z at zero in all pointer points, the difference between two of them has no depth, so
  // dragging leaves the animal's own z alone.
  world.z = 0.0f;
  return world;
}

void VelmoraPlaceAnimalToUfoItemController::OnLocalPointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The gesture drags from the first movement.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(WorldPoint(e));
}

void VelmoraPlaceAnimalToUfoItemController::OnLocalDrag(const Eng::PointerEventDataPtr& e) {
  // A drag counts only after a press that was accepted; one that began while dragging was disabled
  // is ignored until the next press.
  if (IsDragDisabled() || !_drag) return;
  const Eng::Vector3 world = WorldPoint(e);
  OnHandleDrag(world);
  // Raised after the move, so listeners find the animal already at its new position.
  _dragEvent.Raise(world);
}

void VelmoraPlaceAnimalToUfoItemController::OnLocalPointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || !_drag) return;
  // A release without an event counts as not dragging, which sends the animal home.
  OnHandlePointerUp(WorldPoint(e), e && e->Dragging());
}

void VelmoraPlaceAnimalToUfoItemController::OnHandlePointerDown(Eng::Vector3 position) {
  // An animal flying back stops where it is.
  _move.DisposeValue();
  _pointerDownEvent.Raise(position);
  Taken.Raise(*this);
  _drag = true;
  // Measuring starts at the press point, so the animal does not jump to the pointer at the first
  // movement.
  _lastPointerPosition = position;
  // Counted from the start order, not the current one, so catching an animal on its way back does
  // not raise it twice.
  SetSortingOrder(_startSortingOrder + HeldOrder);
}

void VelmoraPlaceAnimalToUfoItemController::OnHandleDrag(Eng::Vector3 position) {
  if (!_drag) return;
  // Moves by the pointer's step, which keeps the grip: pressed at (1, 1) with the animal at (1.2,
  // 0.9), a move to (1.5, 1) puts it at (1.7, 0.9).
  if (_transform) _transform->SetPosition(_transform->Position() + (position - _lastPointerPosition));
  _lastPointerPosition = position;
}

void VelmoraPlaceAnimalToUfoItemController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  if (!_drag) return;
  // Cleared before the events go out, so their handlers find the hold already ended.
  _drag = false;
  // A press released without dragging goes straight home and raises no Dropped, even if the animal
  // lies over a UFO.
  if (isDragging)
    Dropped.Raise(*this);
  else
    Return();
  _pointerUpEvent.Raise(position, isDragging);
}

// ------------------------------------------------------------ moves

void VelmoraPlaceAnimalToUfoItemController::AttachToUfo(Ufo& ufo) {
  // Set before the flight begins, because the controller asks whether all right animals are
  // attached as soon as this call returns.
  _attachedToUfo = true;
  // From here on the pointer can no longer grab the animal, so nothing interrupts the flight by
  // hand.
  UnSubscribe();
  if (_speakerButton) _speakerButton->Hide(SpeakerHideDuration);
  if (!_transform) return;
  const Eng::Vector3 start = _transform->Position();
  Eng::Handle<Eng::Transform> body = _transform;
  // A bare pointer: the caller must keep the UFO alive until the flight ends, as _alive speaks for
  // the animal only.
  Ufo* seat = &ufo;
  std::weak_ptr<bool> weak = _alive;
  // The seat is read on every update, so a moving UFO is followed.
  auto move = Tweening::Virtual(0.0f, 1.0f, AttachDuration, [body, start, seat, weak](float t) {
    auto alive = weak.lock();
    if (!alive || !*alive || !body) return;
    // The start is fixed and the seat is live: from x = 0 to a seat at 4, t = 0.5 gives 2, but if
    // the UFO has moved to 6 by then it gives 3. The clamp keeps the animal from going past either
    // end.
    body->SetPosition(start + (seat->Position() - start) * std::clamp(t, 0.0f, 1.0f));
  });
  move->SetTarget(static_cast<const Eng::Object*>(body.Get()));
  auto sequence = Tweening::NewSequence();
  sequence->Append(move);
  sequence->Join(Tweening::Scale(body.Get(), Eng::Vector3(AttachScale, AttachScale, AttachScale), AttachScaleDuration));
  sequence->Join(
      Tweening::Scale(body.Get(), Eng::Vector3(AttachPinchScale, AttachPinchScale, AttachPinchScale), AttachPinchDuration));
  // Appended after the move and the scales, so the listener is told of the landing, not of the
  // drop.
  sequence->AppendCallback([this, seat, weak] {
    auto alive = weak.lock();
    if (alive && *alive && AttachCompleted) AttachCompleted(*this, *seat);
  });
  _move.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraPlaceAnimalToUfoItemController::Seat(Ufo& ufo) {
  _seated = true;
  // Seating comes before the animation trigger, so the animal already belongs to the UFO when its
  // action starts.
  ufo.Place(*this);
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(ActionId());
  if (_conversationPlayer)
    if (auto conversation = _conversationPlayer->Play(_hierarchy->CompleteConversation)) AddDisposable(conversation);
  if (_hierarchy->Sticker) _hierarchy->Sticker->SetEnabled(false);
  std::weak_ptr<bool> weak = _alive;
  // Until this delay ends the animal is attached but not completed, which holds back the end of
  // the round while it performs.
  _move.SetValue(AddDisposable(Tweening::DelayedCall(
      SeatedDuration,
      [this, weak] {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        // Set before the event, because the listener counts completed animals while handling it.
        _completed = true;
        Completed.Raise(*this);
      },
      true)));
}

void VelmoraPlaceAnimalToUfoItemController::Vanish() {
  // The shrinking is started but not waited for, so Completed goes out while the animal is still
  // visible.
  ShrinkToZero();
  _completed = true;
  Completed.Raise(*this);
}

void VelmoraPlaceAnimalToUfoItemController::ShrinkToZero() {
  // Kept apart from _move, and the object is not destroyed: it stays in the scene at zero scale.
  if (_transform) AddDisposable(Tweening::TweenPtr(Tweening::Scale(_transform.Get(), 0.0f, ShrinkDuration)));
}

void VelmoraPlaceAnimalToUfoItemController::Return() {
  if (!_transform) return;
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  // The target is the place recorded at construction, so an animal caught halfway back and let go
  // still ends up there.
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, MoveDuration));
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (alive && *alive) SetSortingOrder(_startSortingOrder);
  });
  // Kept in _move so that a new press can stop it. The callback must not run after that, or it
  // would lower the order of an animal being held.
  _move.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraPlaceAnimalToUfoItemController::Hide() {
  // Hiding raises no Completed, so an animal put away like this adds no mistake.
  _hidden = true;
  if (_speakerButton) _speakerButton->Hide(SpeakerHideDuration);
  UnSubscribe();
  ShrinkToZero();
}

// ------------------------------------------------------------ the hint's ghost

Eng::Handle<Eng::SceneObject> VelmoraPlaceAnimalToUfoItemController::GetCopy() const {
  // Clones the object as it is now, and the caller has to look after the clone. It comes back at
  // its normal opacity; the hint fades it to zero itself.
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  copy->GetTransform()->SetPosition(_hierarchy->GetTransform()->Position());
  if (auto hierarchy = copy->GetComponent<VelmoraPlaceAnimalToUfoItemHierarchy>()) {
    // With its colliders off, the ghost cannot catch the pointer in place of the real animal under
    // it.
    if (hierarchy->SimpleDraggableBehaviour)
      for (const auto& collider : hierarchy->SimpleDraggableBehaviour->GetSceneObject()->GetComponents<Eng::Collider2D>())
        collider->SetEnabled(false);
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(_startSortingOrder + CopyOrder);
    if (hierarchy->SpeakerButtonHierarchy) hierarchy->SpeakerButtonHierarchy->GetSceneObject()->SetActive(false);
  }
  return copy;
}

void VelmoraPlaceAnimalToUfoItemController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha) {
  // The hint's factory can return no copy, so an empty handle is accepted here.
  if (!copy) return;
  auto hierarchy = copy->GetComponent<VelmoraPlaceAnimalToUfoItemHierarchy>();
  if (hierarchy && hierarchy->Sticker) {
    Eng::Color color = hierarchy->Sticker->Color();
    // The ghost stays see-through even at full strength: alpha 1 gives the sticker 0.5 and the
    // meshes 0.75, and alpha 0.4 gives 0.2 and 0.3. Only the alpha changes; the colour itself is
    // read back and kept.
    color.a = alpha * 0.5f;
    hierarchy->Sticker->SetColor(color);
  }
  for (const auto& renderer : copy->GetComponentsInChildren<Eng::MeshRenderer>(true)) {
    auto material = renderer->GetMaterial();
    if (!material) continue;
    Eng::Color color = material->GetColor(Eng::Material::kMainColor);
    color.a = alpha * 0.75f;
    material->SetColor(Eng::Material::kMainColor, color);
  }
}

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo

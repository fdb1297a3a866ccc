/*
 * Moves the nets and their creatures: a net follows the pointer, slides back or opens, and its
 * creatures jump, swim off or play an animation. Local pointer events enter through the Handle
 * methods, which stop them while dragging is disabled, and go on to the OnHandle methods, which
 * raise the event and then act. Taken, Dropped and FishReleased tell the owner, which answers a
 * drop with MoveBack or ReleaseFish. Tween and pointer callbacks check a shared alive flag before
 * they touch their object.
 */
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_pack_controller.h"

#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

// ------------------------------------------------------------ creature

std::int32_t VelmoraCountSeaCreaturesAnimalController::Speed() {
  static const std::int32_t id = Eng::Animator::StringToHash("Speed");
  return id;
}
std::int32_t VelmoraCountSeaCreaturesAnimalController::Action() {
  static const std::int32_t id = Eng::Animator::StringToHash("Action");
  return id;
}

VelmoraCountSeaCreaturesAnimalController::VelmoraCountSeaCreaturesAnimalController(
    Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // The flag is a shared bool held weakly by the callbacks, so they can still ask whether the
  // creature is alive after the object itself is gone.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  // The phase is drawn even when there is no animator, so the number of draws depends on the
  // creatures alone.
  _phase = Eng::Random::Range(0.0f, 1.0f);
  if (_hierarchy->Animator) _hierarchy->Animator->Update(_phase);
}

void VelmoraCountSeaCreaturesAnimalController::SetSpeed(float speed) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(Speed(), speed);
}

Tweening::SequencePtr VelmoraCountSeaCreaturesAnimalController::DoMoveToPosition(float duration,
                                                                                Eng::Transform* target) {
  auto sequence = Tweening::NewSequence();
  Eng::Transform* body = Transform();
  std::weak_ptr<bool> weak = _alive;
  auto living = [weak] {
    auto alive = weak.lock();
    return alive && *alive;
  };
  SetSpeed(JumpSpeed);
  if (body && target) {
    const Eng::Vector3 local = body->LocalScale();
    const float world = body->LossyScale().x;
    // LossyScale includes the parents, so dividing by it cancels them: a local scale of 0.5 under
    // a parent of 0.4 has world scale 0.2, and 0.5 / 0.2 = 2.5 gives 2.5 x 0.4 = 1. All axes are
    // divided by the x value, which keeps the proportions; a world scale of 0 skips the division.
    const Eng::Vector3 scale = world != 0.0f ? local / world : local;
    sequence->Append(Tweening::Jump(body, target->Position(), JumpPower, 1, duration));
    sequence->Join(Tweening::Scale(body, scale, duration));
  }
  sequence->AppendCallback([this, living] {
    if (living()) SetSpeed(RestSpeed);
  });
  return sequence;
}

void VelmoraCountSeaCreaturesAnimalController::MoveOut() {
  Eng::Transform* body = Transform();
  if (!body) return;
  SetSpeed(SwimAwaySpeed);
  std::weak_ptr<bool> weak = _alive;
  Eng::Handle<Eng::Transform> handle(body);
  // The x and y angles are kept as they are at this moment and only z is driven: from z = 90 down
  // to -540 the body turns through 630 degrees.
  const Eng::Vector3 angles = body->EulerAngles();
  // The turn runs through the whole angle: it is driven as a number, not
  // as a rotation reduced to one turn.
  auto turn = Tweening::Virtual(angles.z, SwimAwayAngle, SwimAwayDuration, [handle, angles, weak](float z) {
    auto alive = weak.lock();
    if (!alive || !*alive || !handle) return;
    handle->SetEulerAngles(Eng::Vector3(angles.x, angles.y, z));
  });
  turn->SetTarget(static_cast<const Eng::Object*>(body));
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(body, body->Position() + Eng::Vector3::Right() * SwimAwayDistance, SwimAwayDuration));
  sequence->Join(turn);
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (alive && *alive) SetSpeed(RestSpeed);
  });
  AddDisposable(Tweening::TweenPtr(sequence));
}

void VelmoraCountSeaCreaturesAnimalController::PlayFinishAnimation() {
  if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(Action());
}

// ------------------------------------------------------------ net

VelmoraCountSeaCreaturesPackController::VelmoraCountSeaCreaturesPackController(
    Eng::Handle<VelmoraCountSeaCreaturesPackHierarchy> hierarchy, Eng::Transform* place,
    const Eng::Handle<VelmoraCountSeaCreaturesAnimalHierarchy>& animal, bool isTarget, Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  _draggableBehaviour = _hierarchy->SimpleDraggableBehaviour;
  // The handlers and the tweens' callbacks die with the net.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    if (_draggableBehaviour) _draggableBehaviour->PointerDown.Clear();
    RemoveDragHandlers();
  });
  // Without a place the net's current position becomes its home, the point MoveBack returns to.
  // The base order is read before a take can change it, since the later orders are offsets from
  // it.
  _startPosition = place ? place->Position() : _transform->Position();
  if (_hierarchy->SortingGroup) _baseOrder = _hierarchy->SortingGroup->SortingOrder();
  _transform->SetPosition(_startPosition);
  _hierarchy->GetSceneObject()->SetActive(true);
  if (animal) {
    _animalName = animal->GetSceneObject()->Name();
    // A missing spot is skipped without leaving a gap: with only spots 0 and 2 present,
    // _animals[1] is the creature at spot 2, and it later jumps to water place 1.
    for (const auto& spot : _hierarchy->AnimalPositions) {
      if (!spot) continue;
      auto copy = Eng::Instantiate(*animal->GetSceneObject(), spot.Get());
      copy->GetTransform()->SetLocalPosition(Eng::Vector3());
      copy->SetActive(true);
      auto creature = copy->GetComponent<VelmoraCountSeaCreaturesAnimalHierarchy>();
      if (creature) _animals.push_back(AddDisposable(std::make_shared<VelmoraCountSeaCreaturesAnimalController>(creature)));
    }
  }
  if (_draggableBehaviour) {
    std::weak_ptr<bool> weak = _alive;
    _draggableBehaviour->PointerDown.Assign([this, weak](const Eng::PointerEventDataPtr& e) {
      auto alive = weak.lock();
      if (alive && *alive) HandlePointerDown(e);
    });
  }
}

int VelmoraCountSeaCreaturesPackController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : _baseOrder;
}

void VelmoraCountSeaCreaturesPackController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

// The activity's lock is stored apart from the slide's, so neither undoes the other: unlocking
// during a slide takes effect at its end, and locking during one is picked up by its callback.
// _completed is not consulted, so callers must leave out opened nets, as SetPackLocked does.
void VelmoraCountSeaCreaturesPackController::SetLocked(bool locked) {
  _lockedByActivity = locked;
  _locked = locked || _slidingBack;
}

Eng::Vector3 VelmoraCountSeaCreaturesPackController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

// _isDragDisabled silences local input only; a replayed press, drag or release calls the OnHandle
// methods directly and still moves the net.
void VelmoraCountSeaCreaturesPackController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (_isDragDisabled) return;
  OnHandlePointerDown(WorldPoint(e));
}

// The start and the end of a drag are passed on as ordinary drag steps, so the distance covered in
// them counts and no begin or end entry arises to be replayed.
void VelmoraCountSeaCreaturesPackController::HandleBeginDrag(const Eng::PointerEventDataPtr& e) {
  if (_isDragDisabled) return;
  OnHandleDrag(WorldPoint(e));
}

void VelmoraCountSeaCreaturesPackController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (_isDragDisabled) return;
  OnHandleDrag(WorldPoint(e));
}

void VelmoraCountSeaCreaturesPackController::HandleEndDrag(const Eng::PointerEventDataPtr& e) {
  if (_isDragDisabled) return;
  OnHandleDrag(WorldPoint(e));
}

void VelmoraCountSeaCreaturesPackController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (_isDragDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
}

void VelmoraCountSeaCreaturesPackController::InstallDragHandlers() {
  if (!_draggableBehaviour) return;
  std::weak_ptr<bool> weak = _alive;
  auto bind = [this, weak](void (VelmoraCountSeaCreaturesPackController::*handler)(const Eng::PointerEventDataPtr&)) {
    return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
      auto alive = weak.lock();
      if (alive && *alive) (this->*handler)(e);
    };
  };
  _draggableBehaviour->BeginDrag.Assign(bind(&VelmoraCountSeaCreaturesPackController::HandleBeginDrag));
  _draggableBehaviour->Drag.Assign(bind(&VelmoraCountSeaCreaturesPackController::HandleDrag));
  _draggableBehaviour->EndDrag.Assign(bind(&VelmoraCountSeaCreaturesPackController::HandleEndDrag));
  _draggableBehaviour->PointerUp.Assign(bind(&VelmoraCountSeaCreaturesPackController::HandlePointerUp));
}

void VelmoraCountSeaCreaturesPackController::RemoveDragHandlers() {
  if (!_draggableBehaviour) return;
  _draggableBehaviour->BeginDrag.Clear();
  _draggableBehaviour->Drag.Clear();
  _draggableBehaviour->EndDrag.Clear();
  _draggableBehaviour->PointerUp.Clear();
}

// The press is raised and its point stored before the lock is looked at, because FollowTake may
// need that point for a net that refused the press.
void VelmoraCountSeaCreaturesPackController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  _pressPosition = position;
  if (_locked) return;
  Take(position);
}

void VelmoraCountSeaCreaturesPackController::Take(Eng::Vector3 position) {
  if (_slidingBack) {
    // Only a watching device takes a net still sliding back (its slide
    // started later than the playing device's): it is at its place by now.
    _move.DisposeValue();
    _slidingBack = false;
    _locked = _lockedByActivity;
    if (_transform) _transform->SetPosition(_startPosition);
  }
  InstallDragHandlers();
  _held = true;
  // Movement is measured from the press point, so the net keeps its distance to the pointer: a net
  // at x = 1.5 pressed at x = 2 and dragged to 3 moves to 2.5.
  _lastPosition = position;
  Taken.Raise(*this);
  SetSortingOrder(_baseOrder + TakenOrder);
}

void VelmoraCountSeaCreaturesPackController::FollowTake() {
  // The playing device sends a drag or a release only for a net it took; a
  // watching device whose own lock (a slide or an opening net running on
  // its later clock) refused the press takes the net now.
  if (!_held && _isDragDisabled && !_completed) {
    // TakenLate goes first: an opening it lands may start a new hint, and the Taken raised inside
    // Take then removes it.
    TakenLate.Raise(*this);
    Take(_pressPosition);
  }
}

void VelmoraCountSeaCreaturesPackController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraCountSeaCreaturesPackController", "A net raises no begin-drag of its own.");
}

void VelmoraCountSeaCreaturesPackController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraCountSeaCreaturesPackController", "A net raises no end-drag of its own.");
}

void VelmoraCountSeaCreaturesPackController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  // A late take sets _lastPosition to the press point, so this step covers the whole way from the
  // press and no movement is lost.
  FollowTake();
  if (_transform) _transform->SetPosition(_transform->Position() + (position - _lastPosition));
  _lastPosition = position;
}

void VelmoraCountSeaCreaturesPackController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  FollowTake();
  RemoveDragHandlers();
  // The net stops being held before Dropped is raised, because the owner starts the slide or the
  // opening within that call.
  _held = false;
  Dropped.Raise(*this);
}

void VelmoraCountSeaCreaturesPackController::MoveBack() {
  _slidingBack = true;
  _locked = true;
  SetSortingOrder(_baseOrder + MoveBackOrder);
  if (!_transform) return;
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, MoveBackDuration));
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    _slidingBack = false;
    // The lock is worked out afresh, not simply cleared, since another net may have started to
    // open during the slide.
    _locked = _lockedByActivity || _completed;
    SetSortingOrder(_baseOrder);
  });
  _move.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraCountSeaCreaturesPackController::ReleaseFish(const std::vector<Eng::Handle<Eng::Transform>>& places) {
  _locked = true;
  // Set at the start of the opening, not at the landing, so hints and SetPackLocked pass over the
  // net while its creatures are still jumping.
  _completed = true;
  auto sequence = Tweening::NewSequence();
  if (_hierarchy->PackSpriteRenderer)
    sequence->Append(Tweening::Fade(_hierarchy->PackSpriteRenderer.Get(), 0.0f, SpriteFadeDuration));
  for (std::size_t k = 0; k < _animals.size(); ++k) {
    // A creature without a water place stays in the net.
    if (k >= places.size() || !places[k]) continue;
    // The jumps are joined to the fade and run beside it, so the landing comes after 1.5 s, not
    // after 0.2 + 1.5.
    sequence->Join(_animals[k]->DoMoveToPosition(JumpDuration, places[k].Get()));
  }
  std::weak_ptr<bool> weak = _alive;
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    _released = true;
    FishReleased.Raise(*this);
  });
  _move.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
  _opening = sequence;
}

void VelmoraCountSeaCreaturesPackController::FinishOpening() { LandNow(_opening); }

void VelmoraCountSeaCreaturesPackController::MoveOut() {
  // This covers every creature, also one that had no water place and stayed in the net.
  for (const auto& animal : _animals) animal->MoveOut();
}

void VelmoraCountSeaCreaturesPackController::PlayFinishAnimation() {
  for (const auto& animal : _animals) animal->PlayFinishAnimation();
}

// The clone is not registered for disposal here, so it is the caller's to remove. Its colliders
// are reached through the clone's own hierarchy, which leaves the real net draggable beneath the
// ghost.
Eng::Handle<Eng::SceneObject> VelmoraCountSeaCreaturesPackController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  copy->GetTransform()->SetPosition(Position());
  if (auto hierarchy = copy->GetComponent<VelmoraCountSeaCreaturesPackHierarchy>()) {
    if (hierarchy->SimpleDraggableBehaviour)
      for (const auto& collider : hierarchy->SimpleDraggableBehaviour->GetSceneObject()->GetComponents<Eng::Collider2D>())
        collider->SetEnabled(false);
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(_baseOrder + CopyOrder);
  }
  return copy;
}

// Alpha is set from t alone, not scaled from its current value, so repeated calls do not add up: t
// = 0.5 gives 0.15 for the sprite and 0.375 for the meshes. A null copy is accepted because the
// hint gets none once its net is gone.
void VelmoraCountSeaCreaturesPackController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float t) {
  if (!copy) return;
  auto hierarchy = copy->GetComponent<VelmoraCountSeaCreaturesPackHierarchy>();
  if (hierarchy && hierarchy->PackSpriteRenderer) {
    Eng::Color color = hierarchy->PackSpriteRenderer->Color();
    color.a = CopySpriteAlpha * t;
    hierarchy->PackSpriteRenderer->SetColor(color);
  }
  for (const auto& renderer : copy->GetComponentsInChildren<Eng::MeshRenderer>(true)) {
    auto material = renderer->GetMaterial();
    if (!material) continue;
    Eng::Color color = material->GetColor(Eng::Material::kMainColor);
    color.a = CopyMeshAlpha * t;
    material->SetColor(Eng::Material::kMainColor, color);
  }
}

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures

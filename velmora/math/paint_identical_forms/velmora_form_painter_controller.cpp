/*
 * Moves a pourer with the pointer and runs its timed trip after the drop. The Handle methods
 * filter the local pointer and pass it on to the OnHandle methods, which raise the event and then
 * act, and which can also be called directly to replay a gesture. A drop asks the Dropped
 * listeners for a mould: with one, the pourer travels there, pours and returns; without, it only
 * returns. _locked covers the time from the drop to the end of the return, and _formPaintArgs is
 * the record of the current gesture, null when the press was refused.
 */
#include "velmora/math/paint_identical_forms/velmora_form_painter_controller.h"

#include <utility>

#include "platform/anim/skeleton.h"
#include "platform/engine/render/material.h"
#include "platform/engine/render/mesh_renderer.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_item_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

std::int32_t VelmoraFormPainterController::Color1() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Color");
  return hash;
}
std::int32_t VelmoraFormPainterController::DragName() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Drag");
  return hash;
}
std::int32_t VelmoraFormPainterController::SandPourOut() {
  static const std::int32_t hash = Eng::Animator::StringToHash("SandPourOut");
  return hash;
}

// The place and size the pourer has now become the ones every return leads to, so the hierarchy
// must already stand at its final place. The camera may be null, in which case screen points serve
// as world points.
VelmoraFormPainterController::VelmoraFormPainterController(Eng::Handle<VelmoraFormPainterHierarchy> hierarchy,
                                                           Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  _startPosition = _transform->Position();
  _startScale = _transform->LocalScale();
  // The handlers and the tweens' callbacks die with the pourer.
  AddDisposable([this, alive = _alive] {
    *alive = false;
    Disable();
  });
  if (auto* behaviour = _hierarchy->DraggableBehaviour.Get()) {
    std::weak_ptr<bool> weak = _alive;
    // Both tests are needed before the pourer is touched: the lock fails once the flag itself is
    // gone, and the flag is false after disposal even while the pourer still exists.
    auto bind = [this, weak](void (VelmoraFormPainterController::*handler)(const Eng::PointerEventDataPtr&)) {
      return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
        auto alive = weak.lock();
        if (alive && *alive) (this->*handler)(e);
      };
    };
    behaviour->PointerDown.Assign(bind(&VelmoraFormPainterController::HandlePointerDown));
    behaviour->BeginDrag.Assign(bind(&VelmoraFormPainterController::HandleBeginDrag));
    behaviour->Drag.Assign(bind(&VelmoraFormPainterController::HandleDrag));
    behaviour->EndDrag.Assign(bind(&VelmoraFormPainterController::HandleEndDrag));
    behaviour->PointerUp.Assign(bind(&VelmoraFormPainterController::HandlePointerUp));
  }
  if (_hierarchy->Ps) _hierarchy->Ps->SetStartColor(_hierarchy->Color);
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(Color1(), _hierarchy->ColorIndex);
}

Eng::Vector3 VelmoraFormPainterController::Position() const {
  return _transform ? _transform->Position() : Eng::Vector3();
}

int VelmoraFormPainterController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : RestSortingOrder;
}

void VelmoraFormPainterController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

void VelmoraFormPainterController::SetDrag(bool value) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(DragName(), value);
}

Eng::Vector3 VelmoraFormPainterController::WorldPoint(Eng::Vector3 screen) const {
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

namespace {
Eng::Vector3 ScreenPoint(const Eng::PointerEventDataPtr& e) {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}
}  // namespace

// A press on a pourer that pours or returns is refused here, for the whole
// gesture, and none of it is raised: it does nothing, so a watching device
// has nothing to replay. Every press a watching device replays was taken.
void VelmoraFormPainterController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // Decided once per press and kept for the gesture. The pourer may come back while the finger is
  // still down, and a test of _locked at each step would then raise a drag and a release that had
  // no press.
  _refusedGesture = _locked;
  if (_refusedGesture) {
    _formPaintArgs = nullptr;
    return;
  }
  // A drag begins with the first movement.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(ScreenPoint(e));
}

void VelmoraFormPainterController::HandleBeginDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandleBeginDrag(ScreenPoint(e));
}

void VelmoraFormPainterController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandleDrag(ScreenPoint(e));
}

void VelmoraFormPainterController::HandleEndDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _refusedGesture) return;
  OnHandleEndDrag(ScreenPoint(e));
}

void VelmoraFormPainterController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The release closes a refused gesture. A press also sets the flag anew, so a release that never
  // came does not block the next gesture.
  if (_refusedGesture) {
    _refusedGesture = false;
    return;
  }
  OnHandlePointerUp(ScreenPoint(e), e && e->Dragging());
}

void VelmoraFormPainterController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  // A watching device runs the pour and the return on its own, later clock:
  // the playing device took the press, so its pourer was back, and what
  // still runs here ends at once (its steps in order, the pour's fill
  // included).
  if (_locked && IsDragDisabled()) FinishMoveBack();
  // Reached still locked only where the trip was not ended above. Without a record the later steps
  // of this gesture raise their events but neither move nor drop the pourer.
  if (_locked) {
    _formPaintArgs = nullptr;
    return;
  }
  if (_hierarchy->TakeSound && _hierarchy->TakeSound->Clip())
    _hierarchy->TakeSound->PlayOneShot(_hierarchy->TakeSound->Clip());
  // A new record for each press. A pour already started holds its own reference to the old one, so
  // its mould does not change under it.
  _formPaintArgs = std::make_shared<FormPaintArgs>();
  _formPaintArgs->Painter = this;
  _dropped = false;
  _lastPointerPosition = position;
  if (_transform) _transform->SetLocalScale(_startScale * DragScaleFactor);
}

void VelmoraFormPainterController::OnHandleBeginDrag(Eng::Vector3 position) {
  _beginDragEvent.Raise(position);
  if (!_formPaintArgs || _dropped) return;
  MoveTo(position);
  SetDrag(true);
  SetSortingOrder(DragSortingOrder);
}

void VelmoraFormPainterController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  if (!_formPaintArgs || _dropped) return;
  MoveTo(position);
}

void VelmoraFormPainterController::OnHandleEndDrag(Eng::Vector3 position) {
  _endDragEvent.Raise(position);
  if (!_formPaintArgs || _dropped) return;
  // The last movement comes before the judgement, so the drop counts where the finger was lifted
  // and not where the previous drag event left it.
  MoveTo(position);
  CheckMove();
  SetSortingOrder(DroppedSortingOrder);
}

void VelmoraFormPainterController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  // Only a tap gives the size back here. After a drag the return's scale tween does it, and
  // setting it at once would make the pourer jump in size.
  if (!isDragging && _transform) _transform->SetLocalScale(_startScale);
}

// Moves by the pointer's way since the last call, so a pourer gripped at its edge does not jump to
// the finger: from pixel 100 to 130 it moves by the world length of 30 pixels. The last point is
// kept in pixels and converted again with the present camera, so a camera shift between calls adds
// nothing. _lastWordPosition is the finger's place, not the pourer's.
void VelmoraFormPainterController::MoveTo(Eng::Vector3 pointerPosition) {
  const Eng::Vector3 a = WorldPoint(_lastPointerPosition);
  const Eng::Vector3 b = WorldPoint(Eng::Vector3(pointerPosition.x, pointerPosition.y, 0.0f));
  if (_transform) _transform->SetPosition(_transform->Position() + (b - a));
  _lastPointerPosition = Eng::Vector3(pointerPosition.x, pointerPosition.y, 0.0f);
  _lastWordPosition = b;
}

void VelmoraFormPainterController::CheckMove() {
  // One drop per record: a second end of the same drag finds it dropped.
  _dropped = true;
  _formPaintArgs->Position = _lastWordPosition;
  auto args = _formPaintArgs;
  // The listeners answer during this call by setting Item in the record, so the position must be
  // in it beforehand and the result can be read straight after. A null Item means that no mould
  // took the drop.
  Dropped.Raise(args);
  if (args->Item) {
    EmitAfterDrop();
    return;
  }
  _locked = true;
  auto sequence = Tweening::NewSequence();
  AppendMoveBack(*sequence);
  KeepMoveBack(sequence);
}

// Held twice for two uses: _sequence lets a later press run the trip to its end, and _moveBack
// ties it to the pourer's disposal.
void VelmoraFormPainterController::KeepMoveBack(const Tweening::SequencePtr& sequence) {
  _sequence = sequence;
  _moveBack.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

// Completing runs the remaining callbacks, so a pour still on its way raises Flowed first and then
// unlocks at the start place. Disposal has to come after that, or those steps would be lost.
// _sequence is emptied beforehand, so a callback that leads back here finds nothing to complete.
void VelmoraFormPainterController::FinishMoveBack() {
  auto sequence = std::move(_sequence);
  if (sequence && sequence->IsActive()) sequence->Complete();
  _moveBack.DisposeValue();
}

// The shared end of both trips, added behind whatever the sequence already holds. Place and size
// run side by side, and the unlock comes last, so no press can take the pourer halfway. InQuart
// starts slowly: at half the time only 0.5^4, a sixteenth of the way, is covered.
void VelmoraFormPainterController::AppendMoveBack(Tweening::Sequence& sequence) {
  sequence.Append(Tweening::Move(_transform.Get(), _startPosition, MoveBackTime)->SetEase(Tweening::Ease::InQuart));
  sequence.Join(Tweening::Scale(_transform.Get(), _startScale, MoveBackTime)->SetEase(Tweening::Ease::Linear));
  std::weak_ptr<bool> weak = _alive;
  sequence.AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    SetSortingOrder(RestSortingOrder);
    _locked = false;
    SetDrag(false);
  });
}

// The pourer stays locked for travel, pour and return together: with 0.3 s, 1 s and 0.5 s that
// makes 1.8 s, against 0.5 s for a drop that misses.
void VelmoraFormPainterController::EmitAfterDrop() {
  _locked = true;
  _flowed = false;
  auto args = _formPaintArgs;
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (alive && *alive && _hierarchy->Animator) _hierarchy->Animator->SetTrigger(SandPourOut());
  });
  // Read once, at the drop: a mould that moves afterwards is not followed.
  const Eng::Vector3 pourPlace = args->Item ? args->Item->PainterPosition() : _startPosition;
  sequence->Append(Tweening::Scale(_transform.Get(), _startScale * PourScaleFactor, MoveToMouldTime));
  sequence->Join(Tweening::Move(_transform.Get(), pourPlace, MoveToMouldTime)->SetEase(Tweening::Ease::Linear));
  sequence->AppendCallback([this, weak, args] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    // Set before the event, so listeners already find the pour marked as flowing.
    _flowed = true;
    Flowed.Raise(args);
  });
  sequence->AppendInterval(PourTime);
  AppendMoveBack(*sequence);
  KeepMoveBack(sequence);
}

// Stops the local pointer only. A trip under way is not cancelled here, and the OnHandle methods
// can still be called.
void VelmoraFormPainterController::Disable() {
  _disabled = true;
  auto* behaviour = _hierarchy ? _hierarchy->DraggableBehaviour.Get() : nullptr;
  if (!behaviour) return;
  behaviour->PointerDown.Clear();
  behaviour->BeginDrag.Clear();
  behaviour->Drag.Clear();
  behaviour->EndDrag.Clear();
  behaviour->PointerUp.Clear();
}

// The copy stands at the start place even if the pourer is being dragged or pours elsewhere. The
// caller must keep and remove it, since the pourer holds no reference.
Eng::Handle<Eng::SceneObject> VelmoraFormPainterController::GetCopy() const {
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  copy->GetTransform()->SetPosition(_startPosition);
  if (auto hierarchy = copy->GetComponent<VelmoraFormPainterHierarchy>()) {
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(CopySortingOrder);
    if (hierarchy->Ps) hierarchy->Ps->GetSceneObject()->SetActive(false);
    if (hierarchy->Animator) {
      hierarchy->Animator->SetBool(DragName(), true);
      // A step of zero time applies the drag state now instead of at the next frame.
      hierarchy->Animator->Update(0.0f);
    }
  }
  // The ghost lies over the pourer: it must not take its presses.
  for (const auto& collider : copy->GetComponentsInChildren<Eng::Collider2D>(true)) collider->SetEnabled(false);
  if (auto skeleton = copy->GetComponentInChildren<Anim::SkeletonRenderer>(true)) skeleton->Initialize(true);
  return copy;
}

// dt is used as a share of the full ghost opacity, not as a time: 0.5 gives half of GhostAlpha.
// The animator moves on by a fixed step per call, so its pace follows how often this is called.
// The skeleton is updated last, to show the pose just reached.
void VelmoraFormPainterController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float dt) {
  if (!copy) return;
  if (auto renderer = copy->GetComponentInChildren<Eng::MeshRenderer>(true)) {
    auto material = renderer->GetMaterial();
    if (!material) {
      material = Eng::Material::Create("Ghost");
      renderer->SetMaterial(material);
    }
    Eng::Color color = material->MainColor();
    color.a = dt * GhostAlpha;
    material->SetMainColor(color);
  }
  if (auto hierarchy = copy->GetComponent<VelmoraFormPainterHierarchy>())
    if (hierarchy->Animator) {
      hierarchy->Animator->SetBool(DragName(), true);
      hierarchy->Animator->Update(FadeAnimatorStep);
    }
  if (auto skeleton = copy->GetComponentInChildren<Anim::SkeletonRenderer>(true)) skeleton->LateUpdateSkeleton();
}

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms

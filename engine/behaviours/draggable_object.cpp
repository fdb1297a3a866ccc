/*
 * Turns pointer events into object movement and callbacks. In the base draggable, DragStart,
 * OnDrag and DragEnd filter events by pointer and by _dragging, and FollowPointer moves the object
 * after the subscribers have run; CallBeginDrag and CallEndDrag go straight to the shared steps.
 * The layer tables are filled when a drag starts and emptied on restoring. The event trigger keeps
 * its own _dragging flag and moves its object only through Process; the forwarding behaviour keeps
 * no drag state.
 */
#include "engine/behaviours/draggable_object.h"

#include "platform/engine/scene/camera.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Lib::Util {

using Eng::Camera;
using Eng::PointerEventData;
using Eng::PointerEventDataPtr;
using Eng::Vector2;
using Eng::Vector3;

namespace detail {

// With an orthographic camera the subtraction cancels the camera's position and leaves the scale:
// at 100 pixels per unit a delta of (50, 0) gives 0.5 on x.
Vector3 WorldMovement(const PointerEventData& e) {
  Camera* camera = e.PressEventCamera();
  if (!camera) return {};
  const Vector2 p = e.Position();
  const Vector2 q = e.Position() - e.Delta();
  const Vector3 now = camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
  const Vector3 before = camera->ScreenToWorldPoint(Vector3(q.x, q.y, 0.0f));
  return {now.x - before.x, now.y - before.y, 0.0f};
}

}  // namespace detail

// --- the base draggable ---------------------------------------------------------

void BaseDraggableObject::SendDrag() {
  if (!Drag.Empty()) Drag.Raise(this);
}
void BaseDraggableObject::SendBeginDrag() {
  if (!BeginDrag.Empty()) BeginDrag.Raise(this);
}
void BaseDraggableObject::SendEndDrag() {
  if (!EndDrag.Empty()) EndDrag.Raise(this);
}

// Subscribers run last and find the object shifted, on its drag layers and with Dragging() true.
// The restore flag is set before that call, so a subscriber can switch it off for this drag alone.
void BaseDraggableObject::StartSteps() {
  BringToDragLayer();
  _dragging = true;
  _autoRestoreSortingLayersOnEndDrag = true;
  auto* t = Owner()->TransformPtr();
  t->SetPosition(t->Position() + Vector3(Shift.x, Shift.y, 0.0f));
  SendBeginDrag();
}

void BaseDraggableObject::EndSteps() {
  RestoreLayers();
  if (_autoRestoreSortingLayersOnEndDrag) RestoreSortingLayers();
  // Cleared before EndDrag goes out, so a subscriber that disables the object does not end the
  // drag a second time through OnDisable.
  _dragging = false;
  SendEndDrag();
}

void BaseDraggableObject::DragStart(const PointerEventDataPtr& eventData) {
  if (!Accepted(eventData) || _dragging) return;
  _lastPointerData = eventData;
  eventData->SetUseDragThreshold(false);
  StartSteps();
  // A subscriber may have destroyed the object during the steps, and following needs its
  // transform.
  if (IsAlive()) FollowPointer(*eventData);
}

void BaseDraggableObject::OnDrag(const PointerEventDataPtr& eventData) {
  if (!Accepted(eventData) || !_dragging) return;
  _lastPointerData = eventData;
  // Sent before the move, so subscribers still read the position from before this event.
  SendDrag();
  if (IsAlive()) FollowPointer(*eventData);
}

void BaseDraggableObject::DragEnd(const PointerEventDataPtr& eventData) {
  if (!Accepted(eventData) || !_dragging) return;
  _lastPointerData = eventData;
  EndSteps();
  if (IsAlive()) FollowPointer(*eventData);
}

void BaseDraggableObject::CallBeginDrag() { StartSteps(); }
void BaseDraggableObject::CallEndDrag() { EndSteps(); }

void BaseDraggableObject::CallTap() {
  SendBeginDrag();
  SendEndDrag();
}

void BaseDraggableObject::OnDisable() {
  if (_dragging) EndSteps();
}

void BaseDraggableObject::FollowPointer(const PointerEventData& e) {
  Camera* camera = e.PressEventCamera();
  if (!camera) return;  // a pointer without a press camera has no world position
  auto* t = Owner()->TransformPtr();
  const Vector3 current = t->Position();
  // Centred, the object takes the pointer's place; otherwise it keeps the distance at which it was
  // grabbed. Grabbed at 2.3 and pulled to 2.8, an object at x 2 ends at 2.8 or at 2.5.
  if (Centered) {
    const Vector2 p = e.Position();
    const Vector3 w = camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
    t->SetPosition(Vector3(w.x, w.y, current.z));
  } else {
    const Vector3 move = detail::WorldMovement(e);
    t->SetPosition(Vector3(current.x + move.x, current.y + move.y, current.z));
  }
}

void BaseDraggableObject::BringToDragLayer() {
  if (_layerByTransform.empty()) {
    for (auto& t : Owner()->GetComponentsInChildren<Eng::Transform>()) {
      Eng::SceneObject* o = t->Owner();
      _layerByTransform.emplace_back(t, o->Layer());
      o->SetLayer(LayerOnDrag);
    }
  }
  // A table still filled from an earlier drag holds the original names; reading again would record
  // the drag layer as the one to return to.
  if (_sortingLayerByRenderer.empty()) {
    for (auto& r : Owner()->GetComponentsInChildren<Eng::Renderer>()) {
      _sortingLayerByRenderer.emplace_back(r, r->SortingLayerName());
      r->SetSortingLayerName(SortingLayerOnDrag);
    }
  }
}

void BaseDraggableObject::RestoreLayers() {
  // The member is emptied before the loop, so the next BringToDragLayer records afresh and a
  // second restore finds nothing to do.
  auto table = std::move(_layerByTransform);
  _layerByTransform.clear();
  for (auto& [transform, layer] : table)
    if (transform) transform->Owner()->SetLayer(layer);
}

void BaseDraggableObject::RestoreSortingLayers() {
  Eng::Debug::Log("RestoreSortingLayers");
  auto table = std::move(_sortingLayerByRenderer);
  _sortingLayerByRenderer.clear();
  for (auto& [renderer, name] : table)
    if (renderer) renderer->SetSortingLayerName(name);
}

void BaseDraggableObject::ClearCallbacks() {
  Drag.Clear();
  BeginDrag.Clear();
  EndDrag.Clear();
}

void BaseDraggableObject::ClearDragCallback() { Drag.Clear(); }

// --- the event trigger ------------------------------------------------------------

void DraggableEventTrigger::OnPointerDown(const PointerEventDataPtr& e) {
  if (!e || e->PointerId() >= 1 || _dragging) return;
  e->SetUseDragThreshold(false);
  _dragging = true;
  BeginDrag.Invoke(e);
}

void DraggableEventTrigger::OnDrag(const PointerEventDataPtr& e) {
  if (!e || e->PointerId() >= 1 || !_dragging) return;
  Drag.Invoke(e);
}

void DraggableEventTrigger::OnPointerUp(const PointerEventDataPtr& e) {
  if (!e || e->PointerId() >= 1 || !_dragging) return;
  _dragging = false;
  EndDrag.Invoke(e);
}

void DraggableEventTrigger::Process(const PointerEventDataPtr& e) {
  if (!e) return;
  auto* t = Owner()->TransformPtr();
  const Vector3 current = t->Position();
  const Vector3 move = detail::WorldMovement(*e);
  t->SetPosition(Vector3(current.x + move.x, current.y + move.y, current.z));
}

void DraggableEventTrigger::OnDisable() {
  if (!_dragging) return;
  _dragging = false;
  // Listeners get a null event here and have to test for it; Process accepts one.
  EndDrag.Invoke(nullptr);
}

// --- forwarding behaviours ----------------------------------------------------------

void SimpleDraggableBehaviour::Forward(GenericSenderEvent<PointerEventDataPtr>& event,
                                       const EventList& list, const PointerEventDataPtr& e) {
  // Null events stop here, which lets OnPointerClick pass one on. The code event is raised before
  // the editor-wired list, whose empty entries are skipped.
  if (!e || e->PointerId() >= 1) return;
  event.Raise(e);
  for (auto& engineEvent : list)
    if (engineEvent) engineEvent->Invoke();
}

void SimpleDraggableBehaviour::OnBeginDrag(const PointerEventDataPtr& e) {
  Forward(BeginDrag, _beginDragEvents, e);
}
void SimpleDraggableBehaviour::OnDrag(const PointerEventDataPtr& e) { Forward(Drag, _dragEvents, e); }
void SimpleDraggableBehaviour::OnEndDrag(const PointerEventDataPtr& e) {
  Forward(EndDrag, _endDragEvents, e);
}
void SimpleDraggableBehaviour::OnPointerDown(const PointerEventDataPtr& e) {
  Forward(PointerDown, _pointerDownEvents, e);
}
void SimpleDraggableBehaviour::OnPointerUp(const PointerEventDataPtr& e) {
  Forward(PointerUp, _pointerUpEvents, e);
}
void SimpleDraggableBehaviour::OnPointerClick(const PointerEventDataPtr& e) {
  if (e && e->Dragging()) return;  // the click that ends a drag
  Forward(PointerClick, _pointerClickEvents, e);
}

}  // namespace Halcyra::Lib::Util

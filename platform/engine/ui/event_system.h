#pragma once
// The event system: pointer events raised on scene objects from the
// device's input, found by hit testing through raycasters (the 2-D physics
// raycaster on a camera finds colliders).
//
// Each frame, in the Input phase after the input state has been updated,
// the current event system (the first enabled one) processes every touch
// (by order of contact) and then the mouse buttons (left, right, middle).
// Per pointer:
//   enter / exit  whenever the topmost hit changes (a press enters first;
//                 a touch's release exits);
//   press frame   pointer down to the press target (the first object up the
//                 hit's parent chain with a pointer-down handler, else one
//                 with a click handler); initialise-potential-drag to the
//                 drag target (the first with a drag handler); press
//                 position = position, eligible for click, not dragging, the
//                 drag threshold on;
//   moves         while not dragging, when the threshold is off or the
//                 pointer is PixelDragThreshold() pixels or more from the
//                 press position: begin drag, then dragging; when the drag
//                 target is not the press target, pointer up to the press
//                 target at once and no click; then drag;
//   release       pointer up to the press target (wherever the release is);
//                 click, when the click target of the release hit is the
//                 press target and the pointer is still eligible (dragging
//                 is still set after a drag, so a handler can tell); drop to
//                 the drop handler under the pointer and then end drag, when
//                 dragging; then dragging is cleared.
// Before the pointers, the selected object (SetSelectedGameObject) hears
// OnUpdateSelected. A press whose target is not the selected object's
// select handler clears the selection (Selectables then select themselves
// on pointer down).
// An event goes to every enabled handler of its kind on the target object,
// in component order. A handler that throws is logged; the others still run.
//
// Hit ranking (RaycastComparer): raycasters without a camera (overlays)
// first, then higher camera depth, then higher raycaster priority; then
// higher sorting-layer value, higher sorting order, higher depth, smaller
// distance, and the smaller index (the raycaster's own order; for 2-D hits
// collider creation order).
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class BaseRaycaster;
class EventSystem;

struct RaycastResult {
  Handle<SceneObject> sceneObject;
  Handle<BaseRaycaster> module;
  float distance = 0.0f;
  float index = 0.0f;
  int depth = 0;
  // The sorting layer by id; an id is the layer's place in the layer list
  // (renderer.h), so ranking by id is ranking by the layers' order.
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition;
  Vector3 worldNormal;
  Vector2 screenPosition;
  bool IsValid() const { return static_cast<bool>(module) && static_cast<bool>(sceneObject); }
  void Clear() { *this = RaycastResult{}; }
};

// Orders hits, the first on top.
bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The base of the records handed to event handlers (event triggers take
// any kind of event data through it).
class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
};
using BaseEventDataPtr = std::shared_ptr<BaseEventData>;

// One record per pointer, kept from its press to its release (the mouse's
// for good). Handlers may write to it (the position, the drag threshold).
class PointerEventData : public BaseEventData {
 public:
  PointerEventData() = default;
  explicit PointerEventData(int pointerId) : _pointerId(pointerId) {}

  int PointerId() const { return _pointerId; }
  void SetPointerId(int id) { _pointerId = id; }
  InputButton Button() const { return _button; }
  void SetButton(InputButton b) { _button = b; }
  Vector2 Position() const { return _position; }
  void SetPosition(Vector2 p) { _position = p; }
  Vector2 Delta() const { return _delta; }
  void SetDelta(Vector2 d) { _delta = d; }
  Vector2 PressPosition() const { return _pressPosition; }
  void SetPressPosition(Vector2 p) { _pressPosition = p; }
  bool IsPointerMoving() const { return _delta.SqrMagnitude() > 0.0f; }

  const RaycastResult& PointerCurrentRaycast() const { return _currentRaycast; }
  void SetPointerCurrentRaycast(RaycastResult r) { _currentRaycast = std::move(r); }
  const RaycastResult& PointerPressRaycast() const { return _pressRaycast; }
  void SetPointerPressRaycast(RaycastResult r) { _pressRaycast = std::move(r); }
  // The camera of the press hit's raycaster, and of the current hit's.
  Camera* PressEventCamera() const;
  Camera* EnterEventCamera() const;

  Handle<SceneObject> PointerPress() const { return _pointerPress; }
  void SetPointerPress(Handle<SceneObject> o) { _pointerPress = std::move(o); }
  Handle<SceneObject> RawPointerPress() const { return _rawPointerPress; }
  void SetRawPointerPress(Handle<SceneObject> o) { _rawPointerPress = std::move(o); }
  Handle<SceneObject> LastPress() const { return _lastPress; }
  void SetLastPress(Handle<SceneObject> o) { _lastPress = std::move(o); }
  Handle<SceneObject> PointerDrag() const { return _pointerDrag; }
  void SetPointerDrag(Handle<SceneObject> o) { _pointerDrag = std::move(o); }
  Handle<SceneObject> PointerEnter() const { return _pointerEnter; }
  void SetPointerEnter(Handle<SceneObject> o) { _pointerEnter = std::move(o); }
  std::vector<Handle<SceneObject>>& Hovered() { return _hovered; }

  bool Dragging() const { return _dragging; }
  void SetDragging(bool v) { _dragging = v; }
  bool EligibleForClick() const { return _eligibleForClick; }
  void SetEligibleForClick(bool v) { _eligibleForClick = v; }
  int ClickCount() const { return _clickCount; }
  void SetClickCount(int v) { _clickCount = v; }
  float ClickTime() const { return _clickTime; }
  void SetClickTime(float v) { _clickTime = v; }
  bool UseDragThreshold() const { return _useDragThreshold; }
  void SetUseDragThreshold(bool v) { _useDragThreshold = v; }
  bool Used() const { return _used; }
  void Use() { _used = true; }
  void Reset() { _used = false; }

 private:
  int _pointerId = -1;
  InputButton _button = InputButton::Left;
  Vector2 _position;
  Vector2 _delta;
  Vector2 _pressPosition;
  RaycastResult _currentRaycast;
  RaycastResult _pressRaycast;
  Handle<SceneObject> _pointerPress;
  Handle<SceneObject> _rawPointerPress;
  Handle<SceneObject> _lastPress;
  Handle<SceneObject> _pointerDrag;
  Handle<SceneObject> _pointerEnter;
  std::vector<Handle<SceneObject>> _hovered;
  bool _dragging = false;
  bool _eligibleForClick = false;
  int _clickCount = 0;
  float _clickTime = 0.0f;
  bool _useDragThreshold = true;
  bool _used = false;
};

using PointerEventDataPtr = std::shared_ptr<PointerEventData>;

// --- handler interfaces (components implement the ones they want) ---------
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(const PointerEventDataPtr& eventData) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(const PointerEventDataPtr& eventData) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(const PointerEventDataPtr& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(const PointerEventDataPtr& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(const PointerEventDataPtr& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(const PointerEventDataPtr& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(const PointerEventDataPtr& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(const PointerEventDataPtr& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(const PointerEventDataPtr& eventData) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(const PointerEventDataPtr& eventData) = 0;
};
// Selection: the event system's selected object hears OnSelect when it
// becomes selected, OnDeselect when it stops being selected, and
// OnUpdateSelected once per frame while it is selected (before the
// pointers are processed; keyboard entry goes there).
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(const BaseEventDataPtr& eventData) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(const BaseEventDataPtr& eventData) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(const BaseEventDataPtr& eventData) = 0;
};

// Raising events on objects.
namespace ExecuteEvents {

namespace detail {
bool ShouldSendToComponent(const Component* component);
void ReportHandlerFailure(const Component* component);
}  // namespace detail

// The handlers of kind H on the object that are enabled and active, in
// component order.
template <class H>
std::vector<H*> GetEventList(const SceneObject* object) {
  std::vector<H*> out;
  if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) return out;
  for (auto& c : object->Components()) {
    if (!c || !c->IsAlive()) continue;
    if (auto* h = dynamic_cast<H*>(c.get()); h && detail::ShouldSendToComponent(c.get()))
      out.push_back(h);
  }
  return out;
}

template <class H>
bool CanHandleEvent(const SceneObject* object) {
  return !GetEventList<H>(object).empty();
}

// The first object from `object` up its parents that handles H, or none.
template <class H>
SceneObject* GetEventHandler(SceneObject* object) {
  for (SceneObject* o = object; o;) {
    if (CanHandleEvent<H>(o)) return o;
    Transform* parent = o->TransformPtr()->ParentPtr();
    o = parent ? parent->Owner() : nullptr;
  }
  return nullptr;
}

// Runs `call` on every handler of kind H on the object; true when there was one.
template <class H, class F>
bool Execute(SceneObject* object, F&& call) {
  auto handlers = GetEventList<H>(object);
  for (H* h : handlers) {
    auto* component = dynamic_cast<Component*>(h);
    if (component && !component->IsAlive()) continue;
    try {
      call(*h);
    } catch (...) {
      detail::ReportHandlerFailure(component);
    }
  }
  return !handlers.empty();
}

// Execute on the first object up the parent chain that handles H; returns it.
template <class H, class F>
SceneObject* ExecuteHierarchy(SceneObject* object, F&& call) {
  SceneObject* target = GetEventHandler<H>(object);
  if (target) Execute<H>(target, call);
  return target;
}

}  // namespace ExecuteEvents

// --- raycasters ---------------------------------------------------------------
class BaseRaycaster : public Behaviour {
  SYSTEM_CLASS(BaseRaycaster, "Engine.EventSystems.BaseRaycaster", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract();
  }

  // Appends the hits of a pointer at its position.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  virtual Camera* EventCamera() const = 0;
  virtual int SortOrderPriority() const { return INT_MIN; }
  virtual int RenderOrderPriority() const { return INT_MIN; }

 protected:
  BaseRaycaster() { SetReceivesFrameCalls(false); }
  void OnEnable() override;
  void OnDisable() override;
};

// On a camera's object: the colliders under a screen point, on the layers
// both the camera and the event mask take, within the clip range. Sorting
// layer and order of a hit come from a sorting group on the collider's
// object or its nearest ancestor, else from a renderer on the collider's
// object, else the "Default" layer and order 0; distance is |camera z - collider object z|.
class Physics2DRaycaster : public BaseRaycaster {
  SYSTEM_CLASS(Physics2DRaycaster, "Engine.EventSystems.Physics2DRaycaster", BaseRaycaster)

 public:
  static void Describe(auto& t) {
    t.Field("_eventMask", &Physics2DRaycaster::_eventMask);
  }

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* EventCamera() const override;
  int EventMask() const { return _eventMask; }
  void SetEventMask(int mask) { _eventMask = mask; }
  int FinalEventMask() const;

  int _eventMask = -1;
};

// --- the event system --------------------------------------------------------
class EventSystem : public Behaviour {
  SYSTEM_CLASS(EventSystem, "Engine.EventSystems.EventSystem", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_pixelDragThreshold", &EventSystem::_pixelDragThreshold);
  }

  EventSystem() { SetReceivesFrameCalls(false); }

  // The first enabled event system on an active object, or none.
  static EventSystem* Current();

  // Pixels a press must move before a drag begins (default 10).
  int PixelDragThreshold() const { return _pixelDragThreshold; }
  void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels; }

  Handle<SceneObject> CurrentSelectedGameObject() const { return _selected; }
  // Another object (none included): the old one hears OnDeselect, then the
  // new one OnSelect. The same object again: nothing. A change made from
  // inside one of those handlers is ignored.
  void SetSelectedGameObject(Handle<SceneObject> object);

  // Every raycaster's hits for the pointer, ranked (the first on top).
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
  // Whether the pointer (a mouse button or a finger) is over an object.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The record of a pointer, or none.
  PointerEventDataPtr GetPointerData(int pointerId) const;

  // The Input phase's work (called by the engine).
  void Process();

  int _pixelDragThreshold = 10;

 protected:
  void OnEnable() override;
  // Disabling drops every pointer: hovered objects get exit; presses and
  // drags in progress end without further events.
  void OnDisable() override;

 private:
  PointerEventDataPtr& Data(int pointerId);
  void ProcessTouch(int fingerId, Vector2 position, bool pressed, bool released);
  void ProcessMouse();
  void ProcessPress(const PointerEventDataPtr& data, bool pressed, bool released, bool touch);
  void ProcessMove(const PointerEventDataPtr& data);
  void ProcessDrag(const PointerEventDataPtr& data);
  void HandlePointerExitAndEnter(const PointerEventDataPtr& data, SceneObject* newEnter);
  void UpdateRaycast(const PointerEventDataPtr& data);

  void SendUpdateEventToSelectedObject();
  // A press on something that is not (below) the selected selectable
  // clears the selection first.
  void DeselectIfSelectionChanged(SceneObject* pressed);

  Handle<SceneObject> _selected;
  bool _selectionGuard = false;
  std::map<int, PointerEventDataPtr> _pointers;
};

}  // namespace Eng

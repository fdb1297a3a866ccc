#pragma once
// Draggable and clickable objects: components on scene objects with a
// collider that turn the event system's pointer events into drags and
// clicks. Only pointers with an id below 1 (the mouse and the first touch)
// start, move or end a drag; a second finger changes nothing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/generic_delegates.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/render/renderer.h"

namespace Halcyra::Lib::Util {

using PointerEventDataEngineEvent = Eng::EngineEvent<Eng::PointerEventDataPtr>;

// The draggable of the activities: follows the pointer while dragged, puts
// its hierarchy on the drag layers, and tells its subscribers. The start
// and end steps come from the concrete kinds (pointer down and up, or the
// engine's begin and end drag).
class BaseDraggableObject : public Eng::Behaviour, public Eng::IDragHandler {
  SYSTEM_CLASS(BaseDraggableObject, "Halcyra.Lib.Util.BaseDraggableObject", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("Shift", &BaseDraggableObject::Shift)
        .Field("SortingLayerOnDrag", &BaseDraggableObject::SortingLayerOnDrag)
        .Field("LayerOnDrag", &BaseDraggableObject::LayerOnDrag)
        .Field("Centered", &BaseDraggableObject::Centered);
  }

 public:
  GenericSenderEvent<BaseDraggableObject*> Drag;
  GenericSenderEvent<BaseDraggableObject*> BeginDrag;
  GenericSenderEvent<BaseDraggableObject*> EndDrag;

  // Editor-set.
  Eng::Vector2 Shift;         // added to the position when a drag starts
  std::string SortingLayerOnDrag;  // every renderer's sorting layer while dragged
  int LayerOnDrag = 0;             // every object's layer while dragged
  bool Centered = false;           // the object jumps to the pointer

  const Eng::PointerEventDataPtr& LastPointerData() const { return _lastPointerData; }
  bool Dragging() const { return _dragging; }
  bool AutoRestoreSortingLayersOnEndDrag() const { return _autoRestoreSortingLayersOnEndDrag; }
  void SetAutoRestoreSortingLayersOnEndDrag(bool value) { _autoRestoreSortingLayersOnEndDrag = value; }

  // The engine's drag callback: moves with an accepted pointer while dragging.
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  virtual void SendDrag();
  virtual void SendBeginDrag();
  virtual void SendEndDrag();

  // A drag started or ended without a pointer event (replays from another
  // device, interruptions): no checks and no following.
  void CallBeginDrag();
  void CallEndDrag();
  void Interrupt() { CallEndDrag(); }
  // BeginDrag then EndDrag, and nothing else.
  void CallTap();

  // Remembers and switches the layers of the hierarchy (each table only
  // when it is empty).
  void BringToDragLayer();
  // Puts the remembered layers back; objects destroyed meanwhile are
  // skipped and the others still restored.
  void RestoreLayers();
  void RestoreSortingLayers();

  void ClearCallbacks();
  void ClearDragCallback();

 protected:
  BaseDraggableObject() = default;
  void DragStart(const Eng::PointerEventDataPtr& eventData);
  void DragEnd(const Eng::PointerEventDataPtr& eventData);
  // Disabling a dragging object ends its drag (without following).
  void OnDisable() override;

 private:
  static bool Accepted(const Eng::PointerEventDataPtr& eventData) {
    return eventData && eventData->PointerId() < 1;
  }
  void StartSteps();
  void EndSteps();
  void FollowPointer(const Eng::PointerEventData& eventData);

  Eng::PointerEventDataPtr _lastPointerData;
  bool _dragging = false;
  bool _autoRestoreSortingLayersOnEndDrag = true;
  std::vector<std::pair<Eng::Handle<Eng::Transform>, int>> _layerByTransform;
  std::vector<std::pair<Eng::Handle<Eng::Renderer>, std::string>> _sortingLayerByRenderer;
};

// Starts on pointer down (and switches the drag threshold off, so moves
// count from the first pixel) and ends on pointer up.
class DraggableObject : public BaseDraggableObject,
                        public Eng::IPointerDownHandler,
                        public Eng::IPointerUpHandler {
  SYSTEM_CLASS(DraggableObject, "Halcyra.Lib.Util.DraggableObject", BaseDraggableObject)

 public:
  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override { DragStart(eventData); }
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override { DragEnd(eventData); }
};

// Starts on the engine's begin drag and ends on its end drag: a press that
// never passes the drag threshold is no drag.
class DraggableObjectForButton : public BaseDraggableObject,
                                 public Eng::IBeginDragHandler,
                                 public Eng::IEndDragHandler {
  SYSTEM_CLASS(DraggableObjectForButton, "Halcyra.Lib.Util.DraggableObjectForButton",
               BaseDraggableObject)

 public:
  void OnBeginDrag(const Eng::PointerEventDataPtr& eventData) override { DragStart(eventData); }
  void OnEndDrag(const Eng::PointerEventDataPtr& eventData) override { DragEnd(eventData); }
};

// Reports a drag as editor-wired events and leaves the moving to its owner
// (Process moves the object by the event's world movement).
class DraggableEventTrigger : public Eng::Behaviour,
                              public Eng::IPointerDownHandler,
                              public Eng::IDragHandler,
                              public Eng::IPointerUpHandler {
  SYSTEM_CLASS(DraggableEventTrigger, "Halcyra.Lib.Util.DraggableEventTrigger", Eng::Behaviour)

 public:
  PointerEventDataEngineEvent Drag;
  PointerEventDataEngineEvent BeginDrag;
  PointerEventDataEngineEvent EndDrag;
  bool Dragging() const { return _dragging; }

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  void OnDrag(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;
  void Process(const Eng::PointerEventDataPtr& eventData);

 protected:
  // An active drag ends with EndDrag and no pointer data.
  void OnDisable() override;

 private:
  bool _dragging = false;
};

// Forwards the engine's drag callbacks for every pointer.
class DraggableBehaviour : public Eng::Behaviour,
                           public Eng::IInitializePotentialDragHandler,
                           public Eng::IBeginDragHandler,
                           public Eng::IDragHandler,
                           public Eng::IEndDragHandler {
  SYSTEM_CLASS(DraggableBehaviour, "Halcyra.Lib.Util.DraggableBehaviour", Eng::Behaviour)

 public:
  System::Event<Eng::PointerEventDataPtr> InitializePotentialDragHandler;
  System::Event<Eng::PointerEventDataPtr> BeginDrag;
  System::Event<Eng::PointerEventDataPtr> Drag;
  System::Event<Eng::PointerEventDataPtr> EndDrag;

  void OnInitializePotentialDrag(const Eng::PointerEventDataPtr& e) override {
    InitializePotentialDragHandler.Raise(e);
  }
  void OnBeginDrag(const Eng::PointerEventDataPtr& e) override { BeginDrag.Raise(e); }
  void OnDrag(const Eng::PointerEventDataPtr& e) override { Drag.Raise(e); }
  void OnEndDrag(const Eng::PointerEventDataPtr& e) override { EndDrag.Raise(e); }
};

// Forwards drags, presses and clicks of accepted pointers as events and as
// lists of parameterless editor-wired events. A click that ends a drag is
// not reported.
class SimpleDraggableBehaviour : public Eng::Behaviour,
                                 public Eng::IBeginDragHandler,
                                 public Eng::IDragHandler,
                                 public Eng::IEndDragHandler,
                                 public Eng::IPointerDownHandler,
                                 public Eng::IPointerUpHandler,
                                 public Eng::IPointerClickHandler {
  SYSTEM_CLASS(SimpleDraggableBehaviour, "Halcyra.Lib.Util.SimpleDraggableBehaviour",
               Eng::Behaviour)

 public:
  using EventList = std::vector<std::shared_ptr<Eng::EngineEvent<>>>;

  GenericSenderEvent<Eng::PointerEventDataPtr> Drag;
  GenericSenderEvent<Eng::PointerEventDataPtr> BeginDrag;
  GenericSenderEvent<Eng::PointerEventDataPtr> EndDrag;
  GenericSenderEvent<Eng::PointerEventDataPtr> PointerDown;
  GenericSenderEvent<Eng::PointerEventDataPtr> PointerClick;
  GenericSenderEvent<Eng::PointerEventDataPtr> PointerUp;

  EventList _beginDragEvents;
  EventList _dragEvents;
  EventList _endDragEvents;
  EventList _pointerDownEvents;
  EventList _pointerUpEvents;
  EventList _pointerClickEvents;

  void OnBeginDrag(const Eng::PointerEventDataPtr& e) override;
  void OnDrag(const Eng::PointerEventDataPtr& e) override;
  void OnEndDrag(const Eng::PointerEventDataPtr& e) override;
  void OnPointerDown(const Eng::PointerEventDataPtr& e) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& e) override;
  void OnPointerClick(const Eng::PointerEventDataPtr& e) override;

 private:
  static void Forward(GenericSenderEvent<Eng::PointerEventDataPtr>& event,
                      const EventList& list, const Eng::PointerEventDataPtr& e);
};

// Reports clicks of every pointer.
class SimpleClickableBehaviour : public Eng::Behaviour, public Eng::IPointerClickHandler {
  SYSTEM_CLASS(SimpleClickableBehaviour, "Halcyra.Lib.Util.SimpleClickableBehaviour",
               Eng::Behaviour)

 public:
  System::Event<Eng::PointerEventDataPtr> PointerClicked;
  void OnPointerClick(const Eng::PointerEventDataPtr& e) override { PointerClicked.Raise(e); }
};

// Reports enter and exit of accepted pointers as editor-wired events. The
// events stand for the fields OnPointerEnter and OnPointerExit, whose names
// the engine's handler methods take in C++.
class ColliderEventTrigger : public Eng::Behaviour,
                             public Eng::IPointerEnterHandler,
                             public Eng::IPointerExitHandler {
  SYSTEM_CLASS(ColliderEventTrigger, "Halcyra.Lib.Util.ColliderEventTrigger", Eng::Behaviour)

 public:
  PointerEventDataEngineEvent OnPointerEnterEvent;
  PointerEventDataEngineEvent OnPointerExitEvent;

  void OnPointerEnter(const Eng::PointerEventDataPtr& e) override {
    if (e && e->PointerId() < 1) OnPointerEnterEvent.Invoke(e);
  }
  void OnPointerExit(const Eng::PointerEventDataPtr& e) override {
    if (e && e->PointerId() < 1) OnPointerExitEvent.Invoke(e);
  }
};

namespace detail {
// W(p) - W(p - delta) through the press camera at depth 0: the world
// movement of a pointer event (zero without a press camera).
Eng::Vector3 WorldMovement(const Eng::PointerEventData& eventData);
}  // namespace detail

}  // namespace Halcyra::Lib::Util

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
#include "platform/engine/engine_event.h"
#include "platform/engine/event_system.h"
#include "platform/engine/renderer.h"

namespace Halcyra::Lib::Util {

using PointerEventDataEngineEvent = ::Engine::EngineEvent<::Engine::PointerEventDataPtr>;

// The draggable of the activities: follows the pointer while dragged, puts
// its hierarchy on the drag layers, and tells its subscribers. The start
// and end steps come from the concrete kinds (pointer down and up, or the
// engine's begin and end drag).
class BaseDraggableObject : public ::Engine::Behaviour, public ::Engine::IDragHandler {
 public:
  GenericSenderEvent<BaseDraggableObject*> Drag;
  GenericSenderEvent<BaseDraggableObject*> BeginDrag;
  GenericSenderEvent<BaseDraggableObject*> EndDrag;

  // Editor-set.
  ::Engine::Vector2 Shift;         // added to the position when a drag starts
  std::string SortingLayerOnDrag;  // every renderer's sorting layer while dragged
  int LayerOnDrag = 0;             // every object's layer while dragged
  bool Centered = false;           // the object jumps to the pointer

  const ::Engine::PointerEventDataPtr& LastPointerData() const { return _lastPointerData; }
  bool Dragging() const { return _dragging; }
  bool AutoRestoreSortingLayersOnEndDrag() const { return _autoRestoreSortingLayersOnEndDrag; }
  void SetAutoRestoreSortingLayersOnEndDrag(bool value) { _autoRestoreSortingLayersOnEndDrag = value; }

  // The engine's drag callback: moves with an accepted pointer while dragging.
  void OnDrag(const ::Engine::PointerEventDataPtr& eventData) override;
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
  void DragStart(const ::Engine::PointerEventDataPtr& eventData);
  void DragEnd(const ::Engine::PointerEventDataPtr& eventData);
  // Disabling a dragging object ends its drag (without following).
  void OnDisable() override;

 private:
  static bool Accepted(const ::Engine::PointerEventDataPtr& eventData) {
    return eventData && eventData->PointerId() < 1;
  }
  void StartSteps();
  void EndSteps();
  void FollowPointer(const ::Engine::PointerEventData& eventData);

  ::Engine::PointerEventDataPtr _lastPointerData;
  bool _dragging = false;
  bool _autoRestoreSortingLayersOnEndDrag = true;
  std::vector<std::pair<::Engine::Handle<::Engine::Transform>, int>> _layerByTransform;
  std::vector<std::pair<::Engine::Handle<::Engine::Renderer>, std::string>> _sortingLayerByRenderer;
};

// Starts on pointer down (and switches the drag threshold off, so moves
// count from the first pixel) and ends on pointer up.
class DraggableObject : public BaseDraggableObject,
                        public ::Engine::IPointerDownHandler,
                        public ::Engine::IPointerUpHandler {
 public:
  void OnPointerDown(const ::Engine::PointerEventDataPtr& eventData) override { DragStart(eventData); }
  void OnPointerUp(const ::Engine::PointerEventDataPtr& eventData) override { DragEnd(eventData); }
};

// Starts on the engine's begin drag and ends on its end drag: a press that
// never passes the drag threshold is no drag.
class DraggableObjectForButton : public BaseDraggableObject,
                                 public ::Engine::IBeginDragHandler,
                                 public ::Engine::IEndDragHandler {
 public:
  void OnBeginDrag(const ::Engine::PointerEventDataPtr& eventData) override { DragStart(eventData); }
  void OnEndDrag(const ::Engine::PointerEventDataPtr& eventData) override { DragEnd(eventData); }
};

// Reports a drag as editor-wired events and leaves the moving to its owner
// (Process moves the object by the event's world movement).
class DraggableEventTrigger : public ::Engine::Behaviour,
                              public ::Engine::IPointerDownHandler,
                              public ::Engine::IDragHandler,
                              public ::Engine::IPointerUpHandler {
 public:
  PointerEventDataEngineEvent Drag;
  PointerEventDataEngineEvent BeginDrag;
  PointerEventDataEngineEvent EndDrag;
  bool Dragging() const { return _dragging; }

  void OnPointerDown(const ::Engine::PointerEventDataPtr& eventData) override;
  void OnDrag(const ::Engine::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const ::Engine::PointerEventDataPtr& eventData) override;
  void Process(const ::Engine::PointerEventDataPtr& eventData);

 protected:
  // An active drag ends with EndDrag and no pointer data.
  void OnDisable() override;

 private:
  bool _dragging = false;
};

// Forwards the engine's drag callbacks for every pointer.
class DraggableBehaviour : public ::Engine::Behaviour,
                           public ::Engine::IInitializePotentialDragHandler,
                           public ::Engine::IBeginDragHandler,
                           public ::Engine::IDragHandler,
                           public ::Engine::IEndDragHandler {
 public:
  System::Event<::Engine::PointerEventDataPtr> InitializePotentialDragHandler;
  System::Event<::Engine::PointerEventDataPtr> BeginDrag;
  System::Event<::Engine::PointerEventDataPtr> Drag;
  System::Event<::Engine::PointerEventDataPtr> EndDrag;

  void OnInitializePotentialDrag(const ::Engine::PointerEventDataPtr& e) override {
    InitializePotentialDragHandler.Raise(e);
  }
  void OnBeginDrag(const ::Engine::PointerEventDataPtr& e) override { BeginDrag.Raise(e); }
  void OnDrag(const ::Engine::PointerEventDataPtr& e) override { Drag.Raise(e); }
  void OnEndDrag(const ::Engine::PointerEventDataPtr& e) override { EndDrag.Raise(e); }
};

// Forwards drags, presses and clicks of accepted pointers as events and as
// lists of parameterless editor-wired events. A click that ends a drag is
// not reported.
class SimpleDraggableBehaviour : public ::Engine::Behaviour,
                                 public ::Engine::IBeginDragHandler,
                                 public ::Engine::IDragHandler,
                                 public ::Engine::IEndDragHandler,
                                 public ::Engine::IPointerDownHandler,
                                 public ::Engine::IPointerUpHandler,
                                 public ::Engine::IPointerClickHandler {
 public:
  using EventList = std::vector<std::shared_ptr<::Engine::EngineEvent<>>>;

  GenericSenderEvent<::Engine::PointerEventDataPtr> Drag;
  GenericSenderEvent<::Engine::PointerEventDataPtr> BeginDrag;
  GenericSenderEvent<::Engine::PointerEventDataPtr> EndDrag;
  GenericSenderEvent<::Engine::PointerEventDataPtr> PointerDown;
  GenericSenderEvent<::Engine::PointerEventDataPtr> PointerClick;
  GenericSenderEvent<::Engine::PointerEventDataPtr> PointerUp;

  EventList _beginDragEvents;
  EventList _dragEvents;
  EventList _endDragEvents;
  EventList _pointerDownEvents;
  EventList _pointerUpEvents;
  EventList _pointerClickEvents;

  void OnBeginDrag(const ::Engine::PointerEventDataPtr& e) override;
  void OnDrag(const ::Engine::PointerEventDataPtr& e) override;
  void OnEndDrag(const ::Engine::PointerEventDataPtr& e) override;
  void OnPointerDown(const ::Engine::PointerEventDataPtr& e) override;
  void OnPointerUp(const ::Engine::PointerEventDataPtr& e) override;
  void OnPointerClick(const ::Engine::PointerEventDataPtr& e) override;

 private:
  static void Forward(GenericSenderEvent<::Engine::PointerEventDataPtr>& event,
                      const EventList& list, const ::Engine::PointerEventDataPtr& e);
};

// Reports clicks of every pointer.
class SimpleClickableBehaviour : public ::Engine::Behaviour, public ::Engine::IPointerClickHandler {
 public:
  System::Event<::Engine::PointerEventDataPtr> PointerClicked;
  void OnPointerClick(const ::Engine::PointerEventDataPtr& e) override { PointerClicked.Raise(e); }
};

// Reports enter and exit of accepted pointers as editor-wired events. The
// events stand for the fields OnPointerEnter and OnPointerExit, whose names
// the engine's handler methods take in C++.
class ColliderEventTrigger : public ::Engine::Behaviour,
                             public ::Engine::IPointerEnterHandler,
                             public ::Engine::IPointerExitHandler {
 public:
  PointerEventDataEngineEvent OnPointerEnterEvent;
  PointerEventDataEngineEvent OnPointerExitEvent;

  void OnPointerEnter(const ::Engine::PointerEventDataPtr& e) override {
    if (e && e->PointerId() < 1) OnPointerEnterEvent.Invoke(e);
  }
  void OnPointerExit(const ::Engine::PointerEventDataPtr& e) override {
    if (e && e->PointerId() < 1) OnPointerExitEvent.Invoke(e);
  }
};

namespace detail {
// W(p) - W(p - delta) through the press camera at depth 0: the world
// movement of a pointer event (zero without a press camera).
::Engine::Vector3 WorldMovement(const ::Engine::PointerEventData& eventData);
}  // namespace detail

}  // namespace Halcyra::Lib::Util

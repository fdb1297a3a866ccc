#pragma once
// The event trigger: a component that receives the pointer events of its
// object and hands each to the callbacks of its entries of that kind. Each
// entry has an event kind and an engine event taking the event data; an
// event runs every entry of its kind, in list order. Entries are made by
// code (they are not serialised).
#include <memory>
#include <vector>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

// The kinds, with the engine's numbers. The event system raises the pointer
// kinds (enter to drop, initialise-potential-drag, begin and end drag); the
// others are never raised here.
enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
  SYSTEM_CLASS(EventTrigger, "Engine.EventSystems.EventTrigger", Behaviour)


 public:
  using TriggerEvent = EngineEvent<BaseEventDataPtr>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
  };
  using EntryPtr = std::shared_ptr<Entry>;

  EventTrigger() { SetReceivesFrameCalls(false); }

  // The entries, in order; code adds and removes them.
  std::vector<EntryPtr>& Triggers() { return _triggers; }
  const std::vector<EntryPtr>& Triggers() const { return _triggers; }

  // Runs the callbacks of every entry of that kind (over the list as it
  // stood when the event began).
  void Execute(EventTriggerType id, const BaseEventDataPtr& eventData);

  void OnPointerEnter(const PointerEventDataPtr& e) override { Execute(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(const PointerEventDataPtr& e) override { Execute(EventTriggerType::PointerExit, e); }
  void OnPointerDown(const PointerEventDataPtr& e) override { Execute(EventTriggerType::PointerDown, e); }
  void OnPointerUp(const PointerEventDataPtr& e) override { Execute(EventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventDataPtr& e) override { Execute(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(const PointerEventDataPtr& e) override {
    Execute(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(const PointerEventDataPtr& e) override { Execute(EventTriggerType::BeginDrag, e); }
  void OnDrag(const PointerEventDataPtr& e) override { Execute(EventTriggerType::Drag, e); }
  void OnEndDrag(const PointerEventDataPtr& e) override { Execute(EventTriggerType::EndDrag, e); }
  void OnDrop(const PointerEventDataPtr& e) override { Execute(EventTriggerType::Drop, e); }

 private:
  std::vector<EntryPtr> _triggers;
};

}  // namespace Eng

/*
 * Runs the callbacks registered for one kind of event, skipping null entries.
 */
#include "platform/engine/ui/event_trigger.h"

namespace Eng {

void EventTrigger::Execute(EventTriggerType id, const BaseEventDataPtr& eventData) {
  // The copied shared pointers keep entries alive if a callback edits the list.
  const auto entries = _triggers;
  for (const auto& entry : entries)
    if (entry && entry->eventID == id) entry->callback.Invoke(eventData);
}

}  // namespace Eng

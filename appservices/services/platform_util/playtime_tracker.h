#pragma once
// Named durations of play that leave out the time the application spent
// without focus. Hears focus changes through the permanent layer's engine
// event proxy, from construction until it goes.
#include <string>

#include "core/collections/ordered_map.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/event.h"

namespace Halcyra::Gamelib::Core {
class EngineEventProxy;
}

namespace Mirovast::Analytics {

class PlaytimeTracker {
 public:
  PlaytimeTracker();
  ~PlaytimeTracker();
  PlaytimeTracker(const PlaytimeTracker&) = delete;
  PlaytimeTracker& operator=(const PlaytimeTracker&) = delete;

  // Forgets the key's earlier start and pauses, then starts it now (UTC).
  void StartTrackTime(const std::string& key);
  // The time since the key's start less its pauses (logged in seconds), and
  // the key is forgotten; zero for a key that was not started.
  System::TimeSpan EndTrackTime(const std::string& key);

 private:
  void OnApplicationFocused(bool hasFocus);
  bool Paused() const { return _pauseStart.Ticks() != 0; }

  Quarn::Collections::OrderedMap<std::string, System::DateTime> _startTimes;
  Quarn::Collections::OrderedMap<std::string, System::TimeSpan> _pauseTotals;
  // The earliest representable date while not paused.
  System::DateTime _pauseStart;
  System::SubscriptionPtr _focusSubscription;
};

}  // namespace Mirovast::Analytics

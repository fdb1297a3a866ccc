/*
 * Turns focus changes into per-key pause totals. Losing focus stores one shared pause start;
 * regaining it adds the elapsed span to each key that is then being tracked. EndTrackTime
 * subtracts that key's total from its UTC span. The engine event proxy must be among the permanent
 * services before a tracker is constructed.
 */
#include "appservices/services/platform_util/playtime_tracker.h"

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "core/time_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"

namespace Mirovast::Analytics {

PlaytimeTracker::PlaytimeTracker() {
  auto proxy = Quarn::Service::ServiceContainer::PermanentServices()
                   ->GetService<Halcyra::Gamelib::Core::EngineEventProxy>();
  _focusSubscription =
      proxy->ApplicationFocused.Subscribe([this](bool hasFocus) { OnApplicationFocused(hasFocus); });
}

PlaytimeTracker::~PlaytimeTracker() {
  // The handler captures this, so it must leave the proxy's event before the tracker is gone.
  if (_focusSubscription) _focusSubscription->Dispose();
}

void PlaytimeTracker::OnApplicationFocused(bool hasFocus) {
  if (!hasFocus) {
    Eng::Debug::Log("PlaytimeTracker: Pause");
    _pauseStart = Quarn::TimeUtil::UtcNow();
    return;
  }
  Eng::Debug::Log("PlaytimeTracker: Play");
  // Without a recorded loss of focus the span would be counted from the earliest date.
  if (!Paused()) return;
  const System::TimeSpan pause = Quarn::TimeUtil::UtcNow() - _pauseStart;
  for (const auto& [key, start] : _startTimes) {
    (void)start;
    auto it = _pauseTotals.find(key);
    if (it == _pauseTotals.end())
      _pauseTotals.Add(key, pause);
    else
      it->second = System::TimeSpan{it->second.Ticks + pause.Ticks};
  }
  // Marks the pause as counted; a second focus gain would otherwise add it again.
  _pauseStart = System::DateTime{};
}

void PlaytimeTracker::StartTrackTime(const std::string& key) {
  _pauseTotals.Remove(key);
  _startTimes.Remove(key);
  _startTimes.Add(key, Quarn::TimeUtil::UtcNow());
}

System::TimeSpan PlaytimeTracker::EndTrackTime(const std::string& key) {
  auto it = _startTimes.find(key);
  if (it == _startTimes.end()) return {};
  const System::TimeSpan full = Quarn::TimeUtil::UtcNow() - it->second;
  System::TimeSpan pause;
  if (auto p = _pauseTotals.find(key); p != _pauseTotals.end()) pause = p->second;
  // Started at 0 s, unfocused from 10 s to 25 s, ended at 40 s: 40 - 15 = 25 s.
  const System::TimeSpan result{full.Ticks - pause.Ticks};
  Eng::Debug::Log(System::Format("PlaytimeTracker: Full - {0} Pause - {1} Fixed - {2} ",
                                      full.TotalSeconds(), pause.TotalSeconds(),
                                      result.TotalSeconds()));
  _startTimes.Remove(key);
  _pauseTotals.Remove(key);
  return result;
}

}  // namespace Mirovast::Analytics

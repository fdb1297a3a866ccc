#pragma once
// Timers and an end-of-frame notifier.
#include <functional>
#include <vector>

#include "engine/component_singleton.h"
#include "platform/runtime/event.h"

namespace Halcyra::Lib::Util {

// One requested wait.
struct TimerCallback {
  float Amount = 0;      // seconds
  float TimePassed = 0;  // seconds, from 0
  bool Unscaled = false;  // measured with the unscaled frame time
  std::function<void()> Callback;
  bool Once = true;  // removed after the first call
};

// Calls actions after a delay from its per-frame update. Reached through
// Instance(), so the timer object "[Singleton] EngineTimeHelper" is made on
// first use. A wait cannot be cancelled.
class EngineTimeHelper : public Quarn::ComponentSingleton<EngineTimeHelper> {
  SYSTEM_CLASS(EngineTimeHelper, "Halcyra.Lib.Util.EngineTimeHelper", Eng::Behaviour)

 public:
  // Unscaled, once.
  void Wait(float seconds, std::function<void()> callback);
  // Once.
  void Wait(float seconds, std::function<void()> callback, bool unscaled);
  // A missing callback is an argument-null error ("callback"); seconds below
  // 0 an argument error "Time should be greater than 0!" ("seconds"); a
  // repeating wait of 0 seconds, which would fire without end within one
  // frame, an argument error too.
  void Wait(float seconds, std::function<void()> callback, bool unscaled, bool once);

  const std::vector<TimerCallback>& Callbacks() const { return _callbacks; }

 protected:
  // Adds the frame time to every wait; a wait that is due calls its action
  // (a repeating wait as often as its period fits). A failing action is
  // logged; a once-only wait is removed even when its action fails.
  void Update() override;

 private:
  std::vector<TimerCallback> _callbacks;
};

// Raises its event once, at the end of the first frame after it starts.
class EndOfFrameWait : public Eng::Behaviour {
  SYSTEM_CLASS(EndOfFrameWait, "Halcyra.Lib.Util.EndOfFrameWait", Eng::Behaviour)

 public:
  System::Event<> _endOfFrameCallback;

 protected:
  void Start() override;
};

}  // namespace Halcyra::Lib::Util

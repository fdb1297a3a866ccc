/*
 * Runs callbacks after a delay, driven by the frame update, and separately raises an event at the
 * end of a frame. The short Wait overloads pass defaults to the full one, which checks its
 * arguments and appends to the list that Update works through.
 */
#include "engine/engine_time_helper.h"

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/exceptions.h"

namespace Halcyra::Lib::Util {

void EngineTimeHelper::Wait(float seconds, std::function<void()> callback) {
  Wait(seconds, std::move(callback), true, true);
}

void EngineTimeHelper::Wait(float seconds, std::function<void()> callback, bool unscaled) {
  Wait(seconds, std::move(callback), unscaled, true);
}

void EngineTimeHelper::Wait(float seconds, std::function<void()> callback, bool unscaled,
                            bool once) {
  if (!callback) throw System::ArgumentNullException("callback");
  if (seconds < 0) throw System::ArgumentException("Time should be greater than 0!", "seconds");
  // Zero is accepted for a single call, which then fires in the next pass that reaches it.
  if (seconds == 0 && !once)
    throw System::ArgumentException("A repeating wait needs a time greater than 0.", "seconds");
  TimerCallback entry;
  entry.Amount = seconds;
  entry.TimePassed = 0;
  entry.Unscaled = unscaled;
  entry.Callback = std::move(callback);
  entry.Once = once;
  _callbacks.push_back(std::move(entry));
}

void EngineTimeHelper::Update() {
  const float scaled = Eng::Time::DeltaTime();
  const float unscaled = Eng::Time::UnscaledDeltaTime();
  // Actions may add waits: index the list afresh after every call.
  for (int i = 0; i < static_cast<int>(_callbacks.size()); ++i) {
    _callbacks[static_cast<std::size_t>(i)].TimePassed +=
        _callbacks[static_cast<std::size_t>(i)].Unscaled ? unscaled : scaled;
    // With a period of 0.5 and 1.2 seconds passed, a repeating wait fires twice and carries 0.2
    // over.
    while (_callbacks[static_cast<std::size_t>(i)].TimePassed >=
           _callbacks[static_cast<std::size_t>(i)].Amount) {
      // Copied because the action may add a wait, and growing the vector would move the function
      // while it runs.
      auto action = _callbacks[static_cast<std::size_t>(i)].Callback;
      Eng::Debug::Guard(action, this);
      auto& entry = _callbacks[static_cast<std::size_t>(i)];
      if (entry.Once) {
        _callbacks.erase(_callbacks.begin() + i);
        // Cancels the loop's increment, so the entry that slid into this slot is not skipped.
        --i;
        break;
      }
      entry.TimePassed -= entry.Amount;
    }
  }
}

namespace {
Eng::Routine RaiseAtEndOfFrame(Eng::Handle<EndOfFrameWait> owner) {
  co_await Eng::EndOfFrame{};
  // The owner may be destroyed before the frame ends.
  if (owner) owner->_endOfFrameCallback.Raise();
}
}  // namespace

void EndOfFrameWait::Start() {
  StartRoutine(RaiseAtEndOfFrame(Eng::Handle<EndOfFrameWait>(this)));
}

}  // namespace Halcyra::Lib::Util

/*
 * Steps the device's clock and forwards the static Time calls to the current device's clock.
 * BeginFrame picks one delta per frame, adds it to the unscaled total, and adds its scaled form to
 * both the scaled total and the fixed-step accumulator. Those two totals move nowhere else, so
 * readings taken from them hold still between frames.
 */
#include "platform/engine/device/engine_time.h"

#include "platform/engine/device/device.h"

namespace Eng {

void DeviceClock::SetFrameDelta(double seconds) { _frameDeltaNs = ToNanos(seconds); }
void DeviceClock::SetFixedDelta(double seconds) {
  _fixedDeltaNs = ToNanos(seconds);
  // Taken from the rounded nanoseconds, so the reading matches the step that AdvanceFixedTime
  // adds.
  _fixedDeltaSeconds = ToSeconds(_fixedDeltaNs);
}

std::int64_t DeviceClock::ScaledDeltaNanos() const {
  // The cast truncates: 16'666'667 ns at scale 0.5 gives 8'333'333.
  return static_cast<std::int64_t>(static_cast<double>(_deltaNs) * _timeScale);
}

void DeviceClock::SetTimeScale(float scale) {
  _timeScale = scale;
  // Refreshes DeltaTime's cached value at once; totals already advanced this frame keep the old
  // scale.
  _scaledDeltaSeconds = ToSeconds(ScaledDeltaNanos());
}

void DeviceClock::SetRealTime(bool realTime) {
  _realTime = realTime;
  // Restarting the reference keeps time spent before the switch out of the first measured delta.
  _lastReal = std::chrono::steady_clock::now();
}

void DeviceClock::BeginFrame() {
  ++_frameCount;
  // A one-shot override wins over both modes; -1 means none, so an override of zero still counts.
  if (_nextDeltaNs >= 0) {
    _deltaNs = _nextDeltaNs;
    _nextDeltaNs = -1;
  } else if (_realTime) {
    auto now = std::chrono::steady_clock::now();
    _deltaNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - _lastReal).count();
    _lastReal = now;
  } else {
    _deltaNs = _frameDeltaNs;
  }
  _unscaledNs += _deltaNs;
  const std::int64_t scaled = ScaledDeltaNanos();
  _scaledNs += scaled;
  _fixedAccumulatorNs += scaled;
  _scaledDeltaSeconds = ToSeconds(scaled);
}

float DeviceClock::RealtimeSinceStartup() const {
  if (!_realTime) return UnscaledTime();
  auto now = std::chrono::steady_clock::now();
  return static_cast<float>(std::chrono::duration<double>(now - _realStart).count());
}

std::int64_t DeviceClock::UtcNowTicks() const { return _startTicks + _unscaledNs / 100; }

std::int32_t DeviceClock::TickCount() const {
  auto ms = static_cast<std::uint64_t>(_unscaledNs / 1'000'000);
  // Unsigned addition wraps instead of overflowing: offset 2147483647 plus 1 ms reads -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms) +
                                   static_cast<std::uint32_t>(_tickCountOffset));
}

float Time::DeltaTime() { return Device::Current().Clock().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Device::Current().Clock().UnscaledDeltaTime(); }
float Time::Elapsed() { return Device::Current().Clock().Time(); }
float Time::UnscaledTime() { return Device::Current().Clock().UnscaledTime(); }
float Time::RealtimeSinceStartup() { return Device::Current().Clock().RealtimeSinceStartup(); }
float Time::FixedDeltaTime() { return Device::Current().Clock().FixedDeltaTime(); }
float Time::FixedTime() { return Device::Current().Clock().FixedTime(); }
float Time::TimeScale() { return Device::Current().Clock().TimeScale(); }
void Time::SetTimeScale(float scale) { Device::Current().Clock().SetTimeScale(scale); }
std::int64_t Time::FrameCount() { return Device::Current().Clock().FrameCount(); }

}  // namespace Eng

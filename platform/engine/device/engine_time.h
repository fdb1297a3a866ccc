#pragma once
// The device's clocks. Time is kept in whole nanoseconds and shown as float
// seconds, so devices stepped with the same frame times read identical values.
#include <chrono>
#include <cstdint>

namespace Eng {

class DeviceClock {
 public:
  static constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  // 100-ns ticks of 2026-01-01T00:00:00Z from 0001-01-01 (the runtime's epoch).
  static constexpr std::int64_t kDefaultStartTicks = 639'028'224'000'000'000;

  // --- configuration (tests and programs) ---
  void SetFrameDelta(double seconds);            // default 1/60 s
  void SetFixedDelta(double seconds);            // default 0.02 s
  void SetTimeScale(float scale);
  void SetStartTicks(std::int64_t utcTicks) { _startTicks = utcTicks; }
  void SetLocalOffsetTicks(std::int64_t ticks) { _localOffsetTicks = ticks; }
  void SetTickCountOffset(std::int32_t ms) { _tickCountOffset = ms; }
  // Real-time mode: each frame's delta is read from a steady clock.
  void SetRealTime(bool realTime);
  bool IsRealTime() const { return _realTime; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  int TargetFrameRate() const { return _targetFrameRate; }

  // --- stepping (called by the device at frame begin) ---
  void BeginFrame();
  // Overrides the delta of the next frame only (used by Advance).
  void SetNextFrameDelta(std::int64_t nanos) { _nextDeltaNs = nanos; }

  // --- readings ---
  std::int64_t FrameCount() const { return _frameCount; }
  // Scaled; the fixed delta inside fixed steps. Read many times a frame
  // (every update), so it is worked out when the frame delta, the time
  // scale or the fixed delta changes, not at each reading.
  float DeltaTime() const { return _inFixedStep ? _fixedDeltaSeconds : _scaledDeltaSeconds; }
  float UnscaledDeltaTime() const { return ToSeconds(_deltaNs); }
  float Time() const { return ToSeconds(_scaledNs); }
  float UnscaledTime() const { return ToSeconds(_unscaledNs); }
  float RealtimeSinceStartup() const;
  float FixedDeltaTime() const { return _fixedDeltaSeconds; }
  float FixedTime() const { return ToSeconds(_fixedTimeNs); }
  float TimeScale() const { return _timeScale; }
  std::int64_t UnscaledNanos() const { return _unscaledNs; }
  std::int64_t ScaledNanos() const { return _scaledNs; }
  std::int64_t DeltaNanos() const { return _deltaNs; }
  std::int64_t FixedDeltaNanos() const { return _fixedDeltaNs; }

  // Date-time readings in 100-ns ticks since 0001-01-01.
  std::int64_t UtcNowTicks() const;
  std::int64_t LocalNowTicks() const { return UtcNowTicks() + _localOffsetTicks; }
  // Milliseconds since device start-up, wrapping as a signed 32-bit value.
  std::int32_t TickCount() const;

  // The fixed-step phase sets these while it runs its steps.
  void EnterFixedStep() { _inFixedStep = true; }
  void AdvanceFixedTime() { _fixedTimeNs += _fixedDeltaNs; }
  void LeaveFixedStep() { _inFixedStep = false; }
  bool InFixedStep() const { return _inFixedStep; }
  // Scaled time still owed to fixed steps.
  std::int64_t& FixedAccumulator() { return _fixedAccumulatorNs; }

  static float ToSeconds(std::int64_t nanos) {
    return static_cast<float>(static_cast<double>(nanos) / kNanosPerSecond);
  }
  static std::int64_t ToNanos(double seconds) {
    return static_cast<std::int64_t>(seconds * kNanosPerSecond + (seconds >= 0 ? 0.5 : -0.5));
  }

 private:
  // This frame's delta times the time scale, in whole nanoseconds.
  std::int64_t ScaledDeltaNanos() const;

  std::int64_t _frameDeltaNs = 16'666'667;
  std::int64_t _fixedDeltaNs = 20'000'000;
  std::int64_t _nextDeltaNs = -1;
  float _timeScale = 1.0f;
  std::int64_t _startTicks = kDefaultStartTicks;
  std::int64_t _localOffsetTicks = 0;
  std::int32_t _tickCountOffset = 0;
  bool _realTime = false;
  int _targetFrameRate = -1;

  std::int64_t _frameCount = 0;
  std::int64_t _deltaNs = 0;
  std::int64_t _scaledNs = 0;
  std::int64_t _unscaledNs = 0;
  std::int64_t _fixedTimeNs = 0;
  std::int64_t _fixedAccumulatorNs = 0;
  // DeltaTime()'s readings: ToSeconds of this frame's scaled delta (the
  // delta times the scale, truncated to whole nanoseconds) and of the fixed
  // delta, the same roundings as when they were worked out at each reading.
  float _scaledDeltaSeconds = 0.0f;
  float _fixedDeltaSeconds = ToSeconds(_fixedDeltaNs);
  bool _inFixedStep = false;
  std::chrono::steady_clock::time_point _realStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point _lastReal = _realStart;
};

// Static facade over the current device's clock, in the engine's naming.
struct Time {
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float Elapsed();  // scaled time since start-up
  static float UnscaledTime();
  static float RealtimeSinceStartup();
  static float FixedDeltaTime();
  static float FixedTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static std::int64_t FrameCount();
};

}  // namespace Eng

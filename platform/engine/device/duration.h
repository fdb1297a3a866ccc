#pragma once
// Durations given in float seconds (tweens, clip lengths, waits) are turned
// into whole nanoseconds once, rounded to the nearest microsecond. Float
// seconds carry binary noise (0.6f is 0.60000002384 s); without the rounding
// a 0.6 s tween stepped at 0.02 s would need a 31st frame to pass its end.
// Rounding to microseconds keeps every duration a person writes exact while
// staying far below a frame.
#include <cmath>
#include <cstdint>

namespace Eng {

inline std::int64_t DurationToNanos(float seconds) {
  if (!(seconds > 0.0f)) return 0;  // zero, negative and NaN durations
  const double micros = std::nearbyint(static_cast<double>(seconds) * 1e6);
  if (micros >= 9.2e12) return INT64_MAX / 2;  // "forever" without overflow
  return static_cast<std::int64_t>(micros) * 1000;
}

inline float NanosToSeconds(std::int64_t nanos) {
  return static_cast<float>(static_cast<double>(nanos) / 1e9);
}

}  // namespace Eng

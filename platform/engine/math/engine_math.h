#pragma once
// The engine's scalar helpers. Every step is single precision and rounded one
// operation at a time, in the order written here (the build forbids fused
// multiply-adds), so devices that feed the same inputs get the same bits.
// Transcendental functions are evaluated in double and narrowed to float, the
// way the runtime library's float helpers do it.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Eng {

struct EngineMath {
  static constexpr float PI = 3.14159274f;  // the float nearest to pi, 3.1415927
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = 0.0174532924f;  // PI * 2 / 360 in float
  static constexpr float Rad2Deg = 57.2957802f;    // 1 / Deg2Rad in float
  // The smallest positive (denormal) float, 1.401298e-45.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
  static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
  static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
  static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
  static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
  static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
  static float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
  }
  static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
  static float Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
  }
  static float Exp(float f) { return static_cast<float>(std::exp(static_cast<double>(f))); }
  static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
  static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

  static float Abs(float f) { return std::fabs(f); }
  static std::int32_t Abs(std::int32_t v);
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
  static std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

  // 1 for zero and positive values, -1 for negative ones (and NaN).
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

  static float Floor(float f) { return std::floor(f); }
  static float Ceil(float f) { return std::ceil(f); }
  // Nearest integer; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float f);
  // The float-to-int conversions truncate the rounded value into 32 bits; a
  // NaN or a value outside the int range gives INT32_MIN (what the hardware's
  // conversion yields), never undefined behaviour.
  static std::int32_t FloorToInt(float f) { return ToInt32(std::floor(f)); }
  static std::int32_t CeilToInt(float f) { return ToInt32(std::ceil(f)); }
  static std::int32_t RoundToInt(float f) { return ToInt32(Round(f)); }
  static std::int32_t ToInt32(float truncated);

  static float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static float Clamp01(float value) {
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
  }

  // a + (b - a) * t, with t clamped to [0, 1].
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Degrees; interpolates along the shorter way round.
  static float LerpAngle(float a, float b, float t);
  // Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
  static float InverseLerp(float a, float b, float value);
  // Hermite step between from and to (t clamped).
  static float SmoothStep(float from, float to, float t);

  // t - floor(t / length) * length, kept within [0, length].
  static float Repeat(float t, float length);
  // Goes up from 0 to length and back down as t grows.
  static float PingPong(float t, float length);
  // current moved toward target by at most maxDelta, never past it.
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // The shortest signed difference target - current in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // |b - a| < max(1e-6 * max(|a|, |b|), 8 * Epsilon).
  static bool Approximately(float a, float b);

  // The critically damped spring step toward target. smoothTime is floored at
  // 0.0001; the change is limited to maxSpeed * smoothTime; the result never
  // passes the target. The short forms use +infinity as the maximum speed and
  // the current device's frame delta as deltaTime.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed);
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
  // The same in degrees toward current + DeltaAngle(current, target).
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime);

  // The current device's frame delta (scaled), the default of the short forms.
  static float FrameDeltaTime();
};

namespace MathDetail {
// Float equality as the runtime library's Equals has it: NaN equals NaN and
// 0 equals -0; otherwise bit-for-bit value equality.
inline bool FloatEquals(float a, float b) { return a == b || (a != a && b != b); }
// The runtime library's float hash: the bit pattern, with every NaN and both
// zeros folded together.
std::int32_t FloatHash(float f);
}  // namespace MathDetail

}  // namespace Eng

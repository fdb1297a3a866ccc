/*
 * Computes rounding, wrapping, easing and spring steps on single floats. The angle functions fold
 * a difference into one turn with Repeat and then pick the shorter direction. The damping
 * functions funnel into one full SmoothDamp: the short forms fill in the frame delta of the
 * current device, and the angle forms first move the target next to current. Spring speed lives in
 * the caller's currentVelocity, which must be kept from one step to the next.
 */
#include "platform/engine/math/engine_math.h"

#include <cstring>

#include "platform/engine/device/device.h"

namespace Eng {

std::int32_t EngineMath::Abs(std::int32_t v) {
  // The most negative value has no positive counterpart; it stays itself, as
  // two's-complement negation gives.
  return v < 0 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)) : v;
}

float EngineMath::Round(float f) {
  if (!std::isfinite(f)) return f;
  const float lower = std::floor(f);
  const float fraction = f - lower;  // exact for every float
  if (fraction < 0.5f) return lower;
  if (fraction > 0.5f) return lower + 1.0f;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

// The range test is written as a negation so that NaN, which fails both comparisons, takes the
// INT32_MIN path too. The upper bound is strict because 2147483648 does not fit, while -2147483648
// does.
std::int32_t EngineMath::ToInt32(float truncated) {
  if (!(truncated >= -2147483648.0f && truncated < 2147483648.0f))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(truncated);
}

float EngineMath::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float EngineMath::InverseLerp(float a, float b, float value) {
  if (a != b) return Clamp01((value - a) / (b - a));
  return 0.0f;
}

float EngineMath::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// floor rounds down, so negatives wrap upward: -1 with length 360 gives -1 + 360 = 359. The clamp
// catches rounding error at the ends; a tiny negative t can return length itself.
float EngineMath::Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float EngineMath::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float EngineMath::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Within reach it returns target as given; a delta equal to maxDelta goes on to MoveTowards, so
// 350 to 10 with step 20 gives 370.
float EngineMath::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float EngineMath::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

bool EngineMath::Approximately(float a, float b) {
  return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float EngineMath::SmoothDamp(float current, float target, float& currentVelocity,
                             float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x), the decay over this step, by a rational function of x.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  // The spring aims at this nearer, speed-limited point; originalTarget is kept for the overshoot
  // test.
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // The two sides agree when the output has reached or passed the target: rising, it is above;
  // falling, it is at or below.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    currentVelocity = (output - originalTarget) / deltaTime;
  }
  return output;
}

float EngineMath::SmoothDamp(float current, float target, float& currentVelocity,
                             float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, FrameDeltaTime());
}

float EngineMath::SmoothDamp(float current, float target, float& currentVelocity,
                             float smoothTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, FrameDeltaTime());
}

float EngineMath::SmoothDampAngle(float current, float target, float& currentVelocity,
                                  float smoothTime, float maxSpeed, float deltaTime) {
  // From 350 toward 10 the target becomes 370, so the result may leave the 0 to 360 range.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float EngineMath::SmoothDampAngle(float current, float target, float& currentVelocity,
                                  float smoothTime, float maxSpeed) {
  return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed,
                         FrameDeltaTime());
}

float EngineMath::SmoothDampAngle(float current, float target, float& currentVelocity,
                                  float smoothTime) {
  return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity,
                         FrameDeltaTime());
}

std::int32_t MathDetail::FloatHash(float f) {
  // -0 has different bits from 0 but compares equal, so both need this one hash to agree with
  // FloatEquals.
  if (f == 0.0f) return 0;
  if (f != f) f = std::numeric_limits<float>::quiet_NaN();
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return static_cast<std::int32_t>(bits);
}

float EngineMath::FrameDeltaTime() { return Device::Current().Clock().DeltaTime(); }

}  // namespace Eng

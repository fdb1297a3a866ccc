/*
 * Small numeric helpers for easing curves, clamping, angles, fixed-point motion, bit patterns and
 * number text. The functions keep no state of their own; where a result depends on earlier calls,
 * the caller owns that state and passes it by reference, as with the direction flag of Cycle, the
 * window of AverageStep and the velocity of SmoothDamp. The fixed-point clamp variants all end in
 * the three-argument FInt overload, so a change there reaches them all.
 */
#include "core/numeric/math_util.h"

#include <bit>
#include <cmath>

#include "core/numeric/numeric_faults.h"
#include "platform/engine/math/engine_math.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/number_parse.h"

namespace Quarn::MathUtil {

namespace {
constexpr float kPiFloat = 3.14159274f;  // the float nearest to pi
}

// ---------------------------------------------------------------- curves

float Lerp(float value1, float value2, float amount) { return value1 + (value2 - value1) * amount; }

float SmoothStep(float value1, float value2, float amount) {
  // The amount is limited first because the cubic bends back outside 0 to 1. Inside, 0.25 is eased
  // to 0.15625.
  float a = amount;
  if (a > 1.0f) a = 1.0f;
  else if (a < 0.0f) a = 0.0f;
  return value1 + (value2 - value1) * (a * a * (3.0f - 2.0f * a));
}

float Barycentric(float value1, float value2, float value3, float amount1, float amount2) {
  // value1 implicitly carries the remaining weight, 1 - amount1 - amount2.
  return value1 + (value2 - value1) * amount1 + (value3 - value1) * amount2;
}

// The curve passes through value2 at amount 0 and value3 at amount 1; the outer two values only
// shape its slope. The amount is not clamped.
float CatmullRom(float value1, float value2, float value3, float value4, float amount) {
  const float t = amount;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * (2.0f * value2 + (value3 - value1) * t +
                 (2.0f * value1 - 5.0f * value2 + 4.0f * value3 - value4) * t2 +
                 (3.0f * value2 - value1 - 3.0f * value3 + value4) * t3);
}

// Gives value1 at amount 0 and value2 at amount 1, where the tangents are the slopes at those
// ends.
float Hermite(float value1, float tangent1, float value2, float tangent2, float amount) {
  const float t = amount;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * value1 + (3.0f * t2 - 2.0f * t3) * value2 +
         (t3 - 2.0f * t2 + t) * tangent1 + (t3 - t2) * tangent2;
}

float Distance(float value1, float value2) { return std::fabs(value1 - value2); }

// A parabola that is 0 at both ends and peaks at 1 in the middle: 0.25 gives 1 - 0.25 = 0.75.
float SmoothArc(float destCoef) {
  const float c = 2.0f * destCoef - 1.0f;
  return 1.0f - c * c;
}

float SmoothCos(float frac) {
  // Maps the falling cosine onto a rise from 0 to 1. Beyond 1 it falls again, since frac is not
  // clamped.
  return 1.0f + (Eng::EngineMath::Cos(frac * kPiFloat) + 1.0f) * -0.5f;
}

// Moves by at most step and never passes the target: 5 with step 2 towards 6 gives 6. This relies
// on a step that is not negative.
float LerpTill(float value, float step, float target) {
  if (value < target) {
    const float v = value + step;
    return v < target ? v : target;
  }
  const float v = value - step;
  return v > target ? v : target;
}

// The flag flips for the next call only, and the returned value may lie past the limit: 9 plus 2
// with max 10 returns 11.
float Cycle(float value, float step, float max, float min, bool& increase) {
  if (increase) {
    value = value + step;
    if (value >= max) increase = false;
  } else {
    value = value - step;
    if (value <= min) increase = true;
  }
  return value;
}

// The vector's length is the window size. The oldest entry drops off the front: {1, 2, 3} with 7
// becomes {2, 3, 7} and averages 4. An empty vector divides zero by zero and gives NaN.
float AverageStep(std::vector<float>& values, float newValue) {
  const std::size_t n = values.size();
  // Written as i + 1 < n because n - 1 would wrap for an empty vector.
  for (std::size_t i = 0; i + 1 < n; ++i) values[i] = values[i + 1];
  if (n > 0) values[n - 1] = newValue;
  float sum = 0.0f;
  for (float v : values) sum += v;
  return sum / static_cast<float>(n);
}

float ClampedAndNormalized(float value, float min, float max) {
  if (value < min) return 0.0f;
  if (value > max) return 1.0f;
  return (value - min) / (max - min);
}

float KmPerHourToMetresPerSecond(float speed) { return speed * 1000.0f / 3600.0f; }

void MatrixLerp(const Eng::Matrix4x4& from, const Eng::Matrix4x4& to, float time,
                Eng::Matrix4x4& result) {
  result = Eng::Matrix4x4::Lerp(from, to, time);
}

// Joins two cosine eases, start to bump and then bump to end, each stretched over its own part of
// the time. With bumpFrac 0.25, frac 0.625 is halfway through the second part and lies midway
// between bump and end. The false return tells the caller that the motion has finished.
bool SmoothStepDouble(float frac, float bumpFrac, float start, float end, float bump,
                      float& result) {
  float angle, from, to;
  if (frac < bumpFrac) {
    angle = frac / bumpFrac * kPiFloat;
    from = start;
    to = bump;
  } else if (frac < 1.0f) {
    angle = (frac - bumpFrac) / (1.0f - bumpFrac) * kPiFloat;
    from = bump;
    to = end;
  } else {
    result = end;
    return false;
  }
  const float t = 1.0f + (Eng::EngineMath::Cos(angle) + 1.0f) * -0.5f;
  result = Eng::EngineMath::Lerp(from, to, t);
  return true;
}

Eng::Color Lerp(float frac, Eng::Color colorLeft, Eng::Color colorMiddle,
                   Eng::Color colorRight, float transitionMin, float transitionMiddle,
                   float transitionMax) {
  const float t = (Clamp(frac, transitionMin, transitionMax) - transitionMin) /
                  (transitionMax - transitionMin);
  // transitionMiddle is compared with the normalised t, not with frac. Doubling stretches each
  // half to a full blend when it is 0.5: t = 0.75 then lies halfway from colorMiddle to
  // colorRight.
  if (t >= transitionMiddle)
    return Eng::Color::Lerp(colorMiddle, colorRight, (t - transitionMiddle) * 2.0f);
  return Eng::Color::Lerp(colorLeft, colorMiddle, t * 2.0f);
}

// ---------------------------------------------------------------- clamps

float Clamp(float value) {
  if (value > 1.0f) return 1.0f;
  if (value < 0.0f) return 0.0f;
  return value;
}

float Clamp(float value, float minMax) {
  if (value > minMax) return minMax;
  if (value < -minMax) return -minMax;
  return value;
}

float Clamp(float value, float min, float max) {
  // The upper bound is tested first, so with crossed bounds min 4 and max 2 a value of 5 gives 2.
  // Integer2Util::Clamp lets the minimum win instead.
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

double Clamp(double value, double min, double max) {
  if (value >= max) return max;
  if (value <= min) return min;
  return value;
}

FInt Clamp(FInt value, FInt min, FInt max) {
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

void ClampRef(FInt& value, FInt min, FInt max) { value = Clamp(value, min, max); }

// Returns true only when the value had to be changed, and leaves it untouched otherwise.
bool TryClamp(FInt& value, FInt min, FInt max) {
  const FInt clamped = Clamp(value, min, max);
  if (clamped == value) return false;
  value = clamped;
  return true;
}

FInt Clamp(FInt value) { return Clamp(value, FInt::Zero, FInt::One); }
void ClampRef(FInt& value) { value = Clamp(value); }

void NotLowerThanZero(FInt& result) {
  if (result < FInt::Zero) result = FInt::Zero;
}

FInt Max(FInt a, FInt b) { return a > b ? a : b; }
FInt Min(FInt a, FInt b) { return b > a ? a : b; }
void MaxRef(FInt& result, FInt other) {
  if (other > result) result = other;
}
void MinRef(FInt& result, FInt other) {
  if (other < result) result = other;
}

bool IfInRange(FInt value, FInt min, FInt max) { return min <= value && value <= max; }
bool IfInRange(float value, float min, float max) { return min <= value && value <= max; }
bool IfInRange(std::int32_t value, std::int32_t min, std::int32_t max) {
  return min <= value && value <= max;
}

// Steps to the next index and wraps: 4 with length 5 gives 0. A zero length is reported and
// answered with 0 instead of dividing.
std::int32_t Loop(std::int32_t value, std::int32_t length) {
  if (length == 0) {
    ReportNumericFault(NumericFault::LoopLengthZero);
    return 0;
  }
  // The remainder by -1 is zero for any value, but computing it for INT32_MIN would overflow.
  if (length == -1) return 0;
  // The unsigned addition lets INT32_MAX wrap without undefined behaviour.
  const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
  return next % length;
}

// ---------------------------------------------------------------- angles

float ToDegrees(float radians) { return radians * 57.29578f; }

float NormalizeAngle(float angleInRadians) {
  // fmod keeps the sign and leaves less than one full turn, so a single correction is enough: 4.0
  // becomes about -2.28.
  const float a = std::fmod(angleInRadians, TwoPi);
  if (a < -Pi) return a + TwoPi;
  if (a > Pi) return a - TwoPi;
  return a;
}

float AngleDelta(float angle1, float angle2) {
  // Measures forward from angle1 to angle2, adding one turn if angle2 is smaller: 6.0 to 0.5 gives
  // about 0.78. Only one turn is added, so both angles should lie within the same turn.
  return (angle2 < angle1 ? angle2 + TwoPi : angle2) - angle1;
}

// ---------------------------------------------------------------- fixed point

FInt Sqrt(FInt a) { return FInt(std::sqrt(a.Double())); }

FInt Lerp(FInt a, FInt b, FInt frac) { return a + (b - a) * frac; }

FInt ScalarFromIntString(std::string_view value) {
  // The text holds the raw fixed-point integer, so "1" means raw 1, not the number one.
  return FInt::FromRaw(System::ParseInt64(value));
}

FInt ScalarFromBytes(std::int64_t value) { return FInt::FromRaw(value); }

FInt SmoothDamp(FInt current, FInt target, FInt& currentVelocity, FInt smoothTime, FInt maxSpeed,
                FInt deltaTime) {
  // The floor keeps the division below away from zero.
  smoothTime = Max(FInt(0.0001), smoothTime);
  const FInt k = 2 / smoothTime;
  const FInt x = k * deltaTime;
  const double xf = static_cast<double>(x.Float());
  const double c48 = static_cast<double>(0.48f);
  const double c235 = static_cast<double>(0.235f);
  // A rational approximation of e^-x: for x = 1 it gives about 0.368.
  const FInt exp = FInt(1.0 / (1.0 + xf + c48 * xf * xf + c235 * xf * xf * xf));
  FInt change = current - target;
  const FInt goal = target;
  const FInt maxChange = maxSpeed * smoothTime;
  // Capping the distance limits the speed. The working target shifts to match, while goal keeps
  // the real one for the overshoot test.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const FInt temp = (currentVelocity + k * change) * deltaTime;
  currentVelocity = (currentVelocity - k * temp) * exp;
  FInt output = target + (change + temp) * exp;
  const bool passed = output.Float() > goal.Float();
  const bool towardUp =
      static_cast<double>(goal.Float()) - static_cast<double>(current.Float()) > 0.0;
  // True when the output has reached or crossed the goal from the side it started on. It then
  // snaps to the goal, which also makes the velocity below zero.
  if (passed == towardUp) {
    output = goal;
    currentVelocity = (output - goal) / deltaTime;
  }
  return output;
}

// ---------------------------------------------------------------- bits

std::int32_t CircularBitShift(std::int32_t value, std::int32_t shift) {
  // Masking keeps both shift counts within 0 to 31, since a negative or full-width shift is
  // undefined.
  const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (shift & 31));
  const std::int32_t right = value >> ((-shift) & 31);
  return left | right;
}

bool IsBitSet(std::uint8_t b, std::int32_t pos) {
  // The position is taken modulo 32, so 8 to 31 find no bit in a byte and 32 reads bit 0 again.
  return (static_cast<std::uint32_t>(b) & (1u << (pos & 31))) != 0;
}

// These conversions copy the bit pattern, not the numeric value: 1.0f becomes 1065353216.
std::int32_t ToBytes(float value) { return std::bit_cast<std::int32_t>(value); }
std::int64_t ToBytes(double value) { return std::bit_cast<std::int64_t>(value); }
std::int64_t ToLong(double value) { return std::bit_cast<std::int64_t>(value); }
float FloatFromBytes(std::int32_t value) { return std::bit_cast<float>(value); }
float FloatFromBytes(std::int64_t value) {
  // Only the low 32 bits are used; the upper half is dropped.
  return std::bit_cast<float>(static_cast<std::uint32_t>(value));
}
double DoubleFromBytes(std::int32_t value) {
  // Going through uint32 first stops a negative value from filling the upper half with ones.
  return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
}

// ---------------------------------------------------------------- text

std::string ToStringDecimal2(float value) { return System::FormatSingle(value, "0.##"); }
std::string ToStringDecimal3(float value) { return System::FormatSingle(value, "0.###"); }

}  // namespace Quarn::MathUtil

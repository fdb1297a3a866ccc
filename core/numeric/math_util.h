#pragma once
// The library's scalar helpers: the separators of the value types' text
// forms, float constants, clamps and interpolations in float, double, int and
// FInt, angle helpers, easing curves, a fixed-point smooth-damping step, bit
// helpers and raw-bit conversions. Float formulas are single precision and
// evaluated left to right as written (no fused multiply-add).
//
// A static class in the model; here a namespace, so other headers can add
// their members to it (the buffer-size rule NextPowerOfTwo lives with the
// growable array). In-place forms whose name and arity match a by-value form
// carry a Ref suffix: ClampRef, MaxRef, MinRef.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric/fint.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/matrix4x4.h"

namespace Quarn::MathUtil {

// Splits the parts of one value ("X|Y") and the items of a list ("a,b").
inline constexpr char ValueSplitter = '|';
inline constexpr char ArraySplitter = ',';
inline constexpr std::string_view VectorSplitter = "|";

// The decimal literals as given (Pi and TwoPi are one unit in the last place
// above the floats nearest to pi and 2 pi).
inline constexpr float E = 2.718282f;
inline constexpr float Log10E = 0.4342945f;
inline constexpr float Log2E = 1.442695f;
inline constexpr float Pi = 3.141593f;
inline constexpr float PiOver2 = 1.570796f;
inline constexpr float PiOver4 = 0.7853982f;
inline constexpr float TwoPi = 6.283186f;
inline constexpr float Sqrt12 = 0.70710677f;
inline constexpr float Infinity = 3.4028235e38f;  // the largest finite float
inline constexpr float LargeFloat = 1e18f;
inline constexpr float Epsilon = 1.1920929e-07f;  // 2^-23
inline constexpr float ConvexDistanceMargin = 0.04f;
inline constexpr float RadiansPerDegree = 0.017453294f;
inline constexpr float DegreesPerRadian = 57.295773f;
inline constexpr std::int32_t SecondsPerHour = 3600;

// ---- float interpolation and curves ----
float Lerp(float value1, float value2, float amount);
float SmoothStep(float value1, float value2, float amount);
float Barycentric(float value1, float value2, float value3, float amount1, float amount2);
float CatmullRom(float value1, float value2, float value3, float value4, float amount);
float Hermite(float value1, float tangent1, float value2, float tangent2, float amount);
float Distance(float value1, float value2);
// 1 - (2 d - 1)^2: 0 at 0 and 1, 1 at 0.5.
float SmoothArc(float destCoef);
// 1 + (cos(frac * pi) + 1) * -0.5.
float SmoothCos(float frac);
// value moved toward target by step without passing it.
float LerpTill(float value, float step, float target);
// Ping-pong stepping between min and max; the result is not clamped.
float Cycle(float value, float step, float max, float min, bool& increase);
// Shifts the window one place toward index 0, puts newValue last and returns
// the average (NaN for an empty window).
float AverageStep(std::vector<float>& values, float newValue);
float ClampedAndNormalized(float value, float min, float max);
float KmPerHourToMetresPerSecond(float speed);
void MatrixLerp(const Eng::Matrix4x4& from, const Eng::Matrix4x4& to, float time,
                Eng::Matrix4x4& result);
// Cosine ease from start through bump (at bumpFrac) to end; false once frac >= 1.
bool SmoothStepDouble(float frac, float bumpFrac, float start, float end, float bump,
                      float& result);
// Three-stop colour ramp.
Eng::Color Lerp(float frac, Eng::Color colorLeft, Eng::Color colorMiddle,
                   Eng::Color colorRight, float transitionMin, float transitionMiddle,
                   float transitionMax);

// ---- clamps and ranges ----
float Clamp(float value);                  // to [0, 1]
float Clamp(float value, float minMax);    // to [-minMax, minMax]
float Clamp(float value, float min, float max);  // max tested first
std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
double Clamp(double value, double min, double max);
FInt Clamp(FInt value, FInt min, FInt max);
void ClampRef(FInt& value, FInt min, FInt max);
// Clamps in place; true when the value changed.
bool TryClamp(FInt& value, FInt min, FInt max);
FInt Clamp(FInt value);  // to [Zero, One]
void ClampRef(FInt& value);
void NotLowerThanZero(FInt& result);
FInt Max(FInt a, FInt b);
FInt Min(FInt a, FInt b);
void MaxRef(FInt& result, FInt other);
void MinRef(FInt& result, FInt other);
bool IfInRange(FInt value, FInt min, FInt max);
bool IfInRange(float value, float min, float max);
bool IfInRange(std::int32_t value, std::int32_t min, std::int32_t max);
// The next index of a ring: (value + 1) % length. A length of 0 gives 0.
std::int32_t Loop(std::int32_t value, std::int32_t length);

// ---- angles (radians) ----
float ToDegrees(float radians);
float NormalizeAngle(float angleInRadians);
float AngleDelta(float angle1, float angle2);

// ---- fixed point ----
// The FInt of the double square root of a's value; 0 for a negative a.
FInt Sqrt(FInt a);
FInt Lerp(FInt a, FInt b, FInt frac);
// The text read as a decimal 64-bit integer is the RAW value.
FInt ScalarFromIntString(std::string_view value);
FInt ScalarFromBytes(std::int64_t value);
// The critically damped spring step in FInt arithmetic.
FInt SmoothDamp(FInt current, FInt target, FInt& currentVelocity, FInt smoothTime, FInt maxSpeed,
                FInt deltaTime);

// ---- bits and raw conversions ----
std::int32_t CircularBitShift(std::int32_t value, std::int32_t shift);
bool IsBitSet(std::uint8_t b, std::int32_t pos);
std::int32_t ToBytes(float value);
std::int64_t ToBytes(double value);
std::int64_t ToLong(double value);
float FloatFromBytes(std::int32_t value);
float FloatFromBytes(std::int64_t value);
double DoubleFromBytes(std::int32_t value);

// ---- text ----
std::string ToStringDecimal2(float value);
std::string ToStringDecimal3(float value);

}  // namespace Quarn::MathUtil

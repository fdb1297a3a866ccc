#pragma once
// Helpers over the fixed-point vectors: products, rotation, angles, clamps,
// interpolation, random directions, text forms. Out and ref parameters of
// the model are reference parameters; the in-place clamp is ClampRef.
#include <any>
#include <string>
#include <string_view>

#include "core/numeric/fint.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/side.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

class FastRandom;

namespace Scalar2Util {

// Raw values: FInt of the floats 3.141593, 1.570796, 0.7853982, then
// derived by FInt's integer rules.
inline constexpr FInt Pi = FInt::FromRaw(102944);
inline constexpr FInt PiOver2 = FInt::FromRaw(51472);
inline constexpr FInt PiOver4 = FInt::FromRaw(25736);
inline constexpr FInt TwoPi = FInt::FromRaw(205888);            // Pi * 2
inline constexpr FInt RadiansPerDegree = FInt::FromRaw(571);    // TwoPi / 360
inline constexpr FInt DegreesPerRadian = FInt::FromRaw(1877462);  // 360 / TwoPi
inline constexpr FInt Angle90 = PiOver2;
inline constexpr FInt Angle180 = Pi;
inline constexpr FInt Angle270 = FInt::FromRaw(154416);  // Pi + PiOver2

FInt Dot(const Scalar2& a, const Scalar2& b);
void Left(const Scalar2& vec, Scalar2& result);
void Right(const Scalar2& vec, Scalar2& result);
// Counter-clockwise for positive angles: s and c are the FInt of the double
// sine and cosine of the angle's float value.
Scalar2 Rotate(const Scalar2& v, FInt radians);
// end - start, normalised.
void Direction(const Scalar2& start, const Scalar2& end, Scalar2& result);
Scalar2 Clamp(Scalar2 result, const Scalar2& min, const Scalar2& max);
void ClampRef(Scalar2& result, const Scalar2& min, const Scalar2& max);
// Each component replaced by the smaller (larger) of it and rhs's.
void Min(Scalar2& result, const Scalar2& rhs);
void Max(Scalar2& result, const Scalar2& rhs);
// (cos a, sin a) of the angle as a double.
Scalar2 AngleToVectorX(FInt newAngle);
// Edges included.
bool AABRContains(const Scalar2& point, const Scalar2& aabbMin, const Scalar2& aabbMax);
bool IsInsideArc(const Scalar2& p, const Scalar2& center, const Scalar2& start, const Scalar2& end);
// arccos of the single-precision dot product, clamped to [-1, 1]; for unit
// vectors.
float Angle(const Scalar2& from, const Scalar2& to);
// The unsigned angle when the turn is clockwise, its negation when it is
// counter-clockwise; (1, 0) to (0, 1) is -PiOver2. A dot product outside
// [-1, 1] (no unit vectors) is clamped before the arccos.
FInt SignedAngle(const Scalar2& from, const Scalar2& to);
// angle + 6.2831855 when angle <= 0.
float PositiveRadAngle(float angle);
// Engine draws in [-1, 1] for X, then Y, then normalised.
void RandomDirection(Scalar2& result);
void RandomDirection(FastRandom& random, Scalar2& result);
// (end - start) * value + start per component.
Scalar2 Lerp(const Scalar2& start, const Scalar2& end, FInt value);
void Lerp(const Scalar2& start, const Scalar2& end, FInt value, Scalar2& result);
// "x|y" split at every "|" (empty parts kept); fewer than two parts throws
// IndexOutOfRangeException, a part that is no number FormatException.
Scalar2 Parse(std::string_view text);
// Raw values as decimal 64-bit integers, "rawX|rawY" (empty parts dropped).
Scalar2 ParseFromByteString(std::string_view text);
// Each part the bits of a float (low 32 bits of the integer).
Scalar2 ParseFromByteStringFloat(std::string_view text);
std::string ToString(const Scalar2& vec);
std::string ToByteString(const Scalar2& vec);
// Top (0, 1), Right (1, 0), Bottom (0, -1), Left (-1, 0), else (0, 0).
Scalar2 ToScalar2(Side side);

// A parsed JSON object (string keys, std::any values): a missing key gives
// (0, 0); a value that is no text throws InvalidCastException.
template <class Dictionary>
Scalar2 GetScalar2(const Dictionary& json, const std::string& name) {
  const auto it = json.find(name);
  if (it == json.end()) return {};
  const auto* text = std::any_cast<std::string>(&it->second);
  if (text == nullptr) throw System::InvalidCastException();
  return Parse(*text);
}

}  // namespace Scalar2Util

namespace Scalar3Util {

// (x, z, y), each float widened to double and converted to FInt.
Scalar3 ToScalar3XZY(const Eng::Vector3& vec);
// "x|y" or "x|y|z" (Z 0 when absent); as Scalar2Util::Parse otherwise.
Scalar3 Parse(std::string_view text);

template <class Dictionary>
Scalar3 GetScalar3(const Dictionary& json, const std::string& name) {
  const auto it = json.find(name);
  if (it == json.end()) return {};
  const auto* text = std::any_cast<std::string>(&it->second);
  if (text == nullptr) throw System::InvalidCastException();
  return Parse(*text);
}

}  // namespace Scalar3Util

}  // namespace Quarn

/*
 * Fixed-point vector math whose square roots and trigonometry run in floating point and are then
 * rounded back to FInt. Length feeds the Normalize forms, which in turn serve Direction and both
 * RandomDirection functions. Text parsing splits first and fetches required components through
 * TextPart, so a missing one throws instead of reading past the list. Apart from the random
 * sources, the only running state is the sum that a ScalarChecker keeps in its own Value.
 */
#include "core/numeric/scalar2.h"

#include <algorithm>
#include <cmath>

#include "core/numeric/fast_random.h"
#include "core/numeric/math_util.h"
#include "core/numeric/scalar2_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn {

namespace {
// The FInt of the double square root of the float of s.
FInt LengthOf(FInt s) {
  // The square is narrowed to float before the double root, so large squares lose low bits here.
  // Taking the root of the unrounded value could shift the last raw bit of a length.
  const float f = s.Float();
  return FInt(std::sqrt(static_cast<double>(f)));
}

// Empty parts stay in the list: "1.5||2" yields three parts, and the empty one then fails in
// FInt::Parse.
std::vector<std::string> SplitKeep(std::string_view text) {
  return System::Split(text, MathUtil::ValueSplitter);
}

// The returned reference points into parts, so the caller's vector has to outlive it.
const std::string& TextPart(const std::vector<std::string>& parts, std::size_t index) {
  if (index >= parts.size()) throw System::IndexOutOfRangeException();
  return parts[index];
}
}  // namespace

// ---------------------------------------------------------------- Scalar2

FInt Scalar2::Length() const { return LengthOf(LengthSquare()); }

void Scalar2::Normalize() {
  FInt magnitude;
  Normalize(magnitude);
}

// magnitude must not refer to this vector's own X or Y, because it is written before they are
// divided. It receives the measured length even when the vector becomes zero.
void Scalar2::Normalize(FInt& magnitude) {
  magnitude = Length();
  if (magnitude > VerySmallEpsilon) {
    X = X / magnitude;
    Y = Y / magnitude;
  } else {
    X = FInt();
    Y = FInt();
  }
}

Scalar2 Scalar2::Normalized() const {
  Scalar2 copy = *this;
  copy.Normalize();
  return copy;
}

// Works as a complex product: p.X runs along a and p.Y along a.Left(), so (1, 2) on axis (0, 1)
// gives (-2, 1). An axis that is not of unit length also scales the result.
Scalar2 Scalar2::OrientOnXAxis(const Scalar2& p, const Scalar2& a) {
  return {p.X * a.X - p.Y * a.Y, p.X * a.Y + p.Y * a.X};
}

// Here p.Y runs along a and p.X along a.Right(), so axis (0, 1) leaves p unchanged.
Scalar2 Scalar2::OrientOnYAxis(const Scalar2& p, const Scalar2& a) {
  return {p.X * a.Y + p.Y * a.X, p.Y * a.Y - p.X * a.X};
}

bool Scalar2::Equals(const std::any& obj) const {
  // The pointer form of any_cast yields null for another held type instead of throwing.
  const auto* other = std::any_cast<Scalar2>(&obj);
  return other != nullptr && Equals(*other);
}

std::string Scalar2::ToString() const { return X.ToString() + "|" + Y.ToString(); }

// ---------------------------------------------------------------- Scalar3

FInt Scalar3::Length() const { return LengthOf(LengthSquare()); }

void Scalar3::SetLength(FInt value) {
  // One rounded factor serves all three components: (0, 3, 4) set to length 10 gives factor 2 and
  // (0, 6, 8).
  const FInt f = value / Length();
  X = X * f;
  Y = Y * f;
  Z = Z * f;
}

void Scalar3::Normalize() {
  FInt magnitude;
  Normalize(magnitude);
}

// All three components are divided, whereas Scalar3::Divide would leave Z as it was.
void Scalar3::Normalize(FInt& magnitude) {
  magnitude = Length();
  if (magnitude > VerySmallEpsilon) {
    X = X / magnitude;
    Y = Y / magnitude;
    Z = Z / magnitude;
  } else {
    X = Y = Z = FInt();
  }
}

Scalar3 Scalar3::Normalized() const {
  Scalar3 copy = *this;
  copy.Normalize();
  return copy;
}

Scalar3 Scalar3::OrientOnXAxis(const Scalar3& p, const Scalar3& a) {
  return {p.X * a.X - p.Y * a.Y, p.X * a.Y + p.Y * a.X, FInt()};
}

Scalar3 Scalar3::OrientOnYAxis(const Scalar3& p, const Scalar3& a) {
  return {p.X * a.Y + p.Y * a.X, p.Y * a.Y - p.X * a.X, FInt()};
}

bool Scalar3::Equals(const std::any& obj) const {
  const auto* other = std::any_cast<Scalar3>(&obj);
  return other != nullptr && Equals(*other);
}

std::string Scalar3::ToString() const {
  return X.ToString() + "|" + Y.ToString() + "|" + Z.ToString();
}

// ---------------------------------------------------------------- ScalarChecker

bool ScalarChecker::CheckElasped(FInt value) {
  Value = Value + value;
  if (Value >= Delta) {
    // Clearing instead of subtracting Delta means one call reports at most one step, however large
    // the amount.
    Value = FInt();
    return true;
  }
  return false;
}

ScalarChecker ScalarChecker::Parse(std::string_view text) {
  const auto parts = SplitKeep(text);
  ScalarChecker c(FInt::Parse(TextPart(parts, 0)));
  // The stored sum is optional and is not compared with Delta here; parts after the second are
  // ignored.
  if (parts.size() >= 2) c.Value = FInt::Parse(parts[1]);
  return c;
}

// ---------------------------------------------------------------- Scalar2Util

namespace Scalar2Util {

FInt Dot(const Scalar2& a, const Scalar2& b) { return a.X * b.X + a.Y * b.Y; }
// The new vector is built before the assignment, so result may be the same object as vec.
void Left(const Scalar2& vec, Scalar2& result) { result = {-vec.Y, vec.X}; }
void Right(const Scalar2& vec, Scalar2& result) { result = {vec.Y, -vec.X}; }

// Positive radians turn X towards Y. Sine and cosine are each rounded to FInt, so rotating one
// vector repeatedly can let its length drift.
Scalar2 Rotate(const Scalar2& v, FInt radians) {
  const double r = static_cast<double>(radians.Float());
  const FInt s(std::sin(r));
  const FInt c(std::cos(r));
  return {c * v.X - s * v.Y, s * v.X + c * v.Y};
}

void Direction(const Scalar2& start, const Scalar2& end, Scalar2& result) {
  result = end - start;
  result.Normalize();
}

Scalar2 Clamp(Scalar2 result, const Scalar2& min, const Scalar2& max) {
  ClampRef(result, min, max);
  return result;
}

void ClampRef(Scalar2& result, const Scalar2& min, const Scalar2& max) {
  result.X = MathUtil::Clamp(result.X, min.X, max.X);
  result.Y = MathUtil::Clamp(result.Y, min.Y, max.Y);
}

void Min(Scalar2& result, const Scalar2& rhs) {
  result.X = MathUtil::Min(result.X, rhs.X);
  result.Y = MathUtil::Min(result.Y, rhs.Y);
}

void Max(Scalar2& result, const Scalar2& rhs) {
  result.X = MathUtil::Max(result.X, rhs.X);
  result.Y = MathUtil::Max(result.Y, rhs.Y);
}

Scalar2 AngleToVectorX(FInt newAngle) {
  const double a = newAngle.Double();
  return {FInt(std::cos(a)), FInt(std::sin(a))};
}

bool AABRContains(const Scalar2& point, const Scalar2& aabbMin, const Scalar2& aabbMax) {
  return aabbMin.X <= point.X && aabbMin.Y <= point.Y && aabbMax.X >= point.X &&
         aabbMax.Y >= point.Y;
}

// True strictly between the rays, going counter-clockwise from start to end; distance from center
// plays no part. For p (1, 1) around (0, 0) with start (1, 0) and end (0, 1), the cross products
// are -1 and 1, so it is inside. Because both half-plane tests must hold, the sweep has to be
// under half a turn.
bool IsInsideArc(const Scalar2& p, const Scalar2& center, const Scalar2& start, const Scalar2& end) {
  const Scalar2 e = end - center;
  const Scalar2 s = start - center;
  const Scalar2 v = p - center;
  auto cross = [](const Scalar2& u, const Scalar2& w) { return u.X * w.Y - w.X * u.Y; };
  if (cross(e, v) >= FInt()) return false;
  return cross(s, v) > FInt();
}

float Angle(const Scalar2& from, const Scalar2& to) {
  float dot = (from.X * to.X).Float() + (from.Y * to.Y).Float();
  // Rounding can push the dot product of unit vectors past 1, where acos would return NaN.
  dot = std::clamp(dot, -1.0f, 1.0f);
  return static_cast<float>(std::acos(static_cast<double>(dot)));
}

FInt SignedAngle(const Scalar2& from, const Scalar2& to) {
  const FInt dot = from.X * to.X + from.Y * to.Y;
  const float d = std::clamp(dot.Float(), -1.0f, 1.0f);
  FInt a(std::acos(static_cast<double>(d)));
  const FInt cross = from.X * to.Y - from.Y * to.X;
  // acos only covers 0 to Pi, so the cross product supplies the side, and counter-clockwise turns
  // come out negative. From (1, 0) to (0, 1), raw 51472 becomes 205888 - 51472 = 154416, which
  // exceeds Pi, and the next step brings it to -51472.
  if (cross > FInt()) a = TwoPi - a;
  if (a > Pi) a = a - TwoPi;
  return a;
}

// Adds at most one turn, and 0 becomes a full turn.
float PositiveRadAngle(float angle) { return angle <= 0.0f ? angle + 6.2831855f : angle; }

void RandomDirection(Scalar2& result) {
  result.X = FInt::Create(Eng::Random::Range(-1.0f, 1.0f));
  result.Y = FInt::Create(Eng::Random::Range(-1.0f, 1.0f));
  result.Normalize();
}

void RandomDirection(FastRandom& random, Scalar2& result) {
  // X takes the first draw and Y the second; swapping them would change the directions a given
  // seed produces.
  result.X = random.NextScalar(FInt(-1), FInt(1));
  result.Y = random.NextScalar(FInt(-1), FInt(1));
  result.Normalize();
}

// value is not clamped, so amounts outside 0 to 1 continue the line beyond its ends.
Scalar2 Lerp(const Scalar2& start, const Scalar2& end, FInt value) {
  return {(end.X - start.X) * value + start.X, (end.Y - start.Y) * value + start.Y};
}

void Lerp(const Scalar2& start, const Scalar2& end, FInt value, Scalar2& result) {
  result = Lerp(start, end, value);
}

Scalar2 Parse(std::string_view text) {
  const auto parts = SplitKeep(text);
  return {FInt::Parse(TextPart(parts, 0)), FInt::Parse(TextPart(parts, 1))};
}

Scalar2 ParseFromByteString(std::string_view text) {
  // Empty entries are dropped here, unlike in Parse, so "|32768||-32768" still gives two parts.
  // They are raw values: 32768 stands for 1.
  const auto parts = System::Split(text, MathUtil::ValueSplitter, System::SplitOptions::RemoveEmptyEntries);
  return {MathUtil::ScalarFromBytes(System::ParseInt64(TextPart(parts, 0))),
          MathUtil::ScalarFromBytes(System::ParseInt64(TextPart(parts, 1)))};
}

Scalar2 ParseFromByteStringFloat(std::string_view text) {
  const auto parts = System::Split(text, MathUtil::ValueSplitter, System::SplitOptions::RemoveEmptyEntries);
  return {FInt::Create(MathUtil::FloatFromBytes(System::ParseInt64(TextPart(parts, 0)))),
          FInt::Create(MathUtil::FloatFromBytes(System::ParseInt64(TextPart(parts, 1))))};
}

std::string ToString(const Scalar2& vec) { return vec.ToString(); }

std::string ToByteString(const Scalar2& vec) {
  return std::to_string(vec.X.RawValue) + "|" + std::to_string(vec.Y.RawValue);
}

Scalar2 ToScalar2(Side side) {
  switch (side) {
    case Side::Top: return {FInt(0), FInt(1)};
    case Side::Right: return {FInt(1), FInt(0)};
    case Side::Bottom: return {FInt(0), FInt(-1)};
    case Side::Left: return {FInt(-1), FInt(0)};
    default: return {};
  }
}

}  // namespace Scalar2Util

// ---------------------------------------------------------------- Scalar3Util

namespace Scalar3Util {

Scalar3 ToScalar3XZY(const Eng::Vector3& vec) {
  // The engine's y and z trade places: (1, 2, 3) becomes (1, 3, 2).
  return {FInt(static_cast<double>(vec.x)), FInt(static_cast<double>(vec.z)),
          FInt(static_cast<double>(vec.y))};
}

Scalar3 Parse(std::string_view text) {
  const auto parts = SplitKeep(text);
  Scalar3 v{FInt::Parse(TextPart(parts, 0)), FInt::Parse(TextPart(parts, 1)), FInt()};
  // Only X and Y are required; "1|2" leaves Z at 0.
  if (parts.size() >= 3) v.Z = FInt::Parse(parts[2]);
  return v;
}

}  // namespace Scalar3Util

}  // namespace Quarn

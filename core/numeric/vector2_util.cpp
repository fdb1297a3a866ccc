/*
 * Implements the float vector helpers as free functions that keep no state between calls. Angle
 * functions recover the turn that an arccos loses from the sign of a component or of a cross
 * product. The stepping searches turn a segment into a whole number of steps and probe each point
 * through a caller's predicate. The shape tests all rest on Classify, whose results are combined
 * as bits: a point seen on the left of one edge and on the right of another lies outside.
 */
#include "core/numeric/vector2_util.h"

#include <cmath>
#include <utility>

#include "platform/engine/math/engine_math.h"

namespace Quarn::Vector2Util {

using Eng::EngineMath;
using Eng::Vector2;
using Eng::Vector3;

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Compared with squared lengths, so it stands for a distance of about 1e-5 without needing a
// square root.
constexpr float kCloseSquared = 9.9999994e-11f;

float SqrLength(Vector2 v) { return v.x * v.x + v.y * v.y; }
// NaN fails both comparisons and passes through unchanged.
float ClampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }
float SignOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Casting a float outside the int range is undefined in C++, so NaN becomes 0 and larger
// magnitudes saturate. A step size of 0 over a non-empty segment therefore yields INT32_MAX steps.
std::int32_t TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
// Each point is computed from the start and the index instead of by repeated addition, so rounding
// errors do not build up along the segment.
Vector2 StepPoint(Vector2 start, Vector2 dir, float stepSize, std::int32_t i) {
  const auto fi = static_cast<float>(i);
  return {start.x + (dir.x * stepSize) * fi, start.y + (dir.y * stepSize) * fi};
}
}  // namespace

Vector2 SetX(Vector2 vec, float x) { return {x, vec.y}; }
Vector2 SetY(Vector2 vec, float y) { return {vec.x, y}; }
Vector2 AddX(Vector2 vec, float x) { return {vec.x + x, vec.y}; }
Vector2 AddY(Vector2 vec, float y) { return {vec.x, vec.y + y}; }
Vector2 MultiplyX(Vector2 vec, float x) { return {vec.x * x, vec.y}; }
Vector2 Add(Vector2 vec, float value) { return {vec.x + value, vec.y + value}; }
float Dot(Vector2 a, Vector2 b) { return a.y * b.y + a.x * b.x; }
bool IsZero(Vector2 point) { return point.x == 0.0f && point.y == 0.0f; }
bool IsAlmostZero(Vector2 vector2) { return vector2 == Vector2::Zero(); }
bool IsLessThanEpsilon(Vector2 point, float epsilon) {
  return -epsilon < point.x && point.x < epsilon && -epsilon < point.y && point.y < epsilon;
}
bool IsXBigger(Vector2 vector) { return std::fabs(vector.x) > std::fabs(vector.y); }
bool IsNan(Vector2 vector) { return std::isnan(vector.x) || std::isnan(vector.y); }
bool IsIninity(Vector2 vector) { return std::isinf(vector.x) || std::isinf(vector.y); }
bool IsInViewport(Vector2 vector) {
  return vector.x >= 0.0f && vector.x <= 1.0f && vector.y >= 0.0f && vector.y <= 1.0f;
}

float Distance(Vector2 vecA, Vector2 vecB) {
  const Vector2 d = vecA - vecB;
  return std::sqrt(d.x * d.x + d.y * d.y);
}

float DistanceSquare(Vector2 vecA, Vector2 vecB) {
  const Vector2 d = vecA - vecB;
  return d.x * d.x + d.y * d.y;
}

float DistanceSquareAndDelta(Vector2 vecA, Vector2 vecB, Vector2& delta) {
  delta = vecA - vecB;
  return delta.y * delta.y + delta.x * delta.x;
}

// The cross product of the line's direction and the offset to p, divided by the line's length. For
// a (0, 0), b (4, 0), p (1, 3) that is 12 / 4 = 3. The points a and b must differ, since their
// distance is the divisor.
float DistancePointToLine(Vector2 p, Vector2 a, Vector2 b) {
  const double numerator =
      std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(a.y) - p.y) -
                (static_cast<double>(a.x) - p.x) * (static_cast<double>(b.y) - a.y));
  return static_cast<float>(numerator) / (b - a).Magnitude();
}

Vector2 Project(Vector2 u, Vector2 v) {
  const float n = SqrLength(v);
  // The limit is the smallest positive float, so this catches only a squared length of exactly
  // zero, including one that underflowed.
  if (n < 1.4012984643248e-45f) return Vector2::Zero();
  const float d = u.y * v.y + u.x * v.x;
  return {d * v.x / n, d * v.y / n};
}

// Has no division by the squared length, unlike Project, so normal must have unit length for a
// true projection.
Vector2 ProjectOnNormal(Vector2 vector, Vector2 normal) { return normal * Vector2::Dot(vector, normal); }

float ProjectionLengthSquare(Vector2 vector, Vector2 normal) {
  const float d = vector.x * normal.x + vector.y * normal.y;
  const float py = normal.y * d;
  const float px = normal.x * d;
  return py * py + px * px;
}

// Arccos covers only the upper half-plane, so y chooses the half: (0, -1) gives 2 pi - pi / 2 = 3
// pi / 2. The input must have unit length.
float Angle(Vector2 vecNormalized) {
  const float a = EngineMath::Acos(vecNormalized.x);
  return vecNormalized.y < 0.0f ? kTwoPi - a : a;
}

float VectorAngle(Vector2& vec) {
  vec.Normalize();
  return Angle(vec);
}

Vector2 FromAngle(float angleRad) {
  return Vector2(EngineMath::Cos(angleRad), EngineMath::Sin(angleRad)).Normalized();
}
Vector2 AngleToVectorX(float newAngle) { return {EngineMath::Cos(newAngle), EngineMath::Sin(newAngle)}; }
// Measured from the Y axis and turning clockwise: 0 gives (0, 1) and pi / 2 gives (1, 0).
Vector2 AngleToVectorY(float newAngle) { return {EngineMath::Sin(newAngle), EngineMath::Cos(newAngle)}; }

Vector2 Rotate(Vector2 vec, float angleRad) {
  const float c = EngineMath::Cos(angleRad);
  const float s = EngineMath::Sin(angleRad);
  return {c * vec.x - s * vec.y, c * vec.y + s * vec.x};
}

// Expects unit vectors, because the dot product is used directly as a cosine. From (1, 0) to (0,
// 1) the arccos is pi / 2; the positive cross product turns it into 3 pi / 2, and the last step
// wraps it to -pi / 2.
float SignedAngle(Vector2 from, Vector2 to) {
  float theta = EngineMath::Acos(ClampUnit(from.y * to.y + from.x * to.x));
  if (from.x * to.y - from.y * to.x > 0.0f) theta = kTwoPi - theta;
  if (theta > kPi) theta = theta - kTwoPi;
  return theta;
}

float SignedAngleDeg(Vector2 from, Vector2 to) {
  const float s = SignOf(from.y * to.x - from.x * to.y);
  // Dividing by both lengths lets the inputs have any length, unlike SignedAngle. One square root
  // of the product replaces two.
  const float m = EngineMath::Sqrt(SqrLength(from) * SqrLength(to));
  if (m < 1e-15f) return s * 0.0f;
  const float cosine = ClampUnit((from.y * to.y + from.x * to.x) / m);
  return s * static_cast<float>(std::acos(static_cast<double>(cosine))) * 57.29578f;
}

Vector2 RoundToAxisAligned(Vector2 vec) {
  // Ties go to the Y axis, so (1, 1) gives (0, 1).
  if (std::fabs(vec.x) > std::fabs(vec.y)) return {SignOf(vec.x), 0.0f};
  return {0.0f, SignOf(vec.y)};
}

Side DirectionMax(Vector2 vector) {
  if (std::fabs(vector.x) > std::fabs(vector.y)) return vector.x > 0.0f ? Side::Right : Side::Left;
  // A zero y counts as Bottom here, while RoundToAxisAligned treats it as pointing up; the two
  // disagree for (0, 0).
  return vector.y > 0.0f ? Side::Top : Side::Bottom;
}

// Points from vecB toward vecA. The two points must differ, since their distance is the divisor.
void DirectionNormalized(Vector2 vecA, Vector2 vecB, Vector2& result) {
  const Vector2 d = vecA - vecB;
  result = d / d.Magnitude();
}

Vector3 ToVector3XY(Vector2 vector) { return {vector.x, vector.y, 0.0f}; }
Vector3 ToVector3XZ(Vector2 vector) { return {vector.x, 0.0f, vector.y}; }
Vector3 ToVector3XZ(Vector2 vector, float y) { return {vector.x, y, vector.y}; }

Vector2 GetFirstPoint(Vector2 startPos, Vector2 endPos, const std::function<bool(Vector2)>& predicate,
                      float stepSize) {
  const Vector2 delta = endPos - startPos;
  const Vector2 dir = delta.Normalized();
  // A length of 10 with step 3 gives 3 steps, tested at distances 0, 3 and 6; after them only
  // endPos is tried.
  const std::int32_t count = TruncateToInt(delta.Magnitude() / stepSize);
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector2 point = StepPoint(startPos, dir, stepSize, i);
    if (predicate(point)) return point;
  }
  // A returned startPos can mean either a hit on the first step or no hit, so a caller who must
  // tell them apart has to test it again.
  return predicate(endPos) ? endPos : startPos;
}

Vector2 GetLastPoint(Vector2 startPos, Vector2 endPos, const std::function<bool(Vector2)>& predicate,
                     float stepSize) {
  const Vector2 delta = endPos - startPos;
  const Vector2 dir = delta.Normalized();
  const std::int32_t count = TruncateToInt(delta.Magnitude() / stepSize);
  if (count < 1) return endPos;
  Vector2 last = startPos;
  for (std::int32_t i = 0; i < count; ++i) {
    const Vector2 point = StepPoint(startPos, dir, stepSize, i);
    // With points at 0, 3 and 6, a rejection at 6 returns the point at 3. If startPos itself is
    // rejected, it is still returned.
    if (!predicate(point)) return last;
    last = point;
  }
  return endPos;
}

// ---------------------------------------------------------------- rectangles

bool AABRContains(Vector2 aabbMin, Vector2 aabbMax, Vector2 point) {
  return aabbMin.x <= point.x && point.x <= aabbMax.x && aabbMin.y <= point.y && point.y <= aabbMax.y;
}

// Takes the point first, whereas AABRContains takes it last; all three are Vector2, so the
// compiler cannot catch a mix-up.
bool AABRTest(Vector2 point, Vector2 aabbMinA, Vector2 aabbMaxA) {
  return AABRContains(aabbMinA, aabbMaxA, point);
}

// Comparing min with min and max with max is enough only while both rectangles have ordered
// corners.
bool AABRContains(Vector2 aabbMin, Vector2 aabbMax, Vector2 aabbMinB, Vector2 aabbMaxB) {
  return aabbMin.x <= aabbMinB.x && aabbMaxB.x <= aabbMax.x && aabbMin.y <= aabbMinB.y &&
         aabbMaxB.y <= aabbMax.y;
}

bool AABRIsInsideAabr(Vector2 aabrMinA, Vector2 aabrMaxA, Vector2 aabrMinB, Vector2 aabrMaxB) {
  return AABRContains(aabrMinB, aabrMaxB, aabrMinA, aabrMaxA);
}

bool AABRTest(Vector2 aabbMinA, Vector2 aabbMaxA, Vector2 aabbMinB, Vector2 aabbMaxB) {
  return aabbMinA.x <= aabbMaxB.x && aabbMinB.x <= aabbMaxA.x && aabbMinA.y <= aabbMaxB.y &&
         aabbMinB.y <= aabbMaxA.y;
}

// A negative value shrinks the rectangle, and one larger than half its extent makes the corners
// cross: 0..4 with -3 becomes 3..1.
void AABRExpand(Vector2& aabbMin, Vector2& aabbMax, float value) {
  aabbMin = {aabbMin.x - value, aabbMin.y - value};
  aabbMax = {aabbMax.x + value, aabbMax.y + value};
}

void AABRExpand(Vector2& aabbMin, Vector2& aabbMax, Vector2 expansionMin, Vector2 expansionMax) {
  aabbMin = aabbMin + expansionMin;
  aabbMax = aabbMax + expansionMax;
}

// The result covers the rectangle along its move by e: (0, 0)-(4, 4) with e (2, -1) becomes (0,
// -1)-(6, 4).
void SignedExpand(Vector2& aabbMin, Vector2& aabbMax, Vector2 e) {
  if (e.x > 0.0f) aabbMax.x += e.x;
  else aabbMin.x += e.x;
  if (e.y > 0.0f) aabbMax.y += e.y;
  else aabbMin.y += e.y;
}

void AABRMerge(Vector2 minA, Vector2 maxA, Vector2 minB, Vector2 maxB, Vector2& resultMin,
               Vector2& resultMax) {
  resultMin = Vector2::Min(minA, minB);
  resultMax = Vector2::Max(maxA, maxB);
}

void AABRMerge(Vector2& baseMinA, Vector2& baseMaxA, Vector2 aabbMinB, Vector2 aabbMaxB) {
  // Passing the same corners as input and output works because the inputs are taken by value.
  AABRMerge(baseMinA, baseMaxA, aabbMinB, aabbMaxB, baseMinA, baseMaxA);
}

float AABRProximity(Vector2 aabbMinA, Vector2 aabbMaxA, Vector2 aabbMinB, Vector2 aabbMax) {
  // The sum of two corners is twice the centre, and it is not halved, so the result suits
  // comparisons rather than use as a distance.
  const Vector2 s = (aabbMinA + aabbMaxA) - (aabbMinB + aabbMax);
  return std::fabs(s.x) + std::fabs(s.y);
}

float Size(Vector2 aabbMin, Vector2 aabbMax) {
  const float dx = aabbMax.x - aabbMin.x;
  const float dy = aabbMax.y - aabbMin.y;
  // Not the plain area: 2 by 3 gives 2 + 6 + 3 = 11, and a flat rectangle still scores by its
  // length.
  return (dx + dx * dy) + dy;
}

void Swap(Vector2& aabbMinA, Vector2& aabbMaxA, Vector2& aabbMinB, Vector2& aabbMaxB) {
  std::swap(aabbMinA, aabbMinB);
  std::swap(aabbMaxA, aabbMaxB);
}

Vector2 Center(Vector2 min, Vector2 max) { return (min + max) * 0.5f; }

Vector3 HalfExtents(Vector3 min, Vector3 max) {
  return {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, 0.0f};
}

Vector3 HalfExtents(Vector3 min, Vector3 max, float margin) {
  return {(max.x - min.x) * 0.5f + margin, (max.y - min.y) * 0.5f + margin, 0.0f};
}

void HalfExtents(Vector3 min, Vector3 max, Vector3& result) {
  result.x = (max.x - min.x) * 0.5f;
  result.y = (max.y - min.y) * 0.5f;
}

// ---------------------------------------------------------------- shapes

LineSides Classify(Vector2 p, Vector2 p0, Vector2 p1) {
  const Vector2 a = p1 - p0;
  const Vector2 b = p - p0;
  // The cross product is positive when p is left of the direction p0 to p1. Only points exactly on
  // the line get past the next two checks.
  const float c = a.x * b.y - b.x * a.y;
  if (c > 0.0f) return LineSides::Left;
  if (c < 0.0f) return LineSides::Right;
  // Must come before the length check, which ignores direction: for p0 (0, 0) and p1 (4, 0), the
  // point (-5, 0) would otherwise count as Beyond.
  if (a.x * b.x < 0.0f || a.y * b.y < 0.0f) return LineSides::Behind;
  if (SqrLength(a) < SqrLength(b)) return LineSides::Beyond;
  if (SqrLength(p - p0) < kCloseSquared) return LineSides::Origin;
  if (SqrLength(p - p1) < kCloseSquared) return LineSides::Destination;
  return LineSides::Between;
}

namespace {
bool LeftAndRight(std::int32_t flags) {
  return (flags & static_cast<std::int32_t>(LineSides::Left)) != 0 &&
         (flags & static_cast<std::int32_t>(LineSides::Right)) != 0;
}
std::int32_t Bits(LineSides s) { return static_cast<std::int32_t>(s); }
}  // namespace

bool PointInTriangle(Vector2 point, Vector2 a, Vector2 b, Vector2 c) {
  const std::int32_t flags = Bits(Classify(point, a, b)) | Bits(Classify(point, b, c)) |
                             Bits(Classify(point, c, a));
  // Works for either winding, because an inside point sees every edge from the same side. Points
  // on an edge add neither bit for it and so count as inside.
  return !LeftAndRight(flags);
}

bool PointInPoly(Vector2 point, const std::vector<Vector2>& polyPoints) {
  // Starts at 2 because a triangle needs two earlier points; fewer than three points give false.
  for (std::size_t i = 2; i < polyPoints.size(); ++i)
    if (PointInTriangle(point, polyPoints[0], polyPoints[i - 1], polyPoints[i])) return true;
  return false;
}

bool PointInQuad(Vector2 point, const Quad& rectangle) {
  SideFlags unused;
  return PointInQuad(point, rectangle, unused);
}

bool PointInQuad(Vector2 point, const Quad& q, SideFlags& outSide) {
  const LineSides left = Classify(point, q.LeftBottom, q.LeftTop);
  const LineSides top = Classify(point, q.LeftTop, q.RightTop);
  const LineSides right = Classify(point, q.RightTop, q.RightBottom);
  const LineSides bottom = Classify(point, q.RightBottom, q.LeftBottom);
  const bool inside = !LeftAndRight(Bits(left) | Bits(top) | Bits(right) | Bits(bottom));
  // Cleared first because the edges are added with |=, so nothing the caller left in it survives.
  outSide = SideFlags::None;
  if (!inside) {
    // In a clockwise ring the interior is right of each edge. For a square from (0, 0) to (4, 4),
    // the point (6, 2) reports Right alone, while (6, 4) is Beyond the top edge and reports Top
    // and Right.
    if (left != LineSides::Right) outSide |= SideFlags::Left;
    if (top != LineSides::Right) outSide |= SideFlags::Top;
    if (right != LineSides::Right) outSide |= SideFlags::Right;
    if (bottom != LineSides::Right) outSide |= SideFlags::Bottom;
  }
  return inside;
}

}  // namespace Quarn::Vector2Util

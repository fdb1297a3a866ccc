/*
 * Measures how far apart two points are and compares that with a limit, for float, integer and
 * fixed-point coordinates. Small helpers compute the squared distance, and nearly all the public
 * functions only add a comparison, a root or an output value to one of them. Float limits are
 * plain distances that get squared here, while the fixed-point comparisons expect a limit that is
 * squared already. Nothing is kept between calls; the running minimum and the last offset live in
 * variables of the caller.
 */
#include "core/numeric/distance.h"

#include <cmath>

#include "core/numeric/math_util.h"

namespace Quarn::Distance {

namespace {
float SquaredXY(const Eng::Vector3& a, const Eng::Vector3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dy * dy + dx * dx;
}
float SquaredXZ(const Eng::Vector3& a, const Eng::Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dz * dz + dx * dx;
}
float Squared2(const Eng::Vector2& a, const Eng::Vector2& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dy * dy + dx * dx;
}
// Goes through the wrapping operations of Integer2, so large offsets wrap: a dx of 65536 squares
// to 2^32, which becomes 0.
std::int32_t SquaredInt(const Integer2& a, const Integer2& b) {
  const std::int32_t dx = Integer2::Sub(a.X, b.X);
  const std::int32_t dy = Integer2::Sub(a.Y, b.Y);
  return Integer2::Add(Integer2::Mul(dx, dx), Integer2::Mul(dy, dy));
}
FInt SquaredScalar(const Scalar2& a, const Scalar2& b) {
  const Scalar2 d = a - b;
  return d.Y * d.Y + d.X * d.X;
}
}  // namespace

bool AnyAxisIsMoreXY(const Eng::Vector3& pos1, const Eng::Vector3& pos2, float distance) {
  // Strict on both axes: a difference equal to the limit does not count as more, and z plays no
  // part.
  return std::fabs(pos1.x - pos2.x) > distance || std::fabs(pos1.y - pos2.y) > distance;
}

float GetXZ(const Eng::Vector3& vecA, const Eng::Vector3& vecB) {
  return std::sqrt(SquaredXZ(vecA, vecB));
}

bool XYIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance) {
  // Squaring drops the sign of the limit, so -5 accepts the same points as 5.
  return SquaredXY(vecA, vecB) <= distance * distance;
}

bool XYIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance,
                     float& resultDistance) {
  // The caller wants the real distance, so the root is taken and the limit stays unsquared. A
  // negative limit therefore never passes here, unlike in the overload without the output.
  resultDistance = std::sqrt(SquaredXY(vecA, vecB));
  return resultDistance <= distance;
}

bool XZIsLessOrEqual(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance) {
  return SquaredXZ(vecA, vecB) <= distance * distance;
}

bool XYIsMore(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance) {
  return SquaredXY(vecA, vecB) > distance * distance;
}

bool XZIsMore(const Eng::Vector3& vecA, const Eng::Vector3& vecB, float distance) {
  return SquaredXZ(vecA, vecB) > distance * distance;
}

bool IsLessOrEqual(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance) {
  return Squared2(vecA, vecB) <= distance * distance;
}

bool IsLessOrEqual(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance,
                   float& sqDistance) {
  // The output is the squared distance and is set whatever the answer: points 3 and 4 apart give
  // 25, even against a limit of 5.
  sqDistance = Squared2(vecA, vecB);
  return sqDistance <= distance * distance;
}

bool IsMore(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance) {
  return Squared2(vecA, vecB) > distance * distance;
}

bool IsMore(const Eng::Vector2& vecA, const Eng::Vector2& vecB, float distance,
            float& sqDeltaDistance) {
  sqDeltaDistance = Squared2(vecA, vecB);
  return sqDeltaDistance > distance * distance;
}

// Projects p onto the line through v and w, holds the foot within the segment, and measures from p
// to that foot.
float PointToLineDistance(const Eng::Vector2& v, const Eng::Vector2& w, const Eng::Vector2& p) {
  const Eng::Vector2 d = w - v;
  const float l2 = d.x * d.x + d.y * d.y;
  // Avoids dividing by zero below; the result is 0 wherever p lies.
  if (l2 == 0.0f) return 0.0f;
  // t is the foot's position along the segment, 0 at v and 1 at w. For v (0,0), w (10,0), p (13,4)
  // it is 130 / 100 = 1.3, clamped to 1, so the foot is w and the distance is 5.
  float t = (d.y * (p.y - v.y) + d.x * (p.x - v.x)) / l2;
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  const Eng::Vector2 q(v.x + d.x * t, v.y + d.y * t);
  const float qx = p.x - q.x;
  const float qy = p.y - q.y;
  return std::sqrt(qx * qx + qy * qy);
}

float SquareFloat(const Integer2& a, const Integer2& b) { return static_cast<float>(SquaredInt(a, b)); }
FInt Square(const Integer2& a, const Integer2& b) { return FInt(SquaredInt(a, b)); }
float GetFloat(const Integer2& a, const Integer2& b) {
  return static_cast<float>(std::sqrt(static_cast<double>(SquaredInt(a, b))));
}
FInt Get(const Integer2& a, const Integer2& b) { return MathUtil::Sqrt(FInt(SquaredInt(a, b))); }

void Get(const Scalar2& a, const Scalar2& b, FInt& distance) {
  distance = MathUtil::Sqrt(SquaredScalar(a, b));
}

void SquareAndDelta(const Scalar2& start, const Scalar2& end, FInt& distance, Scalar2& delta) {
  delta = end - start;
  distance = delta.Y * delta.Y + delta.X * delta.X;
}

void Square(const Scalar2& a, const Scalar2& b, FInt& result) { result = SquaredScalar(a, b); }

// The reference is compared as it stands, so a limit of 5 units has to be passed as 25.
bool SquareIsLessOrEqual(const Scalar2& a, const Scalar2& b, FInt reference) {
  return SquaredScalar(a, b) <= reference;
}

bool SquareIsLessOrEqual(const Scalar2& a, const Scalar2& b, FInt reference, FInt& distanceSquare) {
  distanceSquare = SquaredScalar(a, b);
  return distanceSquare <= reference;
}

bool SquareTryGetLess(const Scalar2& a, const Scalar2& b, FInt reference, FInt& squareDistance) {
  squareDistance = SquaredScalar(a, b);
  return squareDistance < reference;
}

bool SquareTryGetLess(const Scalar2& a, const Scalar2& b, FInt& squareDistance) {
  // The argument is both limit and output, so the old value is saved before it is overwritten.
  const FInt reference = squareDistance;
  squareDistance = SquaredScalar(a, b);
  return squareDistance < reference;
}

// One step of a nearest-point search: the caller keeps value across candidates, and it only
// shrinks. On a tie the earlier candidate stays.
bool SquareTryGetLessOnly(const Scalar2& a, const Scalar2& b, FInt& value) {
  const FInt sq = SquaredScalar(a, b);
  if (sq < value) {
    value = sq;
    return true;
  }
  return false;
}

// As the strict form, but a tie returns true, so the last of several equally near candidates wins.
bool SquareTryGetLessOrEqualOnly(const Scalar2& a, const Scalar2& b, FInt& value) {
  const FInt sq = SquaredScalar(a, b);
  if (sq <= value) {
    value = sq;
    return true;
  }
  return false;
}

// Both bounds are squared distances: an offset of (3,4) lies in 20 to 25.
bool SquareIsInRange(const Scalar2& a, const Scalar2& b, FInt min, FInt max) {
  FInt unused;
  return SquareIsInRange(a, b, min, max, unused);
}

bool SquareIsInRange(const Scalar2& a, const Scalar2& b, FInt min, FInt max, FInt& squareDistance) {
  squareDistance = SquaredScalar(a, b);
  if (squareDistance > max) return false;
  return squareDistance >= min;
}

// Meant to be called repeatedly with the same lastDelta, which carries the previous offset to the
// destination. With lastDelta (10,0), current (5,0) and dest (10,0), d is (5,0), the dot product
// is 50 and 25 is below 100, so the answer is false and lastDelta becomes (5,0).
bool IfReachedDestination(const Scalar2& current, const Scalar2& dest, Scalar2& lastDelta) {
  const Scalar2 d = dest - current;
  const FInt dot = lastDelta.Y * d.Y + lastDelta.X * d.X;
  // Negative means the destination now lies behind; zero also covers standing exactly on it and a
  // zero lastDelta.
  if (dot <= FInt()) return true;
  const FInt lastSq = lastDelta.Y * lastDelta.Y + lastDelta.X * lastDelta.X;
  const FInt curSq = d.Y * d.Y + d.X * d.X;
  // The destination is still ahead but farther than last time. An equal distance does not end the
  // movement.
  if (lastSq < curSq) return true;
  // Updated only while the destination is not reached, so a true result leaves the previous offset
  // in place.
  lastDelta = d;
  return false;
}

}  // namespace Quarn::Distance

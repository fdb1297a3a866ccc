/*
 * Answers distance, crossing and overlap questions by direct formulas, without keeping state.
 * PointInLine builds on the segment distance, and the CircleCircle that returns points builds on
 * the one that returns angles. Failure shows in three ways: NaN from the ray and circle functions,
 * false from the segment test, and an exception from the fixed-point line crossing.
 */
#include "engine/geometry/intersection.h"

#include <cmath>
#include <limits>

#include "engine/util/trigonometry.h"
#include "platform/engine/math/engine_math.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::Vector2;

namespace {
// NaN compares unequal even to itself, so callers have to test for it with std::isnan.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

Vector2 Intersection::RayInnerCircle(Vector2 rayStart, Vector2 rayDirection, Vector2 center,
                                     float radius) {
  const Vector2 v = rayStart - center;
  const Vector2 n(-rayDirection.y, rayDirection.x);
  // p leads from the centre to the line's nearest point. For start (-5, 1), direction (1, 0),
  // centre (0, 0) and radius 2, p is (0, 1), d is sqrt(3) and the result is (sqrt(3), 1).
  const Vector2 p = Vector2Util::ProjectOnNormal(v, n);
  // When the line misses, the root's argument is negative and d is NaN. Multiplying by the
  // direction spreads it to both components, even where the direction is 0.
  const float d = Eng::EngineMath::Sqrt(radius * radius - p.SqrMagnitude());
  return center + p + rayDirection * d;
}

float Intersection::FindDistanceToSegment(Vector2 pt, Vector2 p1, Vector2 p2, Vector2& closest) {
  const float dx = p2.x - p1.x;
  const float dy = p2.y - p1.y;
  // A segment of no length would make the division below 0 / 0.
  if (dx == 0.0f && dy == 0.0f) {
    closest = p1;
    return (pt - p1).Magnitude();
  }
  // t is the position of the projection along the segment, 0 at p1 and 1 at p2. For pt (3, 0) on
  // (-1, 0) to (1, 0) it is 8 / 4 = 2, so the nearest point is clamped to p2.
  const float t = ((pt.x - p1.x) * dx + (pt.y - p1.y) * dy) / (dx * dx + dy * dy);
  if (t < 0.0f)
    closest = p1;
  else if (t > 1.0f)
    closest = p2;
  else
    closest = Vector2(p1.x + t * dx, p1.y + t * dy);
  return (pt - closest).Magnitude();
}

bool Intersection::PointInLine(Vector2 pt, Vector2 p1, Vector2 p2, float lineWidth) {
  Vector2 closest;
  return FindDistanceToSegment(pt, p1, p2, closest) <= lineWidth * 0.5f;
}

Scalar2 Intersection::LineIntersectionPoint(Scalar2 startA, Scalar2 endA, Scalar2 startB, Scalar2 endB) {
  // Writes each line as a * x + b * y = c and solves the pair by Cramer's rule. For (0, 0)-(2, 2)
  // and (0, 2)-(2, 0), delta is -8 and both numerators are -8, giving (1, 1).
  const FInt a1 = endA.Y - startA.Y;
  const FInt b1 = startA.X - endA.X;
  const FInt c1 = a1 * startA.X + b1 * startA.Y;
  const FInt a2 = endB.Y - startB.Y;
  const FInt b2 = startB.X - endB.X;
  const FInt c2 = a2 * startB.X + b2 * startB.Y;
  const FInt delta = a1 * b2 - a2 * b1;
  // Two equal points also end here, since their a and b are both zero.
  if (delta == 0) throw System::Exception("Lines are parallel");
  return Scalar2((b2 * c1 - b1 * c2) / delta, (a1 * c2 - a2 * c1) / delta);
}

bool Intersection::FasterLineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
  const Vector2 a = p2 - p1;
  const Vector2 b = p3 - p4;
  const Vector2 c = p1 - p3;
  // The positions along p1-p2 and p3-p4 are these numerators over the denominator. They are
  // compared with 0 and the denominator instead of divided, so the comparisons turn round when it
  // is negative.
  const float alphaNumerator = b.y * c.x - b.x * c.y;
  const float betaNumerator = a.x * c.y - a.y * c.x;
  const float denominator = a.y * b.x - a.x * b.y;
  if (denominator == 0.0f) return false;
  if (denominator > 0.0f) {
    if (alphaNumerator < 0.0f || alphaNumerator > denominator) return false;
    if (betaNumerator < 0.0f || betaNumerator > denominator) return false;
  } else {
    if (alphaNumerator > 0.0f || alphaNumerator < denominator) return false;
    if (betaNumerator > 0.0f || betaNumerator < denominator) return false;
  }
  return true;
}

Intersection::CircleResult Intersection::CircleCircle(Vector2 centerA, float radiusA, Vector2 centerB,
                                                      float radiusB, float& angleIntersection1CircleA,
                                                      float& angleIntersection2CircleA,
                                                      float& angleIntersection1CircleB,
                                                      float& angleIntersection2CircleB) {
  // Set first so that the early returns below leave NaN behind.
  angleIntersection1CircleA = kNaN;
  angleIntersection2CircleA = kNaN;
  angleIntersection1CircleB = kNaN;
  angleIntersection2CircleB = kNaN;
  const Vector2 v = centerB - centerA;
  const float d = v.Magnitude();
  // Strict comparisons let circles that just touch, from outside or inside, go on to Yes.
  if (d > radiusA + radiusB) return CircleResult::No;
  if (d < std::fabs(radiusA - radiusB))
    return radiusA > radiusB ? CircleResult::ContainsB : CircleResult::ContainsA;
  // With different radii, d = 0 has already returned above, so past this line d is not zero and
  // can divide.
  if (radiusA == radiusB && d == 0.0f) return CircleResult::Coincide;

  float alphaA, alphaB;
  Trigonometry::GetTriangleAngles(d, radiusB, radiusA, alphaA, alphaB);
  const float thetaA = Vector2Util::Angle(Vector2(v.x / d, v.y / d));
  const float thetaB = Vector2Util::Angle(Vector2(-v.x / d, -v.y / d));
  angleIntersection1CircleA = thetaA - alphaA;
  if (angleIntersection1CircleA < 0.0f) angleIntersection1CircleA += Trigonometry::kTwoPi;
  angleIntersection2CircleA = thetaA + alphaA;
  // Each circle counts from its own centre, so the first angle on A and the first on B name
  // different meeting points: A's first is B's second.
  angleIntersection1CircleB = thetaB - alphaB;
  if (angleIntersection1CircleB < 0.0f) angleIntersection1CircleB += Trigonometry::kTwoPi;
  angleIntersection2CircleB = thetaB + alphaB;
  return CircleResult::Yes;
}

Intersection::CircleResult Intersection::CircleCircle(Vector2 centerA, float radiusA, Vector2 centerB,
                                                      float radiusB, Vector2& intersection1,
                                                      Vector2& intersection2) {
  float a1, a2, b1, b2;
  const CircleResult result = CircleCircle(centerA, radiusA, centerB, radiusB, a1, a2, b1, b2);
  if (result != CircleResult::Yes) {
    intersection1 = Vector2(kNaN, kNaN);
    intersection2 = Vector2(kNaN, kNaN);
    return result;
  }
  // Circle A's angles alone fix both points; those of B are not needed.
  intersection1 = centerA + Vector2Util::AngleToVectorX(a1) * radiusA;
  intersection2 = centerA + Vector2Util::AngleToVectorX(a2) * radiusA;
  return result;
}

}  // namespace Quarn::Engine

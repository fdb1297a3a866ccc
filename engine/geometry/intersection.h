#pragma once
// 2-D questions about segments, lines and circles. Single precision unless
// stated; NaN is the failure value of the float operations.
#include <cstdint>

#include "core/numeric/scalar2.h"
#include "core/numeric/vector2_util.h"
#include "platform/engine/math/vector2.h"

namespace Quarn::Engine {

class Intersection {
 public:
  Intersection() = delete;
  using Vector2 = Eng::Vector2;

  enum class CircleResult : std::int32_t {
    No = 0,         // the circles are apart
    ContainsA = 1,  // circle B contains circle A
    ContainsB = 2,  // circle A contains circle B
    Coincide = 3,   // the same circle
    Yes = 4,        // the circles meet
  };

  // Where the line of the ray (a unit direction) leaves the circle, seen
  // from the point of the line nearest the centre; (NaN, NaN) when the line
  // misses the circle.
  static Vector2 RayInnerCircle(Vector2 rayStart, Vector2 rayDirection, Vector2 center, float radius);
  // The distance from pt to the segment p1-p2, and its nearest point.
  static float FindDistanceToSegment(Vector2 pt, Vector2 p1, Vector2 p2, Vector2& closest);
  // The distance is at most half the width.
  static bool PointInLine(Vector2 pt, Vector2 p1, Vector2 p2, float lineWidth);
  // The crossing of the two infinite lines in fixed point; parallel or
  // identical lines throw System::Exception("Lines are parallel").
  static Scalar2 LineIntersectionPoint(Scalar2 startA, Scalar2 endA, Scalar2 startB, Scalar2 endB);
  // Segments p1-p2 and p3-p4 cross or touch (collinear ones never do).
  static bool FasterLineSegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4);
  // The classification and, for Yes, the angles of the two meeting points on
  // each circle (the first on the clockwise side of the line of centres seen
  // from that circle's centre; the first wrapped into [0, 2pi), the second
  // not); NaN angles for every other result.
  static CircleResult CircleCircle(Vector2 centerA, float radiusA, Vector2 centerB, float radiusB,
                                   float& angleIntersection1CircleA, float& angleIntersection2CircleA,
                                   float& angleIntersection1CircleB, float& angleIntersection2CircleB);
  // The same classification; for Yes the two meeting points, else both (NaN, NaN).
  static CircleResult CircleCircle(Vector2 centerA, float radiusA, Vector2 centerB, float radiusB,
                                   Vector2& intersection1, Vector2& intersection2);
};

}  // namespace Quarn::Engine

#pragma once
// Helpers over the engine's float vectors: component edits, distances,
// projections, angles, axis-aligned rectangles (AABR: a minimum and a
// maximum corner; every test includes the edges), point-in-shape tests and
// stepping searches along a segment. Single precision, evaluated in the
// order written; trigonometry in double, narrowed once. Coordinates are
// y-up, so a positive cross product turns counter-clockwise.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/numeric/side.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn {

// Four corners, a clockwise ring in y-up coordinates.
struct Quad {
  Eng::Vector2 LeftBottom;
  Eng::Vector2 LeftTop;
  Eng::Vector2 RightTop;
  Eng::Vector2 RightBottom;
};

// Where a point lies relative to a directed segment.
enum class LineSides : std::int32_t {
  Left = 1,
  Right = 2,
  Beyond = 4,
  Behind = 8,
  Between = 16,
  Origin = 32,
  Destination = 64,
};

namespace Vector2Util {

inline constexpr float Minimum = 1e-5f;

Eng::Vector2 SetX(Eng::Vector2 vec, float x);
Eng::Vector2 SetY(Eng::Vector2 vec, float y);
Eng::Vector2 AddX(Eng::Vector2 vec, float x);
Eng::Vector2 AddY(Eng::Vector2 vec, float y);
Eng::Vector2 MultiplyX(Eng::Vector2 vec, float x);
// value added to both components.
Eng::Vector2 Add(Eng::Vector2 vec, float value);
// a.y * b.y + a.x * b.x.
float Dot(Eng::Vector2 a, Eng::Vector2 b);
bool IsZero(Eng::Vector2 point);
// By the engine's approximate comparison with the zero vector.
bool IsAlmostZero(Eng::Vector2 vector2);
bool IsLessThanEpsilon(Eng::Vector2 point, float epsilon);
bool IsXBigger(Eng::Vector2 vector);
bool IsNan(Eng::Vector2 vector);
bool IsIninity(Eng::Vector2 vector);
bool IsInViewport(Eng::Vector2 vector);
float Distance(Eng::Vector2 vecA, Eng::Vector2 vecB);
float DistanceSquare(Eng::Vector2 vecA, Eng::Vector2 vecB);
// delta = vecA - vecB; returns dy * dy + dx * dx.
float DistanceSquareAndDelta(Eng::Vector2 vecA, Eng::Vector2 vecB, Eng::Vector2& delta);
// The distance from p to the line through a and b.
float DistancePointToLine(Eng::Vector2 p, Eng::Vector2 a, Eng::Vector2 b);
// u projected on v; zero when v's squared length is below the smallest
// positive float.
Eng::Vector2 Project(Eng::Vector2 u, Eng::Vector2 v);
Eng::Vector2 ProjectOnNormal(Eng::Vector2 vector, Eng::Vector2 normal);
float ProjectionLengthSquare(Eng::Vector2 vector, Eng::Vector2 normal);
// In [0, 2 pi): acos(x), or 2 pi - acos(x) when y < 0.
float Angle(Eng::Vector2 vecNormalized);
// Normalises vec in place, then as Angle.
float VectorAngle(Eng::Vector2& vec);
Eng::Vector2 FromAngle(float angleRad);
Eng::Vector2 AngleToVectorX(float newAngle);
Eng::Vector2 AngleToVectorY(float newAngle);
// A counter-clockwise turn.
Eng::Vector2 Rotate(Eng::Vector2 vec, float angleRad);
// Radians: negative for a counter-clockwise turn from `from` to `to`,
// positive for a clockwise one.
float SignedAngle(Eng::Vector2 from, Eng::Vector2 to);
// Degrees, with the same sign rule; 0 when either vector is about zero.
float SignedAngleDeg(Eng::Vector2 from, Eng::Vector2 to);
// (sign x, 0) when |x| > |y|, else (0, sign y); the sign of 0 is 1.
Eng::Vector2 RoundToAxisAligned(Eng::Vector2 vec);
// The side of the larger component ((0, 0) gives Bottom).
Side DirectionMax(Eng::Vector2 vector);
// (vecA - vecB) divided by its length.
void DirectionNormalized(Eng::Vector2 vecA, Eng::Vector2 vecB, Eng::Vector2& result);
Eng::Vector3 ToVector3XY(Eng::Vector2 vector);
Eng::Vector3 ToVector3XZ(Eng::Vector2 vector);
// (x, y, vector.y).
Eng::Vector3 ToVector3XZ(Eng::Vector2 vector, float y);
// The first point from startPos, in steps of stepSize toward endPos, that
// the predicate accepts; then endPos if it is accepted; else startPos.
Eng::Vector2 GetFirstPoint(Eng::Vector2 startPos, Eng::Vector2 endPos,
                              const std::function<bool(Eng::Vector2)>& predicate, float stepSize);
// The last point of the run of accepted steps from startPos; endPos when
// every step is accepted (endPos itself is not tested) or when the segment
// is shorter than one step (the predicate is then not called).
Eng::Vector2 GetLastPoint(Eng::Vector2 startPos, Eng::Vector2 endPos,
                             const std::function<bool(Eng::Vector2)>& predicate, float stepSize);

// ---- axis-aligned rectangles ----
bool AABRContains(Eng::Vector2 aabbMin, Eng::Vector2 aabbMax, Eng::Vector2 point);
bool AABRTest(Eng::Vector2 point, Eng::Vector2 aabbMinA, Eng::Vector2 aabbMaxA);
// Rectangle B lies inside the first.
bool AABRContains(Eng::Vector2 aabbMin, Eng::Vector2 aabbMax, Eng::Vector2 aabbMinB,
                  Eng::Vector2 aabbMaxB);
// Rectangle A lies inside rectangle B.
bool AABRIsInsideAabr(Eng::Vector2 aabrMinA, Eng::Vector2 aabrMaxA, Eng::Vector2 aabrMinB,
                      Eng::Vector2 aabrMaxB);
// The rectangles overlap or touch.
bool AABRTest(Eng::Vector2 aabbMinA, Eng::Vector2 aabbMaxA, Eng::Vector2 aabbMinB,
              Eng::Vector2 aabbMaxB);
void AABRExpand(Eng::Vector2& aabbMin, Eng::Vector2& aabbMax, float value);
// min + expansionMin, max + expansionMax (the minimum expansion is added).
void AABRExpand(Eng::Vector2& aabbMin, Eng::Vector2& aabbMax, Eng::Vector2 expansionMin,
                Eng::Vector2 expansionMax);
// Per axis: a positive component goes to max, any other to min.
void SignedExpand(Eng::Vector2& aabbMin, Eng::Vector2& aabbMax, Eng::Vector2 e);
void AABRMerge(Eng::Vector2 minA, Eng::Vector2 maxA, Eng::Vector2 minB, Eng::Vector2 maxB,
               Eng::Vector2& resultMin, Eng::Vector2& resultMax);
void AABRMerge(Eng::Vector2& baseMinA, Eng::Vector2& baseMaxA, Eng::Vector2 aabbMinB,
               Eng::Vector2 aabbMaxB);
// Twice the distance between the centres along the axes.
float AABRProximity(Eng::Vector2 aabbMinA, Eng::Vector2 aabbMaxA, Eng::Vector2 aabbMinB,
                    Eng::Vector2 aabbMax);
// (dx + dx * dy) + dy.
float Size(Eng::Vector2 aabbMin, Eng::Vector2 aabbMax);
void Swap(Eng::Vector2& aabbMinA, Eng::Vector2& aabbMaxA, Eng::Vector2& aabbMinB,
          Eng::Vector2& aabbMaxB);
Eng::Vector2 Center(Eng::Vector2 min, Eng::Vector2 max);
// z is ignored: ((max.x - min.x) * 0.5, (max.y - min.y) * 0.5, 0).
Eng::Vector3 HalfExtents(Eng::Vector3 min, Eng::Vector3 max);
Eng::Vector3 HalfExtents(Eng::Vector3 min, Eng::Vector3 max, float margin);
// Sets x and y of result; z untouched.
void HalfExtents(Eng::Vector3 min, Eng::Vector3 max, Eng::Vector3& result);

// ---- point-in-shape tests ----
LineSides Classify(Eng::Vector2 p, Eng::Vector2 p0, Eng::Vector2 p1);
bool PointInTriangle(Eng::Vector2 point, Eng::Vector2 a, Eng::Vector2 b, Eng::Vector2 c);
// Any fan triangle (points[0], points[i - 1], points[i]); convex polygons.
bool PointInPoly(Eng::Vector2 point, const std::vector<Eng::Vector2>& polyPoints);
bool PointInQuad(Eng::Vector2 point, const Quad& rectangle);
// outSide: 0 inside; outside, the SideFlags of the edges whose
// classification is not Right.
bool PointInQuad(Eng::Vector2 point, const Quad& rectangle, SideFlags& outSide);

}  // namespace Vector2Util

}  // namespace Quarn

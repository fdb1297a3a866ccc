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
  ::Engine::Vector2 LeftBottom;
  ::Engine::Vector2 LeftTop;
  ::Engine::Vector2 RightTop;
  ::Engine::Vector2 RightBottom;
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

::Engine::Vector2 SetX(::Engine::Vector2 vec, float x);
::Engine::Vector2 SetY(::Engine::Vector2 vec, float y);
::Engine::Vector2 AddX(::Engine::Vector2 vec, float x);
::Engine::Vector2 AddY(::Engine::Vector2 vec, float y);
::Engine::Vector2 MultiplyX(::Engine::Vector2 vec, float x);
// value added to both components.
::Engine::Vector2 Add(::Engine::Vector2 vec, float value);
// a.y * b.y + a.x * b.x.
float Dot(::Engine::Vector2 a, ::Engine::Vector2 b);
bool IsZero(::Engine::Vector2 point);
// By the engine's approximate comparison with the zero vector.
bool IsAlmostZero(::Engine::Vector2 vector2);
bool IsLessThanEpsilon(::Engine::Vector2 point, float epsilon);
bool IsXBigger(::Engine::Vector2 vector);
bool IsNan(::Engine::Vector2 vector);
bool IsIninity(::Engine::Vector2 vector);
bool IsInViewport(::Engine::Vector2 vector);
float Distance(::Engine::Vector2 vecA, ::Engine::Vector2 vecB);
float DistanceSquare(::Engine::Vector2 vecA, ::Engine::Vector2 vecB);
// delta = vecA - vecB; returns dy * dy + dx * dx.
float DistanceSquareAndDelta(::Engine::Vector2 vecA, ::Engine::Vector2 vecB, ::Engine::Vector2& delta);
// The distance from p to the line through a and b.
float DistancePointToLine(::Engine::Vector2 p, ::Engine::Vector2 a, ::Engine::Vector2 b);
// u projected on v; zero when v's squared length is below the smallest
// positive float.
::Engine::Vector2 Project(::Engine::Vector2 u, ::Engine::Vector2 v);
::Engine::Vector2 ProjectOnNormal(::Engine::Vector2 vector, ::Engine::Vector2 normal);
float ProjectionLengthSquare(::Engine::Vector2 vector, ::Engine::Vector2 normal);
// In [0, 2 pi): acos(x), or 2 pi - acos(x) when y < 0.
float Angle(::Engine::Vector2 vecNormalized);
// Normalises vec in place, then as Angle.
float VectorAngle(::Engine::Vector2& vec);
::Engine::Vector2 FromAngle(float angleRad);
::Engine::Vector2 AngleToVectorX(float newAngle);
::Engine::Vector2 AngleToVectorY(float newAngle);
// A counter-clockwise turn.
::Engine::Vector2 Rotate(::Engine::Vector2 vec, float angleRad);
// Radians: negative for a counter-clockwise turn from `from` to `to`,
// positive for a clockwise one.
float SignedAngle(::Engine::Vector2 from, ::Engine::Vector2 to);
// Degrees, with the same sign rule; 0 when either vector is about zero.
float SignedAngleDeg(::Engine::Vector2 from, ::Engine::Vector2 to);
// (sign x, 0) when |x| > |y|, else (0, sign y); the sign of 0 is 1.
::Engine::Vector2 RoundToAxisAligned(::Engine::Vector2 vec);
// The side of the larger component ((0, 0) gives Bottom).
Side DirectionMax(::Engine::Vector2 vector);
// (vecA - vecB) divided by its length.
void DirectionNormalized(::Engine::Vector2 vecA, ::Engine::Vector2 vecB, ::Engine::Vector2& result);
::Engine::Vector3 ToVector3XY(::Engine::Vector2 vector);
::Engine::Vector3 ToVector3XZ(::Engine::Vector2 vector);
// (x, y, vector.y).
::Engine::Vector3 ToVector3XZ(::Engine::Vector2 vector, float y);
// The first point from startPos, in steps of stepSize toward endPos, that
// the predicate accepts; then endPos if it is accepted; else startPos.
::Engine::Vector2 GetFirstPoint(::Engine::Vector2 startPos, ::Engine::Vector2 endPos,
                              const std::function<bool(::Engine::Vector2)>& predicate, float stepSize);
// The last point of the run of accepted steps from startPos; endPos when
// every step is accepted (endPos itself is not tested) or when the segment
// is shorter than one step (the predicate is then not called).
::Engine::Vector2 GetLastPoint(::Engine::Vector2 startPos, ::Engine::Vector2 endPos,
                             const std::function<bool(::Engine::Vector2)>& predicate, float stepSize);

// ---- axis-aligned rectangles ----
bool AABRContains(::Engine::Vector2 aabbMin, ::Engine::Vector2 aabbMax, ::Engine::Vector2 point);
bool AABRTest(::Engine::Vector2 point, ::Engine::Vector2 aabbMinA, ::Engine::Vector2 aabbMaxA);
// Rectangle B lies inside the first.
bool AABRContains(::Engine::Vector2 aabbMin, ::Engine::Vector2 aabbMax, ::Engine::Vector2 aabbMinB,
                  ::Engine::Vector2 aabbMaxB);
// Rectangle A lies inside rectangle B.
bool AABRIsInsideAabr(::Engine::Vector2 aabrMinA, ::Engine::Vector2 aabrMaxA, ::Engine::Vector2 aabrMinB,
                      ::Engine::Vector2 aabrMaxB);
// The rectangles overlap or touch.
bool AABRTest(::Engine::Vector2 aabbMinA, ::Engine::Vector2 aabbMaxA, ::Engine::Vector2 aabbMinB,
              ::Engine::Vector2 aabbMaxB);
void AABRExpand(::Engine::Vector2& aabbMin, ::Engine::Vector2& aabbMax, float value);
// min + expansionMin, max + expansionMax (the minimum expansion is added).
void AABRExpand(::Engine::Vector2& aabbMin, ::Engine::Vector2& aabbMax, ::Engine::Vector2 expansionMin,
                ::Engine::Vector2 expansionMax);
// Per axis: a positive component goes to max, any other to min.
void SignedExpand(::Engine::Vector2& aabbMin, ::Engine::Vector2& aabbMax, ::Engine::Vector2 e);
void AABRMerge(::Engine::Vector2 minA, ::Engine::Vector2 maxA, ::Engine::Vector2 minB, ::Engine::Vector2 maxB,
               ::Engine::Vector2& resultMin, ::Engine::Vector2& resultMax);
void AABRMerge(::Engine::Vector2& baseMinA, ::Engine::Vector2& baseMaxA, ::Engine::Vector2 aabbMinB,
               ::Engine::Vector2 aabbMaxB);
// Twice the distance between the centres along the axes.
float AABRProximity(::Engine::Vector2 aabbMinA, ::Engine::Vector2 aabbMaxA, ::Engine::Vector2 aabbMinB,
                    ::Engine::Vector2 aabbMax);
// (dx + dx * dy) + dy.
float Size(::Engine::Vector2 aabbMin, ::Engine::Vector2 aabbMax);
void Swap(::Engine::Vector2& aabbMinA, ::Engine::Vector2& aabbMaxA, ::Engine::Vector2& aabbMinB,
          ::Engine::Vector2& aabbMaxB);
::Engine::Vector2 Center(::Engine::Vector2 min, ::Engine::Vector2 max);
// z is ignored: ((max.x - min.x) * 0.5, (max.y - min.y) * 0.5, 0).
::Engine::Vector3 HalfExtents(::Engine::Vector3 min, ::Engine::Vector3 max);
::Engine::Vector3 HalfExtents(::Engine::Vector3 min, ::Engine::Vector3 max, float margin);
// Sets x and y of result; z untouched.
void HalfExtents(::Engine::Vector3 min, ::Engine::Vector3 max, ::Engine::Vector3& result);

// ---- point-in-shape tests ----
LineSides Classify(::Engine::Vector2 p, ::Engine::Vector2 p0, ::Engine::Vector2 p1);
bool PointInTriangle(::Engine::Vector2 point, ::Engine::Vector2 a, ::Engine::Vector2 b, ::Engine::Vector2 c);
// Any fan triangle (points[0], points[i - 1], points[i]); convex polygons.
bool PointInPoly(::Engine::Vector2 point, const std::vector<::Engine::Vector2>& polyPoints);
bool PointInQuad(::Engine::Vector2 point, const Quad& rectangle);
// outSide: 0 inside; outside, the SideFlags of the edges whose
// classification is not Right.
bool PointInQuad(::Engine::Vector2 point, const Quad& rectangle, SideFlags& outSide);

}  // namespace Vector2Util

}  // namespace Quarn

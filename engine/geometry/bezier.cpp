/*
 * Evaluates cubic Bezier curves in two ways. A Bezier object caches polynomial coefficients, which
 * RefreshConstants must bring up to date before GetPointAtTime reads them; the static functions
 * hold no state and work from their arguments alone. The vector forms of GetAt and GetPointAt run
 * the scalar GetAt once per coordinate.
 */
#include "engine/geometry/bezier.h"

namespace {
// The coefficients of the relative-tangent form for one coordinate.
void Coefficients(float start, float startTangent, float end, float endTangent, float& a, float& b,
                  float& c) {
  // The order matters, since b uses c and a uses both. For start 0, tangent 1, end 2 and end
  // tangent 0: c = 3, b = 3 * (2 - 1) - 3 = 0, a = 2 - 0 - 3 - 0 = -1.
  c = 3.0f * startTangent;
  b = 3.0f * ((endTangent + end) - (start + startTangent)) - c;
  a = end - start - c - b;
}
}  // namespace

// Has to run again after a direct write to p0..p3, because GetPointAtTime reads p0 live but the
// other points only through these coefficients. Adding and then subtracting p0 can round, so Cx
// may differ in the last bits from the static form's 3 * startTangent.
void Bezier::RefreshConstants() {
  Cx = 3.0f * ((p0.x + p1.x) - p0.x);
  Bx = 3.0f * ((p3.x + p2.x) - (p0.x + p1.x)) - Cx;
  Ax = p3.x - p0.x - Cx - Bx;
  Cy = 3.0f * ((p0.y + p1.y) - p0.y);
  By = 3.0f * ((p3.y + p2.y) - (p0.y + p1.y)) - Cy;
  Ay = p3.y - p0.y - Cy - By;
  Cz = 3.0f * ((p0.z + p1.z) - p0.z);
  Bz = 3.0f * ((p3.z + p2.z) - (p0.z + p1.z)) - Cz;
  Az = p3.z - p0.z - Cz - Bz;
}

// t is not clamped: values outside 0..1 extend the cubic past its ends.
Eng::Vector3 Bezier::GetPointAtTime(float t) const {
  const float t2 = t * t;
  const float t3 = t * t * t;
  return {p0.x + (t2 * Bx + t3 * Ax + t * Cx), p0.y + (t2 * By + t3 * Ay + t * Cy),
          p0.z + (t2 * Bz + t3 * Az + t * Cz)};
}

float Bezier::GetAt(float start, float startTangent, float end, float endTangent, float t) {
  float a, b, c;
  Coefficients(start, startTangent, end, endTangent, a, b, c);
  const float t2 = t * t;
  const float t3 = t * t * t;
  return start + (t3 * a + t2 * b + t * c);
}

void Bezier::GetPointAt(Vector3& result, Vector3 start, Vector3 startTangent, Vector3 end,
                        Vector3 endTangent, float t) {
  result = {GetAt(start.x, startTangent.x, end.x, endTangent.x, t),
            GetAt(start.y, startTangent.y, end.y, endTangent.y, t),
            GetAt(start.z, startTangent.z, end.z, endTangent.z, t)};
}

void Bezier::GetAt(Vector2& result, Vector2 start, Vector2 startTangent, Vector2 end,
                   Vector2 endTangent, float t) {
  result = {GetAt(start.x, startTangent.x, end.x, endTangent.x, t),
            GetAt(start.y, startTangent.y, end.y, endTangent.y, t)};
}

Eng::Vector2 Bezier::GetAt(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent,
                              float t) {
  Vector2 result;
  GetAt(result, start, startTangent, end, endTangent, t);
  return result;
}

void Bezier::CalculateBezierPoint(Vector3& result, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3,
                                  float t) {
  const float u = 1.0f - t;
  const float tt = t * t;
  const float uu = u * u;
  const float uuu = uu * u;
  const float ttt = tt * t;
  result = uuu * p0 + 3.0f * uu * t * p1 + 3.0f * u * tt * p2 + ttt * p3;
}

void Bezier::CalculateBezierPoint(Vector2& result, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3,
                                  float t) {
  const float u = 1.0f - t;
  const float tt = t * t;
  const float uu = u * u;
  const float uuu = uu * u;
  const float ttt = tt * t;
  result = uuu * p0 + 3.0f * uu * t * p1 + 3.0f * u * tt * p2 + ttt * p3;
}

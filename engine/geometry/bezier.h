#pragma once
// A cubic Bezier curve from Start to End whose middle control points are
// given relative to the ends (Start + StartTangent, End + EndTangent), kept
// as the polynomial point(t) = p0 + A t^3 + B t^2 + C t; and static forms
// of the same curve, and of the curve with absolute control points, in
// 3-D, 2-D and for one coordinate. Single precision, evaluated as written.
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

class Bezier {
 public:
  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;

  // Every field 0; the coefficients are not computed.
  Bezier() = default;
  Bezier(Vector3 v0, Vector3 v1, Vector3 v2, Vector3 v3) : p0(v0), p1(v1), p2(v2), p3(v3) {
    RefreshConstants();
  }

  Vector3 Start() const { return p0; }
  void SetStart(Vector3 v) {
    p0 = v;
    RefreshConstants();
  }
  Vector3 StartTangent() const { return p1; }
  void SetStartTangent(Vector3 v) {
    p1 = v;
    RefreshConstants();
  }
  Vector3 EndTangent() const { return p2; }
  void SetEndTangent(Vector3 v) {
    p2 = v;
    RefreshConstants();
  }
  Vector3 End() const { return p3; }
  void SetEnd(Vector3 v) {
    p3 = v;
    RefreshConstants();
  }

  // Per component: C = 3((p0 + p1) - p0); B = 3((p3 + p2) - (p0 + p1)) - C;
  // A = p3 - p0 - C - B.
  void RefreshConstants();
  // p0 + (t^2 B + t^3 A + t C).
  Vector3 GetPointAtTime(float t) const;

  // The curve from arguments: C = 3 startTangent, B = 3((endTangent + end) -
  // (start + startTangent)) - C, A = end - start - C - B; start + (t^3 A +
  // t^2 B + t C).
  static void GetPointAt(Vector3& result, Vector3 start, Vector3 startTangent, Vector3 end,
                         Vector3 endTangent, float t);
  static void GetAt(Vector2& result, Vector2 start, Vector2 startTangent, Vector2 end,
                    Vector2 endTangent, float t);
  static Vector2 GetAt(Vector2 start, Vector2 startTangent, Vector2 end, Vector2 endTangent, float t);
  static float GetAt(float start, float startTangent, float end, float endTangent, float t);
  // Absolute control points: (1-t)^3 p0 + 3(1-t)^2 t p1 + 3(1-t) t^2 p2 + t^3 p3.
  static void CalculateBezierPoint(Vector3& result, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3,
                                   float t);
  static void CalculateBezierPoint(Vector2& result, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3,
                                   float t);

  Vector3 p0;  // Start
  Vector3 p1;  // StartTangent
  Vector3 p2;  // EndTangent
  Vector3 p3;  // End
  float ti = 0.0f;
  float Ax = 0.0f, Ay = 0.0f, Az = 0.0f;
  float Bx = 0.0f, By = 0.0f, Bz = 0.0f;
  float Cx = 0.0f, Cy = 0.0f, Cz = 0.0f;
};

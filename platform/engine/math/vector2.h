#pragma once
// The engine's 2-D float vector. Arithmetic is single precision, one rounding
// per operation, in the order written. `==` is approximate (the squared
// distance below 1e-5 squared); Equals compares the components exactly.
#include <cstdint>

#include "platform/engine/math/engine_math.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Vector2 {
  SYSTEM_STRUCT(Vector2, "Engine.Vector2")
  static void Describe(auto& t) { t.Field("x", &Vector2::x).Field("y", &Vector2::y); }

  float x = 0.0f;
  float y = 0.0f;

  // Length below which normalising gives the zero vector.
  static constexpr float kEpsilon = 0.00001f;
  // kEpsilon squared in float (9.9999994e-11): the bound of `==`.
  static constexpr float kEpsilonSquared = kEpsilon * kEpsilon;
  // Product of squared lengths below which an angle is taken as 0.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
  static constexpr Vector2 PositiveInfinity() {
    return {EngineMath::Infinity, EngineMath::Infinity};
  }
  static constexpr Vector2 NegativeInfinity() {
    return {EngineMath::NegativeInfinity, EngineMath::NegativeInfinity};
  }

  // 0 is x, 1 is y; any other index throws IndexOutOfRangeException.
  float& operator[](int index);
  float operator[](int index) const;
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }

  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return EngineMath::Sqrt(x * x + y * y); }
  Vector2 Normalized() const;
  void Normalize() { *this = Normalized(); }

  // Exact per component (NaN equals NaN, 0 equals -0).
  bool Equals(const Vector2& other) const;
  std::int32_t GetHashCode() const;

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static float SqrDistance(Vector2 a, Vector2 b);
  // Unsigned angle in degrees, 0..180 (0 when either vector is about zero).
  static float Angle(Vector2 from, Vector2 to);
  // Signed angle in degrees, positive counter-clockwise from `from` to `to`.
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Reflect(Vector2 direction, Vector2 normal);
  // The vector turned 90 degrees counter-clockwise.
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  static Vector2 Min(Vector2 a, Vector2 b);
  static Vector2 Max(Vector2 a, Vector2 b);
  // The critically damped spring of EngineMath::SmoothDamp in 2-D; the change
  // is limited by its length.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed);
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime);
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
inline Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
inline Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
inline Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
inline Vector2& operator/=(Vector2& a, float d) { return a = a / d; }

// Approximate: squared distance below 9.9999994e-11.
inline bool operator==(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy < Vector2::kEpsilonSquared;
}
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace Eng

#pragma once
// The engine's 3-D float vector (y up, z forward). Single precision, one
// rounding per operation. `==` is approximate, Equals exact, as for Vector2.
// Vector2 and Vector3 convert into each other implicitly (z dropped, or 0).
#include <cstdint>

#include "platform/engine/math/engine_math.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Vector3 {
  SYSTEM_STRUCT(Vector3, "Engine.Vector3")
  static void Describe(auto& t) {
    t.Field("x", &Vector3::x).Field("y", &Vector3::y).Field("z", &Vector3::z);
  }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonSquared = kEpsilon * kEpsilon;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit by design
  constexpr operator Vector2() const { return {x, y}; }       // NOLINT: implicit by design

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 PositiveInfinity() {
    return {EngineMath::Infinity, EngineMath::Infinity, EngineMath::Infinity};
  }
  static constexpr Vector3 NegativeInfinity() {
    return {EngineMath::NegativeInfinity, EngineMath::NegativeInfinity,
            EngineMath::NegativeInfinity};
  }

  // 0 x, 1 y, 2 z; any other index throws IndexOutOfRangeException.
  float& operator[](int index);
  float operator[](int index) const;
  void Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
  }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return EngineMath::Sqrt(x * x + y * y + z * z); }
  // The unit vector; the zero vector when the length is 1e-5 or less.
  Vector3 Normalized() const;
  void Normalize() { *this = Normalized(); }

  bool Equals(const Vector3& other) const;
  std::int32_t GetHashCode() const;

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  static float SqrDistance(Vector3 a, Vector3 b);
  static float Magnitude(Vector3 v) { return v.Magnitude(); }
  static Vector3 Normalize(Vector3 v) { return v.Normalized(); }
  // Unsigned angle in degrees, 0..180 (0 when either vector is about zero).
  static float Angle(Vector3 from, Vector3 to);
  // The unsigned angle, negative when the turn is clockwise about `axis`.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Reflect(Vector3 direction, Vector3 normal);
  // The part of v along onNormal (zero when onNormal is zero).
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  static Vector3 Min(Vector3 a, Vector3 b);
  static Vector3 Max(Vector3 a, Vector3 b);
  // The critically damped spring of EngineMath::SmoothDamp in 3-D; the change
  // is limited by its length.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed);
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
inline Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
inline Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
inline Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
inline Vector3& operator/=(Vector3& a, float d) { return a = a / d; }

inline bool operator==(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < Vector3::kEpsilonSquared;
}
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

}  // namespace Eng

/*
 * Carries four floats through component-wise arithmetic in which w counts as a full fourth
 * coordinate: sums, scaling, dot product and length all include it. The arithmetic operators
 * return new values and leave their operands unchanged. Smaller vectors come in through
 * constructors that fill the absent components with 0 and go out through casts that drop the extra
 * ones.
 */
#pragma once
// The engine's 4-D float vector (matrix columns, shader-style values).
// Conversions from and to the smaller vectors are explicit.
#include <cstdint>

#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Vector4 {
  SYSTEM_STRUCT(Vector4, "Engine.Vector4")
  static void Describe(auto& t) {
    t.Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);
  }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonSquared = kEpsilon * kEpsilon;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  // w stays 0 unless the caller passes it, so a value that needs w = 1 has to be built as
  // Vector4(v, 1.0f).
  constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr explicit Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
  constexpr explicit operator Vector3() const { return {x, y, z}; }
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  float& operator[](int index);
  float operator[](int index) const;

  float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return EngineMath::Sqrt(SqrMagnitude()); }
  Vector4 Normalized() const;

  bool Equals(const Vector4& other) const;
  std::int32_t GetHashCode() const;

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float Distance(Vector4 a, Vector4 b);
  static Vector4 Lerp(Vector4 a, Vector4 b, float t);
  static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t);
  static Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static Vector4 Min(Vector4 a, Vector4 b);
  static Vector4 Max(Vector4 a, Vector4 b);
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
// A zero d does not throw; the float division gives infinities or NaN.
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }

// A gap of 0.000005 in one component squares to 2.5e-11 and counts as equal; 0.00002 squares to
// 4e-10 and does not. NaN makes the test false, and so does an infinity in the same place on both
// sides, because their difference is NaN.
inline bool operator==(Vector4 a, Vector4 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float dw = a.w - b.w;
  return dx * dx + dy * dy + dz * dz + dw * dw < Vector4::kEpsilonSquared;
}
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace Eng

#pragma once
// The engine's rotation: a unit quaternion (x, y, z, w). A default-made value
// is all zero, as every value type; Identity() is (0, 0, 0, 1).
//
// Euler angles are degrees and rotate about Z first, then X, then Y (in the
// parent's axes). Reading them back gives every angle in [0, 360).
// Conversions that need trigonometry or a matrix decomposition (Euler, angle
// and axis, look rotation, from-to) are computed in double and narrowed to
// float once; the products and interpolations are single precision, one
// rounding per operation.
#include <cstdint>

#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Quaternion {
  SYSTEM_STRUCT(Quaternion, "Engine.Quaternion")
  static void Describe(auto& t) {
    t.Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w);
  }

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  // Two rotations are `==` when their dot product exceeds 1 - kEpsilon.
  static constexpr float kEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  float& operator[](int index);
  float operator[](int index) const;
  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }

  // The rotation's Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
  void SetEulerAngles(Vector3 degrees) { *this = Euler(degrees); }
  Quaternion Normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  // Angle in degrees and unit axis; the x axis for a (near) identity rotation.
  void ToAngleAxis(float& angle, Vector3& axis) const;
  void SetFromToRotation(Vector3 from, Vector3 to) { *this = FromToRotation(from, to); }
  void SetLookRotation(Vector3 view, Vector3 up = Vector3::Up()) {
    *this = LookRotation(view, up);
  }

  bool Equals(const Quaternion& other) const;
  std::int32_t GetHashCode() const;

  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion AngleAxis(float angle, Vector3 axis);
  // The rotation that turns +z to `forward` and +y as near to `upwards` as
  // possible. A zero forward gives the identity; an up parallel to forward
  // gives the shortest turn from +z to forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::Up());
  // The shortest rotation that turns `from` to `to`.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // The conjugate: rotations are unit length.
  static Quaternion Inverse(Quaternion q);
  static float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The angle in degrees between two rotations (0 when they are `==`).
  static float Angle(Quaternion a, Quaternion b);
  // Component-wise interpolation along the shorter way, then normalised; the
  // factor of Lerp is clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Spherical interpolation along the shorter way.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Unit length; the identity when the length is (about) zero.
  static Quaternion Normalize(Quaternion q);
};

// Applies rhs first, then lhs.
constexpr Quaternion operator*(Quaternion lhs, Quaternion rhs) {
  return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}
// Rotates a point.
Vector3 operator*(Quaternion rotation, Vector3 point);

inline bool operator==(Quaternion a, Quaternion b) {
  return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon;
}
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

namespace MathDetail {
// The rotation of an orthonormal basis given as a row-major 3x3 matrix whose
// columns are the rotated x, y and z axes.
Quaternion RotationFromBasis(const double (&m)[3][3]);
}  // namespace MathDetail

}  // namespace Eng

#pragma once
// The engine's 4x4 float matrix. Element mRC is row R, column C; they are
// stored column by column (m00, m10, m20, m30, m01, ...), and the index form
// m[i] counts in that order (i = row + 4 * column). Points are columns:
// M * p. Products are single precision, one rounding per operation; the
// inverse is computed in double and narrowed once.
#include <cstdint>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace Eng {

struct Matrix4x4 {
  float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

  constexpr Matrix4x4() = default;
  // From four columns.
  Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);

  static Matrix4x4 Zero() { return {}; }
  static Matrix4x4 Identity();

  // Element at (row, column); throws IndexOutOfRangeException outside 0..3.
  float& operator()(int row, int column);
  float operator()(int row, int column) const;
  // Element at index row + 4 * column; throws outside 0..15.
  float& operator[](int index);
  float operator[](int index) const;

  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);
  void SetRow(int index, Vector4 row);
  // The translation column.
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  // p with the projective divide by w.
  Vector3 MultiplyPoint(Vector3 point) const;
  // p as an affine point (the bottom row ignored).
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  // v as a direction: no translation.
  Vector3 MultiplyVector(Vector3 vector) const;

  // The inverse; all zero when the matrix is singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;
  bool IsIdentity() const;
  // The rotation of the upper 3x3 block (its columns normalised).
  Quaternion Rotation() const;

  bool Equals(const Matrix4x4& other) const;

  static Matrix4x4 Translate(Vector3 v);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 v);
  // Translation * Rotation * Scale.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Element-wise engine Lerp (fraction clamped to [0, 1]).
  static Matrix4x4 Lerp(const Matrix4x4& from, const Matrix4x4& to, float t);
};

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
Vector4 operator*(const Matrix4x4& lhs, Vector4 v);
// Column by column with Vector4 `==` (approximate).
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace Eng

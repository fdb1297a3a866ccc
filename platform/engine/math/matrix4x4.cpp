/*
 * Builds, combines, applies and inverts 4x4 float matrices for column vectors, so in a * b the
 * right factor acts first. Elements are named fields, and a table of member pointers turns an
 * index into a field behind bounds checks that throw. Inverse and Determinant share the
 * double-precision Minors, while the products work on the fields in single precision. Builders
 * such as Scale write only the elements they need and so rely on a new matrix starting as zeros.
 */
#include "platform/engine/math/matrix4x4.h"

#include <cmath>

#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {
// The elements in index order (row + 4 * column).
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// The 2x2 sub-determinants of the top two rows (s) and the bottom two (c),
// from which the determinant and the adjugate follow.
struct Minors {
  // The elements are widened first: a product of two floats is exact in double, so rounding enters
  // only with the subtraction.
  double a[4][4];
  double s0, s1, s2, s3, s4, s5;
  // Numbered by column pair like s: 0 is columns 0 and 1, then 02, 03, 12, 13 and 23. So an s and
  // a c whose indices add up to 5 cover all four columns.
  double c0, c1, c2, c3, c4, c5;
  explicit Minors(const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) a[r][c] = m(r, c);
    s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  }
  // Laplace expansion over the top two rows: a pair of columns times the pair left over. A
  // diagonal of 2, 3, 4, 5 gives s0 = 6 and c5 = 20, hence 120.
  double Determinant() const {
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  }
};
}  // namespace

Matrix4x4::Matrix4x4(Vector4 c0, Vector4 c1, Vector4 c2, Vector4 c3)
    : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
      m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
      m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
      m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 m;
  m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
  return m;
}

float& Matrix4x4::operator()(int row, int column) {
  // Row and column are checked apart because a bad row can still give a valid index: (4, 0) would
  // reach index 4, which is m01.
  if (row < 0 || row > 3 || column < 0 || column > 3)
    throw System::IndexOutOfRangeException("Invalid matrix index!");
  return this->*kElements[row + column * 4];
}
float Matrix4x4::operator()(int row, int column) const {
  return const_cast<Matrix4x4&>(*this)(row, column);
}
float& Matrix4x4::operator[](int index) {
  if (index < 0 || index > 15) throw System::IndexOutOfRangeException("Invalid matrix index!");
  return this->*kElements[index];
}
float Matrix4x4::operator[](int index) const { return const_cast<Matrix4x4&>(*this)[index]; }

Vector4 Matrix4x4::GetColumn(int i) const {
  const Matrix4x4& m = *this;
  return {m(0, i), m(1, i), m(2, i), m(3, i)};
}
Vector4 Matrix4x4::GetRow(int i) const {
  const Matrix4x4& m = *this;
  return {m(i, 0), m(i, 1), m(i, 2), m(i, 3)};
}
// A bad i throws at the first write, before an element has changed.
void Matrix4x4::SetColumn(int i, Vector4 c) {
  Matrix4x4& m = *this;
  m(0, i) = c.x;
  m(1, i) = c.y;
  m(2, i) = c.z;
  m(3, i) = c.w;
}
void Matrix4x4::SetRow(int i, Vector4 r) {
  Matrix4x4& m = *this;
  m(i, 0) = r.x;
  m(i, 1) = r.y;
  m(i, 2) = r.z;
  m(i, 3) = r.w;
}

// Treats p as having w = 1 and divides by the resulting w, as a perspective matrix needs. With a
// bottom row of 0, 0, 0, 1 that w is 1 and MultiplyPoint3x4 gives the same result.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector3 r{m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  w = 1.0f / w;
  r.x *= w;
  r.y *= w;
  r.z *= w;
  return r;
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}
// The fourth column is left out, so a direction is turned and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
          m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  const Minors n(*this);
  const auto& a = n.a;
  const double s0 = n.s0, s1 = n.s1, s2 = n.s2, s3 = n.s3, s4 = n.s4, s5 = n.s5;
  const double c0 = n.c0, c1 = n.c1, c2 = n.c2, c3 = n.c3, c4 = n.c4, c5 = n.c5;
  const double det = n.Determinant();
  // A singular matrix, or one whose determinant is infinite or NaN, gives the zero matrix instead
  // of a division.
  if (det == 0.0 || !std::isfinite(det)) return Zero();
  const double k = 1.0 / det;
  double b[4][4];
  // Adjugate times 1 / det. The first two columns of the result combine the c minors with rows 1
  // and 0 of the source, the last two the s minors with rows 3 and 2.
  b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
  b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
  b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
  b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
  b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
  b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
  b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
  b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
  b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
  b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
  b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
  b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
  b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
  b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
  b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
  b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = static_cast<float>(b[r][c]);
  return out;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
  return t;
}

float Matrix4x4::Determinant() const { return static_cast<float>(Minors(*this).Determinant()); }

bool Matrix4x4::IsIdentity() const { return Equals(Identity()); }

Quaternion Matrix4x4::Rotation() const {
  double cols[3][3];
  // Dividing a column by its length takes the scale out: (0, 3, 0) becomes (0, 1, 0). A column of
  // zeros stays zero, which avoids 0 / 0.
  for (int c = 0; c < 3; ++c) {
    double len = 0.0;
    for (int r = 0; r < 3; ++r) len += static_cast<double>((*this)(r, c)) * (*this)(r, c);
    len = std::sqrt(len);
    for (int r = 0; r < 3; ++r) cols[c][r] = len == 0.0 ? 0.0 : (*this)(r, c) / len;
  }
  if (cols[0][0] == 0.0 && cols[0][1] == 0.0 && cols[0][2] == 0.0) return Quaternion::Identity();
  const double m[3][3] = {{cols[0][0], cols[1][0], cols[2][0]},
                          {cols[0][1], cols[1][1], cols[2][1]},
                          {cols[0][2], cols[1][2], cols[2][2]}};
  return MathDetail::RotationFromBasis(m);
}

// Compares with FloatEquals, so NaN matches NaN and 0 matches -0; operator== goes by the
// comparison of Vector4 instead.
bool Matrix4x4::Equals(const Matrix4x4& o) const {
  for (auto element : kElements)
    if (!MathDetail::FloatEquals(this->*element, o.*element)) return false;
  return true;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
  Matrix4x4 m = Identity();
  m.m03 = v.x;
  m.m13 = v.y;
  m.m23 = v.z;
  return m;
}

// Expects a unit quaternion, since nothing is normalized. For 90 degrees about z, z = w = 0.7071,
// so zz and wz are 1: m00 = 0 and m10 = 1, which takes the x axis to y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  const float x = q.x * 2.0f;
  const float y = q.y * 2.0f;
  const float z = q.z * 2.0f;
  const float xx = q.x * x;
  const float yy = q.y * y;
  const float zz = q.z * z;
  const float xy = q.x * y;
  const float xz = q.x * z;
  const float yz = q.y * z;
  const float wx = q.w * x;
  const float wy = q.w * y;
  const float wz = q.w * z;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz);
  m.m10 = xy + wz;
  m.m20 = xz - wy;
  m.m01 = xy - wz;
  m.m11 = 1.0f - (xx + zz);
  m.m21 = yz + wx;
  m.m02 = xz + wy;
  m.m12 = yz - wx;
  m.m22 = 1.0f - (xx + yy);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
  Matrix4x4 m;
  m.m00 = v.x;
  m.m11 = v.y;
  m.m22 = v.z;
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4x4 m = Rotate(rotation);
  // Scaling the columns of the rotation equals Rotate * Scale, so scale acts first; position has
  // its own column and stays unscaled. With scale.x 2, 90 degrees about z and position (5, 0, 0),
  // the point (1, 0, 0) goes to (5, 2, 0).
  m.m00 *= scale.x;
  m.m10 *= scale.x;
  m.m20 *= scale.x;
  m.m01 *= scale.y;
  m.m11 *= scale.y;
  m.m21 *= scale.y;
  m.m02 *= scale.z;
  m.m12 *= scale.z;
  m.m22 *= scale.z;
  m.m03 = position.x;
  m.m13 = position.y;
  m.m23 = position.z;
  return m;
}

// Blends element by element with t clamped, so the result need not be a rotation: halfway from
// identity to a half turn about z, m00 is 1 + (-1 - 1) * 0.5 = 0.
Matrix4x4 Matrix4x4::Lerp(const Matrix4x4& from, const Matrix4x4& to, float t) {
  Matrix4x4 out;
  for (int i = 0; i < 16; ++i) out[i] = EngineMath::Lerp(from[i], to[i], t);
  return out;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  // Element (row, col) is a(row, 0) * b(0, col) + ... + a(row, 3) * b(3, col),
  // summed left to right; worked on the fields a column of b at a time, so
  // no element goes through the checked index.
  Matrix4x4 r;
  auto column = [&a](float b0, float b1, float b2, float b3, float& r0, float& r1, float& r2, float& r3) {
    r0 = a.m00 * b0 + a.m01 * b1 + a.m02 * b2 + a.m03 * b3;
    r1 = a.m10 * b0 + a.m11 * b1 + a.m12 * b2 + a.m13 * b3;
    r2 = a.m20 * b0 + a.m21 * b1 + a.m22 * b2 + a.m23 * b3;
    r3 = a.m30 * b0 + a.m31 * b1 + a.m32 * b2 + a.m33 * b3;
  };
  column(b.m00, b.m10, b.m20, b.m30, r.m00, r.m10, r.m20, r.m30);
  column(b.m01, b.m11, b.m21, b.m31, r.m01, r.m11, r.m21, r.m31);
  column(b.m02, b.m12, b.m22, b.m32, r.m02, r.m12, r.m22, r.m32);
  column(b.m03, b.m13, b.m23, b.m33, r.m03, r.m13, r.m23, r.m33);
  return r;
}

// Keeps w as computed, without dividing: v.w = 1 brings in the fourth column, v.w = 0 leaves it
// out.
Vector4 operator*(const Matrix4x4& m, Vector4 v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
          m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
          m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    if (a.GetColumn(c) != b.GetColumn(c)) return false;
  return true;
}

}  // namespace Eng

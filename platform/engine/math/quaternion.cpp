/*
 * Converts between quaternions and Euler angles, axis with angle, pairs of directions and bases,
 * and blends one rotation into another. The conversions widen their float inputs to double and
 * narrow the result last. LookRotation builds a basis for RotationFromBasis and hands a degenerate
 * up vector to FromToRotation. The blends finish in Normalize, and RotateTowards turns an Angle
 * into a fraction for SlerpUnclamped. Nothing here keeps state between calls.
 */
#include "platform/engine/math/quaternion.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/exceptions.h"

namespace Eng {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

struct D3 {
  double x, y, z;
};
D3 Cross(D3 a, D3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DDot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(D3 a) { return std::sqrt(DDot(a, a)); }
D3 Scale(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
D3 ToD3(Vector3 v) { return {v.x, v.y, v.z}; }

Quaternion Narrow(double x, double y, double z, double w) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
          static_cast<float>(w)};
}

// A rotation angle in degrees narrowed to float and brought into [0, 360).
float Degrees360(double radians) {
  // The angles passed in come from atan2, so adding one turn is enough. The second test catches
  // rounding: -1e-6 + 360 is exactly 360 in float and must read as 0.
  float a = static_cast<float>(radians * kRadToDeg);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a + 0.0f;  // no negative zero
}

}  // namespace

// Each branch takes one component from the diagonal and divides the off-diagonal sums or
// differences by it. The branch is chosen so that this component is not close to zero. A half turn
// about y has diagonal (-1, 1, -1): the trace is -1, the third branch gives s = 4, so y = 1 and w
// = 0.
Quaternion MathDetail::RotationFromBasis(const double (&m)[3][3]) {
  const double trace = m[0][0] + m[1][1] + m[2][2];
  double x, y, z, w;
  if (trace > 0.0) {
    // trace + 1 equals 4w², so s is 1 / (4w); the identity has trace 3, s = 0.25 and w = 1.
    const double s = 0.5 / std::sqrt(trace + 1.0);
    w = 0.25 / s;
    x = (m[2][1] - m[1][2]) * s;
    y = (m[0][2] - m[2][0]) * s;
    z = (m[1][0] - m[0][1]) * s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
    w = (m[2][1] - m[1][2]) / s;
    x = 0.25 * s;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
    w = (m[0][2] - m[2][0]) / s;
    x = (m[0][1] + m[1][0]) / s;
    y = 0.25 * s;
    z = (m[1][2] + m[2][1]) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
    w = (m[1][0] - m[0][1]) / s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    z = 0.25 * s;
  }
  // The formulas assume an exactly orthonormal basis; dividing by the length removes the error
  // that rounding in m leaves.
  const double n = std::sqrt(x * x + y * y + z * z + w * w);
  return Narrow(x / n, y / n, z / n, w / n);
}

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Invalid Quaternion index!");
  }
}
float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

bool Quaternion::Equals(const Quaternion& o) const {
  using MathDetail::FloatEquals;
  return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) &&
         FloatEquals(w, o.w);
}
std::int32_t Quaternion::GetHashCode() const {
  using MathDetail::FloatHash;
  // Shifting the unsigned bits lets the high ones drop off. The differing shifts make the hash
  // depend on which component holds a value.
  const auto sh = [](std::int32_t v, int n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
  };
  return FloatHash(x) ^ sh(FloatHash(y), 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

// The half-angle product is written out in full. Angles are not reduced first: 370 about y has a
// half angle of 185 degrees and gives the negated quaternion of 10, the same rotation but not `==`
// to it.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  const double hx = ex * kDegToRad * 0.5;
  const double hy = ey * kDegToRad * 0.5;
  const double hz = ez * kDegToRad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // (about y) * (about x) * (about z): z is applied first.
  return Narrow(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz);
}

Vector3 Quaternion::EulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n == 0.0) return Vector3::Zero();
  qx /= n;
  qy /= n;
  qz /= n;
  qw /= n;
  // The rotation matrix is Ry * Rx * Rz; read its angles back.
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  // This element is -sin(x). Pairing it with cosX, which is not negative, keeps x within -90..90
  // before wrapping, so a turn of 100 about x reads back as (80, 180, 180).
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double cosX = std::sqrt(m02 * m02 + m22 * m22);
  const double ax = std::atan2(-m12, cosX);
  double ay, az;
  // m02, m22, m10 and m11 all carry the factor cos(x). Within about 0.006 degrees of vertical they
  // shrink towards rounding noise, and atan2 of them would give arbitrary angles.
  if (cosX > 1e-4) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: only y + z (or y - z) is defined; z is 0.
    ay = std::atan2(-m20, m00);
    az = 0.0;
  }
  return {Degrees360(ax), Degrees360(ay), Degrees360(az)};
}

// The angle runs from 0 to 360 and is not reduced to the shorter way: w = -0.5 gives 240 degrees.
void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n == 0.0) {
    angle = 0.0f;
    axis = Vector3::Right();
    return;
  }
  qx /= n;
  qy /= n;
  qz /= n;
  qw /= n;
  // Rounding in the division can leave qw a hair beyond 1, where acos and the square root below
  // would give NaN.
  if (qw > 1.0) qw = 1.0;
  if (qw < -1.0) qw = -1.0;
  angle = static_cast<float>(2.0 * std::acos(qw) * kRadToDeg);
  const double s = std::sqrt(1.0 - qw * qw);
  if (s < 1e-9) {
    axis = Vector3::Right();
  } else {
    axis = {static_cast<float>(qx / s), static_cast<float>(qy / s), static_cast<float>(qz / s)};
  }
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const D3 a = ToD3(axis);
  const double len = Length(a);
  if (len == 0.0) return Identity();
  const double half = angle * kDegToRad * 0.5;
  // Dividing by the length here normalises the axis. For 120 degrees about (0, 0, 2), s = 0.866 /
  // 2, so z = 0.866 and w = 0.5.
  const double s = std::sin(half) / len;
  return Narrow(a.x * s, a.y * s, a.z * s, std::cos(half));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  D3 f = ToD3(forward);
  const double fl = Length(f);
  if (fl <= 1e-5) return Identity();
  f = Scale(f, 1.0 / fl);
  D3 r = Cross(ToD3(upwards), f);
  // The length also scales with `upwards`, so a zero or tiny up vector takes the fallback just as
  // a parallel one does.
  const double rl = Length(r);
  if (rl <= 1e-6) return FromToRotation(Vector3::Forward(), forward);
  r = Scale(r, 1.0 / rl);
  // f and r are unit length and at right angles, so u needs no normalising.
  const D3 u = Cross(f, r);
  const double m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
  return MathDetail::RotationFromBasis(m);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  D3 f = ToD3(from), t = ToD3(to);
  const double fl = Length(f), tl = Length(t);
  if (fl == 0.0 || tl == 0.0) return Identity();
  f = Scale(f, 1.0 / fl);
  t = Scale(t, 1.0 / tl);
  const double d = DDot(f, t);
  if (d >= 1.0 - 1e-12) return Identity();
  // For opposite directions the cross product and s below both approach zero, so the axis has to
  // be chosen separately.
  if (d <= -1.0 + 1e-12) {
    // Half a turn about any axis at right angles to `from`.
    D3 axis = Cross({1.0, 0.0, 0.0}, f);
    // When `from` lies along x the first cross product vanishes; y is then certain to be at right
    // angles to it.
    if (DDot(axis, axis) < 1e-12) axis = Cross({0.0, 1.0, 0.0}, f);
    axis = Scale(axis, 1.0 / Length(axis));
    return Narrow(axis.x, axis.y, axis.z, 0.0);
  }
  const D3 c = Cross(f, t);
  // s is twice the cosine of the half angle, and c has the length of the full angle's sine, so c /
  // s has the length of the half angle's sine. At 90 degrees d = 0, s = 1.414 and w = 0.707.
  const double s = std::sqrt((1.0 + d) * 2.0);
  return Narrow(c.x / s, c.y / s, c.z / s, s * 0.5);
}

Quaternion Quaternion::Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q count as the same rotation, and the cap keeps Acos in its
  // domain.
  const float dot = EngineMath::Min(EngineMath::Abs(Dot(a, b)), 1.0f);
  // The cut-off makes angles below roughly 0.16 degrees read as zero; RotateTowards relies on that
  // zero to finish.
  if (dot > 1.0f - kEpsilon) return 0.0f;
  return EngineMath::Acos(dot) * 2.0f * EngineMath::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  return LerpUnclamped(a, b, EngineMath::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  const float s = 1.0f - t;
  Quaternion r;
  // A negative dot product means -b is nearer to a, so b is subtracted. At t = 1 the result is
  // then -b: the same rotation, yet not `==` to b.
  if (Dot(a, b) >= 0.0f) {
    r = {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w};
  } else {
    r = {s * a.x - t * b.x, s * a.y - t * b.y, s * a.z - t * b.z, s * a.w - t * b.w};
  }
  return Normalize(r);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, EngineMath::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  if (cosom < 0.0f) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // Nearly equal rotations would divide by a sine close to zero, so plain linear weights take
  // over. A dot product rounded above 1 lands there too, which keeps Acos in its domain.
  if (1.0f - cosom > 0.000001f) {
    const float omega = EngineMath::Acos(cosom);
    const float sinom = EngineMath::Sin(omega);
    s0 = EngineMath::Sin((1.0f - t) * omega) / sinom;
    s1 = EngineMath::Sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  return Normalize(
      {s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  // Returning here also avoids dividing by zero below.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a step of 30 the fraction is 1/3. The cap stops overshoot; a
  // negative step has no lower bound and turns away from `to`.
  return SlerpUnclamped(from, to, EngineMath::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float mag = EngineMath::Sqrt(Dot(q, q));
  if (mag < EngineMath::Epsilon) return Identity();
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

// Multiplies by the rotation matrix written out from the quaternion, without normalising first, so
// a quaternion that is not unit length distorts the point. An all-zero one leaves it unchanged.
Vector3 operator*(Quaternion rotation, Vector3 point) {
  const float x = rotation.x * 2.0f;
  const float y = rotation.y * 2.0f;
  const float z = rotation.z * 2.0f;
  const float xx = rotation.x * x;
  const float yy = rotation.y * y;
  const float zz = rotation.z * z;
  const float xy = rotation.x * y;
  const float xz = rotation.x * z;
  const float yz = rotation.y * z;
  const float wx = rotation.w * x;
  const float wy = rotation.w * y;
  const float wz = rotation.w * z;
  return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
          (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
          (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
}

}  // namespace Eng

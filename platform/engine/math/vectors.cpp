// Float vectors: the parts that are not inline.
#include <cmath>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

using MathDetail::FloatEquals;
using MathDetail::FloatHash;

namespace {
// Shifts as unsigned so that high bits simply fall off; shifting a negative int left was undefined
// before C++20.
std::int32_t ShiftLeft(std::int32_t v, int n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
}
// Keeps the sign, so -8 shifted by 2 gives -2. Hash values can be negative, and a shift that
// filled with zeros would change the resulting hash codes.
std::int32_t ShiftRight(std::int32_t v, int n) { return v >> n; }

// The spring constants shared by the 2-D and 3-D steps.
struct Spring {
  // Stiffness of the spring, 2 / smoothTime: a shorter smoothing time pulls harder.
  float omega;
  // Fraction of the offset and velocity terms that survives the step, 1 for a zero time step and
  // smaller for longer ones.
  float e;
  // Longest offset from the target that a step works with; this is how maxSpeed takes effect.
  float maxChange;
};
// Turns the caller's settings into step constants. With smoothTime 0.5, maxSpeed 2 and a step of
// 1/60, omega is 4, x about 0.0667, e about 0.936 and maxChange 1. smoothTime is a reference and
// gets raised to its minimum, but the SmoothDamp functions pass their own by-value copy, so the
// outside caller's variable stays as it was.
Spring MakeSpring(float& smoothTime, float maxSpeed, float deltaTime) {
  // The floor keeps the division below finite when smoothTime is zero or negative.
  smoothTime = EngineMath::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // The polynomial stands in for exp(x), making e an approximation of exp(-x) without calling exp.
  // Changing a coefficient alters the exact results the tests compare.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  return {omega, e, maxSpeed * smoothTime};
}
}  // namespace

// ---------------------------------------------------------------- Vector2

float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    // Negative indexes land here as well as those past the end.
    default: throw System::IndexOutOfRangeException("Invalid Vector2 index!");
  }
}
// Shares the switch of the writable version. Dropping const is harmless here because the element
// is only read and returned by value.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::Normalized() const {
  const float mag = Magnitude();
  // Written so that a NaN length fails the comparison and yields zero too, instead of spreading
  // NaN.
  if (mag > kEpsilon) return *this / mag;
  return Zero();
}

// Component-wise and without the tolerance of ==. GetHashCode has to agree with this comparison:
// vectors equal here need equal hashes.
bool Vector2::Equals(const Vector2& other) const {
  return FloatEquals(x, other.x) && FloatEquals(y, other.y);
}
// The shift makes the order of components count, so (1, 2) and (2, 1) don't collide simply by
// being swapped.
std::int32_t Vector2::GetHashCode() const { return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2); }

float Vector2::Distance(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return EngineMath::Sqrt(dx * dx + dy * dy);
}
float Vector2::SqrDistance(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Takes one square root of the product of the squared lengths instead of one per vector. The
// result is in degrees, from 0 to 180.
float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = EngineMath::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  // Zero or extremely short input would make the quotient below meaningless, so the angle is
  // reported as 0.
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly past 1, where the arc cosine would
  // be NaN.
  const float dot = EngineMath::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return EngineMath::Acos(dot) * EngineMath::Rad2Deg;
}
// The sign comes from the z of the cross product: positive when `to` lies counter-clockwise of
// `from`. From (0, 1) to (1, 0) it is -1, giving -90.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  return Angle(from, to) * EngineMath::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = EngineMath::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// t outside 0..1 extrapolates: 1.5 goes half the distance beyond b.
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Moves by at most maxDistanceDelta without passing the target; a negative delta moves away from
// it.
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const float tx = target.x - current.x;
  const float ty = target.y - current.y;
  const float sqDist = tx * tx + ty * ty;
  // The zero check prevents a division by zero below. The sign check matters because squaring
  // hides it: a delta of -5 at distance 3 would otherwise pass as 9 <= 25 and jump onto the
  // target.
  if (sqDist == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  const float dist = EngineMath::Sqrt(sqDist);
  return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta};
}

// Expects a unit normal; its length isn't divided out. Reflecting (1, -1) on (0, 1) gives (1, 1),
// but on (0, 2) it gives (1, 7).
Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
  const float factor = -2.0f * Dot(normal, direction);
  return {factor * normal.x + direction.x, factor * normal.y + direction.y};
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sqrMag = v.SqrMagnitude();
  // Comparing squares spares the square root for vectors already within the limit.
  if (sqrMag > maxLength * maxLength) {
    const float mag = EngineMath::Sqrt(sqrMag);
    return {v.x / mag * maxLength, v.y / mag * maxLength};
  }
  return v;
}

// Works per component, so the result can be a mix that equals neither input.
Vector2 Vector2::Min(Vector2 a, Vector2 b) {
  return {EngineMath::Min(a.x, b.x), EngineMath::Min(a.y, b.y)};
}
Vector2 Vector2::Max(Vector2 a, Vector2 b) {
  return {EngineMath::Max(a.x, b.x), EngineMath::Max(a.y, b.y)};
}

// One step of a damped spring toward the target. currentVelocity is state owned by the caller: it
// must be kept between calls, and separately for each value being smoothed.
Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  const Spring s = MakeSpring(smoothTime, maxSpeed, deltaTime);
  float cx = current.x - target.x;
  float cy = current.y - target.y;
  const Vector2 originalTarget = target;
  const float maxChangeSq = s.maxChange * s.maxChange;
  const float sqrMag = cx * cx + cy * cy;
  // Limits the offset by its length, not per axis, so the direction of travel is unchanged.
  if (sqrMag > maxChangeSq) {
    const float mag = EngineMath::Sqrt(sqrMag);
    cx = cx / mag * s.maxChange;
    cy = cy / mag * s.maxChange;
  }
  // Moves the working target to the shortened offset from current. The real one is kept in
  // originalTarget for the overshoot test.
  target.x = current.x - cx;
  target.y = current.y - cy;
  // Both must be computed from the old velocity before the next lines overwrite it; the output
  // below uses them again.
  const float tx = (currentVelocity.x + s.omega * cx) * deltaTime;
  const float ty = (currentVelocity.y + s.omega * cy) * deltaTime;
  currentVelocity.x = (currentVelocity.x - s.omega * tx) * s.e;
  currentVelocity.y = (currentVelocity.y - s.omega * ty) * s.e;
  Vector2 output{target.x + (cx + tx) * s.e, target.y + (cy + ty) * s.e};
  const float ox = originalTarget.x - current.x;
  const float oy = originalTarget.y - current.y;
  const float px = output.x - originalTarget.x;
  const float py = output.y - originalTarget.y;
  // The dot product compares the way to the target with the way from the target to the output. A
  // positive value means the step went past, so it is cut short.
  if (ox * px + oy * py > 0.0f) {
    output = originalTarget;
    // output was just set to originalTarget, so the difference is zero and the velocity is
    // cleared; the spring doesn't swing back on the next call.
    currentVelocity.x = (output.x - originalTarget.x) / deltaTime;
    currentVelocity.y = (output.y - originalTarget.y) / deltaTime;
  }
  return output;
}
Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed) {
  // Takes the step length from the engine's frame time, so this overload suits one call per frame.
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed,
                    EngineMath::FrameDeltaTime());
}
Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime) {
  // With infinite speed maxChange is infinite too, and the length limit does not apply.
  return SmoothDamp(current, target, currentVelocity, smoothTime, EngineMath::Infinity,
                    EngineMath::FrameDeltaTime());
}

// ---------------------------------------------------------------- Vector3

float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: throw System::IndexOutOfRangeException("Invalid Vector3 index!");
  }
}
float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::Normalized() const {
  const float mag = Magnitude();
  // The same cut-off rule as in Vector2: too short a vector gives zero, not a blown-up direction.
  if (mag > kEpsilon) return *this / mag;
  return Zero();
}

bool Vector3::Equals(const Vector3& other) const {
  return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z);
}
// y is shifted left and z right, so each component enters the hash differently.
std::int32_t Vector3::GetHashCode() const {
  return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2) ^ ShiftRight(FloatHash(z), 2);
}

float Vector3::Distance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return EngineMath::Sqrt(dx * dx + dy * dy + dz * dz);
}
float Vector3::SqrDistance(Vector3 a, Vector3 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = EngineMath::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  const float dot = EngineMath::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return EngineMath::Acos(dot) * EngineMath::Rad2Deg;
}
// Angle supplies the size and the cross product's side of `axis` the sign. Only that sign is used,
// so a positive scaling of the axis makes no difference.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float unsignedAngle = Angle(from, to);
  const float cx = from.y * to.z - from.z * to.y;
  const float cy = from.z * to.x - from.x * to.z;
  const float cz = from.x * to.y - from.y * to.x;
  return unsignedAngle * EngineMath::Sign(axis.x * cx + axis.y * cy + axis.z * cz);
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  t = EngineMath::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The three-component form of Vector2::MoveTowards, with the same guards against a zero distance
// and a negative delta.
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const float tx = target.x - current.x;
  const float ty = target.y - current.y;
  const float tz = target.z - current.z;
  const float sqDist = tx * tx + ty * ty + tz * tz;
  if (sqDist == 0.0f ||
      (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  const float dist = EngineMath::Sqrt(sqDist);
  return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta,
          current.z + tz / dist * maxDistanceDelta};
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  const float factor = -2.0f * Dot(normal, direction);
  return {factor * normal.x + direction.x, factor * normal.y + direction.y,
          factor * normal.z + direction.z};
}

// Divides by the squared length, so onNormal may have any length that isn't close to zero.
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < EngineMath::Epsilon) return Zero();
  const float dot = Dot(v, onNormal);
  return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  const float sqrMag = Dot(planeNormal, planeNormal);
  // With no usable normal there is nothing to remove, so v is returned whole, where Project
  // returns zero.
  if (sqrMag < EngineMath::Epsilon) return v;
  const float dot = Dot(v, planeNormal);
  // Subtracts the part along the normal: for (2, 3, 4) and normal (0, 5, 0), y becomes 3 - 5 * 15
  // / 25 = 0.
  return {v.x - planeNormal.x * dot / sqrMag, v.y - planeNormal.y * dot / sqrMag,
          v.z - planeNormal.z * dot / sqrMag};
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sqrMag = v.SqrMagnitude();
  if (sqrMag > maxLength * maxLength) {
    const float mag = EngineMath::Sqrt(sqrMag);
    return {v.x / mag * maxLength, v.y / mag * maxLength, v.z / mag * maxLength};
  }
  return v;
}

Vector3 Vector3::Min(Vector3 a, Vector3 b) {
  return {EngineMath::Min(a.x, b.x), EngineMath::Min(a.y, b.y), EngineMath::Min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
  return {EngineMath::Max(a.x, b.x), EngineMath::Max(a.y, b.y), EngineMath::Max(a.z, b.z)};
}

// Same step as the 2-D one, kept in the same order of operations. The axes share a single length
// limit and a single overshoot test, so they must not be split into three scalar calls.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  const Spring s = MakeSpring(smoothTime, maxSpeed, deltaTime);
  float cx = current.x - target.x;
  float cy = current.y - target.y;
  float cz = current.z - target.z;
  const Vector3 originalTarget = target;
  const float maxChangeSq = s.maxChange * s.maxChange;
  const float sqrMag = cx * cx + cy * cy + cz * cz;
  // The length covers all three axes; shortening them by one factor keeps the path straight.
  if (sqrMag > maxChangeSq) {
    const float mag = EngineMath::Sqrt(sqrMag);
    cx = cx / mag * s.maxChange;
    cy = cy / mag * s.maxChange;
    cz = cz / mag * s.maxChange;
  }
  target.x = current.x - cx;
  target.y = current.y - cy;
  target.z = current.z - cz;
  const float tx = (currentVelocity.x + s.omega * cx) * deltaTime;
  const float ty = (currentVelocity.y + s.omega * cy) * deltaTime;
  const float tz = (currentVelocity.z + s.omega * cz) * deltaTime;
  currentVelocity.x = (currentVelocity.x - s.omega * tx) * s.e;
  currentVelocity.y = (currentVelocity.y - s.omega * ty) * s.e;
  currentVelocity.z = (currentVelocity.z - s.omega * tz) * s.e;
  Vector3 output{target.x + (cx + tx) * s.e, target.y + (cy + ty) * s.e,
                 target.z + (cz + tz) * s.e};
  const float ox = originalTarget.x - current.x;
  const float oy = originalTarget.y - current.y;
  const float oz = originalTarget.z - current.z;
  const float px = output.x - originalTarget.x;
  const float py = output.y - originalTarget.y;
  const float pz = output.z - originalTarget.z;
  // Judged on the whole vector: one axis may pass its target value while the sum stays at or below
  // zero.
  if (ox * px + oy * py + oz * pz > 0.0f) {
    output = originalTarget;
    currentVelocity.x = (output.x - originalTarget.x) / deltaTime;
    currentVelocity.y = (output.y - originalTarget.y) / deltaTime;
    currentVelocity.z = (output.z - originalTarget.z) / deltaTime;
  }
  return output;
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed,
                    EngineMath::FrameDeltaTime());
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, EngineMath::Infinity,
                    EngineMath::FrameDeltaTime());
}

// ---------------------------------------------------------------- Vector4

float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw System::IndexOutOfRangeException("Invalid Vector4 index!");
  }
}
// Read access through the writable version, by value, as in the smaller vectors.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::Normalized() const {
  const float mag = Magnitude();
  if (mag > kEpsilon) return *this / mag;
  return Zero();
}

bool Vector4::Equals(const Vector4& other) const {
  return FloatEquals(x, other.x) && FloatEquals(y, other.y) && FloatEquals(z, other.z) &&
         FloatEquals(w, other.w);
}
// z and w use different shift widths, so swapping them generally changes the hash.
std::int32_t Vector4::GetHashCode() const {
  return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2) ^ ShiftRight(FloatHash(z), 2) ^
         ShiftRight(FloatHash(w), 1);
}

float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }

// Clamps t and leaves the blending to LerpUnclamped, so both share one formula.
Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  return LerpUnclamped(a, b, EngineMath::Clamp01(t));
}
Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
          a.w + (b.w - a.w) * t};
}
Vector4 Vector4::Min(Vector4 a, Vector4 b) {
  return {EngineMath::Min(a.x, b.x), EngineMath::Min(a.y, b.y), EngineMath::Min(a.z, b.z),
          EngineMath::Min(a.w, b.w)};
}
Vector4 Vector4::Max(Vector4 a, Vector4 b) {
  return {EngineMath::Max(a.x, b.x), EngineMath::Max(a.y, b.y), EngineMath::Max(a.z, b.z),
          EngineMath::Max(a.w, b.w)};
}

}  // namespace Eng

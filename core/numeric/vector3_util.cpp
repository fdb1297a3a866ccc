/*
 * Small calculations on 3D float vectors that take their arguments by value and return a new
 * result, so no caller's vector changes. No call depends on an earlier one, except that each
 * random vector advances the engine's generator by three draws.
 */
#include "core/numeric/vector3_util.h"

#include <cmath>

#include "core/numeric/math_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"

namespace Quarn::Vector3Util {

using Eng::Vector2;
using Eng::Vector3;

Vector3 SetX(Vector3 vec, float value) { return {value, vec.y, vec.z}; }
Vector3 SetY(Vector3 vec, float value) { return {vec.x, value, vec.z}; }
Vector3 SetZ(Vector3 vec, float value) { return {vec.x, vec.y, value}; }
Vector3 SetXY(Vector3 vec, Vector2 xy) { return {xy.x, xy.y, vec.z}; }
Vector3 AddX(Vector3 vec, float value) { return {vec.x + value, vec.y, vec.z}; }
Vector3 AddY(Vector3 vec, float value) { return {vec.x, vec.y + value, vec.z}; }
Vector3 AddZ(Vector3 vec, float value) { return {vec.x, vec.y, vec.z + value}; }
Vector2 XY(Vector3 vec) { return {vec.x, vec.y}; }
Vector2 XZ(Vector3 vec) { return {vec.x, vec.z}; }

Vector3 VectorFromSide(Side side) {
  switch (side) {
    case Side::Top: return {0.0f, 0.0f, 1.0f};
    case Side::Right: return {1.0f, 0.0f, 0.0f};
    case Side::Bottom: return {0.0f, 0.0f, -1.0f};
    case Side::Left: return {-1.0f, 0.0f, 0.0f};
    default: return {};
  }
}

// The limits are strict and per axis, so this tests a box, not a length; a NaN component or an
// epsilon of 0 gives false.
bool IsLessThanEpsilon(Vector3 p, float epsilon) {
  return -epsilon < p.x && p.x < epsilon && -epsilon < p.y && p.y < epsilon && -epsilon < p.z &&
         p.z < epsilon;
}

bool IsNan(Vector3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

float DistanceToLine(Vector3 point, Vector3 pointA, Vector3 pointB) {
  // Crossing with a unit direction keeps only the perpendicular offset, so the line has no ends:
  // (1, 0, 0) x (1, 3, 4) = (0, -4, 3), length 5.
  return Vector3::Cross((pointB - pointA).Normalized(), point - pointA).Magnitude();
}

Vector3 RotateAroundPoint(Vector3 point, Vector3 pivot, Eng::Quaternion angle) {
  return angle * (point - pivot) + pivot;
}

Vector3 ReadFromString(std::string_view text) {
  const auto parts = System::Split(text, MathUtil::ValueSplitter, System::SplitOptions::RemoveEmptyEntries);
  // Empty parts are gone before this count, so "1||3" has two and throws ahead of the read of
  // parts[2]; a fourth part is ignored.
  if (parts.size() < 3) throw System::IndexOutOfRangeException();
  return {System::ParseSingle(System::Trim(parts[0])), System::ParseSingle(System::Trim(parts[1])),
          System::ParseSingle(System::Trim(parts[2]))};
}

bool Test(Vector3 aabbMinA, Vector3 aabbMaxA, Vector3 aabbMinB, Vector3 aabbMaxB) {
  // Two intervals meet when each starts no later than the other ends, which needs min <= max in
  // both boxes.
  return aabbMinA.x <= aabbMaxB.x && aabbMinB.x <= aabbMaxA.x && aabbMinA.y <= aabbMaxB.y &&
         aabbMinB.y <= aabbMaxA.y;
}

Vector3 One() { return One(1.0f); }

Vector3 One(float range) {
  const float x = Eng::Random::Range(-range, range);
  const float y = Eng::Random::Range(-range, range);
  const float z = Eng::Random::Range(-range, range);
  return {x, y, z};
}

}  // namespace Quarn::Vector3Util

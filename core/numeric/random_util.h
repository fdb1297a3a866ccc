#pragma once
// Helpers over the engine's shared random source: an integer draw in
// [min, max) and a float draw in [min, max]. Devices that run in step seed
// that source alike, so the number and order of draws each helper makes (as
// written beside it) are part of its contract.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/numeric/range_float.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn {

struct RandomUtil {
  // One integer draw in [0, 2) equals 1.
  static bool FlipCoin();
  // One float draw in [0, 1] is below coef.
  static bool CheckCoef(float coef);
  // Draws in [min, max) until unlessCallback returns false for the value, and
  // returns that value. After 1001 draws without one, the values of the range
  // are tried in ascending order (at most 2^20 of them) and the first the
  // callback accepts is returned, else the last draw; the miss is logged as
  // an error.
  static std::int32_t RandomUnless(std::int32_t min, std::int32_t max,
                                   const std::function<bool(std::int32_t)>& unlessCallback);
  // Distinct values in [min, max) in draw order; stops at count values or
  // after the 1001st draw.
  static std::vector<std::int32_t> GetMany(std::int32_t count, std::int32_t min, std::int32_t max);
  // A permutation of 0 .. count - 1 (inside-out shuffle), count draws.
  static std::vector<std::int32_t> GetManySequence(std::int32_t count);
  // One integer draw in [Min, Max + 1).
  static std::int32_t RandomFromRange(const RangeInt& rangeInt);
  // x, y, z: one float draw each in [v - r, v + r].
  static void RandomRange(Eng::Vector3 vector, Eng::Vector3 range, Eng::Vector3& result);
  // x, y, z: one float draw each in [min, max].
  static Eng::Vector3 Random(Eng::Vector3 min, Eng::Vector3 max);
  static void Random(Eng::Vector3 min, Eng::Vector3 max, Eng::Vector3& result);
  // x, y, z in [-1, 1], normalised, times one draw in [0, 1], scaled by bounds.
  static Eng::Vector3 RandomEllipsoid(Eng::Vector3 bounds);
  static void RandomEllipsoid(Eng::Vector3 bounds, Eng::Vector3& result);
  // (draw in [-w/2, w/2] + c.x, c.y, draw in [-h/2, h/2] + c.z), x first.
  static Eng::Vector3 RandomInRectXZ(float width, float height, Eng::Vector3 center);
  // x, y in [-1, 1], normalised, times (one draw in [0, 1] * radius).
  static Eng::Vector2 RandomInCircleXY(float radius);
  static void RandomInCircleXY(float radius, Eng::Vector2& result);
  // x, y in [-1, 1], normalised, times radius.
  static Eng::Vector2 RandomOnCircleXY(float radius);
  // (draw in [xMin, xMax], then draw in [yMin, yMax]).
  static Eng::Vector2 RandomInRect(const Eng::Rect& rect);
};

}  // namespace Quarn

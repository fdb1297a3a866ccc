/*
 * Turns draws from the engine's shared random source into coin flips, filtered or distinct
 * integers, shuffles and points in simple shapes. Loops that could repeat without end are capped
 * by kMaxDraws, and RandomUnless then falls back to a bounded scan and logs the miss. Overloads
 * that return a vector delegate to the ones that fill a reference, so both forms make the same
 * draws.
 */
#include "core/numeric/random_util.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

namespace {
using Eng::Random;
using Eng::Vector2;
using Eng::Vector3;

// Without this cap a callback that rejects everything, or a range with too few distinct values,
// would loop for ever.
constexpr int kMaxDraws = 1001;
constexpr std::int64_t kMaxScan = std::int64_t{1} << 20;

// With no current device the message is dropped, so the helpers also work outside a scope.
void LogError(const std::string& message) {
  if (Eng::Device* device = Eng::Device::CurrentOrNull())
    device->Log().Write(Eng::LogType::Error, message);
}
}  // namespace

bool RandomUtil::FlipCoin() { return Random::Range(0, 2) == 1; }

// Strictly below, so a coefficient of 0 cannot succeed, and a draw of exactly 1 fails even for a
// coefficient of 1.
bool RandomUtil::CheckCoef(float coef) { return Random::Range(0.0f, 1.0f) < coef; }

std::int32_t RandomUtil::RandomUnless(std::int32_t min, std::int32_t max,
                                      const std::function<bool(std::int32_t)>& unlessCallback) {
  std::int32_t value = min;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    value = Random::Range(min, max);
    if (!unlessCallback(value)) return value;
  }
  // Computed in 64 bits because min + 2^20 can pass the int32 limit, for example with min =
  // 2147483000.
  const std::int64_t end = std::min<std::int64_t>(max, std::int64_t{min} + kMaxScan);
  for (std::int64_t v = min; v < end; ++v) {
    if (!unlessCallback(static_cast<std::int32_t>(v))) {
      LogError("RandomUtil.RandomUnless: no accepted value in 1001 draws in [" +
               std::to_string(min) + ", " + std::to_string(max) + "); took " + std::to_string(v));
      return static_cast<std::int32_t>(v);
    }
  }
  // Reached when the scan finds nothing, also when an acceptable value lies beyond the first 2^20.
  // The caller then receives a value that its callback rejected.
  LogError("RandomUtil.RandomUnless: no accepted value in [" + std::to_string(min) + ", " +
           std::to_string(max) + "); kept the last draw " + std::to_string(value));
  return value;
}

std::vector<std::int32_t> RandomUtil::GetMany(std::int32_t count, std::int32_t min,
                                              std::int32_t max) {
  std::vector<std::int32_t> list;
  // The result may be shorter than count: asking for 5 values from [0, 3) yields at most 3. A
  // count of zero or less returns an empty list without drawing.
  for (int draw = 0; draw < kMaxDraws && static_cast<std::int32_t>(list.size()) < count; ++draw) {
    const std::int32_t v = Random::Range(min, max);
    if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
  }
  return list;
}

std::vector<std::int32_t> RandomUtil::GetManySequence(std::int32_t count) {
  // Checked before the cast below, which would turn a negative count into a huge size.
  if (count < 0) throw System::OverflowException();
  std::vector<std::int32_t> a(static_cast<std::size_t>(count), 0);
  for (std::int32_t i = 0; i < count; ++i) {
    const auto j = static_cast<std::size_t>(Random::Range(0, i + 1));
    // Move the old entry out first, then write i over it. With [0], i = 1 and j = 0, the 0 moves
    // to slot 1 and slot 0 becomes 1, giving [1, 0]. When j equals i the slot simply receives i.
    a[static_cast<std::size_t>(i)] = a[j];
    a[j] = i;
  }
  return a;
}

std::int32_t RandomUtil::RandomFromRange(const RangeInt& rangeInt) {
  // Adding as unsigned avoids signed overflow: a Max of 2147483647 wraps to -2147483648.
  const auto upper = static_cast<std::int32_t>(static_cast<std::uint32_t>(rangeInt.Max) + 1u);
  return Random::Range(rangeInt.Min, upper);
}

void RandomUtil::RandomRange(Vector3 v, Vector3 r, Vector3& result) {
  result.x = Random::Range(v.x - r.x, v.x + r.x);
  result.y = Random::Range(v.y - r.y, v.y + r.y);
  result.z = Random::Range(v.z - r.z, v.z + r.z);
}

Vector3 RandomUtil::Random(Vector3 min, Vector3 max) {
  Vector3 result;
  Random(min, max, result);
  return result;
}

void RandomUtil::Random(Vector3 min, Vector3 max, Vector3& result) {
  result.x = Random::Range(min.x, max.x);
  result.y = Random::Range(min.y, max.y);
  result.z = Random::Range(min.z, max.z);
}

Vector3 RandomUtil::RandomEllipsoid(Vector3 bounds) {
  Vector3 result;
  RandomEllipsoid(bounds, result);
  return result;
}

void RandomUtil::RandomEllipsoid(Vector3 bounds, Vector3& result) {
  Vector3 d;
  d.x = Random::Range(-1.0f, 1.0f);
  d.y = Random::Range(-1.0f, 1.0f);
  d.z = Random::Range(-1.0f, 1.0f);
  // Normalising discards the length of the drawn vector, so the fourth draw alone sets the
  // distance from the centre. A uniform distance packs points more densely near the centre than an
  // even spread over the volume would.
  d = d.Normalized() * Random::Range(0.0f, 1.0f);
  result = Vector3::Scale(d, bounds);
}

Vector3 RandomUtil::RandomInRectXZ(float width, float height, Vector3 center) {
  // width and height are full extents, so each draw covers half on either side of the centre;
  // height runs along z.
  const float x = Random::Range(-width / 2.0f, width / 2.0f) + center.x;
  const float z = Random::Range(-height / 2.0f, height / 2.0f) + center.z;
  return {x, center.y, z};
}

Vector2 RandomUtil::RandomInCircleXY(float radius) {
  Vector2 result;
  RandomInCircleXY(radius, result);
  return result;
}

void RandomUtil::RandomInCircleXY(float radius, Vector2& result) {
  Vector2 d;
  d.x = Random::Range(-1.0f, 1.0f);
  d.y = Random::Range(-1.0f, 1.0f);
  result = d.Normalized() * (Random::Range(0.0f, 1.0f) * radius);
}

Vector2 RandomUtil::RandomOnCircleXY(float radius) {
  Vector2 d;
  d.x = Random::Range(-1.0f, 1.0f);
  d.y = Random::Range(-1.0f, 1.0f);
  // No length draw here, so this makes two draws where RandomInCircleXY makes three.
  return d.Normalized() * radius;
}

Vector2 RandomUtil::RandomInRect(const Eng::Rect& rect) {
  const float x = Random::Range(rect.XMin(), rect.XMax());
  const float y = Random::Range(rect.YMin(), rect.YMax());
  return {x, y};
}

}  // namespace Quarn

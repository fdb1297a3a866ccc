#pragma once
// XorRandom: a seeded 32-bit xorshift generator whose whole state is one
// signed integer, so devices built from the same seed draw bit-identical
// sequences. XorRandomUtil: weighted picks over it.
#include <cstdint>
#include <vector>

namespace Quarn {

class XorRandom {
 public:
  // The divisor of the float draw (RAND_MAX in the model; that name is a C macro).
  static constexpr std::int32_t RandMax = 32767;

  // Stores the seed unchanged (0 is allowed: it stays 0 forever).
  XorRandom(std::int32_t seed) : _seed(seed) {}  // NOLINT: implicit by design
  XorRandom(const XorRandom&) = delete;
  XorRandom& operator=(const XorRandom&) = delete;

  // The state; a generator rebuilt from it continues the same sequence.
  operator std::int32_t() const { return _seed; }  // NOLINT: implicit by design
  std::int32_t Seed() const { return _seed; }

  // s ^= s << 13; s ^= s >> 17 (arithmetic); s ^= s << 5; negated when
  // negative. Never negative.
  std::int32_t Next();
  // Next() % max. A max of 0 gives 0 without a draw (logged once).
  std::int32_t Next(std::int32_t max);
  // max when min == max, without a draw; else min + Next() % (max - min),
  // modulo 2^32.
  std::int32_t Next(std::int32_t min, std::int32_t max);
  // min + (max - min) * ((Next() % 32767) / 32768), clamped to [min, max].
  float Next(float min, float max);

 private:
  std::int32_t _seed;
};

struct RandomWeightInt {
  std::int32_t id = 0;
  std::int32_t weight = 0;
};

struct RandomWeightFloat {
  std::int32_t id = 0;
  float weight = 0.0f;
};

struct XorRandomUtil {
  // The first index whose running sum of weights exceeds Next() % sum; the
  // last index when none does. Weights summing to 0 roll 0 (one draw is still
  // made; logged once); an empty table gives -1.
  static std::int32_t Chance(XorRandom& random, const std::vector<std::int32_t>& chances);
  // The id of the first entry whose running sum is >= Next() % weightsSum (the
  // caller's sum, never recomputed); -1 when the walk ends or, without a
  // draw, when weightsSum is 0.
  static std::int32_t GetRandomWeightId(XorRandom& random, std::int32_t weightsSum,
                                        const std::vector<RandomWeightInt>& weightsList);
  // The same with float weights and the roll of Next(0, weightsSum); -1
  // without a draw when weightsSum <= 0.
  static std::int32_t GetRandomWeightId(XorRandom& random, float weightsSum,
                                        const std::vector<RandomWeightFloat>& weightsList);
};

}  // namespace Quarn

/*
 * Draws pseudo-random numbers from one stored integer and builds ranged and weighted picks on
 * them. The draws all go through the argument-free Next, which advances the state once, so adding,
 * dropping or reordering a draw shifts every later result for that seed.
 */
#include "core/numeric/xor_random.h"

#include "core/numeric/numeric_faults.h"

namespace Quarn {

namespace {
std::int32_t Shl(std::int32_t v, int n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
}
// Signed overflow is undefined in C++, so the sum is taken unsigned and wraps: INT32_MAX + 1
// becomes INT32_MIN.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// The remainder of a non-negative draw; a divisor of -1 gives 0 (no overflow
// can arise: the draw is never INT32_MIN).
std::int32_t Rem(std::int32_t draw, std::int32_t divisor) { return draw % divisor; }
}  // namespace

std::int32_t XorRandom::Next() {
  std::int32_t s = _seed;
  s ^= Shl(s, 13);
  // The shift is on a signed value, so copies of the sign bit move in; an unsigned shift would
  // give another sequence. From seed 1 the three steps give 8193, 8193, 270369.
  s ^= s >> 17;
  s ^= Shl(s, 5);
  if (s < 0) s = WrapSub(0, s);
  // The state is stored after the sign change, so that step shapes later draws too.
  _seed = s;
  return s;
}

std::int32_t XorRandom::Next(std::int32_t max) {
  if (max == 0) {
    ReportNumericFault(NumericFault::XorRandomZeroBound);
    return 0;
  }
  return Rem(Next(), max);
}

std::int32_t XorRandom::Next(std::int32_t min, std::int32_t max) {
  if (min == max) return max;
  // Next(3, 8) adds a remainder by 5 to 3, giving 3 to 7; max itself is left out.
  return WrapAdd(min, Rem(Next(), WrapSub(max, min)));
}

float XorRandom::Next(float min, float max) {
  const std::int32_t t = Next() % RandMax;
  // The remainder is at most 32766, so f peaks at about 0.99994.
  const float f = static_cast<float>(t) * 3.0517578125e-05f;  // t / 32768, exact
  const float v = min + (max - min) * f;
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

std::int32_t XorRandomUtil::Chance(XorRandom& random, const std::vector<std::int32_t>& chances) {
  std::int32_t sum = 0;
  for (std::int32_t c : chances) sum = WrapAdd(sum, c);
  const std::int32_t draw = random.Next();
  std::int32_t roll = 0;
  if (sum == 0) {
    ReportNumericFault(NumericFault::ZeroWeightSum);
  } else {
    roll = Rem(draw, sum);
  }
  std::int32_t running = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    running = WrapAdd(running, chances[i]);
    // The strict comparison skips zero weights: with 1, 0, 3 roll 0 picks index 0, and rolls 1 to
    // 3 pick index 2.
    if (roll < running) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(chances.size()) - 1;
}

std::int32_t XorRandomUtil::GetRandomWeightId(XorRandom& random, std::int32_t weightsSum,
                                              const std::vector<RandomWeightInt>& weightsList) {
  if (weightsSum == 0) return -1;
  const std::int32_t roll = Rem(random.Next(), weightsSum);
  std::int32_t running = 0;
  for (const auto& entry : weightsList) {
    running = WrapAdd(running, entry.weight);
    // Equality counts here, unlike in Chance: with weights 1 and 3, rolls 0 and 1 give the first
    // entry, 2 and 3 the second.
    if (roll <= running) return entry.id;
  }
  return -1;
}

std::int32_t XorRandomUtil::GetRandomWeightId(XorRandom& random, float weightsSum,
                                              const std::vector<RandomWeightFloat>& weightsList) {
  if (weightsSum <= 0.0f) return -1;
  const float roll = random.Next(0.0f, weightsSum);
  float running = 0.0f;
  for (const auto& entry : weightsList) {
    running += entry.weight;
    if (roll <= running) return entry.id;
  }
  // Reached when the caller's sum exceeds the real one: weights 1 and 1 with a sum of 4 and a roll
  // of 3.
  return -1;
}

}  // namespace Quarn

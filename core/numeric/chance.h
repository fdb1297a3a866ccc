#pragma once
// Chance: a reusable weighted table. Weights are added, Prepare builds their
// running sums, and each roll returns the first index whose running sum
// exceeds the roll. Rolls use the sums of the last Prepare; a roll before the
// first Prepare sees no sums and returns -1.
// Also the two weighted picks of MathUtil that take a FastRandom.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/collections/array.h"
#include "core/numeric/fast_random.h"
#include "core/numeric/fint.h"

namespace Quarn {

class Chance {
 public:
  Chance() : _chances(4) {}
  Chance(const Chance&) = delete;
  Chance& operator=(const Chance&) = delete;

  // The weight at index (index below Count).
  std::int32_t operator[](std::int32_t index) const { return _chances[index]; }
  std::int32_t Count() const { return _chances.Count; }
  void Add(std::int32_t chance) { _chances.Add(chance); }
  // Builds the running sums; returns the total.
  std::int32_t Prepare();
  // roll = random.Next(sum).
  std::int32_t Roll(FastRandom& random) const;
  // roll = the engine's shared integer draw in [0, sum).
  std::int32_t RollEngine() const;
  // Among the indexes `check` accepts: roll in [0, their total); -1 when
  // none is accepted (one engine draw is made either way).
  std::int32_t RollEngine(const std::function<bool(std::int32_t)>& check) const;
  // Weights count 0; the sums stay until the next Prepare.
  void Reset() { _chances.Count = 0; }

 private:
  std::int32_t IndexOf(std::int32_t roll) const;

  Collections::Array<std::int32_t> _chances;
  std::optional<Collections::Array<std::int32_t>> _chanceMarkers;
  std::int32_t _sum = 0;
};

namespace MathUtil {
// roll = fastRandom.NextScalar(100) (in [0, 100)); true when roll <= percent;
// a null generator gives false without a draw.
bool Chance(FastRandom* fastRandom, FInt percent);
// The weighted index of XorRandomUtil.Chance with roll = fastRandom.Next(sum).
std::int32_t Chance(FastRandom& fastRandom, const std::vector<std::int32_t>& chances);
}  // namespace MathUtil

}  // namespace Quarn

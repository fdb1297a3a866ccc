/*
 * Weighted random picks: weights become running sums, and a pick is the first index whose sum
 * exceeds the roll. The unfiltered rolls of the table read the sums and total stored by Prepare,
 * so it must run again after the weights change. The filtered roll takes only the count from it
 * and adds up the accepted weights anew.
 */
#include "core/numeric/chance.h"

#include "core/numeric/pair.h"
#include "platform/engine/device/engine_random.h"

namespace Quarn {

namespace {
// Adds as unsigned so that an overflowing total wraps, where signed overflow would be undefined.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

std::int32_t Chance::Prepare() {
  const std::int32_t count = _chances.Count;
  if (!_chanceMarkers) {
    _chanceMarkers.emplace(count);
  } else {
    _chanceMarkers->EnsureCapacity(count);
  }
  _chanceMarkers->Count = count;
  _sum = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // Weights 2, 0, 3 give sums 2, 2, 5: roll 2 skips to index 2, so a weight of 0 gets no roll of
    // its own.
    _sum = WrapAdd(_sum, _chances[i]);
    (*_chanceMarkers)[i] = _sum;
  }
  return _sum;
}

std::int32_t Chance::IndexOf(std::int32_t roll) const {
  if (!_chanceMarkers) return -1;
  const std::int32_t count = _chanceMarkers->Count;
  for (std::int32_t i = 0; i < count; ++i)
    if (roll < (*_chanceMarkers)[i]) return i;
  // No sum exceeds the roll: the last index is taken, or -1 from an empty table.
  return count - 1;
}

std::int32_t Chance::Roll(FastRandom& random) const { return IndexOf(random.Next(_sum)); }

std::int32_t Chance::RollEngine() const { return IndexOf(Eng::Random::Range(0, _sum)); }

std::int32_t Chance::RollEngine(const std::function<bool(std::int32_t)>& check) const {
  // Scratch only: cleared on every use, it carries nothing from one call to
  // the next.
  thread_local std::vector<Pair<std::int32_t, std::int32_t>> checked;
  checked.clear();
  std::int32_t total = 0;
  const std::int32_t count = _chanceMarkers ? _chanceMarkers->Count : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (check(i)) {
      total = WrapAdd(total, _chances[i]);
      // The original index travels with its sum, because rejected entries leave gaps.
      checked.emplace_back(i, total);
    }
  }
  const std::int32_t roll = Eng::Random::Range(0, total);
  for (const auto& p : checked)
    if (p.B > roll) return p.A;
  return -1;
}

bool MathUtil::Chance(FastRandom* fastRandom, FInt percent) {
  if (fastRandom == nullptr) return false;
  return fastRandom->NextScalar(FInt(100)) <= percent;
}

std::int32_t MathUtil::Chance(FastRandom& fastRandom, const std::vector<std::int32_t>& chances) {
  std::int32_t sum = 0;
  for (std::int32_t c : chances) sum = WrapAdd(sum, c);
  // The total must be known before the draw, hence two passes over the weights.
  const std::int32_t roll = fastRandom.Next(sum);
  std::int32_t running = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    running = WrapAdd(running, chances[i]);
    if (roll < running) return static_cast<std::int32_t>(i);
  }
  return static_cast<std::int32_t>(chances.size()) - 1;
}

}  // namespace Quarn

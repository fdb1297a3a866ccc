#pragma once
// The entries ordered by a key drawn from the engine's generator for each,
// in the entries' order (equal keys keep that order): the shuffle the
// activities use for slots, packs and hint targets, the same on every
// device of a lesson that seeded the generator alike.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/device/engine_random.h"

namespace Halcyra::Velmora {

// The same order with the keys from `drawKey` (one call per entry, in the
// entries' order), for a shuffle that is a device's own draw.
template <class T, class Key>
std::vector<T> ShuffledByKeys(const std::vector<T>& entries, Key&& drawKey) {
  std::vector<std::pair<float, T>> keyed;
  keyed.reserve(entries.size());
  for (const auto& entry : entries) keyed.emplace_back(drawKey(), entry);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> result;
  result.reserve(keyed.size());
  for (auto& [key, entry] : keyed) result.push_back(std::move(entry));
  return result;
}

template <class T>
std::vector<T> ShuffledByKeys(const std::vector<T>& entries) {
  return ShuffledByKeys(entries, [] { return Eng::Random::Value(); });
}

}  // namespace Halcyra::Velmora

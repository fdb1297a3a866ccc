/*
 * Provides the seeded generator behind a device's random numbers, a wrapper that records each
 * call, and a scripted source that plays back queued values. The static Random functions forward
 * to the current device's generator, so equal seeds and equal call sequences give equal results on
 * each device.
 */
#include "platform/engine/device/engine_random.h"

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
// Advances x through the reference, so successive calls give different words from one seed.
std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 31: at 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void XoshiroRandom::InitState(std::int32_t seed) {
  // Going through uint32 keeps a negative seed from sign-extending: -1 becomes 0xFFFFFFFF.
  std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
  std::uint64_t a = SplitMix64(x), b = SplitMix64(x);
  _s = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
        static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)};
  // An all-zero state would produce zeros for ever, since the update only shifts, rotates and
  // XORs.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 1u};
}

std::uint32_t XoshiroRandom::NextUInt() {
  ++_draws;
  const std::uint32_t result = Rotl(_s[1] * 5u, 7) * 9u;
  const std::uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

std::int32_t XoshiroRandom::Range(std::int32_t min, std::int32_t max) {
  // Drawn before the range check so that an empty range also advances the sequence by one.
  const std::uint32_t bits = NextUInt();
  if (max <= min) return min;
  // Unsigned arithmetic avoids signed overflow on wide ranges. For min -5 and max 5 the span is
  // 10; bits 23 give 3, and the result is -2. Max itself is never returned.
  const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + bits % span);
}

float XoshiroRandom::Range(float min, float max) {
  const float u = UnitFloat(NextUInt());
  return min + u * (max - min);
}

float XoshiroRandom::Value() { return UnitFloat(NextUInt()); }

void RecordingRandom::InitState(std::int32_t seed) {
  _inner.InitState(seed);
  _calls.push_back({"init", static_cast<double>(seed), 0, 0});
}
std::int32_t RecordingRandom::Range(std::int32_t min, std::int32_t max) {
  auto r = _inner.Range(min, max);
  _calls.push_back({"int", static_cast<double>(min), static_cast<double>(max),
                    static_cast<double>(r)});
  return r;
}
float RecordingRandom::Range(float min, float max) {
  auto r = _inner.Range(min, max);
  _calls.push_back({"float", min, max, r});
  return r;
}
float RecordingRandom::Value() {
  auto r = _inner.Value();
  _calls.push_back({"value", 0, 1, r});
  return r;
}
// Counts recorded calls except seeding, so it starts from the wrapper's creation.
std::size_t RecordingRandom::DrawCount() const {
  std::size_t n = 0;
  for (auto& c : _calls)
    if (c.kind != "init") ++n;
  return n;
}

// Queued values are returned as they are, without being fitted to the range; an empty queue yields
// min.
std::int32_t ScriptedRandom::Range(std::int32_t min, std::int32_t max) {
  ++_draws;
  (void)max;
  if (_ints.empty()) return min;
  auto v = _ints.front();
  _ints.pop_front();
  return v;
}
float ScriptedRandom::Range(float min, float max) {
  ++_draws;
  (void)max;
  if (_floats.empty()) return min;
  auto v = _floats.front();
  _floats.pop_front();
  return v;
}
// Shares the float queue with Range, and gives 0 once it is empty.
float ScriptedRandom::Value() { return Range(0.0f, 1.0f); }

void Random::InitState(std::int32_t seed) { Device::Current().Random().InitState(seed); }
std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  return Device::Current().Random().Range(min, max);
}
float Random::Range(float min, float max) { return Device::Current().Random().Range(min, max); }
float Random::Value() { return Device::Current().Random().Value(); }

}  // namespace Eng

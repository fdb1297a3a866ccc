/*
 * Derives its random numbers from one 32-bit xorshift step, Draw, by masking, scaling or slicing
 * the word it returns. Reinitialise sets the four state words and Draw moves them on, so the same
 * seed repeats a sequence only if the same kinds of calls follow in the same order. NextBool also
 * keeps unused bits between calls, in a buffer and mask of its own.
 */
#include "core/numeric/fast_random.h"

#include <cmath>

#include "platform/engine/device/device.h"

namespace Quarn {

namespace {
// A double truncated toward zero into 32 bits, saturating at the limits (NaN
// gives 0).
std::int32_t Trunc(double v) {
  // The three checks come before the cast because converting NaN or an out-of-range double to an
  // integer is undefined in C++.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
}  // namespace

FastRandom::FastRandom() {
  Eng::Device* device = Eng::Device::CurrentOrNull();
  Reinitialise(device ? device->Clock().TickCount() : 0);
}

FastRandom::FastRandom(std::int32_t seed) { Reinitialise(seed); }

void FastRandom::Reinitialise(std::int32_t seed) {
  _x = static_cast<std::uint32_t>(seed);
  // The fixed words are nonzero, so seed 0 works too; from four zero words Draw would return 0
  // forever.
  _y = Y;
  _z = Z;
  _w = W;
}

std::uint32_t FastRandom::Draw() {
  const std::uint32_t t = _x ^ (_x << 11);
  _x = _y;
  _y = _z;
  _z = _w;
  _w = (_w ^ (_w >> 19)) ^ (t ^ (t >> 8));
  return _w;
}

std::int32_t FastRandom::Next() {
  std::uint32_t n;
  do {
    n = Draw() & 0x7FFFFFFFu;
  } while (n == 0x7FFFFFFFu);
  return static_cast<std::int32_t>(n);
}

std::int32_t FastRandom::Next(std::int32_t upperBound) {
  const std::uint32_t n = Draw() & 0x7FFFFFFFu;
  // With n = 2^30 the scaled factor is 0.5, so a bound of 10 gives 5; the largest n gives 9. A
  // negative bound gives values above it, up to 0.
  return Trunc((static_cast<double>(n) * REAL_UNIT_INT) * upperBound);
}

std::int32_t FastRandom::Next(std::int32_t lowerBound, std::int32_t upperBound) {
  const std::uint32_t w = Draw();
  const std::uint32_t n = w & 0x7FFFFFFFu;
  const auto range = static_cast<std::int32_t>(static_cast<std::uint32_t>(upperBound) -
                                               static_cast<std::uint32_t>(lowerBound));
  if (range >= 0)
    return WrapAdd(lowerBound, Trunc((static_cast<double>(n) * REAL_UNIT_INT) * range));
  // Reversed bounds arrive with a negative width: from 10 to 4 it is -6, and w = 2^31 gives 10 - 3
  // = 7.
  const double wide = static_cast<double>(static_cast<std::int64_t>(upperBound) -
                                          static_cast<std::int64_t>(lowerBound));
  return WrapAdd(lowerBound, Trunc((static_cast<double>(w) * REAL_UNIT_UINT) * wide));
}

double FastRandom::NextDouble() {
  return static_cast<double>(Draw() & 0x7FFFFFFFu) * REAL_UNIT_INT;
}

float FastRandom::NextFloat() { return static_cast<float>(NextDouble()); }
float FastRandom::NextFloat(float max) { return NextFloat() * max; }
float FastRandom::NextFloat(float min, float max) {
  const float f = NextFloat();
  return min + (max - min) * f;
}
float FastRandom::NextFloatZeroCenter() { return (NextFloat() - 0.5f) * 2.0f; }

FInt FastRandom::NextFixed() {
  return FInt::FromRaw(static_cast<std::int64_t>((Draw() & 0x7FFFFFFFu) >> 16));
}
FInt FastRandom::NextScalar(FInt max) { return NextFixed() * max; }
FInt FastRandom::NextScalar(FInt min, FInt max) {
  const FInt f = NextFixed();
  return min + f * (max - min);
}

std::uint32_t FastRandom::NextUInt() { return Draw(); }
std::int32_t FastRandom::NextInt() { return static_cast<std::int32_t>(Draw() & 0x7FFFFFFFu); }

bool FastRandom::NextBool() {
  // Mask 1 means the buffer's last bit has been handed out; it is also the initial value, so the
  // first call draws.
  if (_bitMask == 1u) {
    _bitBuffer = Draw();
    _bitMask = 0x80000000u;
    return (_bitBuffer & _bitMask) == 0;
  }
  _bitMask >>= 1;
  return (_bitBuffer & _bitMask) == 0;
}

void FastRandom::NextBytes(std::vector<std::uint8_t>& buffer) {
  const std::size_t length = buffer.size();
  std::size_t i = 0;
  while (i + 3 < length) {
    const std::uint32_t w = Draw();
    buffer[i] = static_cast<std::uint8_t>(w);
    buffer[i + 1] = static_cast<std::uint8_t>(w >> 8);
    buffer[i + 2] = static_cast<std::uint8_t>(w >> 16);
    buffer[i + 3] = static_cast<std::uint8_t>(w >> 24);
    i += 4;
  }
  if (i < length) {
    // The last one to three bytes take one more word and drop its unused high bytes, so six bytes
    // cost two draws.
    std::uint32_t w = Draw();
    for (; i < length; ++i, w >>= 8) buffer[i] = static_cast<std::uint8_t>(w);
  }
}

}  // namespace Quarn

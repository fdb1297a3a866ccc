#pragma once
// The buffer-size rule of every growable buffer of the library.
#include <cstdint>

namespace Quarn::MathUtil {

// Smallest power of two >= v for 1 .. 2^30, computed on 32-bit signed values
// with wrap-around and sign-propagating shifts: 0 and negatives give 0 (except
// INT_MIN, which stays INT_MIN), values above 2^30 give INT_MIN.
constexpr std::int32_t NextPowerOfTwo(std::int32_t v) {
  auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - 1u);
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + 1u);
}

}  // namespace Quarn::MathUtil

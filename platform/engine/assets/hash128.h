#pragma once
// A 128-bit content hash (of an asset bundle file), written as 32
// hexadecimal digits.
#include <cstdint>
#include <string>

namespace Eng {

struct Hash128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  // The hash of a text of up to 32 hexadecimal digits (either case), the
  // first digit the highest; missing digits at the end are 0. Any other
  // text (a longer one, another character) gives the invalid hash (all 0).
  static Hash128 Parse(const std::string& text);
  // Not the all-zero hash.
  bool IsValid() const { return high != 0 || low != 0; }
  // 32 lower-case hexadecimal digits.
  std::string ToString() const;
  bool operator==(const Hash128&) const = default;
};

}  // namespace Eng

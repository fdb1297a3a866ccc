/*
 * Converts a 128-bit hash between hexadecimal text and two 64-bit words, the first 16 digits in
 * high and the last 16 in low.
 */
#include "platform/engine/assets/hash128.h"

namespace Eng {

namespace {
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Hash128 Hash128::Parse(const std::string& text) {
  if (text.size() > 32) return {};
  Hash128 hash;
  // Always runs 32 steps, so short text is padded on the right: "a1" gives high =
  // 0xa100000000000000 and low = 0.
  for (std::size_t i = 0; i < 32; ++i) {
    int digit = 0;
    if (i < text.size()) {
      digit = Digit(text[i]);
      if (digit < 0) return {};
    }
    std::uint64_t& word = i < 16 ? hash.high : hash.low;
    word = (word << 4) | static_cast<std::uint64_t>(digit);
  }
  return hash;
}

std::string Hash128::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (std::size_t i = 0; i < 32; ++i) {
    const std::uint64_t word = i < 16 ? high : low;
    // The first digit of each word is its top four bits: i = 0 shifts by 60, i = 15 by 0, and i =
    // 16 starts again at 60 in low.
    const unsigned shift = static_cast<unsigned>((15 - i % 16) * 4);
    text[i] = kDigits[(word >> shift) & 0xF];
  }
  return text;
}

}  // namespace Eng

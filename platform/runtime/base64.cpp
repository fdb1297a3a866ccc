/*
 * Converts bytes to Base64 text and back by regrouping bits: three bytes of 8 bits become four
 * digits of 6. Encoding works on whole groups and then pads a remainder of one or two bytes.
 * Decoding drops whitespace, checks length and padding, and then shifts digits through a small bit
 * buffer.
 */
#include "platform/runtime/base64.h"

#include "platform/runtime/exceptions.h"

namespace System::Convert {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet. The -1 also covers '=', which is how padding before the end gets rejected.
int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void Bad() {
  throw FormatException(
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
      "than two padding characters, or an illegal character among the padding characters.");
}
}  // namespace

std::string ToBase64String(const std::uint8_t* bytes, std::size_t length) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve 8 characters.
  out.reserve((length + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < length; i += 3) {
    // The first byte goes in the highest bits: {1, 2, 3} gives digits 0, 16, 8, 3, or "AQID".
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                            bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One byte fills two digits, the second with four zero bits at its low end: 0xFF becomes "/w==".
  if (length - i == 1) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (length - i == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string ToBase64String(const std::vector<std::uint8_t>& bytes) {
  return ToBase64String(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> FromBase64String(std::string_view text) {
  std::string chars;
  chars.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    chars += c;
  }
  // Tested after whitespace is gone, so line breaks do not count towards the length.
  if (chars.size() % 4 != 0) Bad();
  std::size_t padding = 0;
  while (padding < chars.size() && chars[chars.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) Bad();
  const std::size_t digits = chars.size() - padding;
  std::vector<std::uint8_t> out;
  out.reserve(digits * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const int v = DigitValue(chars[i]);
    if (v < 0) Bad();
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // At most 6 bits wait between rounds, so a digit completes no more than one byte. Bits left at
    // the end are dropped: "AQI=" carries 18 bits and yields 2 bytes.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace System::Convert

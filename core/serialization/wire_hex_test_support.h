#pragma once
// Messages as text in the wire tests: each byte as two upper-case
// hexadecimal digits, and back.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quarn::Serialization::Testing {

inline std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (auto b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

}  // namespace Quarn::Serialization::Testing

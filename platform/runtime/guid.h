#pragma once
// A GUID as the runtime keeps it: 16 bytes in the usual binary layout (the
// first 4-byte group, then the two 2-byte groups, each least significant byte
// first, then the last 8 bytes in order).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace System {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};

  static Guid FromBytes(const std::array<std::uint8_t, 16>& b) { return Guid{b}; }
  const std::array<std::uint8_t, 16>& ToByteArray() const { return bytes; }

  // Any standard text form: 32 digits ("N"), with hyphens ("D"), in braces
  // ("B") or parentheses ("P"), or the hexadecimal field list ("X"); case of
  // the digits and surrounding white space do not matter. Anything else
  // throws FormatException.
  static Guid Parse(std::string_view text);
  static bool TryParse(std::string_view text, Guid& result);

  // The "D" form in lower case: xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx.
  std::string ToString() const;

  bool operator==(const Guid&) const = default;
};

}  // namespace System

/*
 * Converts GUIDs between text and their 16-byte layout. Parsing trims the text, picks a form by
 * length and outer brackets, and reduces the digit forms to 32 bare digits; both those and the
 * field list end in one function that lays out the bytes. The output is assigned only after the
 * whole text has been accepted, so a failed parse leaves the caller's value as it was.
 */
#include "platform/runtime/guid.h"

#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"

namespace System {

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value may be partly built when this returns false, so callers must not use it then. Sixteen
// digits fill the 64 bits; callers here pass at most eight.
bool ReadHex(std::string_view s, std::uint64_t& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    const int h = Hex(c);
    if (h < 0) return false;
    value = (value << 4) | static_cast<std::uint64_t>(h);
  }
  return true;
}

// Stores the three leading numbers least significant byte first, whatever the machine's own byte
// order: a = 0x00112233 becomes 33 22 11 00. The last eight bytes keep their order.
Guid FromFields(std::uint32_t a, std::uint16_t b, std::uint16_t c, const std::uint8_t rest[8]) {
  Guid g;
  g.bytes[0] = static_cast<std::uint8_t>(a);
  g.bytes[1] = static_cast<std::uint8_t>(a >> 8);
  g.bytes[2] = static_cast<std::uint8_t>(a >> 16);
  g.bytes[3] = static_cast<std::uint8_t>(a >> 24);
  g.bytes[4] = static_cast<std::uint8_t>(b);
  g.bytes[5] = static_cast<std::uint8_t>(b >> 8);
  g.bytes[6] = static_cast<std::uint8_t>(c);
  g.bytes[7] = static_cast<std::uint8_t>(c >> 8);
  for (int i = 0; i < 8; ++i) g.bytes[8 + i] = rest[i];
  return g;
}

// 32 hex digits in the order of the "N" form.
bool FromDigits(std::string_view d, Guid& out) {
  if (d.size() != 32) return false;
  std::uint64_t a, b, c, r;
  if (!ReadHex(d.substr(0, 8), a) || !ReadHex(d.substr(8, 4), b) || !ReadHex(d.substr(12, 4), c))
    return false;
  std::uint8_t rest[8];
  for (int i = 0; i < 8; ++i) {
    // Digits 16 to 31 are read in pairs, one byte each; i = 7 reads positions 30 and 31.
    if (!ReadHex(d.substr(16 + 2 * i, 2), r)) return false;
    rest[i] = static_cast<std::uint8_t>(r);
  }
  out = FromFields(static_cast<std::uint32_t>(a), static_cast<std::uint16_t>(b),
                   static_cast<std::uint16_t>(c), rest);
  return true;
}

bool ParseHyphenated(std::string_view s, Guid& out) {
  // The length test comes first, so the indexed reads stay inside the text.
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  std::string digits;
  digits.append(s.substr(0, 8)).append(s.substr(9, 4)).append(s.substr(14, 4));
  digits.append(s.substr(19, 4)).append(s.substr(24, 12));
  return FromDigits(digits, out);
}

// {0xXXXXXXXX,0xXXXX,0xXXXX,{0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX}}
bool ParseFieldList(std::string_view s, Guid& out) {
  // White space is dropped everywhere, even inside a number, before the structure is looked at.
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') t += c;
  if (t.size() < 2 || t.front() != '{' || t.back() != '}') return false;
  std::string_view body(t);
  body = body.substr(1, body.size() - 2);
  const auto inner = body.find('{');
  // With an empty body the search finds nothing, so back() is not called on it. The closing brace
  // found here also guarantees that the length of tail below cannot wrap around.
  if (inner == std::string_view::npos || body.back() != '}') return false;
  std::string_view head = body.substr(0, inner);
  std::string_view tail = body.substr(inner + 1, body.size() - inner - 2);
  auto fields = Split(head, ',');
  // The head still ends with the comma before the inner brace, so three numbers must come with a
  // fourth, empty field.
  if (fields.size() != 4 || !fields[3].empty()) return false;
  auto bytes = Split(tail, ',');
  if (bytes.size() != 8) return false;
  auto hexField = [](std::string_view f, std::size_t maxDigits, std::uint64_t& v) {
    // Demands the prefix and at least one digit. Shorter numbers are accepted: "0x1" is read as 1,
    // without leading zeros.
    if (f.size() < 3 || f[0] != '0' || (f[1] != 'x' && f[1] != 'X')) return false;
    f.remove_prefix(2);
    return f.size() <= maxDigits && ReadHex(f, v);
  };
  std::uint64_t a, b, c, r;
  if (!hexField(fields[0], 8, a) || !hexField(fields[1], 4, b) || !hexField(fields[2], 4, c))
    return false;
  std::uint8_t rest[8];
  for (int i = 0; i < 8; ++i) {
    if (!hexField(bytes[i], 2, r)) return false;
    rest[i] = static_cast<std::uint8_t>(r);
  }
  out = FromFields(static_cast<std::uint32_t>(a), static_cast<std::uint16_t>(b),
                   static_cast<std::uint16_t>(c), rest);
  return true;
}

}  // namespace

bool Guid::TryParse(std::string_view text, Guid& result) {
  const std::string trimmed = Trim(text);
  std::string_view s(trimmed);
  if (s.size() == 32) return FromDigits(s, result);
  if (s.size() == 36) return ParseHyphenated(s, result);
  // The brackets must match in kind. The shortest possible field list has 47 characters, so none
  // is caught by the length tests above it.
  if (s.size() == 38 && ((s.front() == '{' && s.back() == '}') ||
                         (s.front() == '(' && s.back() == ')'))) {
    return ParseHyphenated(s.substr(1, 36), result);
  }
  if (!s.empty() && s.front() == '{') return ParseFieldList(s, result);
  return false;
}

Guid Guid::Parse(std::string_view text) {
  Guid g;
  if (!TryParse(text, g)) {
    throw FormatException(
        "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
  }
  return g;
}

std::string Guid::ToString() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  auto put = [&](std::string& out, std::uint8_t b) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  };
  std::string out;
  out.reserve(36);
  // Walks the leading groups backwards to undo the stored byte order: 33 22 11 00 prints as
  // 00112233.
  for (int i : {3, 2, 1, 0}) put(out, bytes[i]);
  out += '-';
  for (int i : {5, 4}) put(out, bytes[i]);
  out += '-';
  for (int i : {7, 6}) put(out, bytes[i]);
  out += '-';
  for (int i : {8, 9}) put(out, bytes[i]);
  out += '-';
  for (int i = 10; i < 16; ++i) put(out, bytes[i]);
  return out;
}

}  // namespace System

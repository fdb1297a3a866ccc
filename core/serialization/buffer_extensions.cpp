/*
 * Converts text between UTF-8 strings and UTF-16LE bytes, and reads or writes it in byte buffers
 * behind a 16-bit length word. The detail helpers count the UTF-16 units first and then encode up
 * to a given number of them, with a shorter path for pure ASCII. The buffer functions work at a
 * position held by the caller and move it past what they read or wrote.
 */
#include "core/serialization/buffer_extensions.h"

#include <algorithm>
#include <cstring>


#include "core/serialization/ascii_runs.h"
#include "platform/runtime/utf16.h"

namespace Quarn::Serialization {

namespace detail {

bool IsAscii(std::string_view s) {
  std::size_t i = 0;
  // Tests eight bytes at once by their top bits, which works in either byte order; memcpy allows
  // any alignment. For 11 bytes this takes one word and leaves three for the loop below.
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

void EncodeAsciiUtf16LE(std::string_view ascii, std::size_t units, std::uint8_t* out) {
  WidenAsciiRun(ascii.data(), units, out);
}

std::size_t Utf16UnitCount(std::string_view utf8) {
  return IsAscii(utf8) ? utf8.size() : System::Utf16Length(utf8);
}

// Writes at most `units` units, so out needs room for 2 * units bytes.
void EncodeUtf16LE(std::string_view utf8, std::size_t units, std::uint8_t* out) {
  if (IsAscii(utf8)) {
    EncodeAsciiUtf16LE(utf8, units, out);
    return;
  }
  std::size_t written = 0;
  auto put = [&](char16_t unit) {
    out[2 * written] = static_cast<std::uint8_t>(unit);
    out[2 * written + 1] = static_cast<std::uint8_t>(unit >> 8);
    ++written;
  };
  for (std::size_t pos = 0; pos < utf8.size() && written < units;) {
    char32_t cp = System::DecodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which gives the pair D83D DE00. When the limit falls inside a
      // pair, just the first half is written, so out is not overrun.
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      if (written < units) put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
}

// Replaces the content of out; an odd last byte is ignored.
void DecodeUtf16LEInto(const std::uint8_t* bytes, std::size_t byteCount, std::string& out) {
  const std::size_t units = byteCount / 2;
  out.resize(units);
  const std::size_t ascii = NarrowAsciiRun(bytes, units, out.data());
  if (ascii == units) return;
  // From the first unit that is not ASCII on (never inside a pair).
  out.resize(ascii);
  // Three bytes per unit is the upper bound: a single unit needs at most 3 in UTF-8, and a
  // surrogate pair needs 4 for its two units.
  out.reserve(ascii + (units - ascii) * 3);
  auto unit = [&](std::size_t i) -> char32_t { return bytes[2 * i] | (bytes[2 * i + 1] << 8); };
  for (std::size_t i = ascii; i < units; ++i) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        System::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Steps over the low half, which was just used.
        ++i;
        continue;
      }
    }
    System::AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
  }
}

std::string DecodeUtf16LE(const std::uint8_t* bytes, std::size_t byteCount) {
  std::string out;
  DecodeUtf16LEInto(bytes, byteCount, out);
  return out;
}

void ThrowOutOfBuffer(std::size_t position, std::size_t count, std::size_t length) {
  throw System::IndexOutOfRangeException("Access to " + std::to_string(count) +
                                         " bytes at position " + std::to_string(position) +
                                         " is outside the " + std::to_string(length) +
                                         " bytes of the buffer.");
}

}  // namespace detail

namespace BufferExtensions {

std::int32_t ReadInt32BigEndian(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  const std::size_t at = detail::Check(buffer.size(), position, 4);
  position += 4;
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  const std::uint32_t v = (static_cast<std::uint32_t>(buffer[at]) << 24) |
                          (static_cast<std::uint32_t>(buffer[at + 1]) << 16) |
                          (static_cast<std::uint32_t>(buffer[at + 2]) << 8) |
                          static_cast<std::uint32_t>(buffer[at + 3]);
  return static_cast<std::int32_t>(v);
}

void ToBufferShort(const std::optional<std::string>& text, std::span<std::uint8_t> buffer,
                   std::int32_t& position) {
  if (!text) {
    ToBuffer(static_cast<std::uint16_t>(0), buffer, position);
    return;
  }
  const std::size_t units =
      std::min(Serialization::detail::Utf16UnitCount(*text), Serialization::detail::kMaxStringUnits);
  // The added 1 keeps empty text apart from absent text: absent is 0, "" is 1 and "ab" is 5. Text
  // beyond kMaxStringUnits is cut without an error.
  ToBuffer(static_cast<std::uint16_t>(2 * units + 1), buffer, position);
  // Too little room still writes the units that fit, then throws. With 6 bytes, position 0 and
  // "abc", the word takes 2 bytes, "ab" fills the other 4, and position ends at 6.
  const std::size_t room = (buffer.size() - static_cast<std::size_t>(position)) / 2;
  const std::size_t fits = std::min(units, room);
  Serialization::detail::EncodeUtf16LE(*text, fits, buffer.data() + position);
  position += static_cast<std::int32_t>(2 * fits);
  if (fits < units)
    Serialization::detail::ThrowOutOfBuffer(static_cast<std::size_t>(position), 2 * (units - fits),
                                            buffer.size());
}

namespace {
std::string ReadUnits(std::span<const std::uint8_t> buffer, std::int32_t& position,
                      std::int32_t start, std::size_t byteCount) {
  if (byteCount > buffer.size() - static_cast<std::size_t>(position)) {
    const auto at = static_cast<std::size_t>(position);
    // Goes back to before the length word, so a failed read leaves the caller's position
    // unchanged; `at` keeps the real spot for the message.
    position = start;
    Serialization::detail::ThrowOutOfBuffer(at, byteCount, buffer.size());
  }
  // An odd count decodes one byte less but is still consumed in full: 5 decodes 4 bytes and moves
  // position by 5.
  std::string s = Serialization::detail::DecodeUtf16LE(buffer.data() + position, byteCount & ~std::size_t{1});
  position += static_cast<std::int32_t>(byteCount);
  return s;
}
}  // namespace

std::optional<std::string> ReadShortString(std::span<const std::uint8_t> buffer,
                                           std::int32_t& position) {
  const std::int32_t start = position;
  const std::uint16_t word = ReadUShort(buffer, position);
  if (word == 0) return std::nullopt;
  return ReadUnits(buffer, position, start, static_cast<std::size_t>(word) - 1);
}

// The word is the plain byte count here, without the added 1, so 0 means empty text and absent
// text cannot be expressed.
std::string ReadLongString(std::span<const std::uint8_t> buffer, std::int32_t& position) {
  const std::int32_t start = position;
  const std::uint16_t count = ReadUShort(buffer, position);
  return ReadUnits(buffer, position, start, count);
}

// Adds no length word, so whoever stores these bytes has to keep their size.
std::vector<std::uint8_t> ToBytes(std::string_view text) {
  const std::size_t units = Serialization::detail::Utf16UnitCount(text);
  std::vector<std::uint8_t> out(2 * units);
  Serialization::detail::EncodeUtf16LE(text, units, out.data());
  return out;
}

}  // namespace BufferExtensions

}  // namespace Quarn::Serialization

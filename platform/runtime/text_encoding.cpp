/*
 * Converts between UTF-8 text and the bytes of one encoding, choosing the path by the encoding's
 * kind. Both directions go through code points or UTF-16 units, so malformed input is replaced on
 * the way and not copied through. The byte-order mark is kept apart from the conversion: writers
 * ask for it separately, and only the detecting reader strips it.
 */
#include "platform/runtime/text_encoding.h"

#include "platform/runtime/utf16.h"

namespace System::Text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(Encoding::Bytes& out, char16_t unit, bool bigEndian) {
  const auto low = static_cast<std::uint8_t>(unit & 0xFF);
  const auto high = static_cast<std::uint8_t>(unit >> 8);
  if (bigEndian) {
    out.push_back(high);
    out.push_back(low);
  } else {
    out.push_back(low);
    out.push_back(high);
  }
}

std::string DecodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The condition i + 1 < size takes whole pairs only and leaves an odd last byte for the check
  // below. The little-endian bytes 41 00 give the unit 0x0041.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned first = bytes[i], second = bytes[i + 1];
    units.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  std::string text = FromUtf16(units);  // unpaired surrogates become U+FFFD
  if (bytes.size() % 2 != 0) AppendUtf8(text, kReplacement);
  return text;
}

// One byte per code point; anything above `highest` becomes '?'.
Encoding::Bytes EncodeSingleByte(std::string_view utf8, char32_t highest) {
  Encoding::Bytes out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    // The choice is made per code point, so a character that needs a surrogate pair in UTF-16
    // still becomes a single '?'.
    out.push_back(cp <= highest ? static_cast<std::uint8_t>(cp) : static_cast<std::uint8_t>('?'));
  }
  return out;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark) {
  // Input shorter than the mark cannot match, and the loop below relies on this to stay in range.
  if (bytes.size() < mark.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t b : mark)
    if (bytes[i++] != b) return false;
  return true;
}

}  // namespace

Encoding::Bytes Encoding::GetPreamble() const {
  if (!_mark) return {};
  switch (_kind) {
    case Kind::Utf8:
      return {0xEF, 0xBB, 0xBF};
    case Kind::Utf16LittleEndian:
      return {0xFF, 0xFE};
    case Kind::Utf16BigEndian:
      return {0xFE, 0xFF};
    case Kind::Ascii:
    case Kind::Latin1:
      break;
  }
  return {};
}

Encoding::Bytes Encoding::GetBytes(std::string_view utf8) const {
  switch (_kind) {
    case Kind::Utf8: {
      std::string clean;
      clean.reserve(utf8.size());
      // Decoding and encoding again, instead of copying, turns malformed bytes into U+FFFD, so the
      // output is well-formed UTF-8.
      for (std::size_t pos = 0; pos < utf8.size();) AppendUtf8(clean, DecodeUtf8(utf8, pos));
      return Bytes(clean.begin(), clean.end());
    }
    case Kind::Utf16LittleEndian:
    case Kind::Utf16BigEndian: {
      Bytes out;
      const std::u16string units = ToUtf16(utf8);
      out.reserve(units.size() * 2);
      for (char16_t unit : units) AppendUtf16(out, unit, _kind == Kind::Utf16BigEndian);
      return out;
    }
    case Kind::Ascii:
      return EncodeSingleByte(utf8, 0x7F);
    case Kind::Latin1:
      return EncodeSingleByte(utf8, 0xFF);
  }
  return {};
}

std::string Encoding::GetString(std::span<const std::uint8_t> bytes) const {
  std::string text;
  switch (_kind) {
    case Kind::Utf8: {
      const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      text.reserve(raw.size());
      for (std::size_t pos = 0; pos < raw.size();) AppendUtf8(text, DecodeUtf8(raw, pos));
      break;
    }
    case Kind::Utf16LittleEndian:
      return DecodeUtf16(bytes, false);
    case Kind::Utf16BigEndian:
      return DecodeUtf16(bytes, true);
    case Kind::Ascii:
      text.reserve(bytes.size());
      for (std::uint8_t b : bytes) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
      break;
    case Kind::Latin1:
      text.reserve(bytes.size());
      // A Latin-1 byte is its own code point. From 0x80 on it takes two bytes in UTF-8, so the
      // text may outgrow the reserved size.
      for (std::uint8_t b : bytes) AppendUtf8(text, b);
      break;
  }
  return text;
}

std::string Encoding::DecodeDetectingByteOrderMark(std::span<const std::uint8_t> bytes,
                                                   const Encoding& fallback) {
  // The three marks differ in their first byte, so at most one matches, whatever the order. The
  // mark is cut off here because GetString would return it as U+FEFF.
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return UTF8().GetString(bytes.subspan(3));
  if (StartsWith(bytes, {0xFF, 0xFE})) return Unicode().GetString(bytes.subspan(2));
  if (StartsWith(bytes, {0xFE, 0xFF})) return BigEndianUnicode().GetString(bytes.subspan(2));
  return fallback.GetString(bytes);
}

}  // namespace System::Text

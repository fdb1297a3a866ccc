/*
 * Converts between UTF-8 and UTF-16 and answers questions in UTF-16 units about text held as
 * UTF-8. DecodeUtf8 and AppendUtf8 do the byte work; the functions that read UTF-8 walk it by
 * handing the same position back to DecodeUtf8. Nothing is cached, so an indexed lookup decodes
 * from the start each time.
 */
#include "platform/runtime/utf16.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace System {

// The caller must keep pos below s.size(), since the lead byte is read unchecked. Every path moves
// pos forward by at least one byte, which is what ends the callers' loops.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  std::size_t i = pos + 1;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) {
      pos = i;  // skip the lead and the continuation bytes seen so far
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  // The minimum turns away overlong forms, such as C0 80 for zero; the upper bound is needed
  // because a four-byte lead can carry more than U+10FFFF. The whole sequence yields one U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size();) n += DecodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp = DecodeUtf8(s, pos);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // an unpaired surrogate becomes U+FFFD
    }
  }
  return out;
}

char16_t Utf16UnitAt(std::string_view utf8, std::size_t index) {
  auto units = ToUtf16(utf8);
  if (index >= units.size()) throw IndexOutOfRangeException();
  return units[index];
}

std::string Utf16Substring(std::string_view utf8, std::size_t start, std::size_t length) {
  // One walk, only as far as the substring's end: the code points before
  // `start` are only counted, those inside are written out. A code point's
  // UTF-16 form takes one unit, or two (a surrogate pair) from U+10000 on; a
  // pair cut by either end leaves U+FFFD for its unit inside.
  const bool toEnd = length == std::string::npos;
  // The end saturates instead of wrapping round, so an oversized length walks the whole text and
  // is caught by the length check below.
  const std::size_t end = toEnd || length > SIZE_MAX - start ? SIZE_MAX : start + length;
  std::string out;
  std::size_t unit = 0;  // the UTF-16 index of the code point at `pos`
  std::size_t pos = 0;
  while (pos < utf8.size() && unit < end) {
    const char32_t cp = DecodeUtf8(utf8, pos);
    const std::size_t next = unit + (cp >= 0x10000 ? 2 : 1);
    // Writes only when the code point overlaps the range. With U+1F600 at units 1 and 2, start 2
    // and length 1, only unit 2 lies inside, so U+FFFD is written.
    if (std::max(unit, start) < std::min(next, end))
      AppendUtf8(out, unit >= start && next <= end ? cp : U'\uFFFD');
    unit = next;
  }
  // A start equal to the text's length passes this check. It must come first, as unit - start
  // would wrap for a larger start.
  if (start > unit) throw ArgumentOutOfRangeException("startIndex");
  if (!toEnd && length > unit - start) throw ArgumentOutOfRangeException("length");
  return out;
}

// Unlike Utf16Substring, a count past the end does not throw; the text then comes back byte for
// byte, malformed bytes included.
std::string Utf16Prefix(std::string_view utf8, std::size_t count) {
  auto units = ToUtf16(utf8);
  if (count >= units.size()) return std::string(utf8);
  return FromUtf16(std::u16string_view(units).substr(0, count));
}

// Characters beyond U+FFFF stay whole, but a combining mark ends up before its base letter.
std::string ReverseByCodePoint(std::string_view utf8) {
  std::vector<char32_t> cps;
  for (std::size_t pos = 0; pos < utf8.size();) cps.push_back(DecodeUtf8(utf8, pos));
  std::string out;
  out.reserve(utf8.size());
  for (auto it = cps.rbegin(); it != cps.rend(); ++it) AppendUtf8(out, *it);
  return out;
}

}  // namespace System

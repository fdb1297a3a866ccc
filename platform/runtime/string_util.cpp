/*
 * Works on UTF-8 held in ordinary strings. Splitting, joining, searching and replacing move over
 * raw bytes, while trimming, case mapping and ignore-case comparison decode one code point at a
 * time. Split pieces pass through one helper that trims before it decides whether an empty piece
 * stays. Ignore-case equality, containment and hashing rest on the same upper-case mapping, so
 * texts that compare equal also hash alike. Only the index search converts to UTF-16, because its
 * positions count UTF-16 units.
 */
#include "platform/runtime/string_util.h"

#include <functional>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/utf16.h"

namespace System {

namespace {
// The options are tested as bits, so RemoveEmptyTrimmed (3) drops empty pieces just as
// RemoveEmptyEntries (1) does.
bool Keep(const std::string& piece, SplitOptions options) {
  return !(static_cast<int>(options) & 1) || !piece.empty();
}
void Push(std::vector<std::string>& out, std::string_view piece, SplitOptions options) {
  // Trimming must come before the Keep test: with RemoveEmptyTrimmed, "a, ,b" loses its blank
  // middle piece, while with RemoveEmptyEntries alone " " has length 1 and stays.
  std::string p = (static_cast<int>(options) & 2) ? Trim(piece) : std::string(piece);
  if (Keep(p, options)) out.push_back(std::move(p));
}
}  // namespace

std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options) {
  return Split(text, std::string_view(&separator, 1), options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options) {
  std::vector<std::string> out;
  // An empty separator would be found at `start` without moving it, and the loop below would never
  // end.
  if (separator.empty()) {
    Push(out, text, options);
    return out;
  }
  std::size_t start = 0;
  for (;;) {
    auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // The rest after the last separator is pushed even when empty, so "a," gives "a" and "", and
      // an empty text gives one empty piece unless the options drop it.
      Push(out, text.substr(start), options);
      return out;
    }
    Push(out, text.substr(start, at - start), options);
    // Matches do not overlap: "aaa" split at "aa" gives "" and "a".
    start = at + separator.size();
  }
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view separators,
                                  SplitOptions options) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The extra step at i == size closes the last piece through the same branch. The size test
  // stands first so that text[i] is not read past the end. Separators are matched byte by byte,
  // hence must be ASCII.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      Push(out, text.substr(start, i - start), options);
      start = i + 1;
    }
  }
  return out;
}

std::string Join(std::string_view separator, const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // U+2000 to U+200A are the spaces of fixed widths; U+200B, the zero-width space, lies just
      // outside and is not white.
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {
// Byte offsets of the first and one-past-last non-white code points.
std::pair<std::size_t, std::size_t> TrimBounds(std::string_view s, bool start, bool end) {
  std::size_t b = 0, e = s.size();
  if (start) {
    std::size_t pos = 0;
    while (pos < s.size()) {
      std::size_t before = pos;
      if (!IsWhiteSpace(DecodeUtf8(s, pos))) {
        b = before;
        break;
      }
      // Moving b past each white code point leaves it at the end of an all-white text, so the
      // bounds then describe an empty range.
      b = pos;
    }
  }
  // The end is found by walking forward from b and remembering where the last non-white code point
  // stopped. For " x y " b is 1, lastEnd becomes 2 after the x and 4 after the y, and the final
  // blank leaves it at 4.
  if (end) {
    std::size_t pos = b, lastEnd = b;
    while (pos < s.size()) {
      if (!IsWhiteSpace(DecodeUtf8(s, pos))) lastEnd = pos;
    }
    e = lastEnd;
  }
  return {b, e};
}
}  // namespace

std::string Trim(std::string_view text) {
  auto [b, e] = TrimBounds(text, true, true);
  return std::string(text.substr(b, e - b));
}
std::string TrimStart(std::string_view text) {
  auto [b, e] = TrimBounds(text, true, false);
  return std::string(text.substr(b, e - b));
}
std::string TrimEnd(std::string_view text) {
  auto [b, e] = TrimBounds(text, false, true);
  return std::string(text.substr(b, e - b));
}
std::string Trim(std::string_view text, std::string_view chars) {
  auto b = text.find_first_not_of(chars);
  if (b == std::string_view::npos) return {};
  // No npos check is needed here: the byte at b is already known not to be in `chars`.
  auto e = text.find_last_not_of(chars);
  return std::string(text.substr(b, e - b + 1));
}
bool IsNullOrWhiteSpace(std::string_view text) {
  auto [b, e] = TrimBounds(text, true, true);
  return b >= e;
}

char32_t ToUpperInvariant(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  // U+00F7 is the division sign, not a letter. U+00FF is treated apart because its capital,
  // U+0178, lies outside this block.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  if (c == 0xFF) return 0x178;
  // In most pairs the capital is even, so U+0101 becomes U+0100; in the two shifted stretches it
  // is odd, so U+013A becomes U+0139. The excluded code points do not fit the pairing: U+0131
  // would otherwise turn into U+0130.
  if (c >= 0x100 && c <= 0x17E && c != 0x131 && c != 0x138 && c != 0x149) {
    // Latin Extended-A pairs (upper even, lower odd, with a shift in the middle).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    return (c % 2 == 1) ? c - 1 : c;
  }
  // U+03C2, the final sigma, is left alone because 32 below it there is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

char32_t ToLowerInvariant(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  // Has to precede the pair rule, which would take the even U+0178 for the capital of U+0179.
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

namespace {
template <class F>
std::string MapCase(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  // DecodeUtf8 moves pos itself, so the loop has no step of its own. The reserved size is only a
  // first guess, since a malformed byte grows into the three bytes of U+FFFD.
  for (std::size_t pos = 0; pos < s.size();) AppendUtf8(out, f(DecodeUtf8(s, pos)));
  return out;
}
}  // namespace

std::string ToUpperInvariant(std::string_view text) {
  // The lambda picks the code point overload; the bare overloaded name could not be deduced as a
  // template argument.
  return MapCase(text, [](char32_t c) { return ToUpperInvariant(c); });
}
std::string ToLowerInvariant(std::string_view text) {
  return MapCase(text, [](char32_t c) { return ToLowerInvariant(c); });
}

int CompareOrdinal(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = ToUpperInvariant(DecodeUtf8(a, i));
    char32_t y = ToUpperInvariant(DecodeUtf8(b, j));
    // The order is that of the upper-cased code points, so "_" (0x5F) sorts after "a", which
    // counts as 0x41. When one text runs out first, it is the smaller.
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return CompareOrdinalIgnoreCase(a, b) == 0;
}
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size test guards the subtraction, which would wrap for a suffix longer than the text.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}
bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return ToUpperInvariant(text).find(ToUpperInvariant(part)) != std::string::npos;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  // As in Split, an empty pattern would match without advancing.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    auto at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    // The search resumes in the original text, so inserted text is not searched again: replacing
    // "a" with "aa" in "aa" gives "aaaa" and stops.
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::size_t IgnoreCaseHash::operator()(std::string_view s) const {
  // Hashing the upper-cased form keeps the rule of hashed containers that keys equal under
  // IgnoreCaseEqual have equal hashes.
  return std::hash<std::string>()(ToUpperInvariant(s));
}

std::int32_t IndexOf(std::string_view text, std::string_view value, std::int32_t startIndex,
                     StringComparison comparison) {
  const bool ignoreCase = comparison == StringComparison::CurrentCultureIgnoreCase ||
                          comparison == StringComparison::InvariantCultureIgnoreCase ||
                          comparison == StringComparison::OrdinalIgnoreCase;
  // Upper-casing maps each code point to one code point of the same plane,
  // so UTF-16 positions in the mapped text are positions in the original.
  const std::u16string haystack = ToUtf16(ignoreCase ? ToUpperInvariant(text) : std::string(text));
  const std::u16string needle = ToUtf16(ignoreCase ? ToUpperInvariant(value) : std::string(value));
  // The negative test runs first, so the cast cannot turn -1 into a huge index. A start equal to
  // the length is allowed, and an empty value is found there.
  if (startIndex < 0 || static_cast<std::size_t>(startIndex) > haystack.size())
    throw ArgumentOutOfRangeException("startIndex", "Index was out of range. Must be non-negative and less than or equal to the size of the string.");
  const auto at = haystack.find(needle, static_cast<std::size_t>(startIndex));
  return at == std::u16string::npos ? -1 : static_cast<std::int32_t>(at);
}

}  // namespace System

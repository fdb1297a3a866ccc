/*
 * Cleans and reshapes UTF-8 text: strips tags, unifies line breaks, prints byte counts, checks
 * mail addresses and builds camel-case names. The functions keep no state between calls. The
 * address check and the camel-case conversion first decode the text to code points, so a non-ASCII
 * letter is one element to test or change; the small predicates in the unnamed namespaces then
 * judge single characters or whole address parts.
 */
#include "core/text_util.h"

#include <cmath>

#include "platform/runtime/number_format.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Quarn::TextUtil {

std::string StripHTML(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      // Looks for the first ">" on the same line. In "a < b and c > d" that span runs from "<" to
      // ">", so "a  d" is left, with both outer spaces.
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '>' && text[j] != '\n') ++j;
      if (j < text.size() && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    // Ordinary characters land here, and so does a "<" that nothing closes on its line. Just that
    // one character is copied, and the scan resumes right behind it.
    out += text[i];
    ++i;
  }
  return out;
}

std::string NormalizeLineEndings(std::string_view text) {
  // Pairs must go before the lone "\r": the other way round "\r\n" would turn into two breaks.
  // Going through "\n" also keeps an existing "\r\n" from growing to "\r\r\n" in the last step.
  std::string s = System::Replace(text, "\r\n", "\n");
  s = System::Replace(s, "\n\r", "\n");
  s = System::Replace(s, "\r", "\n");
  return System::Replace(s, "\n", "\r\n");
}

std::string FormatBytes(std::int64_t byteCount) {
  static constexpr const char* kSuffixes[] = {" B", " KB", " MB", " GB", " TB", " PB", " EB"};
  // Zero has no logarithm, so it is answered before the place is computed.
  if (byteCount == 0) return std::string("0") + kSuffixes[0];
  // The magnitude through an unsigned value, so the most negative count is
  // fine too.
  const std::uint64_t magnitude = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount)
                                                : static_cast<std::uint64_t>(byteCount);
  const double bytes = static_cast<double>(magnitude);
  // The power of 1024 that fits: 1536 gives floor(1.06) = 1, hence 1.5 and " KB". The largest
  // magnitude, 2^63, gives 6, the last suffix.
  const int place = static_cast<int>(std::floor(std::log(bytes) / std::log(1024.0)));
  const double scaled = bytes / std::pow(1024.0, place);
  const double number = std::nearbyint(scaled * 10.0) / 10.0;  // halves to even
  const double sign = byteCount < 0 ? -1.0 : 1.0;
  return System::FormatDouble(sign * number) + kSuffixes[place];
}

namespace {

bool IsAtext(char32_t c) {
  if (c >= 0x80) return true;  // international addresses
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
}

// atext runs separated by single dots, no dot at either end.
bool IsDotAtom(std::u32string_view s) {
  // With dots ruled out at both ends, a dot found in the loop has a character after it, so reading
  // s[i + 1] stays in range.
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.') {
      if (s[i + 1] == '.') return false;
    } else if (!IsAtext(s[i])) {
      return false;
    }
  }
  return true;
}

bool IsQuotedString(std::u32string_view s) {
  // The size test keeps a single quote mark from counting as both the opening and the closing one.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == '\\') {
      // A backslash right before the closing quote would escape that quote and leave the string
      // open. Elsewhere the escaped character is skipped unchecked, which lets \" stand inside.
      if (i + 2 >= s.size()) return false;
      ++i;
    } else if (c == '"' || c == '\r' || c == '\n') {
      return false;
    }
  }
  return true;
}

// Goes by characters alone: brackets, backslashes, spaces and control characters below the space
// are refused between the outer brackets. The content is not parsed as a numeric address.
bool IsDomainLiteral(std::u32string_view s) {
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == '[' || c == ']' || c == '\\' || c <= ' ') return false;
  }
  return true;
}

std::u32string ToCodePoints(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out += System::DecodeUtf8(text, pos);
  return out;
}

}  // namespace

bool IsValidEmail(std::string_view text) {
  if (text.empty()) return false;
  const std::u32string s = ToCodePoints(text);
  // The last at sign splits the text, since a quoted local part may hold one itself, as in
  // "a@b"@school.example. An at sign at either end leaves an empty part, which the checks below
  // refuse.
  const auto at = s.rfind(U'@');
  if (at == std::u32string::npos) return false;
  std::u32string_view local(s.data(), at);
  std::u32string_view domain(s.data() + at + 1, s.size() - at - 1);
  if (!(IsDotAtom(local) || IsQuotedString(local))) return false;
  return IsDotAtom(domain) || IsDomainLiteral(domain);
}

bool IsValidEmail(const std::optional<std::string>& text) {
  // The explicit view selects the other overload; a plain std::string would convert equally well
  // to both parameter types and be ambiguous.
  return text.has_value() && IsValidEmail(std::string_view(*text));
}

namespace {

// A character without case, such as a digit, is neither lower nor upper, so it never causes a word
// break in ToCamelCase.
bool IsLowerLetter(char32_t c) { return System::ToUpperInvariant(c) != c; }
bool IsUpperLetter(char32_t c) { return System::ToLowerInvariant(c) != c; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> ToCamelCase(const std::optional<std::string>& text,
                                       bool firstLetterUpperCase) {
  if (!text) return std::nullopt;
  // 1. "_" between a lower-case letter and an upper-case one.
  const std::u32string source = ToCodePoints(*text);
  std::u32string marked;
  for (std::size_t i = 0; i < source.size(); ++i) {
    marked += source[i];
    // Must run before the pieces are lower-cased, which erases the case change.
    // "hello_world-fooBar" becomes "hello_world-foo_Bar" and so four pieces.
    if (i + 1 < source.size() && IsLowerLetter(source[i]) && IsUpperLetter(source[i + 1])) {
      marked += U'_';
    }
  }
  // 2. Pieces between the separators, empty ones dropped.
  static constexpr std::u32string_view kSeparators = U"`<>. -_";
  std::u32string result;
  std::u32string piece;
  bool firstPiece = true;
  auto flush = [&] {
    // Leading or doubled separators end here without using up firstPiece, so "<tag>`x`" still
    // starts with a small letter: "tagX".
    if (piece.empty()) return;
    const bool upper = !firstPiece || firstLetterUpperCase;
    result += upper ? System::ToUpperInvariant(piece[0]) : System::ToLowerInvariant(piece[0]);
    for (std::size_t i = 1; i < piece.size(); ++i) result += System::ToLowerInvariant(piece[i]);
    piece.clear();
    firstPiece = false;
  };
  for (char32_t c : marked) {
    if (kSeparators.find(c) != std::u32string_view::npos) {
      flush();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator behind it to flush it.
  flush();
  // 3. The first digit followed by a non-digit: that pair upper-cased
  //    wherever it occurs.
  for (std::size_t i = 0; i + 1 < result.size(); ++i) {
    if (IsDigit(result[i]) && !IsDigit(result[i + 1])) {
      // "Level2aAnd2a" has "2a" as its first such pair and becomes "Level2AAnd2A". In "Level2a3b"
      // the "3b" is a different pair and stays, because the loop breaks after the first.
      const std::u32string pair = result.substr(i, 2);
      const std::u32string upper{result[i], System::ToUpperInvariant(result[i + 1])};
      std::size_t at = 0;
      while ((at = result.find(pair, at)) != std::u32string::npos) {
        result.replace(at, 2, upper);
        // Stepping past the pair is needed to finish: when it is upper-cased already, as in
        // "Level2Go", the search would find the same place again.
        at += 2;
      }
      break;
    }
  }
  std::string out;
  for (char32_t c : result) System::AppendUtf8(out, c);
  return out;
}

}  // namespace Quarn::TextUtil

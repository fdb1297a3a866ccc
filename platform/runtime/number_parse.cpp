/*
 * Reads numbers and booleans from text, with a NumberStyles value saying which decorations are
 * accepted. ScanNumber checks the text against the style and splits it into sign, mantissa and
 * exponent; ParseIntegral and ParseReal turn these parts into a value of the wanted type. On
 * failure they return an empty optional and, if asked, the reason. The TryParse functions pass no
 * reason pointer, while the numeric Parse functions pass one and let Throw turn it into an
 * exception.
 */
#include "platform/runtime/number_parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace System {

namespace {

const char* kBadFormat = "Input string was not in a correct format.";

// ScanNumber itself reports only Ok or BadFormat; Overflow comes from the conversion steps after
// it.
enum class Scan { Ok, BadFormat, Overflow };

// The number's parts after the style's decorations are removed.
struct Scanned {
  // Set by a minus on either side or by parentheses. The mantissa itself never carries a sign.
  bool negative = false;
  std::string mantissa;  // digits with at most one '.'
  std::string exponent;  // signed digits or empty
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text once from left to right: parentheses, leading sign, digits, exponent, trailing
// sign. A character that its style flag doesn't permit stops the walk and fails the check for
// leftover text at the end.
Scan ScanNumber(std::string_view text, NumberStyles style, bool allowFraction, Scanned& out) {
  const bool lead = HasStyle(style, NumberStyles::AllowLeadingWhite);
  const bool trail = HasStyle(style, NumberStyles::AllowTrailingWhite);
  std::string owned = lead && trail ? Trim(text)
                      : lead        ? TrimStart(text)
                      : trail       ? TrimEnd(text)
                                    : std::string(text);
  // A view into `owned`, which therefore has to stay alive until the scan is done.
  std::string_view s = owned;
  std::size_t i = 0;
  bool parens = false;
  if (HasStyle(style, NumberStyles::AllowParentheses) && !s.empty() && s.front() == '(') {
    // A lone "(" fails here as well, so at least two characters are left and size() - 2 can't wrap
    // around.
    if (s.back() != ')') return Scan::BadFormat;
    parens = true;
    out.negative = true;
    s = s.substr(1, s.size() - 2);
  }
  bool leadingSign = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-') &&
      HasStyle(style, NumberStyles::AllowLeadingSign)) {
    // Parentheses already mean negative, so "(-5)" is rejected when leading signs are allowed.
    if (parens) return Scan::BadFormat;
    out.negative = s[i] == '-';
    leadingSign = true;
    ++i;
  }
  bool sawDigit = false, sawPoint = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) {
      out.mantissa.push_back(c);
      sawDigit = true;
    } else if (c == '.' && allowFraction && !sawPoint &&
               HasStyle(style, NumberStyles::AllowDecimalPoint)) {
      out.mantissa.push_back('.');
      sawPoint = true;
    } else if (c == ',' && !sawPoint && sawDigit &&
               HasStyle(style, NumberStyles::AllowThousands)) {
      // group separators are skipped
    } else {
      break;
    }
  }
  // Rejects texts such as "-" or ".", and guarantees ParseReal a mantissa that isn't empty.
  if (!sawDigit) return Scan::BadFormat;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E') &&
      HasStyle(style, NumberStyles::AllowExponent)) {
    std::size_t j = i + 1;
    std::string exp;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    std::size_t digitsStart = j;
    while (j < s.size() && IsDigit(s[j])) exp.push_back(s[j++]);
    // An exponent mark must be followed by at least one digit, so "1e+" is an error.
    if (j == digitsStart) return Scan::BadFormat;
    out.exponent = exp;
    i = j;
  }
  // Only one sign is accepted: "5-" is -5 where the style allows it, but "-5-" leaves its last
  // character unread and fails.
  if (i < s.size() && (s[i] == '+' || s[i] == '-') && !parens &&
      HasStyle(style, NumberStyles::AllowTrailingSign) && !leadingSign) {
    out.negative = s[i] == '-';
    ++i;
  }
  if (i != s.size()) return Scan::BadFormat;
  return Scan::Ok;
}

// Builds the magnitude in 64 unsigned bits and checks it against the range of T before applying
// the sign. `why` may be null and is written only on failure.
template <class T>
std::optional<T> ParseIntegral(std::string_view text, NumberStyles style, Scan* why) {
  Scanned sc;
  Scan r = ScanNumber(text, style, true, sc);
  if (r != Scan::Ok) {
    if (why) *why = r;
    return std::nullopt;
  }
  // A fraction is only allowed when it is all zeros.
  std::string digits = sc.mantissa;
  auto point = digits.find('.');
  if (point != std::string::npos) {
    for (std::size_t k = point + 1; k < digits.size(); ++k) {
      if (digits[k] != '0') {
        // "1.5" counts as overflow and not as bad format, while "1.0" is read as 1.
        if (why) *why = Scan::Overflow;
        return std::nullopt;
      }
    }
    digits.resize(point);
  }
  if (!sc.exponent.empty()) {
    if (why) *why = Scan::BadFormat;
    return std::nullopt;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests whether value * 10 + digit would still fit before computing it, since unsigned
    // arithmetic would wrap without notice.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      overflow = true;
      break;
    }
    value = value * 10 + digit;
  }
  using Lim = std::numeric_limits<T>;
  const auto maxPos = static_cast<std::uint64_t>(Lim::max());
  // A signed type reaches one further below zero than above: 2147483648 is allowed for int32 only
  // with a minus. For unsigned types the limit is 0, so "-0" passes and "-1" overflows.
  const std::uint64_t maxNeg =
      Lim::is_signed ? static_cast<std::uint64_t>(Lim::max()) + 1 : 0;
  if (overflow || (!sc.negative && value > maxPos) || (sc.negative && value > maxNeg)) {
    if (sc.negative && value == 0 && !overflow) return T(0);
    if (why) *why = Scan::Overflow;
    return std::nullopt;
  }
  // Negates in unsigned arithmetic so that the lowest value of T works too.
  if (sc.negative) return static_cast<T>(static_cast<std::int64_t>(~value + 1));
  return static_cast<T>(value);
}

// Rebuilds a plain text from the scanned parts and converts it without its sign, which is applied
// last; "-0" thus gives a negative zero.
template <class T>
std::optional<T> ParseReal(std::string_view text, NumberStyles style, Scan* why) {
  Scanned sc;
  Scan r = ScanNumber(text, style, true, sc);
  if (r != Scan::Ok) {
    if (why) *why = r;
    return std::nullopt;
  }
  std::string s = sc.mantissa;
  if (s.front() == '.') s.insert(s.begin(), '0');
  if (!sc.exponent.empty()) s += "e" + sc.exponent;
  T value{};
  auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large: the runtime reports overflow; too small rounds to zero.
    bool tiny = false;
    {
      // from_chars reports the same error for too large and too small, so the size of a second
      // conversion tells them apart: for a float, "1e39" is overflow and "1e-50" becomes zero.
      double probe = std::strtod(s.c_str(), nullptr);
      tiny = std::fabs(probe) < 1.0;
    }
    if (tiny) return sc.negative ? -T(0) : T(0);
    if (why) *why = Scan::Overflow;
    return std::nullopt;
  }
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    if (why) *why = Scan::BadFormat;
    return std::nullopt;
  }
  return sc.negative ? -value : value;
}

// Turns the recorded reason into the exception for it; anything but Overflow is reported as a
// format error.
[[noreturn]] void Throw(Scan why) {
  if (why == Scan::Overflow) throw OverflowException("Value was either too large or too small.");
  throw FormatException(kBadFormat);
}

}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text, NumberStyles style) {
  return ParseIntegral<std::int32_t>(text, style, nullptr);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text, NumberStyles style) {
  return ParseIntegral<std::int64_t>(text, style, nullptr);
}
std::optional<std::uint32_t> TryParseUInt32(std::string_view text, NumberStyles style) {
  return ParseIntegral<std::uint32_t>(text, style, nullptr);
}
std::optional<float> TryParseSingle(std::string_view text, NumberStyles style) {
  return ParseReal<float>(text, style, nullptr);
}
std::optional<double> TryParseDouble(std::string_view text, NumberStyles style) {
  return ParseReal<double>(text, style, nullptr);
}

// Accepts only the words True and False, in any letter case, after trimming and after removing NUL
// characters from the end. Digits such as "1" give an empty result.
std::optional<bool> TryParseBool(std::string_view text) {
  std::string t = Trim(text);
  while (!t.empty() && t.back() == '\0') t.pop_back();
  if (EqualsIgnoreCase(t, "True")) return true;
  if (EqualsIgnoreCase(t, "False")) return false;
  return std::nullopt;
}

// Runs the same conversion as TryParseInt32 but asks for the reason, so the caller gets either a
// value or the matching exception.
std::int32_t ParseInt32(std::string_view text, NumberStyles style) {
  Scan why = Scan::BadFormat;
  auto v = ParseIntegral<std::int32_t>(text, style, &why);
  if (!v) Throw(why);
  return *v;
}
std::int64_t ParseInt64(std::string_view text, NumberStyles style) {
  Scan why = Scan::BadFormat;
  auto v = ParseIntegral<std::int64_t>(text, style, &why);
  if (!v) Throw(why);
  return *v;
}
float ParseSingle(std::string_view text, NumberStyles style) {
  Scan why = Scan::BadFormat;
  auto v = ParseReal<float>(text, style, &why);
  if (!v) Throw(why);
  return *v;
}
double ParseDouble(std::string_view text, NumberStyles style) {
  Scan why = Scan::BadFormat;
  auto v = ParseReal<double>(text, style, &why);
  if (!v) Throw(why);
  return *v;
}
bool ParseBool(std::string_view text) {
  auto v = TryParseBool(text);
  if (!v) throw FormatException("String was not recognized as a valid Boolean.");
  return *v;
}

}  // namespace System

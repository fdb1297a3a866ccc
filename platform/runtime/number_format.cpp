/*
 * Turns integers and floating-point values into text through one shared decimal form, a digit
 * string plus a power of ten. The public functions build that form and hand it to FormatReal or
 * FormatInteger, which ask Standard whether the format is a letter with an optional precision. If
 * it is, a switch picks the writer; if not, Custom chooses a pattern section and ApplyPattern
 * fills it in. Rounding after the first conversion goes through RoundAt, and percent or thousands
 * scaling only shifts the scale. The writers that round take their Digits by value, so the
 * caller's number stays intact.
 */
#include "platform/runtime/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/runtime/exceptions.h"

namespace System {

namespace {

// A decimal number: value = 0.d1 d2 d3 ... x 10^scale; digits has no
// trailing zeros; empty digits means zero.
struct Digits {
  // The sign can be set on a zero too, so writers test IsZero after rounding before they print a
  // minus.
  bool negative = false;
  std::string digits;
  int scale = 0;
  bool IsZero() const { return digits.empty(); }
};

// Keeps the form unique: 1200 is "12" with scale 4. A zero must also have scale 0, because
// IntegerPart and ApplyPattern write one digit per unit of a positive scale and would print "00"
// for a zero with scale 2.
void StripTrailingZeros(Digits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

// The value rounded (correctly) to `precision` significant digits.
Digits FromDouble(double v, int precision) {
  Digits d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  // NaN and infinities come back looking like zero, so FormatReal has to test the original value
  // before it uses the digits.
  if (v == 0 || !std::isfinite(v)) return d;
  char buf[64];
  // Scientific form has one digit before the point, so precision - 1 decimals give `precision`
  // digits in total.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
  std::string_view s(buf, res.ptr - buf);
  auto e = s.find('e');
  int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  for (char c : s.substr(0, e))
    if (c != '.') d.digits.push_back(c);
  // The text has its point after the first digit and Digits has it before, hence the + 1: 1234.5
  // at 7 digits prints as 1.234500e+03 and becomes "12345" with scale 4.
  d.scale = exponent + 1;
  StripTrailingZeros(d);
  return d;
}

Digits FromUInt(std::uint64_t v, bool negative) {
  Digits d;
  d.negative = negative;
  if (v == 0) return d;
  d.digits = std::to_string(v);
  // The scale is taken before the zeros are stripped, so it still counts all integer digits.
  d.scale = static_cast<int>(d.digits.size());
  StripTrailingZeros(d);
  return d;
}

// Keeps `pos` digits of the buffer (pos counts from the first digit),
// rounding half away from zero.
void RoundAt(Digits& d, int pos) {
  if (d.IsZero()) return;
  // The cut lies at least one place left of the first digit, so the value is below a tenth of the
  // last kept unit and vanishes: 0.06 to no decimals has scale -1 and pos -1. With pos 0 the first
  // digit still decides, so 0.6 becomes 1.
  if (pos < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  if (pos >= static_cast<int>(d.digits.size())) return;
  bool up = d.digits[pos] >= '5';
  d.digits.resize(pos);
  if (up) {
    // The carry runs left through nines. 9.96 to one decimal is "996" with scale 1 and pos 2: "99"
    // turns into "00", a '1' goes in front and the scale grows to 2, which reads as 10.
    int i = pos - 1;
    for (; i >= 0; --i) {
      if (d.digits[i] == '9') {
        d.digits[i] = '0';
      } else {
        ++d.digits[i];
        break;
      }
    }
    // Also reached when no digit was kept (pos 0), where the inserted '1' is the whole result.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  StripTrailingZeros(d);
}

// Digit at position i (0 = first) or '0' past the end.
char DigitAt(const Digits& d, int i) {
  // Negative positions give '0' as well, which supplies the zeros between the point and the first
  // digit of a small number such as 0.05.
  return (i >= 0 && i < static_cast<int>(d.digits.size())) ? d.digits[i] : '0';
}

// minDigits counts the digits without the sign: 5 with a minimum of 2 gives "+05".
std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string out = exponent < 0 ? "-" : (plusSign ? "+" : "");
  std::string mag = std::to_string(std::abs(exponent));
  if (static_cast<int>(mag.size()) < minDigits) mag.insert(0, minDigits - mag.size(), '0');
  return out + mag;
}

// Rounds to `precision` significant digits, then picks plain or exponent notation by the size of
// the rounded number, since rounding up can raise the exponent. A zero is "0" whatever its sign.
std::string General(Digits d, int precision) {
  if (d.IsZero()) return "0";
  RoundAt(d, precision);
  if (d.IsZero()) return "0";
  int exponent = d.scale - 1;
  std::string out = d.negative ? "-" : "";
  // With precision 7, 0.0001 (exponent -4) stays plain, while 0.00001 becomes 1E-05 and 10000000
  // (exponent 7) becomes 1E+07.
  if (exponent > -5 && exponent < precision) {
    if (d.scale <= 0) {
      out += "0.";
      out.append(-d.scale, '0');
      out += d.digits;
    } else {
      for (int i = 0; i < d.scale; ++i) out.push_back(DigitAt(d, i));
      if (static_cast<int>(d.digits.size()) > d.scale) {
        out.push_back('.');
        out.append(d.digits.substr(d.scale));
      }
    }
  } else {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits.substr(1));
    }
    out += "E" + ExponentText(exponent, 2, true);
  }
  return out;
}

// Writes the digits before the point, filling stripped zeros back in through DigitAt, and "0" for
// a number below one. It doesn't round, so the caller must do that first.
std::string IntegerPart(const Digits& d, bool group) {
  std::string digits;
  for (int i = 0; i < d.scale; ++i) digits.push_back(DigitAt(d, i));
  if (digits.empty()) digits = "0";
  if (!group) return digits;
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    int left = n - 1 - i;
    // A comma follows a digit when the count of digits still to come is a multiple of three: in
    // 1234567 six are left after the 1 and three after the 4.
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

std::string Fixed(Digits d, int decimals, bool group) {
  // The scale is the number of digits before the point, so this keeps them and `decimals` more:
  // 1234.567 to 2 decimals has scale 4, keeps 6 digits and gives 1234.57.
  RoundAt(d, d.scale + decimals);
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  out += IntegerPart(d, group);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(DigitAt(d, d.scale + i));
  }
  return out;
}

// One digit stands before the point, so decimals + 1 are kept: 1234.5 with 2 decimals gives
// 1.23E+003. The exponent has at least three digits here, against two in General.
std::string Scientific(Digits d, int decimals, bool upper) {
  RoundAt(d, decimals + 1);
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  out.push_back(DigitAt(d, 0));
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i) out.push_back(DigitAt(d, i));
  }
  int exponent = d.IsZero() ? 0 : d.scale - 1;
  out += (upper ? "E" : "e") + ExponentText(exponent, 3, true);
  return out;
}

// --- custom patterns -------------------------------------------------------

std::vector<std::string> Sections(std::string_view format) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '\\' && i + 1 < format.size()) {
      out.back() += c;
      out.back() += format[++i];
    } else if (c == '"' || c == '\'') {
      out.back() += c;
      while (++i < format.size() && format[i] != c) out.back() += format[i];
      if (i < format.size()) out.back() += c;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

struct PatternInfo {
  int intPlaceholders = 0, fracPlaceholders = 0;
  int firstIntZero = -1;  // index among integer placeholders of the first '0'
  int lastFracZero = -1;  // index among fraction placeholders of the last '0'
  bool group = false;
  // Each such comma divides by a thousand, so it lowers the scale by 3.
  int scaleDown = 0;      // thousands scaling commas
  int percent = 0, permille = 0;
};

// Counts the placeholders and scaling marks ahead of writing, because ApplyPattern needs the
// totals before its first digit. Both must skip quoted and escaped text in the same way, or the
// placeholder positions would no longer match.
PatternInfo Analyse(std::string_view p) {
  PatternInfo info;
  bool inFraction = false;
  for (std::size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '\\') {
      ++i;
    } else if (c == '"' || c == '\'') {
      while (++i < p.size() && p[i] != c) {
      }
    } else if (c == '0' || c == '#') {
      if (inFraction) {
        if (c == '0') info.lastFracZero = info.fracPlaceholders;
        ++info.fracPlaceholders;
      } else {
        if (c == '0' && info.firstIntZero < 0) info.firstIntZero = info.intPlaceholders;
        ++info.intPlaceholders;
      }
    } else if (c == '.') {
      inFraction = true;
    } else if (c == ',' && !inFraction) {
      // Commas right before the point (or the end) scale; others group.
      std::size_t j = i;
      while (j < p.size() && p[j] == ',') ++j;
      bool beforePoint = j >= p.size() || p[j] == '.' ||
                         (p[j] != '0' && p[j] != '#');
      // In "0,," the run reaches the end and counts as two scaling commas; in "#,##0" a
      // placeholder follows, so it turns grouping on. Commas before the first integer placeholder
      // have no effect.
      if (beforePoint && info.intPlaceholders > 0) {
        info.scaleDown += static_cast<int>(j - i);
      } else if (info.intPlaceholders > 0) {
        info.group = true;
      }
      // The loop's own increment then lands on the first character after the run.
      i = j - 1;
    } else if (c == '%') {
      ++info.percent;
    }
  }
  return info;
}

// Scales and rounds the number, prepares its integer and fraction digits, then walks the pattern
// and replaces placeholders with them. writeSign is false for sections that express the sign or
// the zero themselves.
std::string ApplyPattern(Digits d, std::string_view p, bool writeSign) {
  PatternInfo info = Analyse(p);
  // 0.256 with "0.0%" goes from scale 0 to 2 and prints as 25.6%. Zero is left alone to keep its
  // scale at 0.
  if (!d.IsZero()) d.scale += 2 * info.percent - 3 * info.scaleDown;
  RoundAt(d, d.scale + info.fracPlaceholders);

  // Digits are required from the first '0' up to the point: "00.0" needs two, "#0" one and "#"
  // none, so 0.5 under "#.#" is written as .5.
  int minInt = info.firstIntZero < 0 ? 0 : info.intPlaceholders - info.firstIntZero;
  std::string intDigits;
  for (int i = 0; i < d.scale; ++i) intDigits.push_back(DigitAt(d, i));
  if (static_cast<int>(intDigits.size()) < minInt)
    intDigits.insert(0, minInt - intDigits.size(), '0');
  // Trailing zeros are dropped only past the last '0' placeholder: 1.5 under "0.0#" keeps one
  // decimal, under "0.00" two.
  int minFrac = info.lastFracZero + 1;
  std::string fracDigits;
  for (int i = 0; i < info.fracPlaceholders; ++i) fracDigits.push_back(DigitAt(d, d.scale + i));
  while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0')
    fracDigits.pop_back();

  std::string out;
  if (writeSign && d.negative && !d.IsZero()) out.push_back('-');
  int n = static_cast<int>(intDigits.size());
  int intIndex = 0, fracIndex = 0;
  bool inFraction = false;
  auto emitInt = [&](int from, int to) {  // digits [from, to] of intDigits
    for (int k = std::max(from, 0); k <= to && k < n; ++k) {
      out.push_back(intDigits[k]);
      int left = n - 1 - k;
      if (info.group && left > 0 && left % 3 == 0) out.push_back(',');
    }
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '\\') {
      if (i + 1 < p.size()) out.push_back(p[++i]);
    } else if (c == '"' || c == '\'') {
      while (++i < p.size() && p[i] != c) out.push_back(p[i]);
    } else if (c == '0' || c == '#') {
      if (!inFraction) {
        // Lines the digits up with the placeholders from the right. The first placeholder also
        // takes the surplus: 12345 under "00-00" has pos 1 there, so it writes "12" and the result
        // is 123-45. A negative pos means the number is too short for that placeholder.
        int pos = n - info.intPlaceholders + intIndex;
        if (intIndex == 0) emitInt(0, pos);
        else if (pos >= 0) emitInt(pos, pos);
        ++intIndex;
      } else {
        if (fracIndex < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[fracIndex]);
        ++fracIndex;
      }
    } else if (c == '.') {
      if (!inFraction) {
        // Without integer placeholders the integer digits go right before the point: 12.5 under
        // ".00" gives 12.50.
        if (info.intPlaceholders == 0) emitInt(0, n - 1);
        // The point is left out when no fraction digit remains, so 3 under "0.##" is just 3.
        if (!fracDigits.empty()) out.push_back('.');
        inFraction = true;
      }
    } else if (c == ',') {
      // grouping and scaling commas are not written
    } else {
      out.push_back(c);
    }
  }
  if (info.intPlaceholders == 0 && !inFraction) emitInt(0, n - 1);
  return out;
}

std::string Custom(const Digits& d, std::string_view format) {
  auto sections = Sections(format);
  if (sections.size() == 1) return ApplyPattern(d, sections[0], true);
  // Decide the section on the value rounded by the first section.
  Digits probe = d;
  // -0.04 under "0.0;(0.0);zero" rounds to zero and prints "zero". Only this probe is rounded; the
  // chosen section gets the untouched number, because it has scaling and decimals of its own.
  PatternInfo info = Analyse(sections[0]);
  if (!probe.IsZero()) probe.scale += 2 * info.percent - 3 * info.scaleDown;
  RoundAt(probe, probe.scale + info.fracPlaceholders);
  if (probe.IsZero() && sections.size() >= 3 && !sections[2].empty())
    return ApplyPattern(d, sections[2], false);
  // An empty second section falls back to the first one with a minus sign: -2.5 under "0.0;;zero"
  // gives -2.5.
  if (d.negative && !d.IsZero() && !sections[1].empty()) return ApplyPattern(d, sections[1], false);
  return ApplyPattern(d, sections[0], true);
}

// Parses a standard format "X" or "X12"; false for a custom pattern.
bool Standard(std::string_view f, char& kind, int& precision) {
  if (f.empty()) {
    kind = 'G';
    precision = -1;
    return true;
  }
  char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  if (f.size() > 3) return false;
  // -1 means that no precision was given, so that each format letter can apply its own default and
  // still tell it from an explicit 0.
  precision = -1;
  if (f.size() > 1) {
    int p = 0;
    for (char ch : f.substr(1)) {
      if (ch < '0' || ch > '9') return false;
      p = p * 10 + (ch - '0');
    }
    precision = p;
  }
  kind = c;
  return true;
}

std::string FormatReal(const Digits& exact, double value, bool isSingle, std::string_view format) {
  const int defaultPrecision = isSingle ? 7 : 15;
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char kind;
  int precision;
  if (!Standard(format, kind, precision)) return Custom(exact, format);
  switch (kind) {
    case 'G': case 'g': {
      int p = precision <= 0 ? defaultPrecision : precision;
      // Starts from the value and not from `exact`, which holds only 7 or 15 digits, so G17 can
      // show more. The full p still decides when General changes to exponent notation.
      std::string s = General(FromDouble(value, std::min(p, 17)), p);
      if (kind == 'g')
        for (auto& ch : s)
          if (ch == 'E') ch = 'e';
      return s;
    }
    // Tries the short form and keeps it if it reads back to the same value; otherwise 9 digits for
    // a float or 17 for a double are enough to identify it. The double nearest 0.1 stays 0.1,
    // while 0.1 + 0.2 needs 0.30000000000000004.
    case 'R': case 'r': {
      if (isSingle) {
        std::string s = General(FromDouble(value, 7), 7);
        float back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        if (back == static_cast<float>(value)) return s;
        return General(FromDouble(value, 9), 9);
      }
      std::string s = General(FromDouble(value, 15), 15);
      double back = 0;
      std::from_chars(s.data(), s.data() + s.size(), back);
      if (back == value) return s;
      return General(FromDouble(value, 17), 17);
    }
    case 'F': case 'f': return Fixed(exact, precision < 0 ? 2 : precision, false);
    case 'N': case 'n': return Fixed(exact, precision < 0 ? 2 : precision, true);
    case 'E': case 'e': return Scientific(exact, precision < 0 ? 6 : precision, kind == 'E');
    case 'P': case 'p': {
      Digits d = exact;
      if (!d.IsZero()) d.scale += 2;
      return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    }
    default:
      throw FormatException("Format specifier was invalid.");
  }
}

// Takes the lowest four bits first and inserts each digit in front. The do-while makes zero give
// "0", and a precision of -1 adds no padding: 255 is FF, with precision 4 it is 00FF.
std::string Hex(std::uint64_t bits, int precision, bool upper) {
  const char* table = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), table[bits & 0xF]);
    bits >>= 4;
  } while (bits);
  if (precision > static_cast<int>(out.size())) out.insert(0, precision - out.size(), '0');
  return out;
}

// Takes the sign and magnitude for decimal output and, separately, the raw bits for hexadecimal,
// where a negative number shows as two's complement.
std::string FormatInteger(std::uint64_t magnitude, bool negative, std::uint64_t hexBits,
                          std::string_view format) {
  char kind;
  int precision;
  Digits d = FromUInt(magnitude, negative);
  if (!Standard(format, kind, precision)) return Custom(d, format);
  switch (kind) {
    case 'G': case 'g':
      // Fewer digits asked for than the number has: 12345 with G2 gives 1.2E+04.
      if (precision > 0 && static_cast<int>(std::to_string(magnitude).size()) > precision) {
        Digits r = d;
        return General(r, precision);
      }
      [[fallthrough]];
    case 'D': case 'd': {
      std::string digits = std::to_string(magnitude);
      // The padding counts digits only and the sign comes on top: -5 with D3 is -005.
      if (precision > static_cast<int>(digits.size()))
        digits.insert(0, precision - digits.size(), '0');
      return (negative ? "-" : "") + digits;
    }
    case 'X': case 'x': return Hex(hexBits, precision, kind == 'X');
    case 'F': case 'f': return Fixed(d, precision < 0 ? 2 : precision, false);
    case 'N': case 'n': return Fixed(d, precision < 0 ? 2 : precision, true);
    case 'E': case 'e': return Scientific(d, precision < 0 ? 6 : precision, kind == 'E');
    case 'P': case 'p': {
      if (!d.IsZero()) d.scale += 2;
      return Fixed(d, precision < 0 ? 2 : precision, true) + " %";
    }
    default:
      throw FormatException("Format specifier was invalid.");
  }
}

std::uint64_t Magnitude(std::int64_t v) {
  // Negates in unsigned arithmetic, because the lowest int64 has no positive counterpart and -v
  // would overflow; here it gives 2^63.
  return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

}  // namespace

std::string FormatSingle(float value, std::string_view format) {
  Digits d = FromDouble(static_cast<double>(value), 7);
  return FormatReal(d, static_cast<double>(value), true, format);
}

std::string FormatDouble(double value, std::string_view format) {
  Digits d = FromDouble(value, 15);
  return FormatReal(d, value, false, format);
}

std::string FormatInt32(std::int32_t value, std::string_view format) {
  // The cast to 32 bits keeps the sign extension out of the hex digits, so -1 prints as FFFFFFFF
  // and not as sixteen F's.
  return FormatInteger(Magnitude(value), value < 0,
                       static_cast<std::uint32_t>(value), format);
}

std::string FormatInt64(std::int64_t value, std::string_view format) {
  return FormatInteger(Magnitude(value), value < 0, static_cast<std::uint64_t>(value), format);
}

std::string FormatUInt32(std::uint32_t value, std::string_view format) {
  return FormatInteger(value, false, value, format);
}

std::string FormatUInt64(std::uint64_t value, std::string_view format) {
  return FormatInteger(value, false, value, format);
}

}  // namespace System

/*
 * Converts between calendar fields and a count of 100-ns ticks, and formats the result as text.
 * Constructors check their input and AddTicks checks its sum, so a stored tick count stays within
 * 0 to MaxTicks, and the date helpers get non-negative days. Year, Month, Day and ToString each
 * derive the date anew from the ticks. ToString first expands a one-letter format into a pattern,
 * then walks the pattern one run of equal characters at a time.
 */
#include "platform/runtime/date_time.h"

#include <cmath>

#include "platform/runtime/exceptions.h"

namespace System {

namespace {

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 gives the days before the month: 0, 31, 61 and so
  // on.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 0001-01-01, the shifted year is 0 and doe is 306, so the
  // result is 0.
  return era * 146097 + doe - 306;  // 0001-03-01 based shift to 0001-01-01
}

void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
  days += 306;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  // Takes out the leap days before dividing by 365; the last term keeps the final day of the
  // 400-year cycle in year 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months 0 to 9 are March to December; 10 and 11 are January and February, for which the next
  // line adds the year back.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

[[noreturn]] void BadFormat() { throw FormatException("Input string was not in a correct format."); }

// Adds leading zeros but never cuts: 7 at width 2 gives "07", 2024 at width 1 stays "2024".
void Pad(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  if (ticks < 0 || ticks > MaxTicks) {
    throw ArgumentOutOfRangeException(
        "ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
  }
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   int millisecond, DateTimeKind kind)
    : _kind(kind) {
  // The month test must come before DaysInMonth, which would otherwise index outside its table.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    throw ArgumentOutOfRangeException(
        {}, "Year, Month, and Day parameters describe an un-representable DateTime.");
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    throw ArgumentOutOfRangeException(
        {}, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
  }
  if (millisecond < 0 || millisecond > 999) throw ArgumentOutOfRangeException("millisecond");
  // The tick constants are 64-bit, so the products are too. With the fields checked, the latest
  // result is 9999-12-31 23:59:59.999, which is below MaxTicks.
  _ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay +
           hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

int DateTime::Year() const {
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
  return d;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // For positive ticks the test subtracts from MaxTicks, because adding first could overflow.
  if ((ticks > 0 && _ticks > MaxTicks - ticks) || (ticks < 0 && _ticks < -ticks)) {
    throw ArgumentOutOfRangeException(
        "value", "The added or subtracted value results in an un-representable DateTime.");
  }
  return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddMilliseconds(double ms) const {
  // Rounds halves away from zero once the cast below truncates: 1.5 becomes 2 and -1.5 becomes -2.
  const double rounded = ms + (ms >= 0 ? 0.5 : -0.5);
  constexpr double kMaxMillis = 315'537'897'600'000.0;
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too. The
  // bound is the whole year 1 to 9999 span in milliseconds, which keeps the multiplication below
  // within 64 bits.
  if (!(rounded > -kMaxMillis && rounded < kMaxMillis)) {
    throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
  }
  return AddTicks(static_cast<std::int64_t>(rounded) * TimeSpan::TicksPerMillisecond);
}

std::string DateTime::ToString(std::string_view format) const {
  if (format.empty()) format = "G";
  // A lone letter is always a standard format. To use it as a pattern, put '%' before it: "d"
  // prints the full date, "%d" just the day.
  if (format.size() == 1) {
    switch (format[0]) {
      case 'd': format = "MM/dd/yyyy"; break;
      case 'D': format = "dddd, dd MMMM yyyy"; break;
      case 't': format = "HH:mm"; break;
      case 'T': format = "HH:mm:ss"; break;
      case 'g': format = "MM/dd/yyyy HH:mm"; break;
      case 'G': format = "MM/dd/yyyy HH:mm:ss"; break;
      case 's': format = "yyyy'-'MM'-'dd'T'HH':'mm':'ss"; break;
      case 'u': format = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"; break;
      case 'o':
      case 'O': format = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"; break;
      default: BadFormat();
    }
  }
  int year, month, day;
  CivilFromDays(_ticks / TimeSpan::TicksPerDay, year, month, day);
  const std::int64_t fraction = _ticks % TimeSpan::TicksPerSecond;  // 7 digits

  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // n is the run length and, after the switch, the number of pattern characters consumed;
    // quotes, escapes, 'K' and '%' replace it.
    std::size_t n = 1;
    while (i + n < format.size() && format[i + n] == c) ++n;
    switch (c) {
      case 'y':
        // Up to two letters print the year within its century, so 2024 with "yy" gives "24";
        // "yyyyy" gives "02024".
        if (n <= 2) {
          Pad(out, year % 100, static_cast<int>(n));
        } else {
          Pad(out, year, static_cast<int>(n));
        }
        break;
      case 'M':
        if (n <= 2) Pad(out, month, static_cast<int>(n));
        else if (n == 3) out += std::string(kMonths[month - 1]).substr(0, 3);
        else out += kMonths[month - 1];
        break;
      case 'd':
        if (n <= 2) Pad(out, day, static_cast<int>(n));
        else if (n == 3) out += std::string(kDays[DayOfWeek()]).substr(0, 3);
        else out += kDays[DayOfWeek()];
        break;
      case 'H': Pad(out, Hour(), n >= 2 ? 2 : 1); break;
      // Hours 0 and 12 both print as 12.
      case 'h': Pad(out, Hour() % 12 == 0 ? 12 : Hour() % 12, n >= 2 ? 2 : 1); break;
      case 'm': Pad(out, Minute(), n >= 2 ? 2 : 1); break;
      case 's': Pad(out, Second(), n >= 2 ? 2 : 1); break;
      case 'f':
      case 'F': {
        if (n > 7) BadFormat();
        std::string digits;
        Pad(digits, fraction, 7);
        // Keeps the leading digits without rounding: a fraction of 1234567 with "fff" prints
        // "123".
        digits.resize(n);
        // 'F' drops trailing zeros, and if no digit is left, the dot already written goes as well:
        // "ss.FFF" on a whole second prints just the seconds.
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't': out += n == 1 ? std::string(1, Hour() < 12 ? 'A' : 'P') : (Hour() < 12 ? "AM" : "PM"); break;
      case 'K':
        // An unspecified kind prints nothing.
        if (_kind == DateTimeKind::Utc) out += 'Z';
        else if (_kind == DateTimeKind::Local) out += "+00:00";
        n = 1;
        break;
      case '\'':
      case '"': {
        // The search starts after the opening quote and looks for the same quote character, so the
        // other kind can appear inside as text.
        const std::size_t close = format.find(c, i + 1);
        if (close == std::string_view::npos) BadFormat();
        out.append(format.substr(i + 1, close - i - 1));
        // Covers both quotes and the text between them: 'T' consumes 3 characters.
        n = close - i + 1;
        break;
      }
      case '\\':
        if (i + 1 >= format.size()) BadFormat();
        // The next character is copied as it is, even if it is a pattern letter.
        out += format[i + 1];
        n = 2;
        break;
      case '%': n = 1; break;
      default:
        // Characters without a meaning here are copied, repeats included.
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

}  // namespace System

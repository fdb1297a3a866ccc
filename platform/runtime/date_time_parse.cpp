/*
 * Turns two fixed-layout date texts into universal-time values. Both parsers check the length
 * first, then the separators at fixed positions, then the fields, so every direct index is already
 * known to be in bounds. Digits reports an unreadable field as -1, which the callers' range checks
 * reject along with numbers that are merely out of range. The day is compared with the length of
 * its month before a DateTime is built, and any failed step gives nullopt.
 */
#include "platform/runtime/date_time_parse.h"

#include <cstdint>

namespace System {

namespace {

// `count` decimal digits at `pos`, or -1.
std::int64_t Digits(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return -1;
  std::int64_t value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<DateTime> TryParseRoundTripUniversal(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss.fffffff is 27 characters.
  if (text.size() < 27) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != '.')
    return std::nullopt;
  const std::int64_t year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const std::int64_t hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  const std::int64_t fraction = Digits(text, 20, 7);
  // The lower bounds also catch the -1 of Digits. The month must pass here before it indexes kDays
  // below.
  if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || fraction < 0)
    return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const std::int64_t monthDays = month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
  if (day > monthDays) return std::nullopt;

  std::int64_t offsetTicks = 0;
  const std::string_view zone = text.substr(27);
  // "Z" and an empty zone both keep the offset at zero; a lower-case "z" falls through to the
  // length check and is refused.
  if (zone == "Z") {
  } else if (!zone.empty()) {
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
    const std::int64_t hours = Digits(zone, 1, 2), minutes = Digits(zone, 4, 2);
    // Offsets run to 14:00 inclusive, so "+14:00" passes and "+14:01" does not.
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59 || (hours == 14 && minutes != 0))
      return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives minus five and a half hours, and
    // subtracting that below moves the time later.
    offsetTicks = (hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute) * (zone[0] == '-' ? -1 : 1);
  }

  const DateTime date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                      static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
  // Seven fraction digits count ticks directly, so ".1234567" adds 1234567 without scaling.
  const std::int64_t ticks = date.Ticks() + fraction - offsetTicks;
  // A valid local date can leave the range once its offset is applied: 0001-01-01T00:00 at
  // "+01:00" would be one hour below zero.
  if (ticks < 0 || ticks > DateTime::MaxTicks) return std::nullopt;
  return DateTime(ticks, DateTimeKind::Utc);
}

std::optional<DateTime> TryParseHttpDateUniversal(std::string_view text) {
  // "Tue, 03 Mar 2026 10:15:30 GMT": 29 characters with "GMT".
  static constexpr std::string_view kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // 27 is the length with the one-letter zone "Z", which sits at index 26.
  if (text.size() < 27 || text[3] != ',' || text[4] != ' ' || text[7] != ' ' || text[11] != ' ' ||
      text[16] != ' ' || text[19] != ':' || text[22] != ':' || text[25] != ' ')
    return std::nullopt;
  bool dayName = false;
  for (auto d : kDays) dayName = dayName || text.substr(0, 3) == d;
  int month = 0;
  for (int i = 0; i < 12; ++i)
    if (text.substr(8, 3) == kMonths[i]) month = i + 1;
  const std::string_view zone = text.substr(26);
  if (!dayName || month == 0 || (zone != "GMT" && zone != "UTC" && zone != "Z")) return std::nullopt;
  const std::int64_t day = Digits(text, 5, 2), year = Digits(text, 12, 4);
  const std::int64_t hour = Digits(text, 17, 2), minute = Digits(text, 20, 2), second = Digits(text, 23, 2);
  if (year < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is 1 to 12 here, since an unknown name left it at 0 and was refused above.
  if (day > (month == 2 && IsLeap(year) ? 29 : kMonthDays[month - 1])) return std::nullopt;
  return DateTime(static_cast<int>(year), month, static_cast<int>(day), static_cast<int>(hour),
                  static_cast<int>(minute), static_cast<int>(second), 0, DateTimeKind::Utc);
}

}  // namespace System

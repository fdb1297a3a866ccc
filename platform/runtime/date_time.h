#pragma once
// Date-times and time spans as the runtime keeps them: 100-ns ticks since
// 0001-01-01T00:00:00 (proleptic Gregorian), with a kind (unspecified, UTC or
// local) that arithmetic and comparison ignore. The current time is not read
// here: it is the device clock's (Engine::DeviceClock::UtcNowTicks).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace System {

struct TimeSpan {
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  std::int64_t Ticks = 0;

  double TotalDays() const { return static_cast<double>(Ticks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(Ticks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(Ticks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(Ticks) / TicksPerMillisecond; }

  static TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan{ticks}; }
  static TimeSpan FromMilliseconds(std::int64_t ms) { return TimeSpan{ms * TicksPerMillisecond}; }
  static TimeSpan FromSeconds(std::int64_t s) { return TimeSpan{s * TicksPerSecond}; }

  auto operator<=>(const TimeSpan&) const = default;
  TimeSpan operator-() const { return TimeSpan{-Ticks}; }
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
  // 1970-01-01T00:00:00 in ticks.
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  DateTime() = default;
  // Throws ArgumentOutOfRangeException outside 0 .. MaxTicks.
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws ArgumentOutOfRangeException for a field out of its range.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  std::int64_t Ticks() const { return _ticks; }
  DateTimeKind Kind() const { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
  // 0 = Sunday .. 6 = Saturday.
  int DayOfWeek() const { return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7); }

  DateTime AddTicks(std::int64_t ticks) const;
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks); }
  // Fractions are rounded to the nearest millisecond, as the runtime does.
  DateTime AddMilliseconds(double ms) const;
  DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }
  DateTime AddMinutes(double minutes) const { return AddMilliseconds(minutes * 60000.0); }
  DateTime AddHours(double hours) const { return AddMilliseconds(hours * 3600000.0); }
  DateTime AddDays(double days) const { return AddMilliseconds(days * 86400000.0); }

  TimeSpan operator-(const DateTime& other) const { return TimeSpan{_ticks - other._ticks}; }
  DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks); }
  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks); }
  bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
  auto operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

  // Invariant culture. Standard formats "d", "D", "t", "T", "g", "G" (the
  // default), "s", "u", "o"/"O"; otherwise a custom pattern of yyyy, MM, MMM,
  // MMMM, dd, ddd, dddd, HH, hh, mm, ss, f.. and F.. (fractions), tt, K,
  // quoted literals and '\' escapes. A bad format throws FormatException.
  std::string ToString(std::string_view format = {}) const;

 private:
  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace System

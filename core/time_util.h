#pragma once
// Unix-time conversions over the device clock, and a frame-time walker.
#include <cstdint>
#include <string>

#include "platform/runtime/date_time.h"

namespace Quarn::TimeUtil {

constexpr std::int32_t DaysToSeconds = 86400;
constexpr std::int32_t HoursToMilliseconds = 3600000;
constexpr std::int32_t HoursToSeconds = 3600;
constexpr std::int32_t HoursToMinutes = 60;
constexpr std::int32_t MinutesToSeconds = 60;
constexpr std::int32_t MinutesToMilliSeconds = 60000;
constexpr std::int32_t SecondsToMilliseconds = 1000;

// 1970-01-01 00:00:00 UTC.
inline const System::DateTime UnixEpoch{System::DateTime::UnixEpochTicks, System::DateTimeKind::Utc};

// The current device's UTC time.
System::DateTime UtcNow();

std::int64_t MillisecondsToSeconds(std::int64_t milliseconds);
std::int64_t UnixNowSeconds();
std::int64_t UnixNowMilliseconds();
std::int64_t UnixNowMinutes();
std::int64_t UnixNowHours();
System::DateTime DateTimeFromUnixTimeStampMillis(std::int64_t milliseconds);
System::DateTime DateTimeFromUnixTimeStampSeconds(std::int64_t seconds);
// Floor of the seconds (milliseconds) from the epoch; the kind is not looked at.
std::int64_t ToUnix(const System::DateTime& dateTime);
std::int64_t ToUnixInMs(const System::DateTime& dateTime);
// The target and the current Unix time, each in single precision, subtracted.
float GetSecondsToWait(std::int64_t targetUnixSeconds);
float GetSecondsToWait(const System::DateTime& utcTarget);
// minutes x 60000 + days x 86400000 + hours x 3600000 (in 64 bits).
std::int64_t DaysHoursMinutesToUnixTime(std::int32_t days, std::int32_t hours,
                                        std::int32_t minutes);
// "HH:mm:ss.fff".
std::string ToLongTimeWithMs(const System::DateTime& dateTime);

// Milliseconds between calls, from the wall clock or, while the device-wide
// switch TimeEngineDelta is set, from the engine's last frame time.
struct TimeWalker {
  std::int64_t LastTime = 0;

  static bool TimeEngineDelta();
  static void SetTimeEngineDelta(bool value);

  void SetToNow();
  std::int64_t GetNewElapsed();
};

}  // namespace Quarn::TimeUtil

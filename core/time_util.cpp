/*
 * Reads the current device's clock and converts between its ticks, Unix time and DateTime. The
 * UnixNow functions share one tick count since the epoch and differ just in the divisor.
 * TimeWalker measures the time between calls by remembering the last reading; its switch lives in
 * a slot of the current device, so it applies to every walker used under that device.
 */
#include "core/time_util.h"

#include "platform/engine/device/device.h"

namespace Quarn::TimeUtil {

namespace {

using System::TimeSpan;

// C++ division truncates toward zero, so a negative inexact quotient needs one less: -500 / 1000
// gives 0, then -1. ToUnix and ToUnixInMs rely on this for dates before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t TicksSinceEpoch() {
  return Eng::Device::Current().Clock().UtcNowTicks() - System::DateTime::UnixEpochTicks;
}

struct TimeWalkerSwitch {
  bool timeUnitDelta = false;
};

}  // namespace

System::DateTime UtcNow() {
  return System::DateTime(Eng::Device::Current().Clock().UtcNowTicks(),
                          System::DateTimeKind::Utc);
}

// Truncates toward zero, unlike ToUnix: -1500 gives -1, not -2.
std::int64_t MillisecondsToSeconds(std::int64_t milliseconds) { return milliseconds / 1000; }

std::int64_t UnixNowSeconds() { return TicksSinceEpoch() / TimeSpan::TicksPerSecond; }
std::int64_t UnixNowMilliseconds() { return TicksSinceEpoch() / TimeSpan::TicksPerMillisecond; }
std::int64_t UnixNowMinutes() { return TicksSinceEpoch() / TimeSpan::TicksPerMinute; }
std::int64_t UnixNowHours() { return TicksSinceEpoch() / TimeSpan::TicksPerHour; }

System::DateTime DateTimeFromUnixTimeStampMillis(std::int64_t milliseconds) {
  return UnixEpoch.AddMilliseconds(static_cast<double>(milliseconds));
}
System::DateTime DateTimeFromUnixTimeStampSeconds(std::int64_t seconds) {
  return UnixEpoch.AddSeconds(static_cast<double>(seconds));
}

std::int64_t ToUnix(const System::DateTime& dateTime) {
  return FloorDiv((dateTime - UnixEpoch).Ticks, TimeSpan::TicksPerSecond);
}
std::int64_t ToUnixInMs(const System::DateTime& dateTime) {
  return FloorDiv((dateTime - UnixEpoch).Ticks, TimeSpan::TicksPerMillisecond);
}

float GetSecondsToWait(std::int64_t targetUnixSeconds) {
  // Both values are rounded before the subtraction, so present-day times lose whole seconds. The
  // DateTime overload subtracts first and keeps short waits exact to fractions of a second.
  return static_cast<float>(targetUnixSeconds) - static_cast<float>(UnixNowSeconds());
}
float GetSecondsToWait(const System::DateTime& utcTarget) {
  return static_cast<float>((utcTarget - UtcNow()).TotalSeconds());
}

std::int64_t DaysHoursMinutesToUnixTime(std::int32_t days, std::int32_t hours,
                                        std::int32_t minutes) {
  // Widening the first factor makes each product 64-bit. 30 days are 2,592,000,000 ms, more than a
  // 32-bit int holds.
  return std::int64_t{minutes} * MinutesToMilliSeconds +
         std::int64_t{days} * DaysToSeconds * SecondsToMilliseconds +
         std::int64_t{hours} * HoursToMilliseconds;
}

std::string ToLongTimeWithMs(const System::DateTime& dateTime) {
  return dateTime.ToString("HH:mm:ss.fff");
}

bool TimeWalker::TimeEngineDelta() {
  return Eng::Device::Current().Slot<TimeWalkerSwitch>().timeUnitDelta;
}
void TimeWalker::SetTimeEngineDelta(bool value) {
  Eng::Device::Current().Slot<TimeWalkerSwitch>().timeUnitDelta = value;
}

// Call this before the first wall-clock reading; with LastTime still 0, GetNewElapsed would return
// the whole time since 1970.
void TimeWalker::SetToNow() { LastTime = UnixNowMilliseconds(); }

std::int64_t TimeWalker::GetNewElapsed() {
  if (TimeEngineDelta()) {
    const float ms = Eng::Device::Current().Clock().DeltaTime() * 1000.0f;
    // Drops the fraction of a millisecond and leaves LastTime alone. After the switch is turned
    // off, the next call therefore counts from the last wall-clock reading.
    return static_cast<std::int64_t>(ms);
  }
  const std::int64_t now = UnixNowMilliseconds();
  const std::int64_t elapsed = now - LastTime;
  LastTime = now;
  return elapsed;
}

}  // namespace Quarn::TimeUtil

/*
 * Checks the Unix-time conversions on fixed dates, and the clock-based functions under a device
 * whose time advances by stepping frames. A Device::Scope makes that device current, so it must
 * exist before the calls that read the clock. Fixed frame lengths make the elapsed times exact,
 * and no test has to wait.
 */
#include "core/time_util.h"

#include <gtest/gtest.h>

#include "platform/engine/device/device.h"

namespace Quarn {
namespace {

using System::DateTime;
using System::DateTimeKind;

TEST(TimeUtilTest, ConversionsFromAndToUnixTime) {
  DateTime oneSecondish(1970, 1, 1, 0, 0, 1, 999, DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::ToUnix(oneSecondish), 1);
  EXPECT_EQ(TimeUtil::ToUnixInMs(oneSecondish), 1999);
  // Half a second before the epoch: -500 ms exactly, but -1 in whole seconds because the floor
  // goes down.
  DateTime before(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::ToUnix(before), -1);  // floor, not truncation
  EXPECT_EQ(TimeUtil::ToUnixInMs(before), -500);
  EXPECT_EQ(TimeUtil::DateTimeFromUnixTimeStampSeconds(86400),
            DateTime(1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(TimeUtil::DateTimeFromUnixTimeStampSeconds(86400).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::DateTimeFromUnixTimeStampMillis(1999), oneSecondish);
  // This conversion truncates instead, so -1.5 s becomes -1.
  EXPECT_EQ(TimeUtil::MillisecondsToSeconds(-1500), -1);
  EXPECT_EQ(TimeUtil::MillisecondsToSeconds(2999), 2);
  EXPECT_EQ(TimeUtil::ToLongTimeWithMs(DateTime(2024, 5, 6, 7, 8, 9, 10)), "07:08:09.010");
  EXPECT_EQ(TimeUtil::UnixEpoch.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::UnixEpoch.Year(), 1970);
}

TEST(TimeUtilTest, DaysHoursMinutesComputesInSixtyFourBits) {
  // One day, two hours and three minutes, written as separate terms so that a swapped argument or
  // factor changes the sum.
  EXPECT_EQ(TimeUtil::DaysHoursMinutesToUnixTime(1, 2, 3), 86400000 + 7200000 + 180000);
  // Beyond 24.9 days a 32-bit product would wrap.
  EXPECT_EQ(TimeUtil::DaysHoursMinutesToUnixTime(30, 0, 0), 2'592'000'000LL);
}

TEST(TimeUtilTest, NowFollowsTheDeviceClock) {
  Eng::DeviceOptions options;
  options.frameDelta = 0.25;
  Eng::Device device(options);
  Eng::Device::Scope scope(device);
  // The device starts at 2026-01-01T00:00:00Z.
  const std::int64_t start = 1'767'225'600;
  EXPECT_EQ(TimeUtil::UnixNowSeconds(), start);
  EXPECT_EQ(TimeUtil::UnixNowMinutes(), start / 60);
  EXPECT_EQ(TimeUtil::UnixNowHours(), start / 3600);
  device.StepFrames(7);  // 1.75 s
  EXPECT_EQ(TimeUtil::UnixNowMilliseconds(), start * 1000 + 1750);
  // 1.75 s have passed, and the partial second is dropped.
  EXPECT_EQ(TimeUtil::UnixNowSeconds(), start + 1);
  EXPECT_EQ(TimeUtil::UtcNow().ToString("o"), "2026-01-01T00:00:01.7500000Z");
  // Both sides are rounded to float first, to steps of 128 s at this
  // magnitude: a minute ahead rounds to no wait, 100 s ahead to 128 s.
  EXPECT_EQ(TimeUtil::GetSecondsToWait(start + 1 + 60), 0.0f);
  // The start is a multiple of 128. The current time, start + 1, rounds down to it, and start +
  // 101 rounds up to start + 128.
  EXPECT_EQ(TimeUtil::GetSecondsToWait(start + 1 + 100), 128.0f);
  // The overload for dates subtracts in ticks before narrowing to float, so 2.5 s survive.
  EXPECT_FLOAT_EQ(TimeUtil::GetSecondsToWait(TimeUtil::UtcNow().AddSeconds(2.5)), 2.5f);
}

TEST(TimeUtilTest, TimeWalker) {
  Eng::DeviceOptions options;
  options.frameDelta = 0.05;
  Eng::Device device(options);
  Eng::Device::Scope scope(device);
  TimeUtil::TimeWalker walker;
  walker.SetToNow();
  EXPECT_EQ(walker.GetNewElapsed(), 0);
  device.StepFrames(3);
  // Three frames of 50 ms. The reading also moves LastTime, which is why the next call gives 0.
  EXPECT_EQ(walker.GetNewElapsed(), 150);
  EXPECT_EQ(walker.GetNewElapsed(), 0);
  // Kept to show below that readings from the frame time do not move it.
  const auto last = walker.LastTime;

  EXPECT_FALSE(TimeUtil::TimeWalker::TimeEngineDelta());
  TimeUtil::TimeWalker::SetTimeEngineDelta(true);
  device.StepFrame();
  // The length of the last frame, 0.05 s times 1000, however long ago the previous call was.
  EXPECT_EQ(walker.GetNewElapsed(), 50);
  EXPECT_EQ(walker.LastTime, last);  // left alone

  // The switch belongs to the device.
  Eng::Device other;
  // Makes the second device current while the first still exists with its switch set; the false
  // below shows the value is not shared.
  Eng::Device::Scope otherScope(other);
  EXPECT_FALSE(TimeUtil::TimeWalker::TimeEngineDelta());
}

}  // namespace
}  // namespace Quarn

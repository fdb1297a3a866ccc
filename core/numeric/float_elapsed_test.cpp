/*
 * Pins down the counters' arithmetic, their use of the device clocks and their binary layout. Most
 * steps feed one counter several calls in a row, so an expected value depends on the calls above
 * it. Deltas in the first tests are exactly representable in binary, which allows exact
 * comparison; the clock tests use 0.3 and compare results with a tolerance. The last test writes
 * all three counter kinds to one stream and reads them back twice, first as raw floats and then
 * through the typed readers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/numeric/float_elapsed.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"

namespace Quarn {
namespace {

TEST(FloatElapsed, ResettingChecksKeepTheOvershoot) {
  FloatElapsed five = 5;
  std::vector<bool> got;
  // Value goes 2, 4, 6; the third call subtracts 5 and leaves 1.
  for (int i = 0; i < 3; ++i) got.push_back(five.CheckElapsed(2.0f));
  EXPECT_EQ(got, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(five.Value, 1.0f);

  FloatElapsed one(1.0f);
  // One call reports one period however large the delta. 3.5 leaves 2.5, so the next call returns
  // true even with a zero delta.
  EXPECT_TRUE(one.CheckElapsed(3.5f));
  EXPECT_EQ(one.Value, 2.5f);
  EXPECT_TRUE(one.CheckElapsed(0.0f));
  EXPECT_EQ(one.Value, 1.5f);

  FloatElapsed two = 2.0f;
  // Construction leaves Value at 0, so the first countdown step already crosses zero: -0.5 + 2 =
  // 1.5.
  EXPECT_TRUE(two.CheckRemaining(0.5f));
  EXPECT_EQ(two.Value, 1.5f);
  EXPECT_FALSE(two.CheckRemaining(1.0f));
  EXPECT_EQ(two.Value, 0.5f);

  FloatElapsed zero = 0;
  EXPECT_FALSE(zero.IsEnabled());
  // CheckElapsed does not consult IsEnabled: with Target 0 any non-negative Value counts as
  // reached.
  EXPECT_TRUE(zero.CheckElapsed(0.0f));
  EXPECT_TRUE(zero.CheckElapsed(0.25f));

  FloatElapsed nonResetting = 1.0f;
  EXPECT_FALSE(nonResetting.Step(0.5f));
  EXPECT_TRUE(nonResetting.CheckElapsedNonResetting(0.75f));
  EXPECT_EQ(nonResetting.Value, 1.25f);
  EXPECT_EQ(static_cast<std::int32_t>(nonResetting), 1);
  // The ratio is not clamped, so it passes 1 once Value is beyond Target.
  EXPECT_EQ(nonResetting.Normalized(), 1.25f);
  nonResetting.Reset();
  EXPECT_EQ(nonResetting.Value, 0.0f);

  FloatElapsed e = 3.0f;
  e.SetIsEnabled(true);
  EXPECT_EQ(e.Target, std::numeric_limits<float>::lowest());
  EXPECT_FALSE(e.IsEnabled());
}

TEST(FloatRemaining, CountsDownPastZero) {
  FloatRemaining r = 60;
  EXPECT_FALSE(r.CheckRemaining(59.5f));
  // The integer view reads 0 while half a unit is still left, so it can't stand in for IsElapsed.
  EXPECT_EQ(static_cast<std::int32_t>(r), 0);
  EXPECT_FALSE(r.IsElapsed());
  EXPECT_TRUE(r.CheckRemaining(0.5f));
  EXPECT_TRUE(r.CheckRemaining(1.0f));
  EXPECT_EQ(r.Value, -1.0f);
  EXPECT_EQ(r.Initial, 60.0f);
  FloatRemaining reset(4.0f);
  reset.Reset();
  EXPECT_TRUE(reset.IsElapsed());
  EXPECT_EQ(reset.Normalized(), 1.0f);
}

TEST(IntElapsed, CountsWholeSteps) {
  IntElapsed three = 3;
  std::vector<bool> got;
  for (int i = 0; i < 3; ++i) got.push_back(three.CheckElasped());
  EXPECT_EQ(got, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(three.Value, 0.0f);
  // 0 + 5 - 3 leaves 2: the surplus steps count toward the next round.
  EXPECT_TRUE(three.CheckElasped(5));
  EXPECT_EQ(three.Value, 2.0f);
  EXPECT_EQ(static_cast<std::int32_t>(three), 2);
}

// Frame-time forms read the current device's clock.
TEST(FrameCounters, ReadTheDeviceClocks) {
  Eng::DeviceOptions options;
  options.frameDelta = 0.3;
  Eng::Device device(options);
  // The scope makes this device the current one, which the forms without an argument read.
  Eng::Device::Scope scope(device);
  device.StepFrame();
  device.Clock().SetFixedDelta(0.5);

  FloatElapsed a(3.2f);
  a.Value = 3.2f;
  // 3.2 - 0.3 = 2.9 changes the whole part from 3 to 2; 3.6 - 0.3 = 3.3 below does not.
  EXPECT_TRUE(a.WillChangeRemainingInt());
  a.Value = 3.6f;
  EXPECT_FALSE(a.WillChangeRemainingInt());
  a.Value = 3.8f;
  EXPECT_TRUE(a.WillChangeElapsedInt());
  EXPECT_EQ(a.Value, 3.8f);  // nothing changed

  FloatRemaining r(3.2f);
  EXPECT_TRUE(r.WillChangeRemainingInt());
  r.CheckRemaining();
  EXPECT_FLOAT_EQ(r.Value, 2.9f);
  r.CheckRemainingFixed();
  EXPECT_FLOAT_EQ(r.Value, 2.4f);

  FloatElapsed e(1.0f);
  EXPECT_FALSE(e.CheckElapsed());
  EXPECT_FALSE(e.CheckElaspedFixed());
  EXPECT_TRUE(e.CheckElapsed());  // 0.3 + 0.5 + 0.3
  EXPECT_FLOAT_EQ(e.Value, 0.1f);
  // The value carries on from 0.1: 0.6 stays below the target, then 1.1 reaches it.
  EXPECT_TRUE(e.StepFixed() == false);
  EXPECT_TRUE(e.CheckElaspedNonResettingFixed());
  FloatElapsed down(1.0f);
  down.Value = 0.2f;
  // 0.2 - 0.3 = -0.1, and adding the target of 1 gives 0.9.
  EXPECT_TRUE(down.CheckRemaining());
  EXPECT_FLOAT_EQ(down.Value, 0.9f);
}

TEST(FrameCounters, BinaryFormsDifferInOrder) {
  Serialization::ByteBufferStream s;
  FloatElapsed e(5.0f);
  e.Value = 1.0f;
  FloatRemaining r(2.0f);
  r.Value = 0.5f;
  IntElapsed i = 3;
  i.Value = 1.0f;
  s.WriteFloatElapsed(e);
  s.WriteRemaining(r);
  i.Write(s);
  // Three counters of two 4-byte floats each, with no type ids or padding between them.
  ASSERT_EQ(s.Bytes().size(), 24u);
  s.SetCurrentIndex(0);
  // Value first for the elapsed and remaining counters, Target first for the
  // step counter.
  EXPECT_EQ(s.ReadFloat(), 1.0f);
  EXPECT_EQ(s.ReadFloat(), 5.0f);
  EXPECT_EQ(s.ReadFloat(), 0.5f);
  EXPECT_EQ(s.ReadFloat(), 2.0f);
  EXPECT_EQ(s.ReadFloat(), 3.0f);
  EXPECT_EQ(s.ReadFloat(), 1.0f);
  s.SetCurrentIndex(0);
  const FloatElapsed e2 = s.ReadFloatElapsed();
  const FloatRemaining r2 = s.ReadFloatRemaining();
  const IntElapsed i2 = IntElapsed::ReadNew(s);
  EXPECT_EQ(e2.Target, 5.0f);
  EXPECT_EQ(e2.Value, 1.0f);
  EXPECT_EQ(r2.Initial, 2.0f);
  EXPECT_EQ(r2.Value, 0.5f);
  EXPECT_EQ(i2.Target, 3.0f);
  EXPECT_EQ(i2.Value, 1.0f);
  // The typed reads have used up all 24 bytes, so one more read runs off the end.
  EXPECT_THROW(s.ReadFloatElapsed(), System::IndexOutOfRangeException);
}

}  // namespace
}  // namespace Quarn

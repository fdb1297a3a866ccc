/*
 * Pins the scalar helpers to exact results: floats are compared with EXPECT_EQ and no tolerance,
 * so even a reordered formula can fail in the last bit. The tests cover curves, clamps, angles,
 * fixed-point helpers and bit conversions, and each builds its own inputs. Where a helper writes
 * through a reference, the checks run in sequence, because a flag, a clamped value or a velocity
 * left by one call is the input of the next. Many fixed-point results are compared as raw values,
 * where 32768 stands for 1.
 */
#include "core/numeric/math_util.h"

#include <gtest/gtest.h>

#include "core/numeric/test_printers.h"

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {

namespace {

using namespace MathUtil;

TEST(MathUtil, ConstantsAndSeparators) {
  EXPECT_EQ(ValueSplitter, '|');
  EXPECT_EQ(ArraySplitter, ',');
  EXPECT_EQ(VectorSplitter, "|");
  EXPECT_EQ(Pi, 3.141593f);
  EXPECT_GT(Pi, 3.1415927f);  // one unit above the float nearest to pi
  EXPECT_EQ(TwoPi, 6.283186f);
  EXPECT_EQ(Epsilon, 1.1920929e-07f);
  EXPECT_EQ(Infinity, 3.4028235e38f);
  EXPECT_EQ(RadiansPerDegree, 0.017453294f);
  EXPECT_EQ(DegreesPerRadian, 57.295773f);
  EXPECT_EQ(SecondsPerHour, 3600);
}

TEST(MathUtil, CurvesAndInterpolations) {
  EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, 1.5f), 5.0f);  // not clamped
  EXPECT_EQ(SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  // Amounts outside [0, 1] act as the nearest end: 2 gives the second value, -1 the first.
  EXPECT_EQ(SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
  // 1 + 0.5 * (2 - 1) + 0.25 * (3 - 1) = 2: each amount weights a distance from the first value.
  EXPECT_EQ(Barycentric(1.0f, 2.0f, 3.0f, 0.5f, 0.25f), 2.0f);
  // The curve runs between the two middle values; evenly spaced points make it a straight line, so
  // halfway from 1 to 2 is 1.5.
  EXPECT_EQ(CatmullRom(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f);
  EXPECT_EQ(CatmullRom(0.0f, 1.0f, 2.0f, 3.0f, 0.0f), 1.0f);
  EXPECT_EQ(Hermite(0.0f, 0.0f, 1.0f, 0.0f, 0.5f), 0.5f);
  EXPECT_EQ(Hermite(2.0f, 1.0f, 5.0f, 1.0f, 1.0f), 5.0f);
  EXPECT_EQ(MathUtil::Distance(-1.5f, 2.0f), 3.5f);
  EXPECT_EQ(SmoothArc(0.5f), 1.0f);
  EXPECT_EQ(SmoothArc(0.0f), 0.0f);
  EXPECT_EQ(SmoothArc(0.25f), 0.75f);
  EXPECT_EQ(SmoothCos(0.0f), 0.0f);
  EXPECT_EQ(SmoothCos(0.5f), 0.5f);
  EXPECT_EQ(SmoothCos(1.0f), 1.0f);
  EXPECT_EQ(SmoothCos(0.25f), 0.146446586f);
  EXPECT_EQ(LerpTill(0.0f, 0.3f, 1.0f), 0.3f);
  EXPECT_EQ(LerpTill(0.9f, 0.3f, 1.0f), 1.0f);
  // The step is a positive size; a target below the value turns it downwards, 1 - 0.3.
  EXPECT_EQ(LerpTill(1.0f, 0.3f, 0.0f), 0.7f);
  bool increase = true;
  // 1.1 passes the maximum and comes back as it is; only the flag turns, so the next call steps
  // down, passes the minimum and turns it again.
  EXPECT_EQ(Cycle(0.9f, 0.2f, 1.0f, 0.0f, increase), 0.9f + 0.2f);
  EXPECT_FALSE(increase);
  EXPECT_EQ(Cycle(0.1f, 0.2f, 1.0f, 0.0f, increase), 0.1f - 0.2f);
  EXPECT_TRUE(increase);
  std::vector<float> window{1.0f, 2.0f, 3.0f};
  // 1 drops out and 4 enters last, so the average is (2 + 3 + 4) / 3 = 3.
  EXPECT_EQ(AverageStep(window, 4.0f), 3.0f);
  EXPECT_EQ(window, (std::vector<float>{2.0f, 3.0f, 4.0f}));
  std::vector<float> empty;
  EXPECT_TRUE(std::isnan(AverageStep(empty, 1.0f)));
  EXPECT_EQ(ClampedAndNormalized(5.0f, 0.0f, 10.0f), 0.5f);
  EXPECT_EQ(ClampedAndNormalized(-1.0f, 0.0f, 10.0f), 0.0f);
  EXPECT_EQ(ClampedAndNormalized(11.0f, 0.0f, 10.0f), 1.0f);
  EXPECT_EQ(KmPerHourToMetresPerSecond(36.0f), 10.0f);
  EXPECT_EQ(KmPerHourToMetresPerSecond(10.0f), 2.77777767f);
}

TEST(MathUtil, TwoSegmentEaseAndColourRamp) {
  float result = -1.0f;
  // The end value is written even though the call returns false, so the result is usable on the
  // last step too.
  EXPECT_FALSE(SmoothStepDouble(1.0f, 0.5f, 0.0f, 4.0f, 10.0f, result));
  EXPECT_EQ(result, 4.0f);
  // Halfway through a segment the cosine ease is at its middle: (0 + 10) / 2 = 5 here, (10 + 4) /
  // 2 = 7 in the second segment.
  EXPECT_TRUE(SmoothStepDouble(0.25f, 0.5f, 0.0f, 4.0f, 10.0f, result));
  EXPECT_EQ(result, 5.0f);
  EXPECT_TRUE(SmoothStepDouble(0.75f, 0.5f, 0.0f, 4.0f, 10.0f, result));
  EXPECT_EQ(result, 7.0f);
  const Eng::Color left{0.0f, 0.0f, 0.0f, 1.0f}, middle{1.0f, 0.0f, 0.0f, 1.0f},
      right{1.0f, 1.0f, 1.0f, 1.0f};
  // 0.25 lies halfway between the stops 0 and 0.5, so red has gone half of the way from left to
  // middle.
  EXPECT_TRUE(MathUtil::Lerp(0.25f, left, middle, right, 0.0f, 0.5f, 1.0f)
                  .Equals({0.5f, 0.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(MathUtil::Lerp(0.75f, left, middle, right, 0.0f, 0.5f, 1.0f)
                  .Equals({1.0f, 0.5f, 0.5f, 1.0f}));
  EXPECT_TRUE(MathUtil::Lerp(7.0f, left, middle, right, 0.0f, 0.5f, 1.0f).Equals(right));
  Eng::Matrix4x4 m;
  // A time of 2 gives the target matrix itself, so time is limited to 1; without the limit the
  // diagonal would be 2.
  MatrixLerp(Eng::Matrix4x4::Zero(), Eng::Matrix4x4::Identity(), 2.0f, m);
  EXPECT_TRUE(m.Equals(Eng::Matrix4x4::Identity()));
}

TEST(MathUtil, Clamps) {
  EXPECT_EQ(Clamp(5, 0, 3), 3);
  EXPECT_EQ(Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Clamp(1.5f), 1.0f);
  EXPECT_EQ(Clamp(-2.0f, 1.5f), -1.5f);
  EXPECT_EQ(Clamp(2.0f, 0.0f, 1.0f), 1.0f);
  // The upper bound is tested first: with min > max a value above max ends at
  // max, any other at min.
  EXPECT_EQ(Clamp(5.0f, 3.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(0.0f, 3.0f, 1.0f), 3.0f);
  EXPECT_EQ(Clamp(2.0, 0.0, 2.0), 2.0);
  EXPECT_EQ(Clamp(FInt(5), FInt(0), FInt(3)), FInt(3));
  EXPECT_EQ(Clamp(FInt(1.5)), FInt::One);
  FInt v = -2;
  ClampRef(v);
  EXPECT_EQ(v, FInt::Zero);
  v = 2;
  EXPECT_FALSE(TryClamp(v, FInt(0), FInt(3)));
  EXPECT_EQ(v, FInt(2));
  EXPECT_TRUE(TryClamp(v, FInt(0), FInt(1)));
  EXPECT_EQ(v, FInt(1));
  v = -0.5;
  NotLowerThanZero(v);
  EXPECT_EQ(v, FInt::Zero);
  EXPECT_EQ(Max(FInt(1), FInt(2)), FInt(2));
  EXPECT_EQ(Min(FInt(1), FInt(2)), FInt(1));
  v = 1;
  MaxRef(v, FInt(4));
  EXPECT_EQ(v, FInt(4));
  MinRef(v, FInt(-1));
  EXPECT_EQ(v, FInt(-1));
  EXPECT_TRUE(IfInRange(FInt(1), FInt(1), FInt(2)));
  EXPECT_TRUE(IfInRange(2.0f, 1.0f, 2.0f));
  // Comparisons with NaN are false, so NaN counts as outside the range.
  EXPECT_FALSE(IfInRange(std::nanf(""), 1.0f, 2.0f));
  EXPECT_FALSE(IfInRange(3, 1, 2));
}

TEST(MathUtil, LoopAndAngles) {
  EXPECT_EQ(Loop(4, 5), 0);
  EXPECT_EQ(Loop(2, 5), 3);
  EXPECT_EQ(Loop(-3, 5), -2);  // the remainder keeps the dividend's sign
  {
    // The scope makes the error for a zero length land in this device's log, where it can be
    // counted.
    Eng::Device device;
    Eng::Device::Scope scope(device);
    EXPECT_EQ(Loop(4, 0), 0);
    EXPECT_EQ(device.Log().Messages(Eng::LogType::Error).size(), 1u);
  }
  EXPECT_EQ(ToDegrees(1.0f), 57.29578f);
  // 4 lies above pi, so one full turn comes off; -4 gains one.
  EXPECT_EQ(NormalizeAngle(4.0f), 4.0f - 6.283186f);
  EXPECT_EQ(NormalizeAngle(-4.0f), -4.0f + 6.283186f);
  EXPECT_EQ(NormalizeAngle(1.0f), 1.0f);
  // 7 is more than a full turn; the remainder, about 0.717, is already below pi and needs no
  // further change.
  EXPECT_EQ(NormalizeAngle(7.0f), std::fmod(7.0f, 6.283186f));
  // The delta runs forward from the first angle to the second, so from 1 to 0.5 it is nearly a
  // full turn, about 5.78.
  EXPECT_EQ(AngleDelta(1.0f, 0.5f), 0.5f + 6.283186f - 1.0f);
  EXPECT_EQ(AngleDelta(0.5f, 1.0f), 0.5f);
}

TEST(MathUtil, FixedPointHelpers) {
  // 1.41421356 * 32768 = 46340.95, which rounds up to 46341.
  EXPECT_EQ(MathUtil::Sqrt(FInt(2)).RawValue, 46341);  // rounded, unlike Newton's 46340
  EXPECT_EQ(MathUtil::Sqrt(FInt(-4)), FInt::Zero);
  EXPECT_EQ(MathUtil::Lerp(FInt(0), FInt(10), FInt(0.25)), FInt(2.5));
  EXPECT_EQ(ScalarFromIntString("12345").RawValue, 12345);
  EXPECT_EQ(ScalarFromIntString("-7").RawValue, -7);
  EXPECT_THROW(ScalarFromIntString("1.5"), System::FormatException);
  EXPECT_EQ(ScalarFromBytes(99).RawValue, 99);
}

TEST(MathUtil, FixedPointSmoothDampMatchesTheSpringSteps) {
  // 0 toward 10, smooth time 0.3, a frame of 1/60 (raw 546).
  const FInt dt = 1.0 / 60;
  ASSERT_EQ(dt.RawValue, 546);
  struct Row {
    std::int64_t value, velocity;
  };
  const std::vector<Row> rows = {
      {1830, 217204}, {6889, 388788}, {14479, 521942}, {24012, 622848}, {34997, 696803}};
  FInt value = 0, velocity = 0;
  for (const auto& r : rows) {
    // value and velocity feed the next pass, so a deviation in one frame carries into the later
    // rows.
    value = SmoothDamp(value, FInt(10), velocity, FInt(0.3), FInt(1000), dt);
    EXPECT_EQ(value.RawValue, r.value);
    EXPECT_EQ(velocity.RawValue, r.velocity);
  }
  // A speed limit of 5 limits the change to 1.5.
  const std::vector<Row> limited = {{274, 32579}, {1033, 58502}, {2179, 79125}};
  // Both must start from rest again; a velocity left by the first run would change these rows.
  value = 0;
  velocity = 0;
  for (const auto& r : limited) {
    value = SmoothDamp(value, FInt(10), velocity, FInt(0.3), FInt(5), dt);
    EXPECT_EQ(value.RawValue, r.value);
    EXPECT_EQ(velocity.RawValue, r.velocity);
  }
  // Passing the target stops on it with zero velocity.
  velocity = 100;
  // 100 per second covers about 1.67 in one frame, more than the distance of 1.
  EXPECT_EQ(SmoothDamp(FInt(0), FInt(1), velocity, FInt(0.3), FInt(1000), dt), FInt(1));
  EXPECT_EQ(velocity, FInt::Zero);
  // A zero smooth time is raised to raw 3.
  velocity = 0;
  EXPECT_EQ(SmoothDamp(FInt(0), FInt(1), velocity, FInt(0), FInt(1000), dt).RawValue, 3000);
  EXPECT_EQ(velocity, FInt::Zero);
}

TEST(MathUtil, BitsAndRawConversions) {
  EXPECT_EQ(CircularBitShift(1, 4), 16);
  // Bit 28 moved up by 4 leaves the top and comes back as bit 0.
  EXPECT_EQ(CircularBitShift(0x10000000, 4), 1);
  EXPECT_EQ(CircularBitShift(-16, 4) & 0xF, 0xF);  // the arithmetic shift brings in ones
  EXPECT_EQ(CircularBitShift(5, 0), 5);
  EXPECT_TRUE(IsBitSet(0b100, 2));
  // Position 34 acts as 34 - 32 = 2, while 8 below stays 8, a bit that no byte has.
  EXPECT_TRUE(IsBitSet(0b100, 34));
  EXPECT_FALSE(IsBitSet(0b100, 1));
  EXPECT_FALSE(IsBitSet(0xFF, 8));
  EXPECT_EQ(ToBytes(1.0f), 0x3F800000);
  EXPECT_EQ(ToBytes(1.0), 0x3FF0000000000000LL);
  EXPECT_EQ(ToLong(-2.0), static_cast<std::int64_t>(0xC000000000000000ULL));
  EXPECT_EQ(FloatFromBytes(0x3F800000), 1.0f);
  // Only the low 32 bits count; the upper half is dropped.
  EXPECT_EQ(FloatFromBytes(static_cast<std::int64_t>(0x123456783F800000LL)), 1.0f);
  EXPECT_EQ(DoubleFromBytes(1), 4.9406564584124654e-324);
  // The 32-bit pattern is widened with zeros, not with its sign, so -1 fills only the low half.
  EXPECT_EQ(ToLong(DoubleFromBytes(-1)), 0xFFFFFFFFLL);
  // The digit count is an upper limit: trailing zeros and a bare decimal point are left out.
  EXPECT_EQ(ToStringDecimal2(1.5f), "1.5");
  EXPECT_EQ(ToStringDecimal2(2.0f), "2");
  EXPECT_EQ(ToStringDecimal2(2.345f), "2.35");
  EXPECT_EQ(ToStringDecimal3(2.3456f), "2.346");
}

}  // namespace
}  // namespace Quarn

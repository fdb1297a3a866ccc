/*
 * Pins the scalar helpers to exact float results, so a change in operation order or precision can
 * show up as a failure. Tables of inputs cover rounding, wrapping and angles, with ties and range
 * ends among them. The damping tests carry value and velocity from call to call, so a wrong step
 * spoils the ones after it. They pass kFrame explicitly, and the short-form test steps a device
 * once so that its clock supplies the same delta.
 */
#include "platform/engine/math/engine_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/device/device.h"

namespace Eng {
namespace {

constexpr float kFrame = 0.0166666675f;  // 1/60 s as the device clock shows it
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(EngineMath, ConstantsAreTheSinglePrecisionValues) {
  EXPECT_EQ(EngineMath::PI, 3.1415927f);
  EXPECT_EQ(EngineMath::Deg2Rad, 0.017453292f);
  EXPECT_EQ(EngineMath::Rad2Deg, 57.29578f);
  EXPECT_EQ(EngineMath::Epsilon, 1.401298e-45f);
  EXPECT_GT(EngineMath::Epsilon, 0.0f);
  EXPECT_EQ(EngineMath::Epsilon / 2.0f, 0.0f);  // the smallest denormal
}

TEST(EngineMath, RoundingHalvesGoToEven) {
  struct Case {
    float in;
    float round;
    int roundToInt, floorToInt, ceilToInt;
  };
  // The neighbours of 2.5 show that only the exact tie goes to even. At 8388609 floats have no
  // fraction bits left, so rounding by adding 0.5 first would return 8388610.
  const std::vector<Case> cases = {
      {0.5f, 0.0f, 0, 0, 1},        {1.5f, 2.0f, 2, 1, 2},        {2.5f, 2.0f, 2, 2, 3},
      {3.5f, 4.0f, 4, 3, 4},        {-0.5f, -0.0f, 0, -1, 0},     {-1.5f, -2.0f, -2, -2, -1},
      {-2.5f, -2.0f, -2, -3, -2},   {2.4999998f, 2.0f, 2, 2, 3},  {2.5000002f, 3.0f, 3, 2, 3},
      {-7.0f, -7.0f, -7, -7, -7},   {8388609.0f, 8388609.0f, 8388609, 8388609, 8388609},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // For -0.5 Round returns +0 where the table has -0; the two compare equal, so the sign of zero
    // is not checked.
    EXPECT_EQ(EngineMath::Round(c.in), c.round);
    EXPECT_EQ(EngineMath::RoundToInt(c.in), c.roundToInt);
    EXPECT_EQ(EngineMath::FloorToInt(c.in), c.floorToInt);
    EXPECT_EQ(EngineMath::CeilToInt(c.in), c.ceilToInt);
  }
}

TEST(EngineMath, ConversionsOutOfIntRangeGiveIntMin) {
  const int kMin = std::numeric_limits<int>::min();
  EXPECT_EQ(EngineMath::RoundToInt(std::nanf("")), kMin);
  EXPECT_EQ(EngineMath::RoundToInt(3e9f), kMin);
  EXPECT_EQ(EngineMath::FloorToInt(-3e9f), kMin);
  EXPECT_EQ(EngineMath::CeilToInt(kInf), kMin);
  // This value is in range and converts normally; it merely equals the INT32_MIN given for
  // failures.
  EXPECT_EQ(EngineMath::FloorToInt(-2147483648.0f), kMin);
  EXPECT_EQ(EngineMath::FloorToInt(2147483520.0f), 2147483520);
}

TEST(EngineMath, SignOfZeroIsPlusOne) {
  EXPECT_EQ(EngineMath::Sign(0.0f), 1.0f);
  EXPECT_EQ(EngineMath::Sign(-0.0f), 1.0f);
  EXPECT_EQ(EngineMath::Sign(-1e-30f), -1.0f);
  EXPECT_EQ(EngineMath::Sign(5.0f), 1.0f);
}

TEST(EngineMath, InterpolationsAndClamps) {
  EXPECT_EQ(EngineMath::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(EngineMath::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(EngineMath::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  EXPECT_EQ(EngineMath::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
  EXPECT_EQ(EngineMath::LerpUnclamped(0.0f, 10.0f, -0.5f), -5.0f);
  EXPECT_EQ(EngineMath::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
  EXPECT_EQ(EngineMath::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
  EXPECT_EQ(EngineMath::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
  EXPECT_EQ(EngineMath::InverseLerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_EQ(EngineMath::Clamp(5, 0, 3), 3);
  EXPECT_EQ(EngineMath::Clamp(-5.0f, -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(EngineMath::Clamp01(1.5f), 1.0f);
  // The shorter way is +20 degrees, so halfway is 350 + 10 = 360, which is not wrapped back to 0.
  EXPECT_EQ(EngineMath::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_EQ(EngineMath::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  EXPECT_EQ(EngineMath::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_EQ(EngineMath::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  // From a non-zero start: at t = 0.25 the eased value is 0.15625, so
  // 10 x 0.15625 + 2 x 0.84375 = 3.25; backwards at 0.75 the same; t is
  // clamped to [0, 1].
  EXPECT_EQ(EngineMath::SmoothStep(2.0f, 10.0f, 0.25f), 3.25f);
  EXPECT_EQ(EngineMath::SmoothStep(10.0f, 2.0f, 0.75f), 3.25f);
  EXPECT_EQ(EngineMath::SmoothStep(2.0f, 10.0f, 0.5f), 6.0f);
  EXPECT_EQ(EngineMath::SmoothStep(2.0f, 10.0f, -1.0f), 2.0f);
  EXPECT_EQ(EngineMath::SmoothStep(2.0f, 10.0f, 1.5f), 10.0f);
}

TEST(EngineMath, RepeatPingPongAndAngles) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // PingPong repeats over twice the length: t = 2 with length 2 has Repeat 0 but PingPong 2, the
  // peak, and t = -0.5 folds to 3.5 within 4, giving 2 - 1.5 = 0.5.
  const std::vector<Case> cases = {
      {-1.0f, 360.0f, 359.0f, 1.0f}, {725.0f, 360.0f, 5.0f, 5.0f}, {3.0f, 2.0f, 1.0f, 1.0f},
      {5.0f, 2.0f, 1.0f, 1.0f},        {1.5f, 2.0f, 1.5f, 1.5f},     {-0.5f, 2.0f, 1.5f, 0.5f},
      {4.0f, 2.0f, 0.0f, 0.0f},        {2.0f, 2.0f, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " / " << c.length);
    EXPECT_EQ(EngineMath::Repeat(c.t, c.length), c.repeat);
    EXPECT_EQ(EngineMath::PingPong(c.t, c.length), c.pingPong);
  }
  struct Angle {
    float current, target, delta;
  };
  // A half turn comes out as +180 from either side; one degree more flips to -179.
  const std::vector<Angle> angles = {
      {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},   {0.0f, 180.0f, 180.0f},
      {0.0f, 540.0f, 180.0f},  {0.0f, -180.0f, 180.0f},  {0.0f, 181.0f, -179.0f},
      {-720.0f, 30.0f, 30.0f}, {90.0f, 90.0f, 0.0f},
  };
  for (const auto& a : angles) {
    SCOPED_TRACE(testing::Message() << a.current << " -> " << a.target);
    EXPECT_EQ(EngineMath::DeltaAngle(a.current, a.target), a.delta);
  }
}

TEST(EngineMath, MoveTowardsNeverPassesTheTarget) {
  EXPECT_EQ(EngineMath::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(EngineMath::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_EQ(EngineMath::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(EngineMath::MoveTowards(0.0f, 10.0f, -3.0f), -3.0f);  // a negative step backs away
  EXPECT_EQ(EngineMath::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  EXPECT_EQ(EngineMath::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(EngineMath, ApproximatelyIsRelativeWithAnAbsoluteFloor) {
  EXPECT_TRUE(EngineMath::Approximately(1.0f, 1.0000001f));
  EXPECT_FALSE(EngineMath::Approximately(1.0f, 1.00001f));
  // The tolerance grows with the operands: near 1000000 it is about 1, so 0.5 passes and 2 does
  // not.
  EXPECT_TRUE(EngineMath::Approximately(1000000.0f, 1000000.5f));
  EXPECT_FALSE(EngineMath::Approximately(1000000.0f, 1000002.0f));
  EXPECT_TRUE(EngineMath::Approximately(0.0f, 1e-44f));  // below 8 denormal steps
  EXPECT_FALSE(EngineMath::Approximately(0.0f, 1e-6f));
  EXPECT_FALSE(EngineMath::Approximately(0.0f, std::nanf("")));
}

TEST(EngineMath, SmoothDampFollowsTheSpringStepExactly) {
  // 0 toward 10 with smooth time 0.3 at 60 frames a second: the values and
  // velocities of chosen frames, and the frame at which it gets within 0.01.
  struct Row {
    int frame;
    float value, velocity;
  };
  // Frame 1: omega is 2 / 0.3 = 6.667 and x is 0.1111, so e is about 0.89497. change is -10 and
  // temp about -1.1111, giving 10 - 11.1111 * 0.89497 = 0.0559 and a velocity of 6.667 * 1.1111 *
  // 0.89497 = 6.63.
  const std::vector<Row> rows = {{1, 0.0559206009f, 6.6293869f},
                                 {2, 0.210412979f, 11.866168f},
                                 {10, 3.04043436f, 24.4195290f},
                                 {30, 8.44748497f, 7.96161127f}};
  float value = 0.0f, velocity = 0.0f;
  // Rows must be in rising frame order, since only the row at next is compared.
  std::size_t next = 0;
  // Holds 0 until the value is within 0.01, which also ends the loop; the limit of 200 stops a run
  // that does not converge.
  int stoppedAt = 0;
  for (int frame = 1; frame < 200 && stoppedAt == 0; ++frame) {
    value = EngineMath::SmoothDamp(value, 10.0f, velocity, 0.3f, kInf, kFrame);
    if (next < rows.size() && rows[next].frame == frame) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(value, rows[next].value);
      EXPECT_EQ(velocity, rows[next].velocity);
      ++next;
    }
    if (std::fabs(10.0f - value) < 0.01f) stoppedAt = frame;
  }
  EXPECT_EQ(next, rows.size());
  EXPECT_EQ(stoppedAt, 84);
  EXPECT_EQ(value, 9.99075317f);
  EXPECT_EQ(velocity, 0.0556826666f);
}

TEST(EngineMath, SmoothDampLimitsSpeedAndClampsAtTheTarget) {
  float value = 0.0f, velocity = 0.0f;
  // The speed limit allows a change of 5 * 0.3 = 1.5, so on the first frame the spring aims at 1.5
  // instead of 10 and starts much slower.
  const float expected[][2] = {{0.00838804245f, 0.994408071f},
                               {0.0316087008f, 1.78548586f},
                               {0.0666292906f, 2.41480923f}};
  for (const auto& e : expected) {
    value = EngineMath::SmoothDamp(value, 10.0f, velocity, 0.3f, 5.0f, kFrame);
    EXPECT_EQ(value, e[0]);
    EXPECT_EQ(velocity, e[1]);
  }
  // A velocity that would overshoot stops exactly on the target with zero speed.
  velocity = 100.0f;
  // Without the overshoot check this step would reach about 1.5.
  EXPECT_EQ(EngineMath::SmoothDamp(0.0f, 1.0f, velocity, 0.3f, kInf, kFrame), 1.0f);
  EXPECT_EQ(velocity, 0.0f);
  // A zero smooth time is floored at 0.0001 instead of dividing by zero.
  velocity = 0.0f;
  // The step stops just short of 1, so the overshoot snap does not run and some velocity remains.
  EXPECT_EQ(EngineMath::SmoothDamp(0.0f, 1.0f, velocity, 0.0f, kInf, kFrame), 0.999961793f);
  EXPECT_EQ(velocity, 0.761263371f);
}

TEST(EngineMath, SmoothDampAngleTakesTheShortWayRound) {
  float value = 350.0f, velocity = 0.0f;
  // The angles climb from 350 toward 370, the same direction as 10, rather than falling by 340.
  const float expected[][2] = {
      {350.244202f, 28.2225704f}, {350.883667f, 47.7908058f}, {351.791473f, 60.6950912f}};
  for (const auto& e : expected) {
    value = EngineMath::SmoothDampAngle(value, 10.0f, velocity, 0.2f, kInf, kFrame);
    EXPECT_EQ(value, e[0]);
    EXPECT_EQ(velocity, e[1]);
  }
}

TEST(EngineMath, ShortFormsUseTheCurrentDevicesFrameDelta) {
  Device device;
  // The clock's delta comes from this step, and the comparisons below need it to equal kFrame,
  // hence the ASSERT.
  device.StepFrame();
  Device::Scope scope(device);
  ASSERT_EQ(device.Clock().DeltaTime(), kFrame);
  // Each call writes back its velocity, so the two need separate variables; with a shared one, one
  // call would start from the other's result.
  float v1 = 0.0f, v2 = 0.0f;
  EXPECT_EQ(EngineMath::SmoothDamp(0.0f, 10.0f, v1, 0.3f),
            EngineMath::SmoothDamp(0.0f, 10.0f, v2, 0.3f, kInf, kFrame));
  EXPECT_EQ(v1, v2);
  float a1 = 0.0f, a2 = 0.0f;
  EXPECT_EQ(EngineMath::SmoothDampAngle(350.0f, 10.0f, a1, 0.2f, 30.0f),
            EngineMath::SmoothDampAngle(350.0f, 10.0f, a2, 0.2f, 30.0f, kFrame));
  EXPECT_EQ(a1, a2);
}

TEST(EngineMath, IntAbsKeepsTheMostNegativeValue) {
  EXPECT_EQ(EngineMath::Abs(-5), 5);
  EXPECT_EQ(EngineMath::Abs(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace Eng

/*
 * Runs a device in real time and checks its frame count, measured time and pacing.
 */
#include <gtest/gtest.h>

#include "platform/engine/device/device.h"

namespace Eng {
namespace {

TEST(RealTimeTest, FramesArePacedAtTheTargetRateWithMeasuredDeltas) {
  Device device;
  device.Clock().SetTargetFrameRate(200);
  const auto start = std::chrono::steady_clock::now();
  int frames = device.RunRealTime([&] { return device.Clock().FrameCount() == 5; });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(device.Clock().IsRealTime());
  EXPECT_GT(device.Clock().UnscaledTime(), 0.0f);
  // The bound leaves one 5 ms frame of slack below the nominal 25 ms.
  EXPECT_GE(elapsed, std::chrono::milliseconds(20)) << "five frames of 5 ms each";
  // Without a stop condition, the frame limit ends the run.
  EXPECT_EQ(device.RunRealTime(nullptr, 2), 2);
}

}  // namespace
}  // namespace Eng

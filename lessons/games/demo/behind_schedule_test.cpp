// The schedule of a device behind the others: its frames stop for 1 to
// PauseFrames frames after runs of 0 to PauseEvery frames, the same for a
// seed; a pause asked for comes first; bursts make every delivery of a
// window due at its end.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/games/demo/lesson_demo_run.h"

namespace Lessons::Games::Demo {
namespace {

// The lengths of the runs and the pauses over `frames` frames, alternating
// (the first a run, possibly empty).
std::vector<int> Spans(BehindSchedule& schedule, int frames) {
  std::vector<int> spans{0};
  bool stepping = true;
  for (int f = 0; f < frames; ++f) {
    const bool steps = schedule.Steps();
    if (steps != stepping) {
      spans.push_back(0);
      stepping = steps;
    }
    ++spans.back();
  }
  return spans;
}

TEST(BehindScheduleTest, PausesLastOneToPauseFramesAfterRunsOfUpToPauseEvery) {
  BehindSchedule schedule(DeviceBehind{.PauseFrames = 50, .PauseEvery = 300, .Seed = 7});
  const auto spans = Spans(schedule, 20000);
  ASSERT_GT(spans.size(), 40u);
  long paused = 0;
  // The last span may be cut by the end of the frames.
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_LE(spans[i], 300) << "run " << i;
    } else {
      EXPECT_GE(spans[i], 1) << "pause " << i;
      EXPECT_LE(spans[i], 50) << "pause " << i;
      paused += spans[i];
    }
  }
  if (spans.size() % 2 == 0) paused += spans.back();
  EXPECT_EQ(schedule.FramesPaused(), paused);
}

TEST(BehindScheduleTest, ASeedGivesItsOwnPausesAndAPauseAskedForComesFirst) {
  BehindSchedule a(DeviceBehind{.PauseFrames = 40, .PauseEvery = 250, .Seed = 3});
  BehindSchedule b(DeviceBehind{.PauseFrames = 40, .PauseEvery = 250, .Seed = 3});
  BehindSchedule c(DeviceBehind{.PauseFrames = 40, .PauseEvery = 250, .Seed = 4});
  const auto first = Spans(a, 5000);
  EXPECT_EQ(first, Spans(b, 5000));
  EXPECT_NE(first, Spans(c, 5000));

  BehindSchedule none(DeviceBehind{});
  for (int f = 0; f < 1000; ++f) ASSERT_TRUE(none.Steps());
  none.PauseFor(3);
  EXPECT_FALSE(none.Steps());
  EXPECT_FALSE(none.Steps());
  EXPECT_FALSE(none.Steps());
  EXPECT_TRUE(none.Steps());
  EXPECT_EQ(none.FramesPaused(), 3);
}

TEST(BehindScheduleTest, ABurstWindowsDeliveriesAreDueAtItsEnd) {
  BehindSchedule schedule(DeviceBehind{.BurstFrames = 4});
  // Windows of four global frames, the first ending at frame 2: what is
  // sent in a window waits until its end.
  std::vector<int> latencies;
  for (std::int64_t frame = 0; frame < 8; ++frame) latencies.push_back(schedule.ExtraLatency(frame));
  EXPECT_EQ(latencies, (std::vector<int>{2, 1, 0, 3, 2, 1, 0, 3}));
  EXPECT_EQ(BehindSchedule(DeviceBehind{}).ExtraLatency(5), 0);
}

}  // namespace
}  // namespace Lessons::Games::Demo

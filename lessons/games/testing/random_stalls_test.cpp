// The random stalls the lessons' tests give a device: spans of 1 to max
// frames after runs of 0 to every frames, the same for a seed, a stall
// asked for taken first.
#include <gtest/gtest.h>

#include <vector>

#include "lessons/games/testing/random_stalls.h"

namespace Lessons::Games::Testing {
namespace {

// The lengths of the runs and the stalls over `frames` frames, alternating
// (the first a run, possibly empty).
std::vector<int> Spans(RandomStalls& stalls, int frames) {
  std::vector<int> spans{0};
  bool running = true;
  for (int f = 0; f < frames; ++f) {
    const bool runs = stalls.Runs();
    if (runs != running) {
      spans.push_back(0);
      running = runs;
    }
    ++spans.back();
  }
  return spans;
}

TEST(RandomStallsTest, StallsLastOneToMaxFramesAfterRunsOfUpToEveryFrames) {
  RandomStalls stalls(50, 300, 7);
  const auto spans = Spans(stalls, 20000);
  ASSERT_GT(spans.size(), 40u);
  long stalled = 0;
  // The last span may be cut by the end of the frames.
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_LE(spans[i], 300) << "run " << i;
    } else {
      EXPECT_GE(spans[i], 1) << "stall " << i;
      EXPECT_LE(spans[i], 50) << "stall " << i;
      stalled += spans[i];
    }
  }
  if (spans.size() % 2 == 0) stalled += spans.back();
  EXPECT_EQ(stalls.FramesStalled(), stalled);
}

TEST(RandomStallsTest, ASeedGivesItsOwnScheduleAndNoMaxNoStallButOnesAskedFor) {
  RandomStalls a(40, 250, 3), b(40, 250, 3), c(40, 250, 4);
  const auto first = Spans(a, 5000);
  EXPECT_EQ(first, Spans(b, 5000));
  EXPECT_NE(first, Spans(c, 5000));

  RandomStalls none;
  for (int f = 0; f < 1000; ++f) ASSERT_TRUE(none.Runs());
  none.StallFor(3);
  EXPECT_FALSE(none.Runs());
  EXPECT_FALSE(none.Runs());
  EXPECT_FALSE(none.Runs());
  EXPECT_TRUE(none.Runs());
  EXPECT_EQ(none.FramesStalled(), 3);
}

}  // namespace
}  // namespace Lessons::Games::Testing

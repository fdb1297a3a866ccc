// The puzzles lesson with one of its two devices behind the other, whole
// lessons through the application on the in-process relay (the lesson
// demo's participants): what the room sends that device arrives in bursts
// of 3, 20, 45, 90 or 150 frames, or its frames stop for random spans while
// the room keeps delivering. The card is played in each answer mode, each
// difficulty to its victory and once more after play again; both devices
// finish with the same results (the rounds and the last round's pieces).
// The device behind is the teacher's (the watcher) when the answers are
// right or mixed, the pupil's (the playing device) when they are wrong.
// (The board's sweep is in board_lesson_test.cpp, on the board's rig.)
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "lessons/games/demo/lesson_demo_run.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;

struct Lag {
  std::string name;
  std::int32_t burst = 0;
  std::int32_t pauseFrames = 0;
  std::int32_t pauseEvery = 0;
};

struct BehindCase {
  LessonKind kind;
  std::string card;
  Lag lag;
};

void PrintTo(const BehindCase& c, std::ostream* out) { *out << c.card << " " << c.lag.name; }

std::string Name(const BehindCase& c) {
  std::string name;
  for (char ch : c.card.substr(c.card.find(':') + 1) + c.lag.name)
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
}

const std::vector<Lag>& Lags() {
  static const std::vector<Lag> lags{{"Bursts3", 3},   {"Bursts20", 20},   {"Bursts45", 45},
                                     {"Bursts90", 90}, {"Bursts150", 150}, {"Pauses", 0, 30, 120}};
  return lags;
}

std::vector<BehindCase> Cases(LessonKind kind, const std::vector<std::string>& cards) {
  std::vector<BehindCase> cases;
  for (const auto& card : cards)
    for (const auto& lag : Lags()) cases.push_back({kind, card, lag});
  return cases;
}

class LessonBehindTest : public ::testing::TestWithParam<BehindCase> {};

TEST_P(LessonBehindTest, EveryDeviceEndsEveryGameWithTheSameResults) {
  const auto& param = GetParam();
  const std::size_t pupils = static_cast<std::size_t>(PupilsOf(param.kind));
  struct Mode {
    AnswerMode answers;
    std::size_t behind;
  };
  for (const Mode mode : {Mode{AnswerMode::Right, 0}, Mode{AnswerMode::Wrong, pupils}, Mode{AnswerMode::Mixed, 0}}) {
    SCOPED_TRACE("answer mode " + std::to_string(static_cast<int>(mode.answers)) + ", device " +
                 std::to_string(mode.behind) + " behind");
    DemoRunOptions options;
    options.Plan.Kind = param.kind;
    options.Plan.Activities = {param.card};
    options.Plan.Answers = mode.answers;
    options.Seed = 3;
    options.Behind = DeviceBehind{.Device = mode.behind,
                                  .BurstFrames = param.lag.burst,
                                  .PauseFrames = param.lag.pauseFrames,
                                  .PauseEvery = param.lag.pauseEvery,
                                  .Seed = static_cast<std::uint64_t>(mode.behind) + 7};
    InProcessDemo demo(options);
    demo.Run();
    const auto outcome = demo.Outcome();
    EXPECT_TRUE(outcome.Ok()) << ::testing::PrintToString(outcome.Problems);
    for (const auto& device : outcome.Devices) EXPECT_TRUE(device.Finished) << device.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Puzzles, LessonBehindTest,
                         ::testing::ValuesIn(Cases(LessonKind::Puzzles, {"Puzzles:NumberOrder"})),
                         [](const ::testing::TestParamInfo<BehindCase>& info) { return Name(info.param); });

}  // namespace
}  // namespace Tests::Classroom

// The lesson demo's run in one process: a lesson whose activity the child
// cannot answer stops at once with the reason, and the outcome names both
// devices; every judged answer reaches the records and transcripts of both
// devices of a lesson alike, each with its activity digest; two runs with
// the same options in one process are the same, to the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;

TEST(LessonDemo, AnActivityWithoutAnAnswerFailsThePupilAndStopsItsLesson) {
  DemoRunOptions options;
  options.Plan.Activities = {"MathChooseTenFrameVoiceNumber"};
  // The activity kinds, but no answer for the child.
  options.Register = [] { Halcyra::App::Classroom::Activities::RegisterClassroomActivitiesTypes(); };
  InProcessDemo demo(options);
  demo.Run();
  const auto outcome = demo.Outcome();
  EXPECT_LT(outcome.Frames, 60 * 60) << "stops within a minute of device time, not at the time limit";
  ASSERT_EQ(outcome.Problems.size(), 2u) << ::testing::PrintToString(outcome.Problems);
  EXPECT_EQ(outcome.Problems[0], "teacher 1 stopped: pupil 1 of its lesson failed");
  EXPECT_EQ(outcome.Problems[1],
            "pupil 1 failed: the child does not know how to answer MathChooseTenFrameVoiceNumberActivity right: the "
            "activity registered no answer");
}

TEST(LessonDemo, EveryJudgedAnswerIsRecordedAlikeOnThePlayingAndTheWatchingDevice) {
  DemoRunOptions options;
  options.Plan.Activities = {"MathSummativeChoosePlateWithAmount", "MathChooseTenFrameVoiceNumber"};
  options.Plan.Answers = AnswerMode::Wrong;
  options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
  InProcessDemo demo(options);
  demo.Run();
  const auto outcome = demo.Outcome();
  EXPECT_TRUE(outcome.Ok()) << ::testing::PrintToString(outcome.Problems);
  ASSERT_EQ(outcome.Devices.size(), 2u);
  constexpr auto Failed = ResultType::Failed;
  constexpr auto Completed = ResultType::Completed;
  // The plate of the lights (number 4) takes one answer and keeps it per
  // number; the ten frame lets the child try again, so the wrong child gives
  // three wrong answers and then a right one, in each difficulty.
  const std::vector<Judgement> tenFrame{{Failed, ""}, {Failed, ""}, {Failed, ""}, {Completed, ""}};
  const std::vector<LevelRecord> expected{
      {"MathSummativeChoosePlateWithAmount", "Easy", {{Failed, "4=false"}}, {{Failed, "4=false"}}, 0},
      {"MathChooseTenFrameVoiceNumber", "Easy", tenFrame, {{Completed, ""}}, 0},
      {"MathChooseTenFrameVoiceNumber", "Hard", tenFrame, {{Completed, ""}}, 0},
  };
  for (const auto& device : outcome.Devices) {
    SCOPED_TRACE(device.Name);
    ASSERT_EQ(device.Levels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(device.Levels[i].SameAnswers(expected[i])) << device.Levels[i].ToLine();
      EXPECT_GT(device.Levels[i].Frames, 0);
    }
    EXPECT_EQ(device.Levels[0].Mistakes(), 1);
    EXPECT_EQ(device.Levels[0].Retries(), 0);
    EXPECT_EQ(device.Levels[1].Mistakes(), 3);
    EXPECT_EQ(device.Levels[1].Retries(), 3);
    std::vector<std::string> judged;
    for (const auto& line : device.Transcript)
      if (line.find(": judged ") != std::string::npos) judged.push_back(line.substr(line.find("judged ")));
    EXPECT_EQ(judged, (std::vector<std::string>{"judged Failed: 4=false", "judged Failed", "judged Failed",
                                                "judged Failed", "judged Completed", "judged Failed", "judged Failed",
                                                "judged Failed", "judged Completed"}));
    // One activity digest at each of the nine accepts, of the activity
    // judged there.
    std::vector<std::string> digested;
    for (const auto& digest : device.Digests) digested.push_back(digest.Activity);
    std::vector<std::string> accepted{"MathSummativeChoosePlateWithAmountActivity"};
    accepted.insert(accepted.end(), 8, "MathChooseTenFrameVoiceNumberActivity");
    EXPECT_EQ(digested, accepted);
  }
}

TEST(LessonDemo, TwoRunsWithTheSameOptionsInOneProcessAreTheSameToTheFrame) {
  auto run = [](std::int32_t seed) {
    DemoRunOptions options;
    options.Lessons = 2;
    options.Seed = seed;
    options.Plan.Activities = {"MathChooseTenFrameVoiceNumber"};
    options.Plan.Answers = AnswerMode::Mixed;
    options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
    InProcessDemo demo(options);
    demo.Run();
    return demo.Outcome();
  };
  const auto first = run(5);
  const auto second = run(5);
  const auto other = run(6);
  EXPECT_TRUE(first.Ok()) << ::testing::PrintToString(first.Problems);
  EXPECT_EQ(first.Frames, second.Frames);
  ASSERT_EQ(first.Devices.size(), 4u);
  ASSERT_EQ(second.Devices.size(), 4u);
  for (std::size_t i = 0; i < first.Devices.size(); ++i) {
    EXPECT_EQ(first.Devices[i].Transcript, second.Devices[i].Transcript) << first.Devices[i].Name;
    ASSERT_EQ(first.Devices[i].Levels.size(), second.Devices[i].Levels.size());
    for (std::size_t l = 0; l < first.Devices[i].Levels.size(); ++l)
      EXPECT_EQ(first.Devices[i].Levels[l].ToLine(), second.Devices[i].Levels[l].ToLine());
  }
  ASSERT_EQ(other.Devices.size(), 4u);
  EXPECT_NE(first.Devices[1].Transcript, other.Devices[1].Transcript) << "another seed deals other tasks";
}

}  // namespace
}  // namespace Tests::Classroom

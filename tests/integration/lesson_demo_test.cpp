// The lesson demo's run in one process: a lesson whose activity the child
// cannot answer stops at once with the reason, and the outcome names both
// devices.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Tests::Classroom

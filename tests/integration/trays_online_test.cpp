// Trays one more or one less as a live lesson: the pupil's apple drags
// travel as the activity's own packets and are replayed on the teacher's
// device, whose trays must hold the same apples when the accept arrives;
// the basket apples are made on the teacher's device by the synchroniser's
// creation replay.
#include <gtest/gtest.h>

#include "classroom/activities/classroom_activities_types.h"
#include "lessons/games/demo/lesson_demo_run.h"

namespace Tests::Classroom {
namespace {

using namespace ::Lessons::Games::Demo;

TEST(TraysOnline, ThePupilsDragsReachTheTeachersTraysAsPackets) {
  struct Case {
    AnswerMode answers;
    bool teacherAlone;
  };
  for (const Case c : {Case{AnswerMode::Right, false}, Case{AnswerMode::Wrong, false}, Case{AnswerMode::Right, true}}) {
    DemoRunOptions options;
    options.Plan.Activities = {"MathMakeTraysOneMoreOneLess"};
    options.Plan.Answers = c.answers;
    options.Plan.TeacherAlone = c.teacherAlone;
    options.Register = Halcyra::App::Classroom::Activities::RegisterActivitiesWithAnswers;
    InProcessDemo demo(options);
    demo.Run();
    const auto outcome = demo.Outcome();
    EXPECT_TRUE(outcome.Ok()) << ::testing::PrintToString(outcome.Problems);
    ASSERT_EQ(outcome.Devices.size(), c.teacherAlone ? 1u : 2u);
    for (const auto& device : outcome.Devices) {
      EXPECT_TRUE(device.Finished) << device.Name;
      EXPECT_FALSE(device.Failure) << device.Name;
      EXPECT_EQ(device.Results, std::vector<std::string>{"MathMakeTraysOneMoreOneLess Easy: Completed"})
          << device.Name;
    }
  }
}

}  // namespace
}  // namespace Tests::Classroom

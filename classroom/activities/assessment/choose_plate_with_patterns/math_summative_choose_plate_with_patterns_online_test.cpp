// MathSummativeChoosePlateWithPatternsActivity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/choose_plate_with_patterns/math_summative_choose_plate_with_patterns_activity.h"
#include "classroom/activities/testing/online_test_support.h"
#include "lessons/games/demo/scripted_child.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSummativeChoosePlateWithPatternsActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSummativeChoosePlateWithPatternsActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_SUMMATIVE_CHOOSE_PLATE_WITH_PATTERNS_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Activities {
namespace {

// A watcher that reads several of the pupil's ticks at once, as a slow
// device does, judges the same copy.
TEST(MathSummativeChoosePlateWithPatternsActivityOnline, ALaggingWatcherJudgesTheSameCopy) {
  for (const std::int32_t burst : {6, 20, 45}) {
    for (const auto answers : {Lessons::Games::Demo::AnswerMode::Right, Lessons::Games::Demo::AnswerMode::Wrong,
                               Lessons::Games::Demo::AnswerMode::Mixed}) {
      SCOPED_TRACE("bursts of " + std::to_string(burst) + " frames");
      Lessons::Games::Testing::OnlineActivityOptions options;
      options.Activity = MathSummativeChoosePlateWithPatternsActivity::kCatalogue.id;
      options.Answers = answers;
      options.Register = RegisterActivitiesWithAnswers;
      options.WatcherBurstFrames = burst;
      const auto outcome = Lessons::Games::Testing::PlayOnline(options);
      EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

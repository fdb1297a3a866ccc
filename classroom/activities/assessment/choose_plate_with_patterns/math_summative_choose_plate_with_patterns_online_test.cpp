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
  Testing::ExpectMirroredToALaggingWatcher(MathSummativeChoosePlateWithPatternsActivity::kCatalogue.id, {6, 20, 45},
                                          {Lessons::Games::Demo::AnswerMode::Right, Lessons::Games::Demo::AnswerMode::Wrong, Lessons::Games::Demo::AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

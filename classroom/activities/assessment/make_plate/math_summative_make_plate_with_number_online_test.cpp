// MathSummativeMakePlateWithNumberActivity as a live lesson: the pupil
// plays, the teacher's copy follows through the synchroniser (the number and
// pattern drags, the pattern strip's scroll and wraps), both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSummativeMakePlateWithNumberActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSummativeMakePlateWithNumberActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_SUMMATIVE_MAKE_PLATE_WITH_NUMBER_TASK_ENGLISH"});
}

// The pattern strip's and the numbers column's glides, and the plate's
// number shrinking and growing, run on each device's own clock; a watcher
// reading two seconds and more of the pupil's ticks at once lands them
// before it judges (it judged a pattern still on its way).
TEST(MathSummativeMakePlateWithNumberActivityOnline, TheTeachersCopyFollowsAWatcherReadingThePupilsTicksInLongBursts) {
  using Lessons::Games::Demo::AnswerMode;
  Testing::ExpectMirroredToALaggingWatcher(MathSummativeMakePlateWithNumberActivity::kCatalogue.id, {120, 200, 240},
                                           {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

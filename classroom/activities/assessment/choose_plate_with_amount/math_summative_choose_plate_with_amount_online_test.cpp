// MathSummativeChoosePlateWithAmountActivity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/choose_plate_with_amount/math_summative_choose_plate_with_amount_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSummativeChoosePlateWithAmountActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSummativeChoosePlateWithAmountActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_SUMMATIVE_CHOOSE_PLATE_WITH_AMOUNT_TASK_ENGLISH"});
}

// The strip's numbers glide back onto their cells on each device's own
// clock; a watcher reading two seconds and more of the pupil's ticks at
// once lands them before it judges (it judged a number still on its way).
TEST(MathSummativeChoosePlateWithAmountActivityOnline, TheTeachersCopyFollowsAWatcherReadingThePupilsTicksInLongBursts) {
  using Lessons::Games::Demo::AnswerMode;
  Testing::ExpectMirroredToALaggingWatcher(MathSummativeChoosePlateWithAmountActivity::kCatalogue.id, {120, 200, 240},
                                           {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

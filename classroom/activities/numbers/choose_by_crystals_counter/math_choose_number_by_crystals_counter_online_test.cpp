// MathChooseNumberByCrystalsCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"
#include "lessons/games/demo/scripted_child.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByCrystalsCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByCrystalsCounterActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYCRYSTALS_COUNTER_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Activities {
namespace {

// A watcher that reads several of the pupil's ticks at once judges the same
// drum, also when the child accepts while the drum still turns onto the
// tapped number.
TEST(MathChooseNumberByCrystalsCounterActivityOnline, ALaggingWatcherJudgesTheSameDrum) {
  Testing::ExpectMirroredToALaggingWatcher(MathChooseNumberByCrystalsCounterActivity::kCatalogue.id, {3, 6, 12, 20, 30},
                                          {Lessons::Games::Demo::AnswerMode::Right, Lessons::Games::Demo::AnswerMode::Wrong, Lessons::Games::Demo::AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

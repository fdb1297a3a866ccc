// MathChooseNumberByCrystalsCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_by_crystals_counter/math_choose_number_by_crystals_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByCrystalsCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByCrystalsCounterActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYCRYSTALS_COUNTER_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

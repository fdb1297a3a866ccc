// MathNumberBondsChooseSumWithCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberBondsChooseSumWithCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberBondsChooseSumWithCounterActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_SUM_WITHCOUNTER_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The bead one more or one less as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_bead_one_more_one_less/math_choose_bead_one_more_one_less_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseBeadOneMoreOneLessActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseBeadOneMoreOneLessActivity::kCatalogue.id,
                                {.TaskPhrases = {"CLASSROOM_MATH_BLOCK1_CHOOSE_BEAD_ONEMOREONELESS_TASK_MORE_ENGLISH",
                                                  "CLASSROOM_MATH_BLOCK1_CHOOSE_BEAD_ONEMOREONELESS_TASK_LESS_ENGLISH"}});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathPreassesmentMakeNumberWallActivity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathPreassesmentMakeNumberWallActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathPreassesmentMakeNumberWallActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_PREASSESMENT_NUMBER_WALL_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

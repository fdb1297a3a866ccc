// MathSummativeBlock1Activity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSummativeBlock1ActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSummativeBlock1Activity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_SUMMATIVE_BLOCK1_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

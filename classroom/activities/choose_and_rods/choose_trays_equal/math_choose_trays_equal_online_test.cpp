// MathChooseTraysEqual as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept, and
// the mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseTraysEqualOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseTraysEqual::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_TRAYS_EQUAL_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The bubble boxes as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByBubbleBoxActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByBubbleBoxActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYBUBBLE_BOX_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

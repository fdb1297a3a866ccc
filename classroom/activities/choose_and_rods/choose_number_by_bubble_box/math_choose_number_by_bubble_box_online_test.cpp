// The bubble boxes as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept.
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByBubbleBoxActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByBubbleBoxActivity::kCatalogue.id);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

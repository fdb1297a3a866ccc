// MathHideAndSickMathrack5Activity as a live lesson: the pupil plays the hidden apples on two ropes, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathHideAndSickMathrack5ActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathHideAndSickMathrack5Activity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_HIDEANDSEEK_MATHRACK5_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

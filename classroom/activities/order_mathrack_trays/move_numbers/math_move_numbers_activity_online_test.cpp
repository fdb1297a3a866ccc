// MathMoveNumbersActivity as a live lesson: the pupil plays the stairs, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMoveNumbersActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMoveNumbersActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_MOVE_NUMBERS_1_6_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

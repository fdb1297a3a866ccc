// MathMoveNumbers5_1 as a live lesson: the pupil plays the two ladders, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMoveNumbers5_1Online, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMoveNumbers5_1::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_MOVE_NUMBERS_5_1_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathMoveApplesTwoRopes as a live lesson: the pupil plays the two apple ropes, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/move_apples_two_ropes/math_move_apples_two_ropes.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMoveApplesTwoRopesOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMoveApplesTwoRopes::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_MOVE_APPLES_TWOROPES_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

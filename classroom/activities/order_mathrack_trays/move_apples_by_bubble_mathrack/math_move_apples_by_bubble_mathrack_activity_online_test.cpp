// MathMoveApplesByBubbleMathrackActivity as a live lesson: the pupil plays the apples by the bubble, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMoveApplesByBubbleMathrackActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMoveApplesByBubbleMathrackActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_MOVE_APPLES_BYBUBBLE_MATHRACK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

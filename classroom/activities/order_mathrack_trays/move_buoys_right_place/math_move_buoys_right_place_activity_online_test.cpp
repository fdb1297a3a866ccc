// MathMoveBuoysRightPlaceActivity as a live lesson: the pupil puts the loose buoys into the
// gaps, the teacher's copy follows through the synchroniser, both judge the same rows at
// every accept.
#include "classroom/activities/order_mathrack_trays/move_buoys_right_place/math_move_buoys_right_place_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMoveBuoysRightPlaceActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMoveBuoysRightPlaceActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_MOVE_BUOYS_RIGHTPLACE_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

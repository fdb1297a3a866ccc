// MathMakeTenFrameWithColorsActivity as a live lesson: the pupil plays the ten frame with colours, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/make_ten_frame_with_colors/math_make_ten_frame_with_colors_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMakeTenFrameWithColorsActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMakeTenFrameWithColorsActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_MAKE_TENFRAME_WITHCOLORS_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

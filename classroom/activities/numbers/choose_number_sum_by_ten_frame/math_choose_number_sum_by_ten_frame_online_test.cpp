// MathChooseNumberSumByTenFrameActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberSumByTenFrameActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberSumByTenFrameActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_SUM_BYTENFRAME_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathChooseBiggestSmallestByTenFrameActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_biggest_smallest_by_ten_frame/math_choose_biggest_smallest_by_ten_frame_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseBiggestSmallestByTenFrameActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseBiggestSmallestByTenFrameActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_BIGGESTSMALLEST_BYTENFRAME_BIGGEST_ENGLISH"});
}

// The same view on its second card: which frame holds fewer animals.
TEST(MathChooseBiggestSmallestByTenFrameActivityOnline, TheSmallestCardIsMirroredAlike) {
  Testing::ExpectMirroredOnline(MathChooseBiggestSmallestByTenFrameActivity::kSmallestId,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_BIGGESTSMALLEST_BYTENFRAME_SMALLEST_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

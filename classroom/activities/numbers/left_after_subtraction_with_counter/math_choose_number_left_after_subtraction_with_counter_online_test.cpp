// MathChooseNumberLeftAfterSubtractionWithCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/left_after_subtraction_with_counter/math_choose_number_left_after_subtraction_with_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberLeftAfterSubtractionWithCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberLeftAfterSubtractionWithCounterActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CHOOSE_NUMBER_LEFTAFTERSUBTRACTION_COUNTER_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathPreassesmentAmountDigitActivity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathPreassesmentAmountDigitActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathPreassesmentAmountDigitActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_PREASSESMENT_AMOUNT_DIGIT_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

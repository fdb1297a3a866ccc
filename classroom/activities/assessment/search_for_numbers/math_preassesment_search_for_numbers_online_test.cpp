// MathPreassesmentSearchForNumbersActivity as a live lesson: the pupil
// plays, the teacher's copy follows through the synchroniser (the taps as
// clicks of the hidden numbers' buttons), both judge the same state at
// every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/search_for_numbers/math_preassesment_search_for_numbers_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathPreassesmentSearchForNumbersActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathPreassesmentSearchForNumbersActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_PREASSESMENT_SEARCH_FOR_NUMBERS_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

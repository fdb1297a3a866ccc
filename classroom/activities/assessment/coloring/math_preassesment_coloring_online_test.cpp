// MathPreassesmentColoringActivity as a live lesson: the pupil plays, the
// teacher's copy follows through the synchroniser, both judge the same
// state at every accept, and the mascot states the task on both.
#include "classroom/activities/assessment/coloring/math_preassesment_coloring_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathPreassesmentColoringActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathPreassesmentColoringActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_PREASSESMENT_COLORING_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The last turtle as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseLastTurtleActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseLastTurtleActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_LAST_TURTLE_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

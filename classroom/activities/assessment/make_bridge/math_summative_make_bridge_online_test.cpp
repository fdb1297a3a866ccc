// MathSummativeMakeBridge as a live lesson: the pupil plays, the teacher's
// copy follows through the synchroniser, both judge the same state at every
// accept (a wrong bridge is retried until its third failure, on both), and
// the mascot states the task on both.
#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSummativeMakeBridgeOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSummativeMakeBridge::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_SUMMATIVE_MAKE_BRIDGE_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

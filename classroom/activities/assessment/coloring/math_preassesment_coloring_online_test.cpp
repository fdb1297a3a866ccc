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

// A teacher's device three seconds behind holds the pupil's first frames
// until its own copy's reset and reads them at the reset's end: the painter
// is registered by then, so the first fills are not lost there.
TEST(MathPreassesmentColoringActivityOnline, AWatcherThreeSecondsBehindKeepsThePupilsFirstFills) {
  using Lessons::Games::Demo::AnswerMode;
  Testing::ExpectMirroredToALaggingWatcher(MathPreassesmentColoringActivity::kCatalogue.id, {180},
                                           {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

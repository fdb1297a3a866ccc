// The biggest or smallest tray as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseTraysBiggestSmallestOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseTraysBiggestSmallest::kCatalogue.id,
                                {.TaskPhrases = {"CLASSROOM_MATH_BLOCK1_CHOOSE_TRAY_BIGGEST_TASK_ENGLISH",
                                                  "CLASSROOM_MATH_BLOCK1_CHOOSE_TRAY_SMALLEST_TASK_ENGLISH"}});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

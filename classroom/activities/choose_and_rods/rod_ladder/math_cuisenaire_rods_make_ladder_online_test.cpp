// The rod ladder as a live lesson: the pupil swaps the rods, the teacher's
// copy follows through the synchroniser, both judge the same state at every
// accept, and the mascot states the task on both.
#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsMakeLadderOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsMakeLadder::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKE_LADDER_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

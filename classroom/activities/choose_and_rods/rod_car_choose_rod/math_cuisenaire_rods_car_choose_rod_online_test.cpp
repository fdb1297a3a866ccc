// The rod car's battery as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/rod_car_choose_rod/math_cuisenaire_rods_car_choose_rod.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsCarChooseRodOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsCarChooseRod::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_CAR_CHOOSEROD_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

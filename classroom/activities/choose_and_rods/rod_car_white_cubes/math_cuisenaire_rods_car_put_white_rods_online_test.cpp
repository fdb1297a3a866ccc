// The rod car's white cubes as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsCarPutWhiteRodsActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsCarPutWhiteRodsActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_CAR_PUTWHITERODS_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

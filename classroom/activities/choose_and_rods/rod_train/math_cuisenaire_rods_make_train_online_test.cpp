// The rod train as a live lesson: the pupil builds the train, the teacher's
// copy follows the wagons' drags through the synchroniser and runs its own
// train; both judge the same train at every accept, and the mascot states
// the task on both.
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsMakeTrainActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsMakeTrainActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKETRAIN_TASK_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathChooseNumberByDiceNumberPathActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/dice_number_path/math_choose_number_by_dice_number_path_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByDiceNumberPathActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByDiceNumberPathActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYDICE_NUMBERPATH_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberBondsMakeNumberBondTwoTypesCrystalsActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_MAKE_NUMBERBOND_TWOTYPESCRYSTALS_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

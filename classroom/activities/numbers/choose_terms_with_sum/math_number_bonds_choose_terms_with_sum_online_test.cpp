// MathNumberBondsChooseTermsWithSum as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_terms_with_sum/math_number_bonds_choose_terms_with_sum.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberBondsChooseTermsWithSumOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberBondsChooseTermsWithSum::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_TERMS_WITHSUM_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathMakeMathrackOneMoreOneLess as a live lesson: the pupil plays the mathrack one more or one less, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMakeMathrackOneMoreOneLessOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMakeMathrackOneMoreOneLess::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_MAKE_MATHRACK_ONEMOREONELESS_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// MathMakeTraysOneMoreOneLess as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/make_trays_one_more_one_less/math_make_trays_one_more_one_less.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathMakeTraysOneMoreOneLessOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathMakeTraysOneMoreOneLess::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_MAKE_TRAYS_ONEMOREONELESS_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

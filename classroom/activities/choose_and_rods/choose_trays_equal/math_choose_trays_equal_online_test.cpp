// MathChooseTraysEqual as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseTraysEqualOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseTraysEqual::kCatalogue.id);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

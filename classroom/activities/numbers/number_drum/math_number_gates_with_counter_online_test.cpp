// MathNumberGatesWithCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberGatesWithCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberGatesWithCounterActivity::kCatalogue.id);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

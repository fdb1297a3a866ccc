// MathSearchActivity as a live lesson: the pupil plays the search for hidden numbers, the teacher's copy
// follows through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/order_mathrack_trays/search/math_search_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathSearchActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathSearchActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_SEARCH_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

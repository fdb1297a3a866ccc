// The rod animal picture as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/rod_animal_picture/math_cuisenaire_rods_make_animal_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsMakeAnimalActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsMakeAnimalActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKEANIMAL_1_5_TASK_ENGLISH"});
}

// A lagging watcher: the teacher's device gets the pupil's ticks in bursts.
// The child uses the rod of 1 several times in a row, so one burst holds the
// end of a drag and the begin of the same rod's next drag, the drops of
// several rods, or the last drop and the accept: every drop reaches the
// teacher's copy, in the pupil's order, before it judges.
TEST(MathCuisenaireRodsMakeAnimalActivityOnline, ALaggingWatcherLosesNoDropOfARodUsedTwiceInARow) {
  Testing::ExpectMirroredToALaggingWatcher(MathCuisenaireRodsMakeAnimalActivity::kCatalogue.id, {6, 20, 55, 85, 130},
                                          {Lessons::Games::Demo::AnswerMode::Right});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

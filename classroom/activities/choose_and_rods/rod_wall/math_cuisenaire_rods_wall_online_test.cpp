// The rod wall as a live lesson: the pupil's device makes the basket's
// cubes and announces them, the teacher's copy makes the same cubes and
// follows their drags through the synchroniser; both judge the same wall
// at every accept, and the mascot states the task on both.
#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsWallOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsWall::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_WALL_TASK_ENGLISH"});
}

// A lagging watcher gets the pupil's ticks in bursts shorter than a drag: a
// cube's creation, the begin of its drag and the next cube's creation may
// arrive in one burst.
TEST(MathCuisenaireRodsWallOnline, ALaggingWatcherBuildsTheSameWall) {
  Testing::ExpectMirroredToALaggingWatcher(MathCuisenaireRodsWall::kCatalogue.id, {6, 20, 30},
                                          {Lessons::Games::Demo::AnswerMode::Right});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

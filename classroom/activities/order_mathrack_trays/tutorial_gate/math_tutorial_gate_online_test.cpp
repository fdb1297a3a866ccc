// MathTutorialGate as a live lesson: the pupil presses the level screen's
// help button, then the gold button, then accept; the teacher's copy waits
// on its own buttons (nothing of the gate is mirrored) and records the same
// result at the pupil's accept.
#include "classroom/activities/order_mathrack_trays/tutorial_gate/math_tutorial_gate.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathTutorialGateOnline, ThePupilGoesThroughTheGateAndBothDevicesRecordItWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathTutorialGate::kCatalogue.id, {.TaskPhrase = "CLASSROOM_TUTORIAL_1_ENGLISH"});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

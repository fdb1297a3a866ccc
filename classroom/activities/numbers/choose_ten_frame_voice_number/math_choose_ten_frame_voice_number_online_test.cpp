// MathChooseTenFrameVoiceNumberActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept.
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseTenFrameVoiceNumberActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseTenFrameVoiceNumberActivity::kCatalogue.id);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

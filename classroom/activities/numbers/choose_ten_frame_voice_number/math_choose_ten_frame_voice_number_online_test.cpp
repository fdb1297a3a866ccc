// MathChooseTenFrameVoiceNumberActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both.
#include "classroom/activities/numbers/choose_ten_frame_voice_number/math_choose_ten_frame_voice_number_activity.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseTenFrameVoiceNumberActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  // The mascot says the number to find: 3 on the easy card, 7 on the hard one.
  Testing::ExpectMirroredOnline(MathChooseTenFrameVoiceNumberActivity::kCatalogue.id,
                                {.TaskPhrases = {"CLASSROOM_MATH_BLOCK1_CHOOSE_TENFRAME_VOICENUMBER_TASK_3_ENGLISH",
                                                 "CLASSROOM_MATH_BLOCK1_CHOOSE_TENFRAME_VOICENUMBER_TASK_7_ENGLISH"}});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The rod train as a live lesson: the pupil builds the train, the teacher's
// copy follows the wagons' drags through the synchroniser and runs its own
// train; both judge the same train at every accept, and the mascot states
// the task on both. A train built by tapping the rods (each tap puts its
// rod at the train's end) is followed the same way.
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_answer.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathCuisenaireRodsMakeTrainActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathCuisenaireRodsMakeTrainActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKETRAIN_TASK_ENGLISH"});
}

// The child's own answer with every drag of a rod onto the rails made a tap
// on the rod instead.
std::optional<Answers::ChildAnswer> TapTheRods(MathCuisenaireRodsMakeTrainActivity& a, bool right) {
  auto answer = ChildAnswerTo(System::TypeTag<MathCuisenaireRodsMakeTrainActivity>{}, a, right);
  if (!answer) return answer;
  for (auto& gesture : answer->gestures)
    if (!gesture.path.empty()) gesture = Answers::Gesture::Tap(gesture.path.front());
  return answer;
}

TEST(MathCuisenaireRodsMakeTrainActivityOnline, WagonsTappedOntoTheTrainAreFollowedOnTheTeachersCopy) {
  using Lessons::Games::Demo::AnswerMode;
  for (const auto mode : {AnswerMode::Right, AnswerMode::Wrong, AnswerMode::Mixed}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Lessons::Games::Testing::OnlineActivityOptions options;
    options.Activity = MathCuisenaireRodsMakeTrainActivity::kCatalogue.id;
    options.Answers = mode;
    options.Register = [] {
      RegisterActivitiesWithAnswers();
      Answers::ChildAnswers::Add<MathCuisenaireRodsMakeTrainActivity>(&TapTheRods);
    };
    const auto outcome = Lessons::Games::Testing::PlayOnline(options);
    EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
    ASSERT_EQ(outcome.Devices.size(), 2u);
    for (const auto& device : outcome.Devices) {
      EXPECT_TRUE(device.Finished) << device.Name;
      EXPECT_FALSE(device.Results.empty()) << device.Name;
      EXPECT_GE(device.Digests.size(), device.Results.size()) << device.Name;
    }
    // Right answers are trains the taps built: every level completed on
    // both devices (a tap that put nothing would leave the child stuck).
    if (mode == AnswerMode::Right) {
      for (const auto& device : outcome.Devices)
        for (const auto& line : device.Results) {
          EXPECT_NE(line.find("Completed"), std::string::npos) << device.Name << ": " << line;
        }
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

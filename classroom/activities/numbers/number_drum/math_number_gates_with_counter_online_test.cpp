// MathNumberGatesWithCounterActivity as a live lesson: the pupil plays, the teacher's copy follows
// through the synchroniser, both judge the same state at every accept,
// and the mascot states the task on both; a choice the watcher lost is
// named.
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/activities/testing/online_test_support.h"
#include "lessons/games/demo/scripted_child.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberGatesWithCounterActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathNumberGatesWithCounterActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_COUNTER_ENGLISH"});
}

// A watcher that drops its drum's listeners (the scroll's replayed end, the
// wraps) turns its drum with the pupil's but never takes the choice: the
// first accept names the choice, the pupil's number against none (-1).
TEST(MathNumberGatesWithCounterActivityOnline, AChoiceLostOnTheWatcherIsCaughtAndNamed) {
  Lessons::Games::Testing::OnlineActivityOptions options;
  options.Activity = MathNumberGatesWithCounterActivity::kCatalogue.id;
  options.Answers = Lessons::Games::Demo::AnswerMode::Right;
  options.Register = RegisterActivitiesWithAnswers;
  // The teacher's copy never completes: a minute is enough.
  options.MaxSeconds = 60;
  options.OnTeacherFrame = [] {
    auto activity = Lessons::Games::Demo::CurrentActivity();
    if (auto* drum = dynamic_cast<MathNumberGatesWithCounterActivity*>(activity.Get())) drum->Deactivate();
  };
  const auto outcome = Lessons::Games::Testing::PlayOnline(options);
  ASSERT_FALSE(outcome.Ok());
  const std::string line = Testing::FirstAcceptDifference(outcome, "MathNumberGatesWithCounterActivity");
  ASSERT_FALSE(line.empty()) << Lessons::Games::Testing::ProblemsText(outcome);
  EXPECT_NE(line.find("): selected: "), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 6), " vs -1") << line;
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathNumberGatesWithCounterActivityOnline, ALaggingWatcherJudgesTheSameDrum) {
  Testing::ExpectMirroredToALaggingWatcher(MathNumberGatesWithCounterActivity::kCatalogue.id, {6, 12, 20, 30, 45},
                                          {Lessons::Games::Demo::AnswerMode::Wrong, Lessons::Games::Demo::AnswerMode::Mixed});
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The bubble boxes as a live lesson: the pupil plays, the teacher's copy follows through
// the synchroniser, both judge the same state at every accept, and the
// mascot states the task on both.
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_answer.h"
#include "classroom/activities/testing/online_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

TEST(MathChooseNumberByBubbleBoxActivityOnline, TheTeachersCopyFollowsThePupilsWithRightWrongAndMixedAnswers) {
  Testing::ExpectMirroredOnline(MathChooseNumberByBubbleBoxActivity::kCatalogue.id,
                                {.TaskPhrase = "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYBUBBLE_BOX_TASK_ENGLISH"});
}

// A child that, answering wrong, drags the right box only half-way to the
// monkey and lets go (it goes home: a drag, not a tap), then accepts with
// the place empty. A watcher that reads the whole drag in one frame, timed
// on its own clock, took it for a tap (which puts the box on the place) and
// judged it Completed where the pupil failed; the playing device's drag
// times decide it there too.
TEST(MathChooseNumberByBubbleBoxActivityOnline, ADragLetGoShortOfTheMonkeyIsNoTapOnALaggingWatcher) {
  using A = MathChooseNumberByBubbleBoxActivity;
  for (const std::int32_t burst : {90, 150}) {
    SCOPED_TRACE(burst);
    Lessons::Games::Testing::OnlineActivityOptions options;
    options.Activity = A::kCatalogue.id;
    options.Answers = Lessons::Games::Demo::AnswerMode::Wrong;
    options.WatcherBurstFrames = burst;
    options.Register = [] {
      RegisterActivitiesWithAnswers();
      Answers::ChildAnswers::Add<A>([](A& a, bool right) -> std::optional<Answers::ChildAnswer> {
        if (right) return ChildAnswerTo(System::TypeTag<A>{}, a, true);
        const int box = ChooseAnswer::ChoiceWith(a.Choices(), a.CorrectAnswer(), true);
        if (box < 0 || !a.Boxes()[box] || !a.DropPoint()) return std::nullopt;
        const Eng::Vector3 from = Answers::At(*a.Boxes()[box]);
        const Eng::Vector3 halfway = from + (a.DropPoint()->Position() - from) * 0.4f;
        return Answers::ChildAnswer{{Answers::Gesture::DragFromTo(from, halfway)}, "lets the right box go half-way"};
      });
    };
    const auto outcome = Lessons::Games::Testing::PlayOnline(options);
    EXPECT_TRUE(outcome.Ok()) << Lessons::Games::Testing::ProblemsText(outcome);
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

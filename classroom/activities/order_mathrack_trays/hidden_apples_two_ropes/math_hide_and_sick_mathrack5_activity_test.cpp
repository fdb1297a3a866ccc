// Hidden apples on two ropes: any split is right, the badges stay "?" until
// a right answer, the monkeys' endings, the tutorial's two hands, the
// walkthrough after a second mistake (its phrases, the follow steps, the
// apples it fixes), and the child's answer on two devices.
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"

#include <gtest/gtest.h>

#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/order_mathrack_trays/rope_moves.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/animation/animator.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathHideAndSickMathrack5Activity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// While split is empty, the right flag passed to the answer callback picks the apples; once it is
// set, the split wins and the flag is ignored. The lesson holds this through a shared pointer, so
// a test can change the split between two answers of one running lesson.
struct Plan {
  std::optional<std::pair<int, int>> split;
};

// Gives one drag for each rope that MoveToLeftCount returns a path for. Both paths are worked out
// from the ropes as they stand at the call, before a gesture has been played, and this function
// moves nothing itself.
std::vector<Gesture> SetRopes(Activity& a, int upper, int lower) {
  std::vector<Gesture> steps;
  if (auto path = Ropes::MoveToLeftCount(*a.Upper(), upper)) steps.push_back(Gesture::Drag(*path));
  if (auto path = Ropes::MoveToLeftCount(*a.Lower(), lower)) steps.push_back(Gesture::Drag(*path));
  return steps;
}

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}});
  // The plan is captured as a shared pointer, so this callback reads the split at the moment of
  // each answer, not the one set when the options were built.
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (plan && plan->split) return SetRopes(a, plan->split->first, plan->split->second);
    // Without a plan the upper rope is filled first, up to ten. For 13 a right answer gives 10 and
    // 3, and a wrong one, a total of 14, gives 10 and 4. For 5 the wrong total of 6 stays on the
    // upper rope as 6 and 0.
    const int total = right ? a.CorrectAnswer() : a.CorrectAnswer() + 1;
    return SetRopes(a, std::min(total, 10), total - std::min(total, 10));
  };
  // Counts and badge texts go into one line, so a difference in either shows up in the state. With
  // 2 and 3 apples hidden and no verdict yet it reads "left 2+3 badges ?,?".
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "left " + std::to_string(a.Upper()->GetLeftCount()) + "+" + std::to_string(a.Lower()->GetLeftCount()) +
           " badges " + a.UpperLabel()->Text() + "," + a.LowerLabel()->Text();
  };
  return options;
}

// The cast is unchecked and the current activity is dereferenced at once, so the lesson must
// already be running this activity on that seat.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The expected lists hold phrase names without the long prefix given here. The walkthrough test
// also relies on a call returning just what was spoken since the call before it.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_HIDEANDSEEK_MATHRACK5_");
}

TEST(MathHideAndSickMathrack5Test, TheChildsApplesGetTheSameResultOnBothDevices) {
  // Five fits on the upper rope alone, while 13 needs both, so the two numbers cover a one-rope
  // and a two-rope answer, right and wrong.
  for (const char* number : {"5", "13"})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(3, number), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

TEST(MathHideAndSickMathrack5Test, AnySplitIsRightAndTheBadgesShowTheCountsOnlyThen) {
  struct Case {
    int upper, lower;
    ResultType result;
  };
  // The first three splits add up to 5 in different ways, an empty rope included. The last one
  // makes 4 and is the one case that must fail.
  const Case cases[] = {{5, 0, ResultType::Completed},
                        {0, 5, ResultType::Completed},
                        {2, 3, ResultType::Completed},
                        {2, 2, ResultType::Failed}};
  for (const auto& c : cases) {
    auto plan = std::make_shared<Plan>();
    plan->split = std::make_pair(c.upper, c.lower);
    ScriptedChildLesson lesson(Lesson(1, "5", plan));
    lesson.Start(0.5f);
    // The true has no effect here: the plan holds a split, so the 2 and 2 case is played as a
    // wrong answer all the same.
    lesson.Answer(true);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.UpperLabel()->Text(), "?") << "during play";
      EXPECT_EQ(a.LowerLabel()->Text(), "?");
      lesson.Pupil().runner->Accept();
      // The badges and the monkeys are checked shortly after the accept, while the ending is still
      // on screen. The longer advance further down lets the ending finish before the results are
      // read.
      lesson.Pupil().device.Advance(0.7f);
      const bool right = c.result == ResultType::Completed;
      EXPECT_EQ(a.UpperLabel()->Text(), right ? std::to_string(c.upper) : "?");
      EXPECT_EQ(a.LowerLabel()->Text(), right ? std::to_string(c.lower) : "?");
      for (const auto& monkey : a.Monkeys()) {
        EXPECT_EQ(monkey->GetBool("Right"), right);
        EXPECT_TRUE(Eng::Animator::IsInState(monkey.Get(), right ? "Happy" : "Upset", 0)) << "every monkey acts";
      }
    }
    lesson.Pupil().device.Advance(5.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result});
    // A completed case ends here. After a failed one the same activity must be ready for another
    // try, with hidden counts and no apples left on the upper rope's left side.
    if (c.result == ResultType::Completed) continue;
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.UpperLabel()->Text(), "?") << "the next try starts with \"?\"";
    EXPECT_EQ(a.Upper()->GetLeftCount(), 0);
  }
}

TEST(MathHideAndSickMathrack5Test, AMonkeyAnswersATapOnlyInIdle) {
  ScriptedChildLesson lesson(Lesson(1, "5"));
  lesson.Start(0.5f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  Eng::AudioLog::Clear();
  a.PlayMonkeyInteraction(1);
  // The frames let the animator move from Idle to Tap, so the second call below meets a monkey
  // that is already busy.
  lesson.Pupil().device.StepFrames(2);
  EXPECT_TRUE(Eng::Animator::IsInState(a.Monkeys()[1].Get(), "Tap", 0));
  a.PlayMonkeyInteraction(1);
  // Index 7 has no monkey behind it. Together with the repeated tap on monkey 1 it must add no
  // sound, which leaves one MONKEY_TAP from three calls.
  a.PlayMonkeyInteraction(7);
  int taps = 0;
  for (const auto& e : Eng::AudioLog::Entries()) taps += e.clip == "MONKEY_TAP" ? 1 : 0;
  EXPECT_EQ(taps, 1) << "a monkey out of Idle, or none, does nothing";
}

TEST(MathHideAndSickMathrack5Test, TheTutorialSlidesAHandUntilAnAppleIsLeftThenWatchesTheNextButton) {
  ScriptedChildLesson lesson(Lesson(1, "5"));
  // The explanation has to be switched on before Start, as the tutorial hand is expected a few
  // seconds into the lesson.
  Testing::WithTaskExplanation(lesson);
  lesson.Start();
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The hand is looked up by name again on every call instead of being kept, because it may be
  // gone or switched off by the end. The last check accepts both.
  auto hand = [&]() -> Eng::SceneObject* {
    for (const auto& child : a.Owner()->TransformPtr()->GetChildren())
      if (child->Owner()->Name().find("MovingHelpHand") != std::string::npos) return child->Owner();
    return nullptr;
  };
  lesson.Pupil().device.Advance(5.5f);
  ASSERT_TRUE(hand());
  EXPECT_TRUE(hand()->ActiveSelf());
  EXPECT_FLOAT_EQ(hand()->TransformPtr()->LocalScale().x, 0.35f);
  // Along the badges' midline, from the right to the left.
  const Eng::Vector3 m = (a.UpperLabel()->Owner()->TransformPtr()->Parent()->Position() +
                          a.LowerLabel()->Owner()->TransformPtr()->Parent()->Position()) *
                         0.5f;
  EXPECT_FLOAT_EQ(hand()->TransformPtr()->Position().y, m.y);
  // The two bounds can hold together only when the badges' midpoint lies more than two units left
  // of zero. With m.x at -5 the hand must be between -3 and 3, which means it is on its way and at
  // neither end.
  EXPECT_LT(hand()->TransformPtr()->Position().x, -(m.x + 2.0f));
  EXPECT_GT(hand()->TransformPtr()->Position().x, m.x + 2.0f);
  lesson.Pupil().device.Advance(3.0f);
  auto plan = SetRopes(a, 2, 0);
  (void)plan;
  // The first two upper apples are put straight on their left positions, without a drag, so the
  // tutorial has to notice the apples themselves and not a gesture.
  auto apple = a.Upper()->Items()[1]->Owner()->TransformPtr();
  apple->SetPosition(Eng::Vector3(a.Upper()->GetLeftPosition(1), apple->Position().y, 0));
  a.Upper()->Items()[0]->Owner()->TransformPtr()->SetPosition(
      Eng::Vector3(a.Upper()->GetLeftPosition(0), apple->Position().y, 0));
  lesson.Pupil().device.Advance(20.0f);
  EXPECT_TRUE(!hand() || !hand()->ActiveSelf()) << "never back to the sliding hand";
}

TEST(MathHideAndSickMathrack5Test, TheWalkthroughCountsTheMonkeysThenBuildsFiveAndFourPlusOne) {
  auto plan = std::make_shared<Plan>();
  // One and one make 2 instead of 5, so both attempts below fail and the second failure leads into
  // the walkthrough.
  plan->split = std::make_pair(1, 1);
  ScriptedChildLesson lesson(Lesson(1, "5", plan));
  // Both seats get the permission, so that pupil and teacher can enter the walkthrough together.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.5f);
  for (int attempt = 0; attempt < 2; ++attempt) {
    lesson.Answer(true);
    ASSERT_TRUE(lesson.AcceptAndWait());
    lesson.Advance(attempt == 0 ? 4.0f : 0.0f);
  }
  // This call throws away what was said during the two failed attempts, so the next list starts
  // with the walkthrough's own first phrase.
  Spoken(lesson);
  lesson.Advance(14.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "MIS2_1", "MIS2_2", "MIS2_3"}))
      << "the first phrase, one number per monkey, three more";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_TRUE(a.IsWorkingOnMistakes());
    EXPECT_EQ(a.UpperLabel()->Text(), "0") << "the badges count along now";
    // At this step the sixth upper apple and the lower rope are locked, which keeps the child to
    // the five apples being asked for.
    EXPECT_FALSE(a.Upper()->Items()[5]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled());
    EXPECT_FALSE(a.Lower()->Items()[0]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled());
  }
  // Five on the upper rope: the apples that reach the left are fixed there.
  plan->split = std::make_pair(5, 0);
  lesson.Answer(true);
  lesson.Advance(8.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.UpperLabel()->Text(), "5");
    for (int i = 0; i < 4; ++i)
      EXPECT_FALSE(a.Upper()->Items()[static_cast<std::size_t>(i)]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled());
    EXPECT_TRUE(a.Upper()->Items()[4]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>()->Enabled())
        << "the fifth is handed back for the move right";
  }
  auto said = Spoken(lesson);
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said.back(), "MIS2_6");
  // Just the last three phrases are compared, since others may come before them while the apples
  // are moved.
  EXPECT_EQ(std::vector<std::string>(said.end() - 3, said.end()), (std::vector<std::string>{"MIS2_4", "MIS2_5", "MIS2_6"}));
  // Going from 5 to 4 takes the fifth apple back to the right, the one apple of the five that was
  // left enabled above. The new count is spoken before the next phrase.
  plan->split = std::make_pair(4, 0);
  lesson.Answer(true);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"4", "MIS2_7"}));
  // The single apple on the lower rope completes 4 + 1. The spoken "1" is that rope's count, not
  // the total.
  plan->split = std::make_pair(4, 1);
  lesson.Answer(true);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"1", "MIS2_8", "MIS2_9"}));
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the rewind reset the ropes";
  EXPECT_EQ(a.Upper()->GetLeftCount(), 0);
  EXPECT_EQ(a.UpperLabel()->Text(), "?");
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

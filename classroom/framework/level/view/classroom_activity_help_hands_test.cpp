// The help hands' timers and the waiting routines, on a fixed time step of
// 0.02 s, with pointer releases from simulated input.
#include <gtest/gtest.h>

#include "classroom/framework/testing/classroom_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Halcyra::App::Classroom::Level::View {
namespace {

using Tests::Classroom::Field;

using Tests::Classroom::TestCountActivity;

// A hand's visibility changes: (seconds since the start, shown).
using Changes = std::vector<std::pair<float, bool>>;

// Steps a simulated device in frames of 0.02 s and notes when the FAQ hand and the next-button
// hand appear or vanish, so that tests can compare whole timelines. Show marks time zero, Run
// steps the device and records changes, and Tap sends a release through the simulated input. The
// deadlines in the code pass only when the time is strictly later, so expected times lie a frame
// or two after the round number.
class HelpHandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = Tests::Classroom::InstallTestClassroomService();
    view = Tests::Classroom::CreateLevelView();
    activity = Tests::Classroom::CreateCountActivity();
    activity->waitExplanation = false;  // the base tutorial starts at the showing
  }
  void Show() {
    activity->Show(view, nullptr, Tests::Classroom::CountEntry("3"));
    start = device.Clock().Time();
  }
  bool FaqHand() { return Field<Eng::Handle<Eng::Animator>>(*view->Informer(), "_faqHelpHand")->Owner()->ActiveSelf(); }
  bool NextHand() { return Field<Eng::Handle<Eng::Animator>>(*view->Informer(), "_acceptHelpHand")->Owner()->ActiveSelf(); }
  float Now() { return device.Clock().Time() - start; }
  // Steps for `seconds`, recording the changes of both hands.
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame; plain truncation could lose one when the float
    // quotient falls just below a whole number.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      device.StepFrame();
      // The assignment inside the call both records the new state and remembers it for the next
      // frame's comparison.
      if (FaqHand() != faqShown) faq.emplace_back(Now(), faqShown = FaqHand());
      if (NextHand() != nextShown) next.emplace_back(Now(), nextShown = NextHand());
    }
  }
  // A tap; the release lands two frames later.
  void Tap() {
    Eng::SimulatedInput::Tap(100.0f, 100.0f);
    Run(0.04f);
  }
  static void ExpectChanges(const Changes& actual, const Changes& expected, const char* hand) {
    // A failed size check leaves this helper, which keeps the loop below from reading past the end
    // of either list.
    ASSERT_EQ(actual.size(), expected.size()) << hand;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // The tolerance is slightly more than one frame, which allows for rounding in the summed
      // time.
      EXPECT_NEAR(actual[i].first, expected[i].first, 0.021f) << hand << " change " << i;
      EXPECT_EQ(actual[i].second, expected[i].second) << hand << " change " << i;
    }
  }

  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
  std::shared_ptr<Tests::Classroom::TestClassroomService> service;
  std::shared_ptr<UI::ClassroomLevelViewController> view;
  Eng::Handle<TestCountActivity> activity;
  float start = 0.0f;
  bool faqShown = false, nextShown = false;
  Changes faq, next;
};

TEST_F(HelpHandsTest, WithoutInputTheFaqHandShowsEveryFiveSecondsForOneAndAHalf) {
  Show();
  Run(14.0f);
  // At 5.00 s the time is not yet later than the deadline, so the hand shows at 5.02 s. Its 1.5 s
  // run to 6.52 s, it hides one frame later at 6.54 s, and the next 5 s count from there.
  ExpectChanges(faq, {{5.02f, true}, {6.54f, false}, {11.56f, true}, {13.08f, false}}, "FAQ hand");
  ExpectChanges(next, {}, "next hand");
}

TEST_F(HelpHandsTest, AReleaseHidesAShownFaqHandAndPushesBackAHiddenOne) {
  Show();
  Run(3.0f);
  Tap();  // released at 3.04 s: the hand waits 5 s from there
  // The new deadline is 8.04 s and the run ends at 8.24 s, so the hand is already visible for the
  // second release.
  Run(5.2f);
  ASSERT_FALSE(faq.empty());
  EXPECT_NEAR(faq[0].first, 8.06f, 0.021f);
  EXPECT_TRUE(faq[0].second);
  Tap();  // while shown: hidden at the next check, counted as shown
  Run(0.04f);
  ASSERT_EQ(faq.size(), 2u);
  EXPECT_FALSE(faq[1].second);
  EXPECT_LT(faq[1].first - faq[0].first, 0.5f);
}

TEST_F(HelpHandsTest, AfterThreeShowsAndThreeReleasesTheNextHandTakesOver) {
  Show();
  for (int shown = 0; shown < 3; ++shown) {
    // Each round waits a little longer than the 5 s delay, so the hand has just appeared when the
    // release comes.
    Run(5.1f);
    ASSERT_TRUE(FaqHand()) << "show " << shown;
    Tap();
  }
  // The third release came while the hand was shown for the third time; it
  // counts as shown only once it hides, so one more release hands over.
  Run(1.0f);
  Tap();
  const float handOver = Now();
  // Drops the changes made before the hand-over, so the lists below hold only what follows it.
  faq.clear();
  next.clear();
  Run(12.0f);
  // The wait of 10 s ends at the first later frame, 10.02 s, and the 1.5 s showing one frame after
  // 11.52 s.
  ExpectChanges(next, {{handOver + 10.02f, true}, {handOver + 11.54f, false}}, "next hand");
  ExpectChanges(faq, {}, "the FAQ hand loop is over");

  // A release while the next hand is hidden restarts its ten seconds.
  next.clear();
  Run(5.0f);
  Tap();
  const float released = Now();
  Run(10.5f);
  ASSERT_FALSE(next.empty());
  // Without the restart the hand would have come back about 4.5 s after this release, since its
  // last hide was at 11.54 s and its wait is 10 s.
  EXPECT_NEAR(next[0].first, released + 10.0f, 0.1f);
}

TEST_F(HelpHandsTest, StoppingWithoutATutorialHidesOnlyTheNextHand) {
  activity->restart = true;  // no tutorial at the reset
  Show();
  EXPECT_FALSE(activity->StopTutorialCoroutine());
  // The static hand is there as a witness: it must stay visible, because no tutorial is running
  // that would be stopped.
  activity->ShowHelpHand(Eng::Vector3(1, 2, 0));
  // A wait of 0.1 s and a showing of 5 s make sure that the hand is visible when it is checked
  // after 0.5 s.
  activity->StartWaitingNextHelpHand(0.1f, 5.0f);
  Run(0.5f);
  ASSERT_TRUE(NextHand());
  EXPECT_FALSE(activity->StopTutorialCoroutine());
  EXPECT_FALSE(NextHand());
  EXPECT_TRUE(activity->HelpHandClone()->Owner()->ActiveSelf());
}

TEST_F(HelpHandsTest, TheStaticHandIsOneCloneScaledFromItsOwnScale) {
  Show();
  activity->ShowHelpHand(Eng::Vector3(1, 2, 0), 1.5f);
  auto clone = activity->HelpHandClone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Owner()->TransformPtr()->ParentPtr(), activity->Owner()->TransformPtr());
  EXPECT_EQ(clone->Owner()->TransformPtr()->Position(), Eng::Vector3(1, 2, 0));
  // The hand's own scale is (2, 2, 1), so a factor of 1.5 gives (3, 3, 1.5).
  EXPECT_EQ(clone->Owner()->TransformPtr()->LocalScale(), Eng::Vector3(3, 3, 1.5f));
  activity->StopHelpHand();
  EXPECT_FALSE(clone->Owner()->ActiveSelf());
  activity->ShowHelpHand(Eng::Vector3(4, 0, 0));
  EXPECT_EQ(activity->HelpHandClone().Get(), clone.Get());
  EXPECT_TRUE(clone->Owner()->ActiveSelf());
  // Back to the hand's own scale; had the first factor stayed in force, this would still be (3, 3,
  // 1.5).
  EXPECT_EQ(clone->Owner()->TransformPtr()->LocalScale(), Eng::Vector3(2, 2, 1));
}

TEST_F(HelpHandsTest, TheStaticHandTutorialShowsTheHandAfterEachQuietPeriod) {
  // Keeps the base tutorial from starting, so only the routine under test shows the hand.
  activity->restart = true;
  Show();
  struct Steps {
    // A static function takes what it needs as parameters, which are kept with the suspended
    // routine; a capturing lambda's captures would be lost once the lambda itself is gone.
    static Eng::Routine Run(TestCountActivity* a) {
      auto active = [a] { return a->IsUserActive(); };
      co_await a->TutorialHelpHandCoroutine(active, Eng::Vector3(0, 0, 0), 1.0f, 2.0f, 0.5f);
      a->AddApple();  // marks the end
    }
  };
  activity->StartRoutine(Steps::Run(activity.Get()));
  Changes hand;
  bool shown = false;
  // The 250 frames cover 5 s, which ends just before the third showing would begin.
  for (int i = 0; i < 250; ++i) {
    device.StepFrame();
    const bool now = activity->HelpHandClone() && activity->HelpHandClone()->Owner()->ActiveSelf();
    if (now != shown) hand.emplace_back(Now(), shown = now);
  }
  // Shown after the 1 s start delay for 0.5 s, then again every 2 s.
  ExpectChanges(hand, {{1.02f, true}, {1.52f, false}, {3.04f, true}, {3.54f, false}}, "static hand");
  Tap();
  Run(0.1f);
  EXPECT_EQ(activity->Apples(), 1) << "a release ends the routine";
}

TEST_F(HelpHandsTest, WaitActivityEndsQuietlyWhenTheConditionHoldsAfterTheStartDelay) {
  activity->restart = true;
  Show();
  int inactivity = 0, activity_ = 0;
  bool condition = true;
  struct Steps {
    static Eng::Routine Run(TestCountActivity* a, bool* condition, int* inactive, int* active) {
      auto holds = [condition] { return *condition; };
      auto quiet = [inactive] { ++*inactive; };
      auto acted = [active] { ++*active; };
      co_await a->WaitActivity(1.0f, holds, quiet, acted, 0.5f);
      a->AddApple();
    }
  };
  activity->StartRoutine(Steps::Run(activity.Get(), &condition, &inactivity, &activity_));
  Run(0.1f);
  // The condition holds from the first check, so the routine ends within 0.1 s, well inside its
  // 0.5 s start delay, and neither callback runs.
  EXPECT_EQ(activity->Apples(), 1);
  EXPECT_EQ(inactivity, 0);
  EXPECT_EQ(activity_, 0);

  condition = false;
  activity->StartRoutine(Steps::Run(activity.Get(), &condition, &inactivity, &activity_));
  // Calls come at roughly 0.5, 1.5 and 2.5 s; the fourth would be due after 3.5 s, beyond this
  // run.
  Run(2.8f);
  EXPECT_EQ(inactivity, 3) << "after the start delay, then after each second";
  condition = true;
  Run(0.1f);
  EXPECT_EQ(activity_, 1);
  EXPECT_EQ(activity->Apples(), 2);
}

TEST_F(HelpHandsTest, ASecondMovingHandRequestWhileTheLoopRunsChangesNothing) {
  activity->restart = true;
  Show();
  bool stop = false;
  struct Steps {
    static Eng::Routine Run(TestCountActivity* a, bool* stop, Eng::Vector3 from, Eng::Vector3 to) {
      auto stopped = [stop] { return *stop; };
      co_await a->TutorialMovingHandCoroutine(stopped, from, to, 0.5f, 1.0f, 1.0f, 2.0f);
    }
  };
  activity->StartRoutine(Steps::Run(activity.Get(), &stop, Eng::Vector3(0, 0, 0), Eng::Vector3(4, 0, 0)));
  // Asks for another path while the first loop is in its start delay. Both routines watch the same
  // flag.
  activity->StartRoutine(Steps::Run(activity.Get(), &stop, Eng::Vector3(9, 9, 0), Eng::Vector3(9, 0, 0)));
  // Just past the start delay of 0.5 s, so the hand has appeared and is still close to its
  // starting point.
  Run(0.54f);
  Eng::SceneObject* hand = nullptr;
  for (const auto& child : activity->Owner()->TransformPtr()->GetChildren())
    if (child->Owner()->Name() == "MovingHelpHand") hand = child->Owner();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_EQ(hand->TransformPtr()->LocalScale(), Eng::Vector3(2, 2, 2));
  EXPECT_NEAR(hand->TransformPtr()->Position().x, 0.0f, 0.01f);
  Run(0.5f);
  // In-cubic: a quarter of the way at half the time is an eighth.
  EXPECT_NEAR(hand->TransformPtr()->Position().x, 0.5f, 0.1f);
  // The time is now 1.64 s, and the pass that began at about 0.5 s has ended after its 1 s.
  Run(0.6f);
  EXPECT_FALSE(hand->ActiveSelf()) << "hidden after the pass, until the next";
  // The pause of 1 s after the pass is over by now, so the second pass has begun on the same
  // clone.
  Run(1.0f);
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_NEAR(hand->TransformPtr()->Position().y, 0.0f, 0.01f) << "the second request's positions are ignored";
  stop = true;
  Run(0.1f);
  EXPECT_FALSE(hand->ActiveSelf());
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Level::View

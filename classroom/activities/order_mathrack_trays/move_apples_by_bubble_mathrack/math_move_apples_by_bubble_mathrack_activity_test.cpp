// Apples by the bubble on the mathrack: the badge keeps "?" until accept,
// the success ending that pushes the counted apples left of slot n before
// they fly to the basket, the silent first fail, the walkthrough that lets
// only the first n apples move, bad task data, and the child's apples on two
// devices.
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/order_mathrack_trays/rope_moves.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/physics/rigidbody_2d.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveApplesByBubbleMathrackActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The answer callback shares this object, so a test can change the wanted count between two
// answers of the same lesson. While it is empty, the right flag decides.
struct Plan {
  std::optional<int> left;
};

// Builds a lesson whose task data holds just the number, with a child that answers in one drag.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}});
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    // A set plan wins over the right flag: with left at 1, Answer(true) still slides one apple.
    // Without a plan, number 4 gives a target of 4 or 5.
    const int left = plan && plan->left ? *plan->left : (right ? a.CorrectAnswer() : a.CorrectAnswer() + 1);
    std::vector<Gesture> steps;
    // When no path to the target comes back, the step list stays empty and the child makes no
    // gesture.
    if (auto path = Ropes::MoveToLeftCount(*a.Row(), left)) steps.push_back(Gesture::Drag(*path));
    return steps;
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "left " + std::to_string(a.Row()->GetLeftCount()) + " badge " + a.Label()->Text();
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The index is not checked here, so i must lie within the row's items.
float X(Activity& a, int i) { return a.Row()->Items()[static_cast<std::size_t>(i)]->Owner()->TransformPtr()->Position().x; }

TEST(MathMoveApplesByBubbleMathrackTest, TheChildsApplesGetTheSameResultOnBothDevices) {
  // 4 leaves apples on both sides of the rope; 10 is the edge case in which the right answer takes
  // the whole rope.
  for (const char* number : {"4", "10"})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, number), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

TEST(MathMoveApplesByBubbleMathrackTest, TheBadgeShowsTheCountOnlyAfterAcceptAndASuccessPushesTheApplesLeftFirst) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(1, "4"));
    lesson.Start(0.5f);
    lesson.Answer(right);
    // Entered after the shared lesson steps, because from here on just the pupil's device is
    // advanced.
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Label()->Text(), "?") << "during play";
    // The rope's height before the ending; falling apples are measured from it and staying ones
    // are compared with it.
    const float y = a.Row()->Items()[0]->Owner()->TransformPtr()->Position().y;
    // Nudge the fourth apple just right of slot 4: the ending pushes it back.
    if (right) {
      // Index 3 is the fourth apple. It is put 0.05 left of the slot and then exactly on it; the
      // count must be 4 both times, or accept would judge another answer.
      auto t = a.Row()->Items()[3]->Owner()->TransformPtr();
      t->SetPosition(Eng::Vector3(a.Row()->GetLeftPosition(4) - 0.05f, y, 0));
      ASSERT_EQ(a.Row()->GetLeftCount(), 4);
      t->SetPosition(Eng::Vector3(a.Row()->GetLeftPosition(4) + 0.0f, y, 0));
      ASSERT_EQ(a.Row()->GetLeftCount(), 4) << "within the tolerance";
    }
    lesson.Pupil().runner->Accept();
    lesson.Pupil().device.Advance(0.7f);
    EXPECT_EQ(a.Label()->Text(), std::to_string(right ? 4 : 5)) << "flipped at accept";
    // With the 0.7 s above this makes 1.9 s since accept, just short of the 2 s before the push,
    // so the frame loop below can watch the push from its start.
    lesson.Pupil().device.Advance(1.2f);
    if (right) {
      // The apples fly only once the fourth lies left of slot 4.
      const float p = a.Row()->GetLeftPosition(4);
      // Keeps the leftmost x seen so far. The loop ends at the first frame in which the apple is
      // more than 0.05 right of the slot, taken as the flight, or after 100 frames.
      float lowest = X(a, 3);
      bool flew = false;
      for (int f = 0; f < 100 && !flew; ++f) {
        lesson.Pupil().device.StepFrame();
        lowest = std::min(lowest, X(a, 3));
        flew = X(a, 3) > p + 0.05f;
      }
      ASSERT_TRUE(flew);
      EXPECT_LT(lowest, p) << "pushed left of slot 4 first";
      lesson.Pupil().device.Advance(1.2f);
      // The exact comparison works only once the flight has ended, hence the 1.2 s before it.
      EXPECT_TRUE(a.Row()->Items()[3]->Owner()->TransformPtr()->Position() == a.BasketPositions()[3]->Position());
      EXPECT_FALSE(a.Row()->RigidBodies()[3]->Simulated());
      EXPECT_FLOAT_EQ(a.Row()->Items()[4]->Owner()->TransformPtr()->Position().y, y) << "the fifth stays";
    } else {
      // This makes 3 s since accept, enough for the whole drop of 15 units. The wrong answer moved
      // five apples, so index 6 was not among them and must keep its height.
      lesson.Pupil().device.Advance(1.1f);
      EXPECT_NEAR(a.Row()->Items()[0]->Owner()->TransformPtr()->Position().y, y - 15.0f, 1e-3f);
      EXPECT_FLOAT_EQ(a.Row()->Items()[6]->Owner()->TransformPtr()->Position().y, y);
    }
  }
}

// A counted apple that cannot move (its body no longer simulated) holds the
// success ending 5 s at most: then the apples fly and the result comes.
TEST(MathMoveApplesByBubbleMathrackTest, AnAppleThatNeverReachesTheLeftHoldsTheSuccessEndingFiveSecondsAtMost) {
  ScriptedChildLesson lesson(Lesson(1, "4"));
  lesson.Start(0.5f);
  lesson.Answer(true);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  const float y = a.Row()->Items()[0]->Owner()->TransformPtr()->Position().y;
  // The fourth apple just right of slot 4 (still counted), held there.
  a.Row()->Items()[3]->Owner()->TransformPtr()->SetPosition(Eng::Vector3(a.Row()->GetLeftPosition(4) + 0.0f, y, 0));
  ASSERT_EQ(a.Row()->GetLeftCount(), 4);
  // Switched off after the count was checked: the apple still counts as the fourth, so the answer
  // stays right while the push cannot move it.
  a.Row()->RigidBodies()[3]->SetSimulated(false);
  lesson.Pupil().runner->Accept();
  // 2 s for the monkey, then the push: still waiting just before its 5 s.
  lesson.Pupil().device.Advance(6.9f);
  EXPECT_FLOAT_EQ(X(a, 3), a.Row()->GetLeftPosition(4)) << "still held";
  // Now 7.2 s have passed since accept, beyond the 2 s and the 5 s of kPushWait together; the next
  // 1.2 s are for the flight.
  lesson.Pupil().device.Advance(0.3f);
  lesson.Pupil().device.Advance(1.2f);
  EXPECT_TRUE(a.Row()->Items()[3]->Owner()->TransformPtr()->Position() == a.BasketPositions()[3]->Position())
      << "the push gave up and the apples flew";
  lesson.Pupil().device.Advance(3.0f);
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
  const auto warnings = lesson.Pupil().device.Log().Messages(Eng::LogType::Warning);
  // Compared by its end, so whatever the log puts before the text does not matter.
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
    return line.ends_with("The counted apples did not reach the left within 5 s; the ending goes on.");
  })) << ::testing::PrintToString(warnings);
}

TEST(MathMoveApplesByBubbleMathrackTest, TheWalkthroughLetsOnlyTheFirstApplesMoveAndCountsThem) {
  auto plan = std::make_shared<Plan>();
  // One apple where three are wanted, so the accepts below fail although Answer is called with
  // true.
  plan->left = 1;
  ScriptedChildLesson lesson(Lesson(1, "3", plan));
  // Set on both seats before the start, since pupil and teacher both run the lesson.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.5f);
  lesson.Answer(true);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_");
  lesson.Advance(6.0f);
  EXPECT_EQ(Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_"),
            std::vector<std::string>{"BLOCK1_MOVE_APPLES_BYBUBBLE_MATHRACK"})
      << "the first fail says nothing of its own; the task is said again (only from the second failure on is it left out)";
  // The plan still says 1, which makes this the second failure, the one that leads into the
  // walkthrough.
  lesson.Answer(true);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_TRUE(a.IsWorkingOnMistakes());
    // With number 3 the indices 0 to 2 stay movable, and index 3 is the first fixed apple.
    EXPECT_FALSE(a.Row()->Items()[3]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>());
    EXPECT_TRUE(a.Row()->RigidBodies()[3]->IsKinematic()) << "apples behind the first three are fixed";
    EXPECT_TRUE(a.Row()->Items()[2]->Owner()->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>());
  }
  // The child moves apples one at a time as the count asks.
  for (int k = 1; k <= 3; ++k) {
    // No accept follows these moves: the walkthrough watches the rope itself. The 1.5 s leave time
    // for the number to be spoken before the next move.
    plan->left = k;
    lesson.Answer(true);
    lesson.Advance(1.5f);
  }
  const auto spoken = Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_MOVE_APPLES_BYBUBBLE_MATHRACK_");
  EXPECT_EQ(spoken.front(), "2") << ::testing::PrintToString(spoken);
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "1"), spoken.end());
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "3"), spoken.end());
  // Long enough for the closing phrases, the basket and the rewind, after which the rope must look
  // untouched.
  lesson.Advance(16.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the rewind ran";
  EXPECT_EQ(a.Row()->GetLeftCount(), 0);
  EXPECT_EQ(a.Label()->Text(), "?");
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathMoveApplesByBubbleMathrackTest, ANumberBeyondTheBasketIsReported) {
  // 11 is the first value past the accepted range, so it tests the upper edge.
  ScriptedChildLesson lesson(Lesson(1, "11"));
  lesson.Start(0.5f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathMoveApplesByBubbleMathrackActivity] Task property \"number\": 11 is outside 0..10"),
            errors.end())
      << ::testing::PrintToString(errors);
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

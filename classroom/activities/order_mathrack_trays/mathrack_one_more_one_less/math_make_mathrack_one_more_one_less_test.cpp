// Mathrack one more or one less: the upper rope, hanging and taking off
// bananas (the first free hook, drops outside, a full rope), the badges,
// the endings that wait for the monkey, bad task data, and the child's
// bananas on two devices.
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"

#include <gtest/gtest.h>

#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMakeMathrackOneMoreOneLess;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Takes the base Component, so transforms, hooks and draggables all fit. The position is a
// snapshot: a gesture built from it does not follow an object that moves later.
Eng::Vector3 At(const Eng::Component& c) { return c.Owner()->TransformPtr()->Position(); }

// Builds nine points in eight equal steps, both ends included. A drag from x = 0 to x = 4 passes
// 0, 0.5, 1 and so on up to 4.
Gesture DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Gesture::Drag(std::move(path));
}

// `count` bananas from the basket onto the free hooks in order (onto a
// hook `shift` places further right; -1 past the hooks: thrown away).
std::vector<Gesture> Hang(Activity& a, int count, int shift = 0) {
  std::vector<Gesture> steps;
  // One reading serves all the drags, so each later banana has to appear at the same spot in the
  // basket.
  const Eng::Vector3 basket = At(*a.BasketBanana());
  // Counted locally because the whole list is built before the first drag is played; HungCount()
  // would give the same value for each step.
  int next = a.HungCount();
  for (int k = 0; k < count; ++k, ++next) {
    // With an empty rope and shift 4, two bananas go to hooks 4 and 5. The index stops at 9, so
    // with 7 hung and the same shift the drop is on hook 9 and not 11.
    const Eng::Vector3 to = shift < 0 ? Eng::Vector3(0, -4.5f, 0)
                                      : At(*a.LowerHooks()[static_cast<std::size_t>(std::min(next + shift, 9))]);
    steps.push_back(DragFromTo(basket, to));
  }
  return steps;
}

// Shared by a test and its lesson, so the test can swap the gestures between two answers of the
// same running lesson.
struct Plan {
  std::function<std::vector<Gesture>(Activity&)> steps;
};

// The number is passed as text, as task data holds it, which lets a test hand in values outside
// the allowed range too.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, bool oneLess,
                                    std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"oneLess", oneLess ? "true" : "false"}});
  // The captured shared pointer keeps the plan alive, and its steps are looked up at each answer.
  // When steps are set they win and `right` is ignored; otherwise a wrong answer is one banana too
  // many.
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (plan && plan->steps) return plan->steps(a);
    return Hang(a, right ? a.CorrectAnswer() : a.CorrectAnswer() + 1);
  };
  // Sums up both ropes as text. For 4 with "one less", a right answer reads "upper 5 lower
  // BBBB------", so a banana on a different hook changes the text even when the count is equal.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string slots;
    for (const auto& slot : a.Slots()) slots += slot ? "B" : "-";
    return "upper " + std::to_string(a.UpperBananas().size()) + " lower " + slots;
  };
  return options;
}

// Call this after the lesson has started: it dereferences the current activity without a check.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

std::string Badge(const Eng::Handle<Eng::Transform>& badge) {
  return badge->GetComponentInChildren<Eng::RichTextLabel>(true)->Text();
}

// Plays each case once right and once wrong. The wrong runs hang 5, 7 and 2 bananas, and number 1
// covers an empty upper rope.
TEST(MathMakeMathrackOneMoreOneLessTest, TheChildsBananasGetTheSameResultOnBothDevices) {
  struct Case {
    const char* number;
    bool oneLess;
  };
  for (const auto& c : {Case{"4", true}, Case{"6", false}, Case{"1", false}})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(2, c.number, c.oneLess), right, &report, &results)) << report;
      // Comparing the whole list also catches a missing or an extra result.
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

// Covers both directions for 4 (5 and 3 bananas) and both ends of the upper rope: 9 with "one
// less" fills all ten hooks, 1 with "one more" leaves them empty.
TEST(MathMakeMathrackOneMoreOneLessTest, TheUpperRopeHoldsOneMoreForOneLessAndOneLessForOneMore) {
  struct Case {
    const char* number;
    bool oneLess;
    std::size_t upper;
  };
  for (const auto& c : {Case{"4", true, 5}, Case{"4", false, 3}, Case{"1", false, 0}, Case{"9", true, 10}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.oneLess));
    lesson.Start(0.5f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    lesson.Pupil().device.Advance(1.0f);
    // Has to stop the test on a mismatch, because the loop below indexes up to c.upper.
    ASSERT_EQ(a.UpperBananas().size(), c.upper);
    for (std::size_t k = 0; k < c.upper; ++k) {
      EXPECT_EQ(a.UpperBananas()[k]->Name(), "Banana on upper rope " + std::to_string(k + 1));
      EXPECT_TRUE(At(*a.UpperBananas()[k]->TransformPtr()) == a.UpperHooks()[k]->TransformPtr()->Position());
      EXPECT_FALSE(a.UpperBananas()[k]->GetComponent<Halcyra::Lib::Util::DraggableObject>()) << "fixed";
    }
    if (c.upper > 0) {
      EXPECT_EQ(Badge(a.UpperBadge()), std::to_string(c.upper));
    }
    // "?" means that the child has not hung anything yet. It differs from "0", which the next test
    // expects after bananas were taken off.
    EXPECT_EQ(Badge(a.LowerBadge()), "?");
    EXPECT_EQ(a.BasketBanana()->Owner()->Name(), "Banana draggable from Basket");
  }
}

// The stages build on each other in one lesson: two hung, one thrown away, both taken off, then
// ten hung. A change to one stage moves the starting count of those after it.
TEST(MathMakeMathrackOneMoreOneLessTest, ABananaHangsOnTheFirstFreeHookAndCanBeTakenOffAgain) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(1, "3", true, plan));
  lesson.Start(0.5f);
    lesson.Advance(1.0f);
  auto& pupil = lesson.Pupil();
  // Two bananas dropped on hook 4 and further: they hang at hooks 0 and 1.
  plan->steps = [](Activity& a) { return Hang(a, 2, 4); };
  // The flag has no effect here, since the plan supplies the steps.
  lesson.Answer(true);
  {
    // The braces close this device scope before the lesson plays its next answer.
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(a.HungCount(), 2);
    ASSERT_TRUE(a.Slots()[0] && a.Slots()[1]);
    EXPECT_EQ(a.Slots()[1]->Name(), "Banana hooked 1");
    EXPECT_TRUE(At(*a.Slots()[1]->TransformPtr()) == At(*a.LowerHooks()[1]));
    EXPECT_EQ(Badge(a.LowerBadge()), "2");
    EXPECT_TRUE(a.Slots()[0]->GetComponent<Halcyra::Lib::Util::DraggableObject>()->Enabled()) << "can be taken off";
  }
  // One dropped past the hooks falls away; the count stays.
  plan->steps = [](Activity& a) { return Hang(a, 1, -1); };
  lesson.Answer(true);
  // Gives the thrown banana time to fall and the basket banana time to be back before both are
  // checked.
  lesson.Advance(2.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(a.HungCount(), 2);
    EXPECT_TRUE(a.BasketBanana()->Owner()->ActiveSelf());
  }
  // Both hung bananas taken off and dropped outside: "0", not "?".
  plan->steps = [](Activity& a) {
    // Both start points are read before the first drag, so the second drag finds its banana only
    // if that one stays on hook 1 while hook 0 is emptied.
    return std::vector<Gesture>{DragFromTo(At(*a.Slots()[0]->TransformPtr()), Eng::Vector3(0, -4.5f, 0)),
                                    DragFromTo(At(*a.Slots()[1]->TransformPtr()), Eng::Vector3(0, -4.5f, 0))};
  };
  lesson.Answer(true);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(a.HungCount(), 0);
    EXPECT_EQ(Badge(a.LowerBadge()), "0");
  }
  // Ten bananas fill the rope and hide the basket.
  plan->steps = [](Activity& a) { return Hang(a, 10); };
  // Starts from an empty rope, so the drags aim at hooks 0 to 9. The task asks for 3, which shows
  // that the rope takes bananas beyond the right answer.
  lesson.Answer(true);
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  EXPECT_EQ(a.HungCount(), 10);
  EXPECT_FALSE(a.BasketBanana()->Owner()->ActiveSelf());
  EXPECT_EQ(Badge(a.LowerBadge()), "10");
  EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
}

// For number 2 the right run hangs 2 and the wrong run 3. Neither may report a result while the
// monkey is still moving.
TEST(MathMakeMathrackOneMoreOneLessTest, TheEndingsWaitForTheMonkeyAndAFailureEmptiesTheLowerRope) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(1, "2", false));
    lesson.Start(0.5f);
    lesson.Advance(1.0f);
    lesson.Answer(right);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    lesson.Pupil().runner->Accept();
    lesson.Pupil().device.Advance(0.9f);
    EXPECT_TRUE(lesson.Pupil().runner->AcceptResults().empty()) << "the monkey's animation is still on";
    // The bananas stay in place during the wait; a failed round clears them afterwards.
    EXPECT_EQ(a.HungCount(), right ? 2 : 3);
    lesson.Pupil().device.Advance(0.3f);
    if (right) {
      EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
    } else {
      // At 1.2 s the rope is already empty, but the failed result is looked for later, after three
      // more seconds.
      EXPECT_EQ(a.HungCount(), 0) << "the lower rope is emptied";
      lesson.Pupil().device.Advance(3.0f);
      EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
    }
  }
}

TEST(MathMakeMathrackOneMoreOneLessTest, AMonkeyThatNeverEndsItsAnimationHoldsTheEndingsThreeSecondsAtMost) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "wrong");
    ScriptedChildLesson lesson(Lesson(1, "2", false));
    lesson.Start(0.5f);
    lesson.Advance(1.0f);
    lesson.Answer(right);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // A monkey whose "Fun" and "Sad" never raise the end event.
    a.Monkey()->SetRuntimeAnimatorController(nullptr);
    lesson.Pupil().runner->Accept();
    // Just below the 3 s limit of kMonkeyAnimationWait. The next step brings the total to 3.2 s,
    // just past it.
    lesson.Pupil().device.Advance(2.9f);
    EXPECT_TRUE(lesson.Pupil().runner->AcceptResults().empty()) << "still waiting for the monkey";
    EXPECT_EQ(a.HungCount(), right ? 2 : 3);
    lesson.Pupil().device.Advance(0.3f);
    if (right) {
      EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
    } else {
      EXPECT_EQ(a.HungCount(), 0) << "the failure ending went on: the lower rope is emptied";
      lesson.Pupil().device.Advance(3.0f);
      EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
    }
    // The end of the line is compared, so text that the log puts in front of the message does not
    // matter.
    const auto warnings = lesson.Pupil().device.Log().Messages(Eng::LogType::Warning);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
      return line.ends_with("The monkey's animation did not end within 3 s; the ending goes on.");
    })) << ::testing::PrintToString(warnings);
  }
}

// 10 with "one less" would need 11 bananas above, and 0 with "one more" would need -1. Each must
// be logged as an error, without an exception.
TEST(MathMakeMathrackOneMoreOneLessTest, ANumberTheRopesCannotShowIsReported) {
  for (const auto& [number, oneLess, line] :
       {std::tuple{"10", true, "\"number\": 10 (one less) does not fit the ropes (1..9)"},
        std::tuple{"0", false, "\"number\": 0 (one more) does not fit the ropes (1..10)"}}) {
    ScriptedChildLesson lesson(Lesson(1, number, oneLess));
    lesson.Start(0.5f);
    lesson.Advance(1.0f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    const std::string expected = std::string("[MathMakeMathrackOneMoreOneLess] Task property ") + line;
    // Looks for the complete line, so the class prefix, the quotes and the range text are all part
    // of what is checked.
    EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << ::testing::PrintToString(errors);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

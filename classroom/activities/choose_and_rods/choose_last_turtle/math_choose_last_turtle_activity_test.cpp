// The last turtle: the river's numbers, the jump that counts its steps and
// lands or falls, the shadow of the empty place, the first failure's
// highlights and their task-set duration, the tutorial only before the
// first failure, and the scripted child on two devices.
#include <gtest/gtest.h>

#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"
#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseLastTurtleActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::At;
using Testing::DragFromTo;

// Number 7 is the default because it leaves three plain numbers, 4, 5 and 6, for the river. The
// state text pairs the value on the place with the shadow's visibility, so a device that placed
// the turtle but left the shadow shown gives a different text.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties = {
                                                            {"number", "7"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "on the place " + std::to_string(a.Choices().DropPoint1Value()) + " shadow " +
           (a.TurtleShadow()->Owner()->ActiveSelf() ? "shown" : "hidden");
  };
  return options;
}

// The cast is unchecked, so the seat's lesson must be started and showing this activity. Callers
// hold the seat's device scope while they use the result.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Each call yields what was said since the previous one, without the prefix. The tests therefore
// call it once and drop the result just before the part they measure.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_LAST_TURTLE_");
}

// Accepts without waiting for the ending, so the caller advances the time itself. Each accept
// needs its own seat's device in scope.
void AcceptOnBoth(ScriptedChildLesson& lesson) {
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
}

TEST(MathChooseLastTurtleTest, TheRiverCountsUpToTheAnswerAndTheJumpCountsItsSteps) {
  struct Case {
    const char* answer;  // "right", "wrong", "none"
    std::vector<std::string> steps;
    const char* ending;
    ResultType result;
  };
  // The mascot speaks one number per step, not the number on the turtle: a wrong turtle is still
  // counted as 7 and the fall comes at the fourth step. With an empty place there are three
  // turtles to step on, so the count stops at 6 and the ending is Fall_3.
  const Case cases[] = {{"right", {"4", "5", "6", "7"}, "Idle_End", ResultType::Completed},
                        {"wrong", {"4", "5", "6", "7"}, "Fall_4", ResultType::Failed},
                        {"none", {"4", "5", "6"}, "Fall_3", ResultType::Failed}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(2));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      std::vector<std::string> river;
      for (const auto& t : a.RiverTurtles()) river.push_back(t->GetComponentInChildren<Eng::RichTextLabel>(true)->Text());
      EXPECT_EQ(river, (std::vector<std::string>{"4", "5", "6"}));
      EXPECT_TRUE(a.TurtleShadow()->Owner()->ActiveSelf());
    }
    if (std::string(c.answer) != "none") lesson.Answer(std::string(c.answer) == "right");
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      // A placed turtle hides the shadow whether it is right or wrong; just the untouched place
      // keeps it.
      EXPECT_EQ(Shown(lesson.Pupil()).TurtleShadow()->Owner()->ActiveSelf(), std::string(c.answer) == "none");
    }
    Spoken(lesson);
    AcceptOnBoth(lesson);
    lesson.Advance(3.0f);
    EXPECT_EQ(Spoken(lesson), c.steps) << c.answer;
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(Testing::InState(a.Mascot(), c.ending)) << c.answer;
    EXPECT_EQ(a.Result()->Result, c.result);
  }
}

TEST(MathChooseLastTurtleTest, TheFirstFailureHighlightsEachRiverTurtleForTheTasksDuration) {
  for (const char* duration : {"", "1"}) {
    std::vector<std::pair<std::string, std::string>> properties{{"number", "7"}};
    // The empty case leaves the property out altogether, which exercises the activity's own
    // default of two seconds.
    if (*duration) properties.emplace_back("turtleHighlightDuration", duration);
    ScriptedChildLesson lesson(Lesson(3, properties));
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
    lesson.Start(0.1f);
    // Nothing was placed, so this accept counts as the first failure.
    ASSERT_TRUE(lesson.AcceptAndWait());
    Spoken(lesson);
    // The phrase, then one highlight per river turtle, then the question.
    float askedAt = -1.0f;
    // Advances in steps of 0.1 s, for at most 15 s, and notes the first step at which the question
    // has been played. If it never plays, askedAt stays at -1 and the lower bound below fails.
    for (int k = 0; k < 150 && askedAt < 0; ++k) {
      lesson.Advance(0.1f);
      Eng::Device::Scope scope(lesson.Pupil().device);
      if (Testing::Played("CLASSROOM_MATH_BLOCK1_CHOOSE_LAST_TURTLE_MIS1_2_ENGLISH")) askedAt = 0.1f * (k + 1);
    }
    const float d = *duration ? 1.0f : 2.0f;
    const float mis1 = 1.2f;  // the opening phrase's length
    // With the default, 1.2 + 3 * 2 = 7.2 s, so the window is 6.9 to 8.7 s; with a duration of 1
    // it is 3.9 to 5.7 s. The windows do not overlap, so a task property that is ignored cannot
    // pass.
    EXPECT_GT(askedAt, mis1 + 3 * d - 0.3f) << "duration " << d;
    EXPECT_LT(askedAt, mis1 + 3 * d + 1.5f) << "duration " << d;
    EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1", "4", "5", "6", "MIS1_2"}));
  }
}

TEST(MathChooseLastTurtleTest, TheTutorialRunsOnlyBeforeTheFirstFailure) {
  auto glowing = [](ScriptedChildLesson& lesson) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).ShadowGlow()->Owner()->ActiveSelf();
  };
  ScriptedChildLesson lesson(Lesson(4));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  // Four seconds is short of the 5 s wait; the next four pass the 7.3 s at which the place starts
  // to glow.
  lesson.Advance(4.0f);
  EXPECT_FALSE(glowing(lesson));
  lesson.Advance(4.0f);
  EXPECT_TRUE(glowing(lesson)) << "5 s, the turtles' blink, 2.3 s, then the place";
  ASSERT_TRUE(lesson.AcceptAndWait());
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The glow is switched off by hand, so if it is on at the end, something lit it again after
    // the failure. The 20 s that follow are far longer than a whole tutorial takes.
    a.ShadowGlow()->Owner()->SetActive(false);
  }
  lesson.Advance(20.0f);
  EXPECT_FALSE(glowing(lesson)) << "no tutorial after a failure";
}

TEST(MathChooseLastTurtleTest, TheSecondFailureWalksThePathAndWaitsForTheRightTurtle) {
  ScriptedChildLesson lesson(Lesson(5, {{"number", "7"}, {"turtleHighlightDuration", "1"}}));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Lets the first failure's explanation run out before the second answer is given; the one-second
  // highlights keep it short.
  lesson.Advance(8.0f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(14.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1", "MIS2", "4", "5", "6", "MIS2_2", "7", "MIS2_3"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    // Path indices start at zero, so index 6 is the number 7, and indices 0 to 2 are the numbers 1
    // to 3 that come before the river's 4.
    EXPECT_TRUE(a.NumberPath()->IsSelected(6));
    EXPECT_FALSE(a.NumberPath()->IsSelected(5)) << "the others deselected";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.NumberPath()->IsHighlighted(i)) << "up to the first river number";
  }
  // During work on mistakes a drop is judged at once, without an accept: the wrong turtle plays
  // the wrong sound and the wait goes on.
  lesson.Answer(false);
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Testing::Played("TOBBLE_WRONG"), 1);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  lesson.Answer(true);
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The right turtle ends the wait and the activity rewinds to a fresh try: path hidden, shadow
  // back and the place empty, which reads as -1.
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  EXPECT_TRUE(a.TurtleShadow()->Owner()->ActiveSelf());
  EXPECT_EQ(a.Choices().DropPoint1Value(), -1);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseLastTurtleTest, ATooSmallNumberIsReported) {
  // Three river turtles before 2 would have to carry -1, 0 and 1, so the task cannot be laid out
  // as counting numbers.
  ScriptedChildLesson lesson(Lesson(6, {{"number", "2"}}));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
    return m.find("[MathChooseLastTurtleActivity] Task property \"number\"") != std::string::npos;
  }));
}

TEST(MathChooseLastTurtleTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7), right, &report, &results)) << report;
    // Exactly one result is expected per run, so an answer judged twice fails as well.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

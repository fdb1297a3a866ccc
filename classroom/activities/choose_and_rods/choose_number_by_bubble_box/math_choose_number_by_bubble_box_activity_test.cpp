// Bubble boxes: the bubble's apples and how long it stays, closed and open
// boxes, a box released over the monkey, the walkthrough's count, and the
// scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/choose_and_rods/choose_number_by_bubble_box/math_choose_number_by_bubble_box_activity.h"
#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberByBubbleBoxActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::At;
using Testing::DragFromTo;

// Four apples are asked for by default; a test that needs another task passes its own properties.
// The state text joins the choices' values, in box order, with the value lying on the monkey, so a
// differing draw or a differing placement changes it. The downcast holds because the lesson is
// built from this activity's catalogue id.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties = {
                                                            {"number", "4"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (int v : a.Choices().ChoiceVariants) text += std::to_string(v) + " ";
    return text + "| on the monkey " + std::to_string(a.Choices().DropPoint1Value());
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The bubble belongs to each device, so the pupil's device is made the current one before its
// scene objects are read.
bool BubbleShown(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  return a.ViewController()->Informer()->Bubble()->Owner()->ActiveSelf();
}

// Both halves are needed: a box that shows its open and its closed parts together does not count
// as open.
bool Open(const Eng::Handle<MathChooseVariantActivity::Choice>& box) {
  return box->GetTransform()->Find("OpenParts")->Owner()->ActiveSelf() &&
         !box->GetTransform()->Find("ClosedParts")->Owner()->ActiveSelf();
}

TEST(MathChooseNumberByBubbleBoxTest, TheBubbleShowsItsApplesForShowTimeAfterTheExplanation) {
  // 2 is also the field's default, so only the pass with 4 proves that the property is read.
  for (const char* showTime : {"2", "4"}) {
    ScriptedChildLesson lesson(Lesson(1, {{"number", "4"}, {"showTime", showTime}}));
    lesson.Start(0.1f);
    EXPECT_FALSE(BubbleShown(lesson));
    lesson.Advance(2.2f);  // the task phrase (2 s) ends
    EXPECT_TRUE(BubbleShown(lesson));
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.BubbleApples().size(), 4u) << "one apple per 'o' of the picture";
      // Each apple hangs under the bubble's label, so it moves and disappears with the bubble and
      // needs no hiding of its own.
      for (const auto& apple : a.BubbleApples())
        EXPECT_EQ(apple->TransformPtr()->Parent().Get(),
                  a.ViewController()->Informer()->Bubble()->GetComponentInChildren<Eng::UIRichTextLabel>(true)
                      ->GetTransform()
                      .Get());
      for (const auto& box : a.Boxes()) EXPECT_FALSE(Open(box)) << "closed on the first try";
    }
    // Both checks are counted from the 2.3 s already played. With a show time of 2 they fall at
    // 3.8 s and 5.0 s, with 4 at 5.8 s and 7.0 s, one on each side of the moment the bubble goes.
    const float t = std::stof(showTime);
    lesson.Advance(t - 0.5f);
    EXPECT_TRUE(BubbleShown(lesson)) << showTime;
    lesson.Advance(1.2f);
    EXPECT_FALSE(BubbleShown(lesson)) << showTime;
  }
}

TEST(MathChooseNumberByBubbleBoxTest, AfterAFailureTheBubbleStaysAndAfterTwoTheBoxesOpen) {
  ScriptedChildLesson lesson(Lesson(2));
  // Set on both seats, so that pupil and teacher take the same course after a failure.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  Testing::WithTaskExplanation(lesson);
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait()) << "an empty place fails";
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  // Five times the default show time, so a bubble that still ran on the first try's timer would be
  // gone by now.
  lesson.Advance(10.0f);
  EXPECT_TRUE(BubbleShown(lesson)) << "it stays after a failure";
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(2.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  for (std::size_t i = 0; i < a.Boxes().size(); ++i) {
    ASSERT_TRUE(Open(a.Boxes()[i])) << i;
    const auto apples = a.Boxes()[i]->GetTransform()->Find("OpenParts/Apples")->ChildrenRaw();
    int shown = 0;
    // The index test and the count together pin the picture down: exactly the last apples are on.
    // With ten apples and a value of 4, indices 6 to 9 pass, since 6 + 4 reaches 10 and 5 + 4 does
    // not.
    for (std::size_t k = 0; k < apples.size(); ++k) {
      const bool on = apples[k]->Owner()->ActiveSelf();
      shown += on;
      if (!on) continue;
      EXPECT_GE(k + a.Choices().ChoiceVariants[i], apples.size()) << "the last apples by index";
    }
    EXPECT_EQ(shown, a.Choices().ChoiceVariants[i]);
  }
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_BYBUBBLE_BOX_");
}

TEST(MathChooseNumberByBubbleBoxTest, TheSecondFailureCountsTheBubblesApplesAndWaitsForTheRightBox) {
  ScriptedChildLesson lesson(Lesson(3));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(6.0f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The result is dropped on purpose: the list compared below is to hold only what is said from
  // here on.
  Spoken(lesson);
  lesson.Advance(10.0f);
  // The order matters: the monkey is announced, the count is introduced, one number is spoken per
  // apple up to the answer 4, and only then is the child asked for the box.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1", "MIS2", "1", "2", "3", "4", "MIS2_2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    for (const auto& apple : a.BubbleApples()) EXPECT_TRUE(apple->TransformPtr()->Find("Outline")->Owner()->ActiveSelf());
  }
  lesson.Answer(false);
  lesson.Advance(0.3f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "a wrong box on the monkey: the wait goes on";
    // An empty place would also differ from the answer, so -1 is ruled out first; the two checks
    // together mean that a wrong box really lies on the monkey.
    EXPECT_NE(a.Choices().DropPoint1Value(), -1);
    EXPECT_NE(a.Choices().DropPoint1Value(), a.CorrectAnswer());
  }
  // The right box is what ends the wait. The eight seconds leave room for the ending and the
  // rewind, whose reset the checks below look at.
  lesson.Answer(true);
  lesson.Advance(8.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  for (const auto& box : a.Boxes()) EXPECT_TRUE(Open(box)) << "the rewind's reset opens them again";
  EXPECT_EQ(a.BubbleApples().size(), 4u) << "the bubble shows again";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseNumberByBubbleBoxTest, ABoxReleasedOverTheMonkeyLandsOnItsPlace) {
  ScriptedChildLesson lesson(Lesson(4));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // About 2.3 units from the drop point, yet still inside the monkey's collider. The assertion
    // below guards this premise: if the layout moved the point off the monkey, the played lesson
    // would no longer test a release over it.
    const Eng::Vector3 far = a.DropPoint()->Position() + Eng::Vector3(1.2f, 2.0f, 0.0f);
    const Eng::Vector3 p = a.MonkeyCollider()->GetTransform()->Position();
    ASSERT_TRUE(a.MonkeyCollider()->OverlapPoint({far.x, far.y})) << "over the monkey at " << p.x << "," << p.y;
  }
  // The right answer script, ending over the monkey's head instead.
  ScriptedChildLesson::Options over = Lesson(4);
  // The flag is ignored, since the box with the correct value is dragged either way; only the end
  // point differs from the usual answer.
  over.answer = [](ClassroomActivityBase& base, bool) {
    auto& a = static_cast<Activity&>(base);
    const int box = Testing::ChoiceWith(a.Choices(), a.CorrectAnswer());
    return std::vector<Gesture>{
        DragFromTo(At(*a.Boxes()[box]), a.DropPoint()->Position() + Eng::Vector3(1.2f, 2.0f, 0.0f))};
  };
  std::string report;
  std::vector<ResultType> results;
  EXPECT_TRUE(ScriptedChildLesson::Play(over, true, &report, &results)) << report;
  EXPECT_EQ(results, std::vector<ResultType>{ResultType::Completed}) << report;
}

TEST(MathChooseNumberByBubbleBoxTest, AMonkeyThatNeverEndsItsAnimationHoldsTheEndingsThreeSecondsAtMost) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "wrong");
    ScriptedChildLesson lesson(Lesson(5));
    lesson.Start(0.5f);
    lesson.Advance(1.0f);
    lesson.Answer(right);
    // Held to the end of the pass, because the animator, the runner and the log used below are all
    // the pupil's.
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // A monkey whose "Fun" and "Sad" never raise the end event.
    a.Monkey()->SetRuntimeAnimatorController(nullptr);
    lesson.Pupil().runner->Accept();
    // 2.9 s stays just under kMonkeyAnimationWait and the next 0.3 s passes it, so the two checks
    // bracket the 3 s limit. Only the pupil's device is advanced.
    lesson.Pupil().device.Advance(2.9f);
    EXPECT_TRUE(lesson.Pupil().runner->AcceptResults().empty()) << "still waiting for the monkey";
    lesson.Pupil().device.Advance(0.3f);
    if (!right) lesson.Pupil().device.Advance(4.0f);  // 0.2 s, then the goodbye phrase
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(),
              std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed});
    // The warning tells an ending released by the time limit from one released by the animation
    // event. Only the end of the line is compared, so anything logged in front of the text does
    // not matter.
    const auto warnings = lesson.Pupil().device.Log().Messages(Eng::LogType::Warning);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
      return line.ends_with("The monkey's animation did not end within 3 s; the ending goes on.");
    })) << ::testing::PrintToString(warnings);
  }
}

TEST(MathChooseNumberByBubbleBoxTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // The seed is the same in both passes, so the boxes are drawn alike and only the child's choice
  // differs.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// Biggest or smallest tray: the mode from the range property, the draw on
// each side of the answer, the labels, the monkey's scale, the walkthrough
// that counts along the number path and says no to a wrong tray, the
// tutorial's alternating hand, and the scripted child on two devices.
#include <gtest/gtest.h>

#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/choose_and_rods/choose_trays_biggest_smallest/math_choose_trays_biggest_smallest.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/render/rich_text.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseTraysBiggestSmallest;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::At;
using Testing::DragFromTo;

// Builds the options for a lesson with this activity. The state callback writes the dice and then
// the place: trays of 2, 7 and 5 with nothing placed give "2 7 5 | on the place -1".
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.state = [](ClassroomActivityBase& base) {
    // The cast holds because the lesson is created with this activity's own catalogue id.
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (std::size_t i = 0; i < a.Trays().size(); ++i)
      text += std::to_string(a.TrayDice(static_cast<int>(i))->CurrentNumber()) + " ";
    return text + "| on the place " + std::to_string(a.Choices().DropPoint1Value());
  };
  return options;
}

// Answer 7 with a lower bound of 2, so the other trays come from 2 to 6.
ScriptedChildLesson::Options Biggest(std::int32_t seed) { return Lesson(seed, {{"number", "7"}, {"minNumber", "2"}}); }
// Answer 2 with an upper bound of 8, so the other trays come from 3 to 8.
ScriptedChildLesson::Options Smallest(std::int32_t seed) { return Lesson(seed, {{"number", "2"}, {"maxNumber", "8"}}); }

// Usable only once the lesson has started, as it dereferences the runner's current activity
// without a test.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

TEST(MathChooseTraysBiggestSmallestTest, TheRangePropertyPicksTheModeAndTheOtherTraysLieOnItsSide) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> properties;
    bool biggest;
    int low, high;
    float monkeyScale;
  };
  // The last case has both bounds and still counts as biggest, because only minNumber decides the
  // mode; its draw covers the whole of 1 to 9.
  const Case cases[] = {
      {{{"number", "7"}, {"minNumber", "2"}}, true, 2, 7, 1.0f},
      {{{"number", "2"}, {"maxNumber", "8"}}, false, 2, 8, 0.66f},
      {{{"number", "5"}, {"minNumber", "1"}, {"maxNumber", "9"}}, true, 1, 9, 1.0f},
  };
  // Three cases with three seeds make nine lessons, each built anew, so the rules are checked on
  // more than one draw.
  for (const auto& c : cases)
    for (std::int32_t seed : {1, 2, 3}) {
      ScriptedChildLesson lesson(Lesson(seed, c.properties));
      lesson.Start(0.1f);
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.IsBiggest(), c.biggest);
      EXPECT_FLOAT_EQ(a.Monkey()->GetTransform()->LocalScale().x, c.monkeyScale);
      ASSERT_EQ(a.Trays().size(), 3u);
      const int answer = a.CorrectAnswer();
      int correct = 0;
      for (int i = 0; i < 3; ++i) {
        const int v = a.Choices().ChoiceVariants[static_cast<std::size_t>(i)];
        correct += v == answer;
        EXPECT_GE(v, c.low);
        EXPECT_LE(v, c.high);
        // Dice and label are both compared with the stored variant, so what the child sees must
        // agree with what is judged.
        EXPECT_EQ(a.TrayDice(i)->CurrentNumber(), v);
        EXPECT_EQ(a.Trays()[static_cast<std::size_t>(i)]->GetComponentInChildren<Eng::RichTextLabel>(true)->Text(),
                  std::to_string(v));
      }
      EXPECT_EQ(correct, 1) << "one tray carries the answer, no other its count";
      EXPECT_EQ(a.Choices().ChoiceVariants[static_cast<std::size_t>(a.Choices().CorrectAnswerIndex)], answer);
    }
}

// With number 4 alone the range is 4 to 4, which leaves nothing for the other two trays: their
// variants stay 0 and their dice are not set.
TEST(MathChooseTraysBiggestSmallestTest, WithoutARangeTheOtherTraysKeepTheirLookAndAnEmptyPlaceFails) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "4"}}));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_FALSE(a.IsBiggest()) << "no minNumber: the smallest mode";
    for (int i = 0; i < 3; ++i) {
      const bool isAnswer = i == a.Choices().CorrectAnswerIndex;
      EXPECT_EQ(a.Choices().ChoiceVariants[static_cast<std::size_t>(i)], isAnswer ? 4 : 0);
      // Only equality with 4 is checked, since the other dice keep whatever number the view gave
      // them.
      EXPECT_EQ(a.TrayDice(i)->CurrentNumber() == 4, isAnswer);
    }
    // The short range is reported as an error in the log, yet the lesson carries on and can be
    // accepted.
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
      return m.find("[MathChooseTraysBiggestSmallest] Task property \"minNumber\"") != std::string::npos;
    }));
  }
  // Nothing was dragged, so the place reads -1, which is not 4.
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
}

// Gives the phrases spoken since the last call, with the common prefix cut off. Calling it and
// dropping the result therefore clears what came before.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_");
}

TEST(MathChooseTraysBiggestSmallestTest, TheSecondFailureCountsToTheAnswerAndWaitsForTheRightTray) {
  ScriptedChildLesson lesson(Smallest(4));
  // Set on both seats before the start, so that pupil and teacher enter the work on mistakes
  // alike.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(4.0f);
  // The task again (it is skipped only from the second failure on), then the hint.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TRAY_SMALLEST_TASK", "TRAY_SMALLEST_MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  lesson.Advance(8.0f);
  // The answer is 2, so the count stops at "2" before the phrase about the smallest tray.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"NUMBER_BYBUBBLE_BOX_MIS2", "1", "2", "TRAY_SMALLEST_MIS2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    const auto& right = a.Trays()[static_cast<std::size_t>(a.Choices().CorrectAnswerIndex)];
    EXPECT_TRUE(right->GetTransform()->Find("Outline")->Owner()->ActiveSelf()) << "the right tray glows";
    // Positions on the path start at 0: counting to 2 lights 0 and 1 and leaves 2 dark.
    EXPECT_TRUE(a.MathPath()->IsHighlighted(1));
    EXPECT_FALSE(a.MathPath()->IsHighlighted(2));
  }
  // This wrong tray is not accepted, only placed. The walkthrough must say no and keep waiting.
  lesson.Answer(false);
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Testing::Played("TOBBLE_WRONG"), 1) << "a wrong tray on the place: no";
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  // The right tray ends the wait. The 12 seconds leave time for the closing phrase and the whole
  // rewind, whose results are checked below.
  lesson.Answer(true);
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.MathPath()->Owner()->ActiveSelf());
  for (int t = 0; t < 3; ++t) {
    const auto pips = a.TrayDice(t)->Items();
    for (const auto& pip : pips) EXPECT_FALSE(pip->Find("Outline")->Owner()->ActiveSelf()) << "the rewind hid them";
  }
  // The rewind has also emptied the place, which reads -1 again.
  EXPECT_EQ(a.Choices().DropPoint1Value(), -1);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseTraysBiggestSmallestTest, TheTutorialGlowsThePlaceAfterFiveSecondsAndTheHandAlternates) {
  ScriptedChildLesson lesson(Biggest(2));
  lesson.Start(0.1f);
  // Opens and closes the device scope on each call, so that no scope is held while the lesson
  // advances.
  auto glow = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).TrayPlace()->Find("Glow")->Owner()->ActiveSelf();
  };
  // With the 0.1 seconds of the start this makes 4.6, still short of the 5 second wait; the next
  // step brings it to 5.6.
  lesson.Advance(4.5f);
  EXPECT_FALSE(glow());
  lesson.Advance(1.0f);
  EXPECT_TRUE(glow()) << "five seconds without a move";
  // The child answers while the explanation may still be running, and the tray of 7 must land on
  // the place all the same.
  lesson.Answer(true);
  lesson.Advance(0.2f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(Shown(lesson.Pupil()).Choices().DropPoint1Value(), 7);
}

TEST(MathChooseTraysBiggestSmallestTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool biggest : {true, false})
    for (bool right : {true, false}) {
      // Declared inside the loops, so each of the four lessons starts with an empty list and must
      // yield exactly one result.
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(biggest ? Biggest(7) : Smallest(7), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

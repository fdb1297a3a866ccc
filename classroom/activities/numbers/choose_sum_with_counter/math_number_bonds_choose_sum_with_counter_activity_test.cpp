// Number bonds, the sum on the drum: the task read, the drum numbered for
// the sum of the previous reset, the counting walkthrough and its wait,
// bad task data, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_sum_with_counter/math_number_bonds_choose_sum_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsChooseSumWithCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string number2,
                                    std::string maxNumber = "10") {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed,
                                 {{"number", number}, {"number2", number2}, {"maxNumber", maxNumber}});
  // Puts one device's activity into words; the cast holds because the options name this activity's
  // id.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " sum " + std::to_string(a.Sum()) + " drum " +
           Testing::DrumText(a.Numbers());
  };
  return options;
}

// Gives the activity the seat shows at this moment, so the tests enter the seat's device scope
// first and fetch it again after the lesson has moved on.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The spoken numbers and the walkthrough's phrases on the pupil's device
// since the last read ("1", "Mis2_4", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_NUMBERBONDS_CHOOSE_");
}

// Each die must yield exactly as many outlines as its number, since Glow finds a pip by its index
// in that list.
TEST(MathNumberBondsChooseSumWithCounterTest, TheLabelsAndDiceShowTheTermsAndTheDrumAsksForTheSum) {
  ScriptedChildLesson lesson(Lesson(1, "3", "2"));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.Sum(), 5);
    EXPECT_EQ(a.Number1Text()->CurrentNumber(), 3);
    EXPECT_EQ(a.Number2Text()->CurrentNumber(), 2);
    EXPECT_EQ(a.Number1Dice()->CurrentNumber(), 3);
    EXPECT_EQ(a.Number2Dice()->CurrentNumber(), 2);
    EXPECT_EQ(a.Number1DiceOutlines().size(), 3u);
    EXPECT_EQ(a.Number2DiceOutlines().size(), 2u);
    // The list can have the right length and still hold an empty handle, for which Glow lights
    // nothing.
    for (const auto& outline : a.Number1DiceOutlines()) EXPECT_TRUE(outline) << "each pip's first child";
  }
  lesson.Answer(true);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).SelectedNumber(), 5);
  }
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
}

// Terms 1 and 0 make the lag of the sum visible: the base reset numbers the first drum while _sum
// is still 0, and the restart numbers it again with the 1 stored by then.
TEST(MathNumberBondsChooseSumWithCounterTest, ASumOfOneNumbersTheFirstDrumForZeroAndTheRestartForOne) {
  ScriptedChildLesson lesson(Lesson(1, "1", "0"));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(Testing::DrumText(a.Numbers()), "10 1 2") << "the first reset saw a sum of 0";
    EXPECT_EQ(a.Number2Dice()->CurrentNumber(), 0) << "no pips for a second number of 0";
  }
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Testing::DrumText(Shown(lesson.Pupil()).Numbers()), "3 1 2") << "the wrong answer's wraps, until the restart";
  }
  // The goodbye phrase plays before the restart's reset.
  lesson.Advance(2.0f);
  // By now the restart's base reset has read the stored sum of 1, so the drum no longer begins
  // with 10.
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(Testing::DrumText(Shown(lesson.Pupil()).Numbers()), "1 2 3");
}

// Two wrong answers lead into the walkthrough, which is then followed to its end: the phrases in
// order, the wait, a wrong number, the sum and the rewind.
TEST(MathNumberBondsChooseSumWithCounterTest, TheSecondFailureCountsEachDieThenCountsOnAndWaitsForTheSum) {
  ScriptedChildLesson lesson(Lesson(4, "3", "2"));
  // Set on both seats before the start, so pupil and teacher play under the same setting.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"SUM_WITHCOUNTER", "SUM_WITHCOUNTER_MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The result is dropped on purpose: reading clears what was said so far, so the next read begins
  // with the walkthrough.
  Spoken(lesson);
  // Long enough for all the counting; the routine cannot run past its wait, which ends only when
  // the sum is set.
  lesson.Advance(25.0f);
  // After the first phrase come 1 2 3 and the first label's 3, then 1 2 and the second label's 2.
  // Mis2_4 is followed by the two whole numbers, Mis2_5 by 3 and the count onwards, 4 and 5.
  const std::vector<std::string> walk{"TERMS_WITHCOUNTER_MIS2", "1", "2", "3", "3", "1", "2", "2",
                                      "TERMS_WITHCOUNTER_MIS2_4", "3", "2", "TERMS_WITHCOUNTER_MIS2_5", "3", "4",
                                      "5", "SUM_WITHCOUNTER_MIS2"};
  EXPECT_EQ(Spoken(lesson), walk);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for the child";
    EXPECT_TRUE(a.GatesHighlight()->ActiveSelf());
    // StopHighlight runs just before the last phrase, so the pips are dark while the child works.
    for (const auto& outline : a.Number2DiceOutlines()) EXPECT_FALSE(outline->Owner()->ActiveSelf());
  }
  // A wrong number keeps the walkthrough waiting; the sum ends the wait.
  lesson.Answer(false);
  lesson.Advance(2.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  lesson.Answer(true);
  lesson.Advance(15.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  // The rewind leaves the drum on 1 and not on the sum just set, so the answer is no longer
  // showing.
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1);
  EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// Each case trips a different limit: 7 + 5 = 12 lies above a drum of 1..10, -1 is refused as a
// term although 3 - 1 = 2 would be on the drum, and 0 + 0 = 0 lies below 1.
TEST(MathNumberBondsChooseSumWithCounterTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* number2;
    const char* maxNumber;
    const char* error;
  };
  const Case cases[] = {
      {"7", "5", "10",
       "[MathNumberBondsChooseSumWithCounterActivity] Task property \"maxNumber\": the sum of number 7 and "
       "number2 5, 12 is not on the drum 1..10"},
      {"3", "-1", "10", "[MathNumberBondsChooseSumWithCounterActivity] Task property \"number2\": -1 is below 0"},
      {"0", "0", "10",
       "[MathNumberBondsChooseSumWithCounterActivity] Task property \"maxNumber\": the sum of number 0 and "
       "number2 0, 0 is not on the drum 1..10"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.number2, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // Looks through the whole log, so further errors from the same task do not fail the case.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

// Plays one right and one wrong answer, each in a fresh lesson; a mismatch between the devices
// shows up through the report in the failure message.
TEST(MathNumberBondsChooseSumWithCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, "4", "3"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

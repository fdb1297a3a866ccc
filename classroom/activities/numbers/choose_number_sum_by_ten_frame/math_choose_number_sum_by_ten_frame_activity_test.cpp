// The sum of two ten frames: the equation, the explanation repeated after
// the first failure, the walkthrough along the number path that turns the
// drum itself and its rewind's random drum, what its digest compares, and
// the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_number_sum_by_ten_frame/math_choose_number_sum_by_ten_frame_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberSumByTenFrameActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The equation's text is part of the state line, so a total that appears on one device alone would
// be visible there. The drum always runs to 10 in these lessons.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string number2) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed,
                                 {{"number", number}, {"number2", number2}, {"maxNumber", "10"}});
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " equation " + a.Equation()->Text() + " drum " +
           Testing::DrumText(a.Numbers());
  };
  return options;
}

// Called inside the seat's device scope; the cast relies on the lesson being built from this
// activity's id.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The choose-activities' phrases ("NUMBER_SUM_BYTENFRAME_TASK", ...) and the
// spoken numbers on the pupil's device since the last read.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  // The prefix stops before the activity's own part of the name, because the walkthrough's first
  // clip is named after BIGGESTSMALLEST and would not match a longer one.
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_");
}

// The expected result is 9 from the start, yet the label must not show it before a right answer.
// The path and the gates must also be hidden when the lesson opens.
TEST(MathChooseNumberSumByTenFrameTest, TheEquationShowsTheSumOnlyAfterARightAnswer) {
  for (bool right : {true, false}) {
    ScriptedChildLesson lesson(Lesson(1, "4", "5"));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.Equation()->Text(), "4+5=");
      EXPECT_EQ(a.Result(), 9);
      EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
      EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
    }
    lesson.Answer(right);
    ASSERT_TRUE(lesson.AcceptAndWait());
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Shown(lesson.Pupil()).Equation()->Text(), right ? "4+5=9" : "4+5=");
  }
}

// The walkthrough's highlights count up and fade on each device's own
// clock: their phase is no part of the digest, which two devices compare
// at every accept. The frames (the parrots, then the monkeys: numbers 0
// and 1 once the highlights are left out) and the equation are.
TEST(MathChooseNumberSumByTenFrameTest, TheDigestLeavesOutTheHighlightsAndKeepsTheFramesAndTheEquation) {
  // The baseline is taken right after the start; every later digest is compared with it.
  ScriptedChildLesson lesson(Lesson(1, "4", "5"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  using Dedoreruz::Classroom::StateDigest;
  const StateDigest before = a.Digest();
  a.ParrotsHighlight()->SetCurrentNumber(3);
  a.MonkeysHighlight()->SetCurrentNumber(1);
  EXPECT_EQ(a.Digest(), before) << a.Digest().Text();
  // One more monkey than the task's 5 must show up as a difference, which proves that the frames
  // are still compared.
  a.Monkeys()->SetCurrentNumber(6);
  auto difference = StateDigest::FirstDifference(before, a.Digest());
  ASSERT_TRUE(difference);
  EXPECT_EQ(StateDigest::Describe(*difference), "number[1].value: 5 vs 6");
  // The frame is put back to 5 first, because FirstDifference reports a single entry and would
  // otherwise name the frame again instead of the equation.
  a.Monkeys()->SetCurrentNumber(5);
  a.Equation()->SetText("4+5=9");
  difference = StateDigest::FirstDifference(before, a.Digest());
  ASSERT_TRUE(difference);
  EXPECT_EQ(StateDigest::Describe(*difference), "equation: 4+5= vs 4+5=9");
}

// OmitWelcomingAndExplanationsPhrase turns true once the failure counter passes 1, so the phrase
// is heard after the first failure and left out after the second.
TEST(MathChooseNumberSumByTenFrameTest, TheExplanationIsRepeatedAfterTheFirstFailureOnly) {
  ScriptedChildLesson lesson(Lesson(2, "2", "3"));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  // The explanation its descriptor names.
  auto explanations = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& entries = Eng::AudioLog::Entries();
    const auto said = std::count_if(entries.begin(), entries.end(), [](const auto& e) {
      return e.kind == "play" && e.clip == "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_SUM_BYTENFRAME_ENGLISH";
    });
    // Clearing the log makes each call count only what was played since the previous one.
    Eng::AudioLog::Clear();
    return said;
  };
  lesson.Start();
  EXPECT_EQ(explanations(), 1);
  for (const bool again : {true, false}) {
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
    // The result is dropped on purpose: the call empties the log, so the four seconds that follow
    // are counted alone.
    explanations();
    lesson.Advance(4.0f);
    EXPECT_EQ(explanations(), again ? 1 : 0);
  }
}

// With 4 and 3 the count must run through both frames to 7, and afterwards the rewind must undo
// everything except the equation, which stays open.
TEST(MathChooseNumberSumByTenFrameTest, TheSecondFailureCountsOnAlongThePathAndTurnsTheDrumToTheSum) {
  ScriptedChildLesson lesson(Lesson(4, "4", "3"));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  // Two wrong answers in a row reach the walkthrough; the first failure's response is not examined
  // here.
  for (int failure = 0; failure < 2; ++failure) {
    lesson.Answer(false);
    ASSERT_TRUE(lesson.AcceptAndWait());
  }
  // Drops the phrases of the two failures so that the walk starts from an empty list.
  Spoken(lesson);
  // Up to the last phrase of the walk, before its rewind.
  std::vector<std::string> walk;
  // Advances in steps of 0.1 s, for at most 20 s, and stops as soon as the closing phrase is
  // heard. A single long advance would run into the rewind, which hides the path and clears the
  // highlights checked below.
  for (int k = 0; k < 200 && std::find(walk.begin(), walk.end(), "NUMBER_SUM_BYTENFRAME_MIS2") == walk.end(); ++k) {
    lesson.Advance(0.1f);
    for (auto& line : Spoken(lesson)) walk.push_back(line);
  }
  // The second 7 is the sum spoken once more after the drum has turned to it.
  EXPECT_EQ(walk, (std::vector<std::string>{"BIGGESTSMALLEST_BYTENFRAME_MIS1_2", "1", "2", "3", "4", "5", "6", "7",
                                            "7", "NUMBER_SUM_BYTENFRAME_MIS2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    EXPECT_TRUE(a.NumberPath()->Owner()->ActiveSelf());
    // Highlights add up along the path, so all seven stay lit, while the selection moves on with
    // the count and ends at index 6.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(a.NumberPath()->IsHighlighted(i)) << i;
    EXPECT_TRUE(a.NumberPath()->IsSelected(6));
    EXPECT_FALSE(a.NumberPath()->IsSelected(5)) << "one selection at a time";
    EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 7) << "the walkthrough turned the drum";
    // The monkeys' cells are counted after the parrots' ones.
    EXPECT_TRUE(a.Monkeys()->Items()[2]->Owner()->TransformPtr()->GetChild(0)->Owner()->ActiveSelf());
  }
  // Enough for the closing phrase, the try-yourself part and the rewind, which clears the seven
  // outlines one after another.
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.NumberPath()->Owner()->ActiveSelf());
  EXPECT_NE(a.SelectedNumber(), 4) << "the rewind's drum avoids the first term";
  // The drum's position was drawn at random, so the test checks that it agrees with the selection
  // instead of expecting a fixed number.
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), a.SelectedNumber());
  for (const auto& cell : a.Parrots()->Items())
    EXPECT_FALSE(cell->Owner()->TransformPtr()->GetChild(0)->Owner()->ActiveSelf());
  EXPECT_EQ(a.Equation()->Text(), "4+3=") << "the rewind does not reset the activity";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// Both numbers fit their frames of 10 cells, but 8 + 5 = 13 lies beyond the drum.
TEST(MathChooseNumberSumByTenFrameTest, UnplayableTaskDataIsReportedAtShow) {
  ScriptedChildLesson lesson(Lesson(1, "8", "5"));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "[MathChooseNumberSumByTenFrameActivity] Task property \"maxNumber\": the answer 13 of number 8 "
                      "and number2 5 is not on the drum 1..10"),
            errors.end())
      << ::testing::PrintToString(errors);
}

// The sum is 9. Each run must produce exactly one result, Completed for the right answer and
// Failed for the wrong one.
TEST(MathChooseNumberSumByTenFrameTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, "3", "6"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// Equal trays: the twin draw, the answer that compares the two places, the
// monkeys of a failure, the walkthrough's count and its no, the tutorial's
// hand over the empty place, a second show, bad task data, and the scripted
// child on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/choose_and_rods/choose_trays_equal/math_choose_trays_equal.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseTraysEqual;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::At;
using Testing::DragFromTo;

// Right: both twins onto the places; wrong: a twin and another tray.
std::vector<Gesture> Answer(Activity& a, bool right) {
  const auto& set = a.Choices();
  // Both indices go into Trays() unchecked, so the task must have drawn a pair and at least one
  // other tray.
  const int first = Testing::ChoiceWith(set, a.CorrectAnswer());
  const int second = right ? Testing::ChoiceWith(set, a.CorrectAnswer(), true, first)
                           : Testing::ChoiceWith(set, a.CorrectAnswer(), false);
  return {DragFromTo(At(*a.Trays()[first]), a.TrayPlace(0)->Position()),
          DragFromTo(At(*a.Trays()[second]), a.TrayPlace(1)->Position())};
}

// The default range 1 to 6 leaves five numbers besides 3 for the two other trays.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> properties = {
                                                            {"number", "3"}, {"minNumber", "1"}, {"maxNumber", "6"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [](ClassroomActivityBase& base, bool right) { return Answer(static_cast<Activity&>(base), right); };
  // The state as one line of text, for example "3 5 1 3 | places 3 -1": the apples of each tray,
  // then the count on each place, -1 for an empty one. The word "equal" follows only while the
  // sign is active.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (std::size_t i = 0; i < a.Trays().size(); ++i)
      text += std::to_string(a.TrayDice(static_cast<int>(i))->CurrentNumber()) + " ";
    text += "| places " + std::to_string(a.Choices().GetValueInDropPoint(0)) + " " +
            std::to_string(a.Choices().GetValueInDropPoint(1));
    text += a.EqualSign()->ActiveSelf() ? " equal" : "";
    return text;
  };
  return options;
}

// The cast holds because the lessons here are built with this activity's id. The lesson must have
// started, as the current activity is dereferenced.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Gives the phrases as the part after the prefix, such as "MIS1". The tests also call it with the
// result unused, to drop what was spoken so far before the part they check.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_TRAYS_EQUAL_");
}

TEST(MathChooseTraysEqualTest, ExactlyTwoTraysShareTheNumberAndTheOthersDiffer) {
  for (std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.Trays().size(), 4u);
    // A multiset keeps duplicates, so trays of 3, 5, 1 and 3 give a count of two for 3 and of one
    // for 5 and 1.
    std::multiset<int> counts;
    for (int i = 0; i < 4; ++i) {
      const int value = a.Choices().ChoiceVariants[static_cast<std::size_t>(i)];
      EXPECT_EQ(a.TrayDice(i)->CurrentNumber(), value) << "the apples show the variant";
      counts.insert(value);
      if (value != 3) {
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 6);
      }
    }
    EXPECT_EQ(counts.count(3), 2u) << "seed " << seed;
    for (int v : counts) {
      if (v == 3) continue;
      EXPECT_EQ(counts.count(v), 1u) << "seed " << seed;
    }
    EXPECT_FALSE(a.EqualSign()->ActiveSelf());
  }
}

TEST(MathChooseTraysEqualTest, AcceptComparesThePlacesWithEachOther) {
  ScriptedChildLesson lesson(Lesson(2));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // A reference, because the cases below write the places and variants of the running activity;
  // edits to a copy would never reach CheckResult.
  auto& set = a.Choices();
  const int twin = Testing::ChoiceWith(set, 3);
  const int twin2 = Testing::ChoiceWith(set, 3, true, twin);
  const int other = Testing::ChoiceWith(set, 3, false);
  // Leaves out both the number 3 and the tray already found, so the two others hold different
  // counts.
  const int other2 = Testing::ChoiceWith(set, 3, false, other);
  struct Case {
    int first, second;
    ResultType result;
  };
  // The numbers are choice indices, not apples, and -1 is an empty place. Two empty places read
  // the same value and must still fail.
  const Case cases[] = {{-1, -1, ResultType::Failed}, {twin, -1, ResultType::Failed}, {-1, twin, ResultType::Failed},
                        {twin, other, ResultType::Failed}, {other, other2, ResultType::Failed},
                        {twin, twin2, ResultType::Completed}};
  for (const auto& c : cases) {
    // Writing the places directly skips the drags, so CheckResult is tested alone and can be
    // called repeatedly on one lesson.
    set.PlacedDropPoints = {c.first, c.second};
    EXPECT_EQ(a.CheckResult(), c.result) << c.first << " " << c.second;
  }
  // Two trays that happen to hold the same other count are equal too.
  set.ChoiceVariants[static_cast<std::size_t>(other2)] = set.ChoiceVariants[static_cast<std::size_t>(other)];
  set.PlacedDropPoints = {other, other2};
  EXPECT_EQ(a.CheckResult(), ResultType::Completed) << "the trays are compared, not the task number";
}

TEST(MathChooseTraysEqualTest, TheMonkeysOfAFailureFollowWhichPlaceHoldsMore) {
  struct Case {
    bool fillFirst, fillSecond;
    const char* monkey1;
    const char* monkey2;
  };
  // An empty place reads as -1, so a tray of 3 on the first place gives 3 against -1: the monkey
  // on the fuller side is "Fun", the other "Sad". With both empty neither side has more and both
  // are "Sad".
  const Case cases[] = {{false, false, "Sad", "Sad"}, {true, false, "Fun", "Sad"}, {false, true, "Sad", "Fun"}};
  for (const auto& c : cases) {
    // A new lesson for each case keeps each failure the first one; a second failure in the same
    // lesson would take another path.
    ScriptedChildLesson lesson(Lesson(3));
    lesson.Start(0.1f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      auto& set = a.Choices();
      // No case fills both places, so it does no harm that both searches would find the same twin.
      set.PlacedDropPoints = {c.fillFirst ? Testing::ChoiceWith(set, 3) : -1,
                              c.fillSecond ? Testing::ChoiceWith(set, 3) : -1};
    }
    {
      // The places were written by hand and not dragged, so the teacher's copy is given the same
      // ones itself. The braces end the pupil's device scope before this one begins.
      Eng::Device::Scope scope(lesson.Teacher().device);
      auto& a = Shown(lesson.Teacher());
      auto& set = a.Choices();
      set.PlacedDropPoints = {c.fillFirst ? Testing::ChoiceWith(set, 3) : -1,
                              c.fillSecond ? Testing::ChoiceWith(set, 3) : -1};
    }
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      seat->runner->Accept();
    }
    // Gives the failure's routine time to start and the animators time to enter their states.
    lesson.Advance(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(Testing::InState(a.Monkey(0), c.monkey1)) << c.fillFirst << c.fillSecond;
    EXPECT_TRUE(Testing::InState(a.Monkey(1), c.monkey2)) << c.fillFirst << c.fillSecond;
  }
}

TEST(MathChooseTraysEqualTest, TheSecondFailureCountsTheApplesAndSaysNoToAWrongTray) {
  ScriptedChildLesson lesson(Lesson(4));
  // Set on both seats before the start, so that the second failure turns into work on mistakes on
  // each device.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Drops the phrases up to the accept, so that the next read holds only what the first failure
  // says.
  Spoken(lesson);
  // The phrase, then the places glow with the sign between them for 2 s.
  float shownFor = 0.0f;
  // Samples 6 s in steps of 0.1 s and adds a step whenever the sign is active. Two seconds make
  // about 20 steps, and the tolerance of 0.15 forgives one step at either end.
  for (int k = 0; k < 60; ++k) {
    lesson.Advance(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    if (Shown(lesson.Pupil()).EqualSign()->ActiveSelf()) shownFor += 0.1f;
  }
  EXPECT_NEAR(shownFor, 2.0f, 0.15f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS1"});
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_FALSE(Shown(lesson.Pupil()).EqualSign()->ActiveSelf());
  }
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  // Long enough for the whole walkthrough: the phrase, the count up to the task's 3 and the
  // closing phrase.
  lesson.Advance(12.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "MIS2_2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
    EXPECT_TRUE(a.MathPath()->Owner()->ActiveSelf());
    // Path positions start at 0, so counting to 3 lights 0, 1 and 2 and leaves 3 dark.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(a.MathPath()->IsHighlighted(i));
    EXPECT_FALSE(a.MathPath()->IsHighlighted(3));
    for (int t = 0; t < 4; ++t) {
      auto pips = a.TrayDice(t)->Items();
      const int apples = a.TrayDice(t)->CurrentNumber();
      for (int p = 0; p < apples; ++p) {
        auto outline = pips[static_cast<std::size_t>(p)]->Find("Outline");
        ASSERT_TRUE(outline);
        // The outlines stop at the task's number on each tray: a tray of 5 shows three outlined
        // apples and two plain ones, a tray of 1 just its single apple.
        EXPECT_EQ(outline->Owner()->ActiveSelf(), p < 3) << "tray " << t << " apple " << p;
      }
    }
  }
  // A twin and a wrong tray: the mascot says no to the wrong one, the wait goes on.
  lesson.Answer(false);
  // No accept here: during work on mistakes the two placed trays are judged as soon as they are
  // down.
  lesson.Advance(0.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(Testing::Played("TOBBLE_WRONG"), 1);
    EXPECT_TRUE(Shown(lesson.Pupil()).IsWorkingOnMistakes());
  }
  Spoken(lesson);
  // The twins replace the wrong pair, again without an accept, and this ends the wait.
  lesson.Answer(true);
  lesson.Advance(0.5f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS2_3"});
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_TRUE(Shown(lesson.Pupil()).EqualSign()->ActiveSelf());
  }
  // Lets the ending and the rewind run out, so the checks below see the activity after its reset.
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_FALSE(a.MathPath()->Owner()->ActiveSelf());
  EXPECT_FALSE(a.EqualSign()->ActiveSelf());
  EXPECT_EQ(a.Choices().GetValueInDropPoint(0), -1) << "the rewind's reset emptied the places";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseTraysEqualTest, ASecondShowBuildsNewTraysAndATooSmallRangeIsReported) {
  // With 2 taken by the twins, the range 1 to 2 has only 1 left for two trays, so one of them
  // finds no number.
  ScriptedChildLesson lesson(Lesson(5, {{"number", "2"}, {"minNumber", "1"}, {"maxNumber", "2"}}));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // A copy of the handles and not a reference, because the second show replaces the list and the
  // old trays are tested afterwards.
  const auto first = a.Trays();
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& m) {
    return m.find("[MathChooseTraysEqual] Task property \"maxNumber\"") != std::string::npos;
  })) << "[1, 2] holds one number for the two other trays besides 2";
  std::multiset<int> counts;
  int empty = 0;
  for (int i = 0; i < 4; ++i) {
    counts.insert(a.Choices().ChoiceVariants[static_cast<std::size_t>(i)]);
    // The comparison adds 1 for each tray showing no apple.
    empty += a.TrayDice(i)->CurrentNumber() < 1;
  }
  EXPECT_EQ(counts, (std::multiset<int>{0, 1, 2, 2})) << "the tray without a number keeps its variant";
  EXPECT_EQ(empty, 1) << "and its empty look";
  a.Show(a.ViewController(), a.Config(), a.Data());
  // The old trays are looked at only after two steps, which gives their removal time to take
  // effect; a handle to a destroyed object then tests false.
  lesson.Step(2);
  for (const auto& tray : first) EXPECT_FALSE(tray) << "the first show's trays are gone";
  ASSERT_EQ(a.Trays().size(), 4u);
  for (const auto& tray : a.Trays()) EXPECT_TRUE(tray);
}

TEST(MathChooseTraysEqualTest, TheTutorialGlowsTheFirstEmptyPlaceUntilBothAreFilled) {
  ScriptedChildLesson lesson(Lesson(6));
  lesson.Start(0.1f);
  // Opens its own device scope, so it can be called between the blocks that hold one.
  auto glows = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    return std::pair{a.TrayPlace(0)->Find("Glow")->Owner()->ActiveSelf(),
                     a.TrayPlace(1)->Find("Glow")->Owner()->ActiveSelf()};
  };
  lesson.Advance(0.2f);
  EXPECT_EQ(glows(), std::pair(true, false)) << "the explanation runs at once";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // Filling place 0 by hand makes place 1 the first empty one, so the glow has to move there.
    a.Choices().PlacedDropPoints[0] = Testing::ChoiceWith(a.Choices(), 3);
  }
  // Half a second more than the ten-second pause before the tutorial shows its hint again.
  lesson.Advance(10.5f);
  EXPECT_TRUE(glows().second) << "ten seconds on, the second place";
}

TEST(MathChooseTraysEqualTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7), right, &report, &results)) << report;
    // Comparing with a list of one entry also checks that the play gave exactly one result.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

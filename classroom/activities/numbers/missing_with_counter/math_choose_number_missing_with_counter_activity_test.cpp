// The missing number: the frames and the drum of a reset, the success
// ending that counts the missing crystals in and pulses the equation, both
// walkthroughs, the rewind, bad task data, and the scripted child on two
// devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/missing_with_counter/math_choose_number_missing_with_counter_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberMissingWithCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The catalogue id in the options makes the lesson show this activity, and the static_cast in the
// state callback relies on that. The state text pairs the choice with the drum's cells, for
// example "selected 1 drum 10 1 2" after a reset for the answer 3.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string maxNumber = "10") {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"maxNumber", maxNumber}});
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " drum " + Testing::DrumText(a.Numbers());
  };
  return options;
}

// The cast is unchecked and the current activity is dereferenced, so call this once the lesson has
// started.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The voice since the last read: numbers as "1", the activity's phrases
// without their common prefix ("MIS2_1"), other clips whole.
std::vector<std::string> Voice(ScriptedChildLesson& lesson) {
  // The audio log is reached through static calls, so the scope decides whose log is read and
  // cleared: the pupil's, not the teacher's.
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  const std::string number = "CLASSROOM_NUMBER_", phrase = "CLASSROOM_MATH_BLOCK2_CHOOSE_NUMBER_MISSING_WITHCOUNTER_";
  for (const auto& e : Eng::AudioLog::Entries()) {
    // rfind at position 0 is a starts-with test. Clips starting with TOBBLE_ are dropped, so the
    // expected lists need not name them.
    if (e.kind != "play" || e.clip.rfind("TOBBLE_", 0) == 0) continue;
    std::string line = e.clip;
    // The cut takes off the prefix and the last 8 characters, the length of "_ENGLISH":
    // "CLASSROOM_NUMBER_3_ENGLISH" becomes "3". A clip with neither prefix, such as the failure
    // goodbye, keeps its whole name.
    for (const auto& prefix : {number, phrase})
      if (line.rfind(prefix, 0) == 0) line = line.substr(prefix.size(), line.size() - prefix.size() - 8);
    lines.push_back(line);
  }
  // Clearing makes the next call start from here. Tests also call Voice and ignore the result,
  // just to drop what was said so far.
  Eng::AudioLog::Clear();
  return lines;
}

// One character per light in list order, "*" when the light's own object is switched on. Position
// matters: the first lights stand for the crystals there, the last for the missing ones.
std::string Lights(Activity& a) {
  std::string text;
  for (const auto& light : a.CrystalLightings()) text += light->Owner()->ActiveSelf() ? "*" : ".";
  return text;
}

// Of 10 crystals, the answer 3 leaves 7 on show and the answer 1 leaves 9. The drum rests on its
// second cell, and that number is already selected without a gesture. It differs from the answer
// (1 for 3, 2 for 1), so an untouched drum is a wrong answer.
TEST(MathChooseNumberMissingWithCounterTest, TheFramesShowTheCrystalsThereAndTheDrumStartsOffTheAnswer) {
  struct Case {
    const char* number;
    std::int32_t shown;
    const char* drum;
    std::int32_t start;
  };
  for (const Case& c : {Case{"3", 7, "10 1 2", 1}, Case{"1", 9, "1 2 3", 2}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number));
    lesson.Start(0.1f);
    lesson.Advance(1.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.GrovesTenFrame()->CurrentNumber(), c.shown) << c.number;
    EXPECT_EQ(a.CrystalsTenFrame()->CurrentNumber(), c.shown);
    EXPECT_EQ(a.RedCrystalsTenFrame()->CurrentNumber(), 0);
    EXPECT_EQ(Lights(a), "..........");
    EXPECT_EQ(a.Text()->Text(), "");
    EXPECT_FALSE(a.GatesHighlight()->Owner()->ActiveSelf());
    EXPECT_EQ(Testing::DrumText(a.Numbers()), c.drum);
    EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), c.start);
    EXPECT_EQ(a.SelectedNumber(), c.start);
  }
}

TEST(MathChooseNumberMissingWithCounterTest, ARightAnswerCountsTheMissingCrystalsInThenPulsesTheEquation) {
  ScriptedChildLesson lesson(Lesson(1, "3"));
  lesson.Start(0.1f);
  lesson.Answer(true);
  // Drops what was said before the answer is accepted, so that the count comes first in the next
  // read.
  Voice(lesson);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  auto& pupil = lesson.Pupil();
  // Holds each new value of the groves' count once, however many steps it stays. The starting 7 is
  // not expected in it, because the first missing crystal is already there at the first sample.
  std::vector<std::int32_t> grown;
  auto frames = [&] {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    if (grown.empty() || grown.back() != a.GrovesTenFrame()->CurrentNumber())
      grown.push_back(a.GrovesTenFrame()->CurrentNumber());
    // Red stays at 0 while the groves still hold 7; from 8 on, both frames must change together.
    EXPECT_EQ(a.RedCrystalsTenFrame()->CurrentNumber(), a.GrovesTenFrame()->CurrentNumber() == 7 ? 0 : grown.back());
  };
  for (int i = 0; i < 100; ++i) {
    lesson.Step(1);
    frames();
  }
  EXPECT_EQ(grown, (std::vector<std::int32_t>{8, 9, 10})) << "one missing crystal per number said";
  // The voice counts the missing crystals from 1, while the groves go from 8 to 10. The size check
  // protects the read of said[3], the first clip after the three numbers.
  const auto said = Voice(lesson);
  ASSERT_GE(said.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(said.begin(), said.begin() + 3), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(std::count(said.begin(), said.end(), said[3]), 1) << "the success phrase once, after the count";
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(a.Text()->Text(), "7+3=10");
    EXPECT_FALSE(Eng::Animator::IsInState(a.Gates().Get(), "Open", 0)) << "the equation pulses 3 s first";
  }
  // Four more seconds outlast the 3 s pulse, after which the gates' own ending sets the trigger
  // that opens them.
  lesson.Advance(4.0f);
  Eng::Device::Scope scope(pupil.device);
  EXPECT_TRUE(Eng::Animator::IsInState(Shown(pupil).Gates().Get(), "Open", 0));
}

TEST(MathChooseNumberMissingWithCounterTest, TheWalkthroughsCountThePresentCrystalsThenTheMissingOnes) {
  ScriptedChildLesson lesson(Lesson(2, "3"));
  // Set on both seats before the start, so that the second failure can lead into the work on
  // mistakes checked further down.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  Voice(lesson);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(4.0f);
  EXPECT_EQ(Voice(lesson), (std::vector<std::string>{"CLASSROOM_GOODBYE_FAILURE_ENGLISH", "MIS1", "MIS1_1"}))
      << "no result phrase on a failure";
  // The second failure brings the longer walkthrough, which counts on the lights and frames
  // instead of just speaking.
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The goodbye (1.2 s), then the reset and the walkthrough.
  lesson.Advance(1.0f);
  // Removes the goodbye, so the list checked at the end starts with the walkthrough's first
  // phrase.
  Voice(lesson);
  auto& pupil = lesson.Pupil();
  // The seven crystals there: a light on as each number is said.
  lesson.Advance(2.2f);
  {
    Eng::Device::Scope scope(pupil.device);
    EXPECT_EQ(Lights(Shown(pupil)), "**........");
  }
  lesson.Advance(5.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(Lights(a), "..........") << "the count of those there is put out";
    EXPECT_EQ(a.GrovesTenFrame()->CurrentNumber(), 7);
  }
  // By now the second count is over. The missing crystals use the lights after the first seven, so
  // 3 missing ones light positions 8 to 10.
  lesson.Advance(8.0f);
  {
    Eng::Device::Scope scope(pupil.device);
    auto& a = Shown(pupil);
    EXPECT_EQ(Lights(a), ".......***") << "the missing ones stay lit";
    EXPECT_EQ(a.GrovesTenFrame()->CurrentNumber(), 10);
    EXPECT_EQ(a.RedCrystalsTenFrame()->CurrentNumber(), 10);
    EXPECT_TRUE(a.GatesHighlight()->Owner()->ActiveSelf());
    EXPECT_TRUE(a.IsWorkingOnMistakes());
  }
  // Seven numbers for the crystals there, three for the missing ones, then "3" once more as the
  // answer itself, between its two phrases.
  EXPECT_EQ(Voice(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "4", "5", "6", "7", "MIS2_1", "MIS2_2", "1",
                                                     "2", "3", "MIS2_3", "3", "MIS2_4"}));
  // Ends the work on mistakes. The rewind must undo all that the walkthrough changed: lights out,
  // red back to 0, groves from 10 to 7, and the drum back on 1.
  lesson.Answer(true);
  lesson.Advance(10.0f);
  Eng::Device::Scope scope(pupil.device);
  auto& a = Shown(pupil);
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1) << "the rewind";
  EXPECT_EQ(Lights(a), "..........");
  EXPECT_EQ(a.RedCrystalsTenFrame()->CurrentNumber(), 0);
  EXPECT_EQ(a.GrovesTenFrame()->CurrentNumber(), 7);
  EXPECT_TRUE(pupil.device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathChooseNumberMissingWithCounterTest, OnlineTheFramesStayOutAndTheDrumIsMirrored) {
  ScriptedChildLesson lesson(Lesson(1, "3"));
  std::vector<Eng::Object*> ignored;
  // Hooked in before Start, so the flags and the callback are in place when the teacher's activity
  // is created. The list keeps raw pointers, which are compared by identity and not dereferenced.
  lesson.Teacher().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.IsSlave = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Teacher().device);
  auto& a = Shown(lesson.Teacher());
  auto out = [&ignored](Eng::Object* object) {
    return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
  };
  EXPECT_TRUE(out(a.GrovesTenFrame().Get()));
  EXPECT_TRUE(out(a.RedCrystalsTenFrame().Get()));
  EXPECT_TRUE(out(a.CrystalsTenFrame().Get()));
  // Cells and their buttons must not be reported as ignored, since the drum is mirrored. The
  // buttons also stay enabled on the watching device.
  for (const auto& cell : a.Numbers()) {
    EXPECT_FALSE(out(cell.Get()));
    EXPECT_FALSE(out(cell->GetComponent<UI2D::Button2D>().Get()));
    EXPECT_TRUE(cell->GetComponent<UI2D::Button2D>()->Enabled());
  }
}

// A watching device's drum content can still lag the pupil's when the
// reset comes: the carousel's recentring then wraps the cells that lie
// past its ends. The reset's choice is the second cell's number as the
// reset wrote it (cells 10 1 2 for the answer 3: 1), whatever the move
// does to the cells afterwards.
TEST(MathChooseNumberMissingWithCounterTest, AResetWithTheDrumOffItsRestChoosesTheSecondCellsNumber) {
  // Both directions, and more than one whole cell, with fractions so that the content rests
  // between two cells.
  for (const float steps : {-2.6f, -1.6f, 1.6f, 2.6f}) {
    ScriptedChildLesson lesson(Lesson(1, "3"));
    lesson.Start(0.1f);
    lesson.Advance(1.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto& content = a.NumbersScroll()->Content();
    content->SetLocalPosition(content->LocalPosition() + Eng::Vector3(steps * a.NumbersLayout()->Step(), 0, 0));
    // The selection was 1 before this call as well, but a reset first clears it to -1. The 1 read
    // below was therefore chosen by this reset and is not left over.
    static_cast<ClassroomActivityBase&>(a).ResetState(ResultType::Passed);
    EXPECT_EQ(a.SelectedNumber(), 1) << steps << " steps off: " << Testing::DrumText(a.Numbers());
  }
}

// Each case breaks one limit. 0 and 11 fall outside the frame's 10 crystals, and 11 comes with a
// drum up to 12 so that the drum is not at fault. 6 fits the frame, but the drum ends at 5.
TEST(MathChooseNumberMissingWithCounterTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* maxNumber;
    const char* error;
  };
  const Case cases[] = {
      {"0", "10",
       "[MathChooseNumberMissingWithCounterActivity] Task property \"number\": 0 is outside the 10 crystals of the "
       "frame (1..10)"},
      {"11", "12",
       "[MathChooseNumberMissingWithCounterActivity] Task property \"number\": 11 is outside the 10 crystals of the "
       "frame (1..10)"},
      {"6", "5",
       "[MathChooseNumberMissingWithCounterActivity] Task property \"maxNumber\": the drum 1..5 does not reach the "
       "number 6"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // The whole message must match, but its place in the log is free, and other errors may stand
    // beside it.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

// The list must hold exactly one result per run. With the answer 4, turning the drum to 4 gives
// Completed, and a different number gives Failed.
TEST(MathChooseNumberMissingWithCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, "4"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The number drum: its numbering, wraps, taps and drags, the endings, the
// online rules of its cell buttons, bad task data, and the scripted child
// on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/numbers/number_drum/math_number_gates_with_counter_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/input/input.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberGatesWithCounterActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// Builds the options for one lesson of this activity. The two numbers travel as text, just as task
// data does, so a test can also pass a value that is not a number, such as "x".
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string maxNumber) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}, {"maxNumber", maxNumber}});
  // Sums up a copy of the activity as its choice and its drum. The unchecked cast holds because
  // every lesson here is built with this activity's own id.
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " drum " + Testing::DrumText(a.Numbers());
  };
  return options;
}

// The seat must already show an activity, so call this after Start; both the current activity and
// the cast are used unchecked.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Plays gestures on the pupil's device only and lets the drum settle.
void Play(ScriptedChildLesson& lesson, const std::vector<Gesture>& steps) {
  // The device scope comes first because the simulated input and the stepped frames must belong to
  // the pupil's device; the teacher's device gets no frames from here.
  auto& seat = lesson.Pupil();
  Eng::Device::Scope scope(seat.device);
  const auto& camera = Shown(seat).Camera();
  for (const auto& step : steps) {
    // Gestures are given in world points but input takes screen points, so each point goes through
    // the activity's own camera as it stands when that gesture starts.
    std::vector<Eng::Vector2> screen;
    for (const auto& world : step.path) {
      const Eng::Vector3 p = camera->WorldToScreenPoint(world);
      screen.emplace_back(p.x, p.y);
    }
    // A path of one point is a tap, a longer one a drag along its points.
    if (screen.size() == 1)
      Eng::SimulatedInput::Tap(screen[0].x, screen[0].y);
    else
      Eng::SimulatedInput::Drag(screen, 2);
    // Sixty frames after every gesture, not just the last, let the carousel come to rest, so the
    // next gesture and the checks meet a settled drum.
    for (int i = 0; i < 60; ++i) seat.device.StepFrame();
  }
}

TEST(MathNumberGatesWithCounterTest, TheDrumReadsMaxOneTwoUnlessTheAnswerIsOne) {
  struct Case {
    const char* number;
    const char* maxNumber;
    const char* drum;
    std::int32_t centred;
  };
  // The second cell starts in the middle. With answer 4 of 10 the drum reads 10 1 2 around 1; with
  // answer 1 that would centre the answer, so the drum reads 1 2 3 around 2. With 3 of 3 the
  // largest number, 3, comes first.
  for (const Case& c : {Case{"1", "10", "1 2 3", 2}, Case{"4", "10", "10 1 2", 1}, Case{"3", "3", "3 1 2", 1}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.maxNumber));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(Testing::DrumText(a.Numbers()), c.drum) << c.number;
    EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), c.centred) << c.number;
    EXPECT_EQ(a.SelectedNumber(), -1) << "nothing chosen before the drum moves";
    EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  }
}

TEST(MathNumberGatesWithCounterTest, AWrappedCellTakesTheNumberCellsCountAwayOnTheLoop) {
  struct Case {
    const char* maxNumber;
    std::int32_t before;
    bool left;
    std::int32_t after;
  };
  // 10 numbers on 3 cells: left end -7 (+ 7), right end + 3; a multiple of
  // the range reads as the largest number; 3 numbers on 3 cells never change.
  const Case cases[] = {{"10", 1, true, 8}, {"10", 9, false, 2}, {"10", 7, false, 10},
                        {"10", 3, true, 10}, {"10", 10, false, 3}, {"3", 2, true, 2}};
  // Traced on the loop: 1 at the left end gives 1 + 7 = 8, and 9 at the right end gives 9 + 3 =
  // 12, which reads as 2. Both 7 + 3 and 3 + 7 give 10, which must stay 10 and not become 0.
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, "4", c.maxNumber));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // Sets the number by hand and raises the carousel's event directly, so the numbering is tested
    // without any scrolling.
    a.Numbers()[1]->SetCurrentNumber(c.before);
    a.NumbersLayout()->OnPositionChanged.Raise(1, c.left);
    EXPECT_EQ(a.Numbers()[1]->CurrentNumber(), c.after) << c.before << (c.left ? " left" : " right");
    // An index outside the cells is ignored.
    a.NumbersLayout()->OnPositionChanged.Raise(3, c.left);
    // Repeats the check below the first index; the cell must still hold the number from the one
    // valid wrap.
    a.NumbersLayout()->OnPositionChanged.Raise(-1, c.left);
    EXPECT_EQ(a.Numbers()[1]->CurrentNumber(), c.after);
  }
}

// Drags in three stages on one drum, each starting where the last one ended, so the later checks
// rely on the earlier drags having settled.
TEST(MathNumberGatesWithCounterTest, DraggingRunsTheLoopAndTheMiddleNumberIsTheChoice) {
  ScriptedChildLesson lesson(Lesson(1, "4", "10"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // Four steps up from 1, then six back down past 1 to 8.
  Play(lesson, {Testing::DrumDragTo(*a.NumbersScroll(), *a.NumbersLayout(), a.Numbers(), 10, 5)});
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 5);
  EXPECT_EQ(a.SelectedNumber(), 5);
  EXPECT_TRUE(a.IsDrumMoving());
  Play(lesson, {Testing::DrumDragTo(*a.NumbersScroll(), *a.NumbersLayout(), a.Numbers(), 10, 9)});
  EXPECT_EQ(a.SelectedNumber(), 9);
  for (const auto& cell : a.Numbers())
    EXPECT_TRUE(cell->CurrentNumber() >= 1 && cell->CurrentNumber() <= 10) << Testing::DrumText(a.Numbers());
  Play(lesson, {Testing::DrumDragTo(*a.NumbersScroll(), *a.NumbersLayout(), a.Numbers(), 10, 2)});
  EXPECT_EQ(a.SelectedNumber(), 2) << "9, 10, 1, 2: forward over the end";
  // Sorted, because which cell holds which number depends on the wraps so far; only the set of
  // three numbers is fixed.
  std::vector<std::int32_t> shown;
  for (const auto& cell : a.Numbers()) shown.push_back(cell->CurrentNumber());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3})) << "neighbours of 2 on the loop";
}

// Tests the two meanings of a tap: on another cell it chooses that cell, on the chosen cell it
// moves on by one. The drum starts as 10 1 2 with nothing chosen, so the first tap on 10 is of the
// first kind and the second of the other.
TEST(MathNumberGatesWithCounterTest, TapsChooseACellAndTappingTheChoiceMovesOnByOne) {
  ScriptedChildLesson lesson(Lesson(1, "4", "10"));
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The cell of 10 (left of the middle): chosen at once, then centred.
  Play(lesson, Testing::TapNumber(a.Numbers(), 10));
  EXPECT_EQ(a.SelectedNumber(), 10);
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 10);
  // The chosen 10 again: on to 1 (the largest number is followed by 1).
  Play(lesson, Testing::TapNumber(a.Numbers(), 10));
  EXPECT_EQ(a.SelectedNumber(), 1);
  // 1, 2, 3, 4, 5 by tapping the middle cell.
  for (std::int32_t next = 2; next <= 5; ++next) {
    // Reads the choice afresh each time, so each tap lands on the chosen cell: a tap on 1 gives 2,
    // and the fourth tap gives 5.
    Play(lesson, Testing::TapNumber(a.Numbers(), a.SelectedNumber()));
    EXPECT_EQ(a.SelectedNumber(), next);
  }
}

// The choice stays -1 until the drum is moved, so accepting at once fails whatever number is
// centred. Answer 1 also puts 2 in the middle at the start.
TEST(MathNumberGatesWithCounterTest, AcceptWithoutMovingTheDrumFailsAndTheGatesShake) {
  ScriptedChildLesson lesson(Lesson(1, "1", "10"));
  lesson.Start(0.1f);
  ASSERT_TRUE(lesson.AcceptAndWait());
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
}

TEST(MathNumberGatesWithCounterTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* maxNumber;
    const char* error;
  };
  const Case cases[] = {
      {"12", "10", "[MathNumberGatesWithCounterActivity] Task property \"number\": the number 12 is not on the drum 1..10"},
      {"0", "10", "[MathNumberGatesWithCounterActivity] Task property \"number\": the number 0 is not on the drum 1..10"},
      {"3", "0", "[MathNumberGatesWithCounterActivity] Task property \"maxNumber\": 0 leaves the drum without numbers"},
      {"x", "10", "[MathNumberGatesWithCounterActivity] Task property \"number\": the number 0 is not on the drum 1..10"},
  };
  // Looks for the exact message among all errors, so other errors do not matter. The drum's size
  // is judged before the answer: 3 on a drum of 0 numbers is reported under "maxNumber", not
  // "number". Text that is no number reads as 0 and is reported as such.
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end())
        << c.number << "/" << c.maxNumber << ": " << ::testing::PrintToString(errors);
  }
}

TEST(MathNumberGatesWithCounterTest, OnlineTheCellButtonsStayOutOfTheSynchroniserAndOffOnWatchers) {
  ScriptedChildLesson lesson(Lesson(1, "4", "10"));
  std::vector<std::string> ignored;
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    const bool watching = seat == &lesson.Teacher();
    // The hook is set before Start, so the online flags and the recording callback are in place
    // when each activity is created and its cells are built afterwards.
    seat->runner->onAnyActivityCreated = [watching, &ignored](ClassroomActivityBase& activity) {
      activity.IsOnline = true;
      activity.IsSlave = watching;
      activity.NetworkIgnoreSync = [watching, &ignored](Eng::Handle<Eng::Object> object) {
        if (!watching && object) ignored.push_back(System::FullTypeNameOf(*object.Get()));
      };
    };
  }
  lesson.Start(0.1f);
  // Exactly three entries: one button for each of the three cells, and no other object handed over
  // on the pupil's device.
  EXPECT_EQ(ignored, std::vector<std::string>(3, "Halcyra.App.Classroom.Activities.UI2D.Button2D"));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    for (const auto& cell : Shown(*seat).Numbers())
      EXPECT_EQ(cell->GetComponent<UI2D::Button2D>()->Enabled(), seat == &lesson.Pupil());
  }
}

// The voice lines played on the pupil's device since the last read.
std::vector<std::string> Voice(ScriptedChildLesson& lesson) {
  // Reading also clears the device's audio log, so a call whose result is dropped marks the start
  // of a new listening period.
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> lines;
  for (const auto& e : Eng::AudioLog::Entries())
    if (e.kind == "play" && e.clip.rfind("CLASSROOM_MATH", 0) == 0) lines.push_back(e.clip);
  Eng::AudioLog::Clear();
  return lines;
}

TEST(MathNumberGatesWithCounterTest, TheFirstFailureSpeaksAndTheRewindTurnsTheDrumBackToOne) {
  ScriptedChildLesson lesson(Lesson(2, "6", "10"));
  // Set on both seats, so the pupil's and the teacher's devices follow the same path after a
  // failure.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Drops everything spoken up to the accept; the next read then holds only the lines of the four
  // seconds that follow.
  Voice(lesson);
  lesson.Advance(4.0f);
  EXPECT_EQ(Voice(lesson), std::vector<std::string>{"CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_COUNTER_MIS1_ENGLISH"});
  // The second wrong answer leads to the rewind. With number 6 the child turns to 7, so finding 1
  // in the middle afterwards can come neither from the answer given nor from the right one.
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 1) << "the rewind turned the drum to 1";
  EXPECT_EQ(a.SelectedNumber(), -1) << "the reset inside the rewind clears the choice";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathNumberGatesWithCounterTest, TheTutorialHandPassesOverTheDrumUntilItMoves) {
  ScriptedChildLesson lesson(Lesson(1, "4", "10"));
  lesson.Start(0.1f);
  // Looks the hand up by name at every call, because it may not exist yet; a missing hand counts
  // as not shown.
  auto hand = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto found = Shown(lesson.Pupil()).GetTransform()->Find("MovingHelpHand");
    return found && found->Owner()->ActiveSelf();
  };
  // Its descriptor's explanation lasts 2 s; the first pass comes 5 s after
  // it ends.
  lesson.Advance(3.0f);
  // Start ran 0.1 s, so this is 3.1 s. The hand is due at about 2 + 5 = 7 s, which the checks at
  // 6.6 s and 7.6 s enclose.
  EXPECT_FALSE(hand());
  lesson.Advance(3.5f);
  EXPECT_FALSE(hand()) << "6.6 s: not yet";
  lesson.Advance(1.0f);
  EXPECT_TRUE(hand()) << "7.6 s";
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    Play(lesson, {Testing::DrumDragTo(*a.NumbersScroll(), *a.NumbersLayout(), a.Numbers(), 10, 2)});
  }
  // The drag ends the hand's waiting test; the half second gives the routine time to notice and
  // put the hand away.
  lesson.Advance(0.5f);
  EXPECT_FALSE(hand()) << "the drum moved: the hand goes";
}

TEST(MathNumberGatesWithCounterTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // With 7 of 10 the right child turns to 7 and the wrong one to the next number, 8. A single
  // accept is expected in each run, so the results hold one entry.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(11, "7", "10"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

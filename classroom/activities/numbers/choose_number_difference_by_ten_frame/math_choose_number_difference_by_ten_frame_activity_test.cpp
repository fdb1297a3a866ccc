// The difference of two ten frames, and through it the two-ten-frame bases:
// the frames and the drum a reset builds, the tap rule, the integer result,
// bad task data, the tutorial's turn of the drum, the walkthrough with its
// crosses, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/choose_number_difference_by_ten_frame/math_choose_number_difference_by_ten_frame_activity.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathChooseNumberDifferenceByTenFrameActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;

// The state text joins the chosen number, both frames' numbers and the drum's cells, so a mismatch
// in any of them shows up in one line. The cast holds because the options are built from this
// activity's own catalogue id.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::vector<std::pair<std::string, std::string>> task) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(task));
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return "selected " + std::to_string(a.SelectedNumber()) + " frames " +
           std::to_string(a.Parrots()->CurrentNumber()) + " " + std::to_string(a.Monkeys()->CurrentNumber()) +
           " drum " + Testing::DrumText(a.Numbers());
  };
  return options;
}

// Task properties are passed as text, which lets a test hand in values that cannot be played.
// Without a third number the drum runs to 10.
ScriptedChildLesson::Options Lesson(std::int32_t seed, std::string number, std::string number2,
                                    std::string maxNumber = "10") {
  return Lesson(seed, {{"number", number}, {"number2", number2}, {"maxNumber", maxNumber}});
}

// Tests enter the seat's device scope before they call this. The cast relies on the lesson having
// been built from this activity's id.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Counts the cells that are enabled instead of asking the frame for its number, so the test checks
// what the child sees.
std::int32_t ShownCells(const Eng::Handle<Halcyra::Gamelib::Numbers::TenFrame>& frame) {
  return static_cast<std::int32_t>(std::count_if(frame->Items().begin(), frame->Items().end(),
                                                 [](const auto& cell) { return cell->Enabled(); }));
}

// Spoken numbers and this activity's phrases on the pupil's device since the
// last read ("3", "MIS1_2", "4MORE", ...).
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  // The prefix passed here is cut from the clip names, which is why the expectations below can use
  // short forms such as MIS1_2.
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK1_CHOOSE_NUMBER_DIFFERENCE_BYTENFRAME_");
}

// The first two cases swap 3 and 7 and must agree on the answer 4, the starting number and the
// drum. The third has the answer 1, which gives a different drum and starts on 2, so the drum
// never opens on the right answer in these cases.
TEST(MathChooseNumberDifferenceByTenFrameTest, TheFramesShowBothNumbersAndTheDrumIsNumberedForTheAnswer) {
  struct Case {
    const char* number;
    const char* number2;
    std::int32_t answer;
    const char* drum;
    std::int32_t start;
  };
  // Answer 1: 1 2 3 from cell 1 (2); otherwise max 1 2, from cell 1 (1).
  for (const Case c : {Case{"3", "7", 4, "10 1 2", 1}, Case{"7", "3", 4, "10 1 2", 1}, Case{"5", "4", 1, "1 2 3", 2}}) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.number2));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(ShownCells(a.Parrots()), std::stoi(c.number));
    EXPECT_EQ(ShownCells(a.Monkeys()), std::stoi(c.number2));
    EXPECT_EQ(a.CorrectAnswerNumber(), c.answer);
    EXPECT_EQ(a.Result(), c.answer) << "the integer result of the phrase conditions";
    EXPECT_EQ(Testing::DrumText(a.Numbers()), c.drum);
    EXPECT_EQ(a.SelectedNumber(), c.start);
    EXPECT_FALSE(a.GatesHighlight()->ActiveSelf());
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Error).empty());
  }
  // Without "number2" the monkeys' frame stays empty (not the constructor's 1).
  ScriptedChildLesson lesson(Lesson(1, {{"number", "3"}, {"maxNumber", "10"}}));
  // The absent number counts as 0, so the answer becomes |3 - 0| = 3.
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.CurrentNumber2(), 0);
  EXPECT_EQ(ShownCells(a.Monkeys()), 0);
  EXPECT_EQ(a.CorrectAnswerNumber(), 3);
}

// The first tap moves the drum to a new number; the second hits the number already chosen and must
// leave both the selection and the drum where they are.
TEST(MathChooseNumberDifferenceByTenFrameTest, ATapChoosesACellAndTappingTheChoiceAgainKeepsIt) {
  ScriptedChildLesson lesson(Lesson(1, "2", "6"));
  lesson.Start(0.1f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The answer to 2 and 6 is 4, so the drum opens as 10 1 2 and the cell at index 2 carries the
    // number 2.
    a.Numbers()[2]->ButtonClickHandler();
    EXPECT_EQ(a.SelectedNumber(), 2);
  }
  // The selection changes at once, but the drum needs time to turn before its centre can be read.
  lesson.Advance(2.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 2);
  // The cell is looked up by its number, since after the turn the 2 need not be at index 2 any
  // more.
  for (const auto& cell : a.Numbers())
    if (cell->CurrentNumber() == 2) cell->ButtonClickHandler();
  lesson.Advance(2.0f);
  EXPECT_EQ(a.SelectedNumber(), 2) << "unlike the number drum, the chosen cell does not move it on";
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 2);
}

// Each row breaks one rule. 4 and 4 give 0, which lies below the drum; 9 and 1 give 8, which lies
// beyond a drum of 5. With 12 and 1 the answer 11 would fit a drum of 20, so the frame's 10 cells
// are the limit that is hit. A largest number of 0 leaves nothing to put on the drum.
TEST(MathChooseNumberDifferenceByTenFrameTest, UnplayableTaskDataIsReportedAtShow) {
  struct Case {
    const char* number;
    const char* number2;
    const char* maxNumber;
    const char* error;
  };
  const Case cases[] = {
      {"4", "4", "10",
       "[MathChooseNumberDifferenceByTenFrameActivity] Task property \"number2\": the answer 0 of number 4 and "
       "number2 4 is not on the drum 1..10"},
      {"9", "1", "5",
       "[MathChooseNumberDifferenceByTenFrameActivity] Task property \"maxNumber\": the answer 8 of number 9 and "
       "number2 1 is not on the drum 1..5"},
      {"12", "1", "20",
       "[MathChooseNumberDifferenceByTenFrameActivity] Task property \"number\": 12 does not fit the parrots' ten "
       "frame of 10 cells"},
      {"3", "1", "0",
       "[MathChooseNumberDifferenceByTenFrameActivity] Task property \"maxNumber\": 0 leaves the drum without "
       "numbers"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, c.number, c.number2, c.maxNumber));
    lesson.Start(0.1f);
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // Looks for the exact message among all errors logged, so further errors for the same row do
    // not fail the test.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

// Covers both ends of the tutorial: the drum is turned to a wrong number when it does not show the
// answer, and left alone when it does.
TEST(MathChooseNumberDifferenceByTenFrameTest, TheTutorialHighlightsTheFramesThenTurnsTheDrumAwayFromTheAnswer) {
  // Answer 4, drum on 1: after the explanation and the highlight (3 + 1
  // cells, 1 s each, 2 s, fades) the drum turns to a number that is
  // neither 4 nor 1.
  std::vector<std::int32_t> turns;
  // Several seeds are played because a single one could not show that the number is drawn at
  // random.
  for (std::int32_t seed = 1; seed <= 6; ++seed) {
    ScriptedChildLesson lesson(Lesson(seed, "5", "1"));
    // The explanation is its descriptor's.
    lesson.Start(0.1f);
    lesson.Advance(0.5f);
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.ParrotsHighlight()->CurrentNumber(), 1) << "the highlight began with the explanation";
    }
    // Long enough for the highlight to finish and the drum to come to rest; both highlights must
    // then be back at 0.
    lesson.Advance(12.0f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.ParrotsHighlight()->CurrentNumber(), 0);
    EXPECT_EQ(a.MonkeysHighlight()->CurrentNumber(), 0);
    const std::int32_t turned = Testing::CentredNumber(*a.NumbersScroll(), a.Numbers());
    EXPECT_NE(turned, 4);
    EXPECT_NE(turned, 1);
    // The turn has to change the selection along with the picture, otherwise an accept would judge
    // a number that is not in the centre.
    EXPECT_EQ(a.SelectedNumber(), turned);
    turns.push_back(turned);
  }
  // Sorting brings equal numbers together so that unique keeps one of each; more than one left
  // means the seeds led to different turns.
  std::sort(turns.begin(), turns.end());
  EXPECT_GT(std::unique(turns.begin(), turns.end()) - turns.begin(), 1) << "the turn is drawn";
  // With the drum already on the answer (the child turned it during the
  // highlight) the drum stays.
  ScriptedChildLesson lesson(Lesson(1, "5", "1"));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  // The child reaches 4 while the highlight is still running, so the tutorial finds the right
  // answer when its turn comes.
  lesson.Answer(true);
  lesson.Advance(12.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.SelectedNumber(), 4);
  EXPECT_EQ(Testing::CentredNumber(*a.NumbersScroll(), a.Numbers()), 4);
}

// Follows one lesson through both failures, the wait for the child and the rewind. With 3 parrots
// and 7 monkeys the surplus is on the monkeys' side, so the crosses stand on the parrots' empty
// cells.
TEST(MathChooseNumberDifferenceByTenFrameTest, TheSecondFailureCountsEachFrameThenCrossesTheDifference) {
  ScriptedChildLesson lesson(Lesson(2, "3", "7"));
  // Set on both seats, so that the teacher's device may work on mistakes as well as the pupil's.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // Reading discards what was said up to the accept, so the next read holds only the response to
  // the first failure.
  Spoken(lesson);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), std::vector<std::string>{"MIS1"});
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  Spoken(lesson);
  // Gives the walkthrough time to reach its wait; it cannot run past that point without a right
  // answer.
  lesson.Advance(30.0f);
  // The parrots are counted to 3 and the monkeys to 7, then the joint count runs to 7, the larger
  // of the two. The four crosses, 7 - 3, choose the clip 4MORE.
  const std::vector<std::string> walk{"MIS1_2", "1", "2", "3", "MIS1_3", "1", "2", "3", "4", "5", "6", "7",
                                      "MIS1_4", "1", "2", "3", "4", "5", "6", "7", "4MORE", "MIS1_5"};
  EXPECT_EQ(Spoken(lesson), walk);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.IsWorkingOnMistakes()) << "waiting for the child";
    EXPECT_TRUE(a.GatesHighlight()->ActiveSelf());
    ASSERT_EQ(a.CrossesShown().size(), 4u) << "the parrots' cells 3 to 6";
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_EQ(a.CrossesShown()[k]->TransformPtr()->Position(),
                a.Parrots()->Items()[3 + k]->Owner()->TransformPtr()->Position());
    // The first child of a cell's object is its outline.
    for (const auto& cell : a.Monkeys()->Items())
      EXPECT_FALSE(cell->Owner()->TransformPtr()->GetChild(0)->Owner()->ActiveSelf()) << "the counted outlines are hidden";
  }
  // The right answer releases the waiting routine, which puts the gates out before it goes on to
  // the rewind.
  lesson.Answer(true);
  lesson.Advance(1.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_FALSE(Shown(lesson.Pupil()).GatesHighlight()->ActiveSelf());
  }
  // Leaves time for the closing phrase and the whole rewind, after which the crosses and the
  // working state must be gone.
  lesson.Advance(15.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes()) << "the try-yourself rewind ran";
  EXPECT_TRUE(a.CrossesShown().empty());
  EXPECT_EQ(a.SelectedNumber(), 1) << "the rewind's reset put the drum back on cell 1";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// The answer is 5. A right run must end in exactly one Completed and a wrong run in exactly one
// Failed; the report explains any mismatch.
TEST(MathChooseNumberDifferenceByTenFrameTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, "8", "3"), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

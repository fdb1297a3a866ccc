// Two ladders down to one: both rows numbered alike in one random order,
// the check over both ladders, the animator's climb and "FailIndex", the
// first-fail phrase, the walkthrough with its counting and one-less
// phrases, and the scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveNumbers5_1;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// The static_cast is unchecked and holds because Lesson() builds its options from this activity's
// own catalogue id. The tests open a Device::Scope on the seat's device before they call this.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }
Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }

// Looks for a box with this number that still lies in the row: a box already on a step has a drop
// point index of 0 or more and is passed over. Gives -1 when the number is not in the row or its
// box is already placed.
std::int32_t BoxOf(Activity& a, bool left, std::int32_t number) {
  const auto& variants = a.Choices(left)->ChoiceVariants;
  for (std::size_t i = 0; i < variants.size(); ++i)
    if (variants[i] == number && a.Choices(left)->GetDropPointIndexFromChoiceIndex(static_cast<int>(i)) < 0)
      return static_cast<std::int32_t>(i);
  return -1;
}

// The number must have a free box. BoxOf's -1 would become a huge index here, so Fill checks for
// it first, and the walkthrough only asks for numbers its row of 1 to 5 carries.
Gesture BoxToStep(Activity& a, bool left, std::int32_t number, std::size_t step) {
  return DragPath(At(a.Boxes(left)[static_cast<std::size_t>(BoxOf(a, left, number))].Get()),
                  a.Steps(left)[step]->Position());
}

// "left 1 2 3 4 5 right 5 4 - - -".
std::string State(Activity& a) {
  std::string text;
  for (bool left : {true, false}) {
    text += left ? "left" : " right";
    for (std::size_t k = 0; k < a.Steps(left).size(); ++k) {
      // A negative value means that the step is empty.
      const int v = a.Choices(left)->GetValueInDropPoint(static_cast<int>(k));
      text += v < 0 ? std::string(" -") : " " + std::to_string(v);
    }
  }
  return text;
}

// Both ladders filled with their right numbers as far as the row has them;
// wrong: the right ladder's first two swapped.
std::vector<Gesture> Fill(Activity& a, bool right, std::int32_t wrongLeft = -1) {
  // The whole list is planned from the state before the first drag, so every path starts where its
  // box lies in the row.
  std::vector<Gesture> steps;
  for (bool left : {true, false})
    for (std::size_t k = 0; k < a.Steps(left).size(); ++k) {
      std::int32_t number = a.RightNumber(left, k);
      // With start number 1 the right ladder wants 5 4 3 2 1. Step 0 takes the number of step 1
      // and step 1 that of step 0, which gives 4 5 3 2 1, while the left ladder stays right.
      if (!right && !left && k < 2) number = a.RightNumber(false, 1 - k);
      if (left && static_cast<std::int32_t>(k) == wrongLeft) continue;
      // A number the row lacks leaves its step empty instead of stopping the fill: from 2 the row
      // carries 2 to 6, so the right ladder's 1 is skipped.
      if (BoxOf(a, left, number) < 0) continue;
      steps.push_back(BoxToStep(a, left, number, k));
    }
  return steps;
}

// The default start number 1 gives a row of 1 to 5, with which both ladders can be completed. The
// walkthrough and the two-device test rely on it.
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {{"number", "1"}}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [](ClassroomActivityBase& base, bool right) { return Fill(static_cast<Activity&>(base), right); };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

// Relies on a direct lookup by name: the view must keep a child called "Tobble" that carries the
// animator.
Eng::Animator* Mascot(Activity& a) { return a.GetTransform()->Find("Tobble")->Owner()->GetComponent<Eng::Animator>().Get(); }

TEST(MathMoveNumbers5_1Test, BothRowsCarryTheNumbersFromTheStartInTheSameRandomOrder) {
  for (const char* start : {"1", "3"}) {
    ScriptedChildLesson lesson(Lesson(7, {{"number", start}}));
    lesson.Start(0.1f);
    std::vector<std::int32_t> pupil;
    {
      // The pupil's objects are read with the pupil's device as the current one. The block closes
      // this scope before the teacher's is opened below.
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      EXPECT_EQ(a.StartNumber(), std::stoi(start));
      pupil = a.Choices(true)->ChoiceVariants;
      EXPECT_EQ(a.Choices(false)->ChoiceVariants, pupil) << "the same numbers in the same places";
      for (std::size_t i = 0; i < pupil.size(); ++i)
        EXPECT_EQ(a.Boxes(false)[i]->GetComponentInChildren<Eng::RichTextLabel>(true)->Text(), std::to_string(pupil[i]));
      auto sorted = pupil;
      std::sort(sorted.begin(), sorted.end());
      const std::int32_t s = a.StartNumber();
      EXPECT_EQ(sorted, (std::vector<std::int32_t>{s, s + 1, s + 2, s + 3, s + 4}));
      // This holds for seed 7 only by the order it happens to draw. Another seed may deal the
      // sorted order, so a change of seed or of the shuffle can break this line alone.
      EXPECT_NE(pupil, sorted) << "shuffled on this seed";
      EXPECT_EQ(a.Choices(true)->CorrectAnswerIndex, -1);
    }
    // From 3 the rows lack the 1 and the 2: no answer completes it.
    const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
    // The full text is compared, so rewording the message breaks the test. It is checked both
    // ways: start 3 must log it and start 1 must not.
    const bool reported =
        std::find(errors.begin(), errors.end(),
                  "[MathMoveNumbers5_1] Task property \"number\": the boxes carry 3 to 7, the right ladder needs 2") !=
        errors.end();
    EXPECT_EQ(reported, std::string(start) == "3") << ::testing::PrintToString(errors);
    Eng::Device::Scope scope(lesson.Teacher().device);
    EXPECT_EQ(Shown(lesson.Teacher()).Choices(true)->ChoiceVariants, pupil);
  }
}

// "FailIndex" runs through both ladders, 0 to 4 for the left steps and 5 to 9 for the right, with
// -1 for no mistake. The swapped pair goes wrong at right step 0, so 5 + 0 = 5; the missing 1
// belongs on right step 4, so 5 + 4 = 9. The fall states are named after the number the step wants
// instead: left index 2 wants 3 and ends in "Fall_3", right index 0 wants 5 and ends in
// "Fall_Right_5".
TEST(MathMoveNumbers5_1Test, TheMascotClimbsBothLaddersOrFallsWhereTheFirstStepIsWrong) {
  // (start number, the left step left empty, the right pair swapped) and the
  // animator's "FailIndex" and state at the end. From 2 the rows lack the 1:
  // the last right step stays empty.
  const struct {
    const char* start;
    std::int32_t emptyLeft;
    bool right;
    std::int32_t failIndex;
    const char* state;
    ResultType result;
  } cases[] = {{"1", -1, true, -1, "Idle_End", ResultType::Completed},
               {"1", 2, true, 2, "Fall_3", ResultType::Failed},
               {"1", -1, false, 5, "Fall_Right_5", ResultType::Failed},
               {"2", -1, true, 9, "Fall_Right_1", ResultType::Failed}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(3, {{"number", c.start}}));
    lesson.Start(0.1f);
    Testing::PlayOnPupil<Activity>(lesson, [&c](Activity& a) { return Fill(a, c.right, c.emptyLeft); });
    {
      // The check is read before the accept, so a wrong verdict shows up apart from a wrong
      // animation.
      Eng::Device::Scope scope(lesson.Pupil().device);
      EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), c.result) << State(Shown(lesson.Pupil()));
    }
    ASSERT_TRUE(lesson.AcceptAndWait(30.0f)) << c.start << " " << c.emptyLeft;
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto* mascot = Mascot(Shown(lesson.Pupil()));
    EXPECT_EQ(mascot->GetInteger("FailIndex"), c.failIndex) << c.start << " " << c.emptyLeft;
    EXPECT_EQ(mascot->GetCurrentAnimatorStateInfo(0).Name(), c.state) << c.start << " " << c.emptyLeft;
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result});
  }
}

// Needs two wrong accepts: the first brings only a phrase, the second starts the walkthrough. From
// there the test plays one box at a time and compares the lines spoken since the last look.
TEST(MathMoveNumbers5_1Test, TheWalkthroughCountsTheLeftStepsThenComparesEachRightStepWithTheOneAbove) {
  ScriptedChildLesson lesson(Lesson(2));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  // Each call gives only the lines heard since the call before. A bare spoken() therefore throws
  // away what was said up to then, so that the next comparison starts empty.
  auto spoken = [&lesson] { return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK1_", "CLASSROOM_MATH_BLOCK2_"}); };
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  spoken();
  lesson.Advance(3.0f);
  EXPECT_EQ(spoken(), Lines{"1:MOVE_NUMBERS_5_1_MIS1"});
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  auto working = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).IsWorkingOnMistakes();
  };
  // The walkthrough starts some frames after the accept has ended, so the test steps until it sees
  // it, for 500 frames at most.
  for (int frame = 0; frame < 500 && !working(); ++frame) lesson.Step(1);
  ASSERT_TRUE(working());
  spoken();
  lesson.Advance(8.0f);
  Lines expected{"MOVE_NUMBERS_1_6_MIS2", "1:MOVE_NUMBERS_5_1_MIS2", "1", "MOVE_NUMBERS_1_6_MIS2_2"};
  EXPECT_EQ(spoken(), expected);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The wrong answer has been taken off both ladders, so the walk begins with all ten boxes
    // free.
    EXPECT_EQ(State(a), "left - - - - - right - - - - -");
    for (const auto& step : a.Steps(true)) EXPECT_TRUE(step->Find("Crystals")->Owner()->ActiveSelf());
    EXPECT_TRUE(a.Box6()->Find("Crystals")->Owner()->ActiveSelf());
  }
  // A box on the wrong left step: the no-no, and the walk waits there.
  Testing::PlayOnPupil<Activity>(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, true, 3, 0)}; });
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& history = Mascot(Shown(lesson.Pupil()))->History();
    EXPECT_NE(std::find(history.begin(), history.end(), "SetTrigger Nonono"), history.end());
  }
  // Two seconds without a line show that the walk has not moved on. The loop below also needs the
  // misplaced 3 back in the row, or BoxOf would find no free box for its third step.
  lesson.Advance(2.0f);
  EXPECT_TRUE(spoken().empty());
  // Each left step in turn: the crystals counted, one more, the number, the hint.
  expected.clear();
  // After n = 2 the expected lines are "1", "2", the one-more phrase, "3" and the hint.
  for (std::int32_t n = 1; n <= 5; ++n) {
    Testing::PlayOnPupil<Activity>(lesson, [n](Activity& a) {
      return std::vector<Gesture>{BoxToStep(a, true, n, static_cast<std::size_t>(n - 1))};
    });
    // After the last: the crystals swap ladders before the comparing starts.
    lesson.Advance(n == 5 ? 12.0f : 7.0f);
    // After the fifth box there is no sixth step to count towards, so nothing is added here; the
    // lines heard then are those of the first comparison, added after the loop.
    if (n == 5) break;
    for (std::int32_t i = 1; i <= n; ++i) expected.push_back(std::to_string(i));
    expected.push_back("CHOOSE_BEAD_ONEMOREONELESS_MIS1_2");
    expected.push_back(std::to_string(n + 1));
    expected.push_back("MOVE_NUMBERS_1_6_MIS2_2");
  }
  expected.push_back("1:MOVE_NUMBERS_5_1_MIS2_1");
  expected.push_back("1:MOVE_NUMBERS_5_1_MIS2_2");
  expected.push_back("MAKE_MATHRACK_ONEMOREONELESS_MIS2_5");
  expected.push_back("5");
  expected.push_back("MOVE_NUMBERS_1_6_MIS2_2");
  EXPECT_EQ(spoken(), expected);
  // The right ladder: each step one less than the one above.
  expected.clear();
  // Box 5 - j goes on right step j and the lines that follow announce the next step. After j = 1,
  // box 4 is placed and the phrases end in MIS2_4 and MIS2_3, followed by "3". After j = 4 no step
  // is left, so no line is expected.
  for (std::int32_t j = 0; j < 5; ++j) {
    Testing::PlayOnPupil<Activity>(lesson, [j](Activity& a) {
      return std::vector<Gesture>{BoxToStep(a, false, 5 - j, static_cast<std::size_t>(j))};
    });
    lesson.Advance(6.0f);
    if (j == 4) break;
    expected.push_back("1:MOVE_NUMBERS_5_1_MIS2_" + std::to_string(j + 3));
    expected.push_back("MAKE_MATHRACK_ONEMOREONELESS_MIS2_" + std::to_string(4 - j));
    expected.push_back(std::to_string(4 - j));
    expected.push_back("MOVE_NUMBERS_1_6_MIS2_2");
  }
  EXPECT_EQ(spoken(), expected);
  // Leaves time for the end of the walk and the rewind, whose results are read below.
  lesson.Advance(20.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(State(a), "left - - - - - right - - - - -") << "the rewind reset the task";
  // The pupil must be able to drag every box again for the next try.
  for (bool left : {true, false})
    for (const auto& box : a.Boxes(left)) EXPECT_TRUE(box->Enabled());
  EXPECT_FALSE(a.Box6()->Find("Crystals")->Owner()->ActiveSelf());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// The right fill must complete and the swapped pair must fail, each with exactly one accept
// result; the report explains a mismatch between the runs.
TEST(MathMoveNumbers5_1Test, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

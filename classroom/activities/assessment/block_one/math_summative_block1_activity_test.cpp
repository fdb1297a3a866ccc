// Block one: the ring at the reset, drops of the three cells in view (the
// swap, the returns, the fakes), the plate tap, the wrap-around that skips
// the plate's value, and the one attempt's entry on two devices.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSummativeBlock1Activity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::DragFromTo;

// The child's next gesture: drop a cell on the plate, tap the plate, tap
// an arrow (-1 down, +1 up).
struct Plan {
  enum Kind { Drop, TapPlate, Arrow } kind = Drop;
  int cell = 2;
  int arrow = 1;
};

Eng::Vector3 NumberAt(Activity& a, int cell) { return a.Numbers()[static_cast<std::size_t>(cell)]->Position(); }
Eng::Vector3 PlateAt(Activity& a) { return a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position(); }

int CellShowing(Activity& a, int value) {
  for (int k = 0; k < static_cast<int>(a.Numbers().size()); ++k)
    if (a.Numbers()[static_cast<std::size_t>(k)]->CurrentNumber() == value) return k;
  return -1;
}

ScriptedChildLesson::Options Lesson(std::vector<std::pair<std::string, std::string>> properties,
                                    std::shared_ptr<Plan> plan = nullptr, std::string id = Activity::kCatalogue.id) {
  auto options = Testing::ActivityOptions(std::move(id), 3, std::move(properties));
  options.answer = [plan](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (!plan) {
      // Right: the asked number from the centre; wrong: the centre's value
      // when it is not the asked one, else its neighbour's.
      int cell = CellShowing(a, a.CurrentNumber());
      if (!right) cell = a.Numbers()[2]->CurrentNumber() == a.CurrentNumber() ? 1 : 2;
      return std::vector<Gesture>{DragFromTo(NumberAt(a, cell), PlateAt(a))};
    }
    switch (plan->kind) {
      case Plan::TapPlate:
        return std::vector<Gesture>{Gesture::Tap(PlateAt(a))};
      case Plan::Arrow:
        return std::vector<Gesture>{
            Gesture::Tap(a.GetTransform()->Find(plan->arrow > 0 ? "ArrowUp" : "ArrowDown")->Position())};
      default:
        return std::vector<Gesture>{DragFromTo(NumberAt(a, plan->cell), PlateAt(a))};
    }
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "cells";
    for (const auto& n : a.Numbers()) text += " " + std::to_string(n->CurrentNumber());
    text += " plate " + (a.PlateShown() ? std::to_string(a.DropPointNumber()->CurrentNumber()) : std::string("-"));
    return text + " centre " + std::to_string(a.CenteredChildIndex());
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

TEST(MathSummativeBlock1Test, TheRingStartsAtTwoInTheCentreAndTheAttentionAnimationsRun) {
  ScriptedChildLesson lesson(Lesson({{"number", "3"}, {"maxNumber", "4"}}));
  lesson.Start(0.1f);
  EXPECT_EQ(lesson.PupilState(), "cells 4 3 2 1 10 plate - centre 2");
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.MaxNumber(), 10) << "the ring is always 10 .. 1";
  EXPECT_EQ(a.NumberValues(), (std::vector<std::int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_TRUE(a.PlateAnimator()->GetBool("Enabled"));
  EXPECT_TRUE(a.ArrowUpAnimator()->GetBool("Enabled"));
}

struct Step {
  Plan::Kind kind;
  int cell;
  const char* state;
};

// Plays the steps from a fresh reset; after each, both devices show the
// state, nothing is left settling and the plate's value is not in the strip.
void PlaySteps(const std::vector<Step>& steps) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson({{"number", "3"}}, plan));
  lesson.Start(0.1f);
  Eng::Device::Scope pupil(lesson.Pupil().device);
  for (const auto& step : steps) {
    plan->kind = step.kind;
    plan->cell = step.cell;
    lesson.Answer(true);
    lesson.Advance(0.5f);
    EXPECT_EQ(lesson.PupilState(), step.state) << "after " << step.kind << " " << step.cell;
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    auto& a = Shown(lesson.Pupil());
    EXPECT_FALSE(a.IsBusy());
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
    if (a.PlateShown()) {
      EXPECT_EQ(CellShowing(a, a.DropPointNumber()->CurrentNumber()), -1) << "never twice";
    }
  }
}

TEST(MathSummativeBlock1Test, DropsSwapNeighboursReturnThePlatesValueAndATapSendsItBack) {
  PlaySteps({
      // The centre on the empty plate: the strip closes up below it.
      {Plan::Drop, 2, "cells 4 3 1 10 9 plate 2 centre 2"},
      // A neighbour of the plate's value: the two swap, nothing else moves.
      {Plan::Drop, 1, "cells 4 2 1 10 9 plate 3 centre 2"},
      // Three values on: the plate's 3 goes into the cell two above the
      // centre and the strip closes up below.
      {Plan::Drop, 3, "cells 3 2 1 9 8 plate 10 centre 2"},
      // The plate's 10 belongs next to the centre's 1: back into its place.
      {Plan::TapPlate, 0, "cells 3 2 1 10 9 plate - centre 2"},
      // A tap on the empty plate does nothing.
      {Plan::TapPlate, 0, "cells 3 2 1 10 9 plate - centre 2"},
      // From the cell below the centre onto the empty plate: the strip
      // closes up above.
      {Plan::Drop, 1, "cells 4 3 1 10 9 plate 2 centre 2"},
      // The centre's 1, next to the plate's 2: a swap.
      {Plan::Drop, 2, "cells 4 3 2 10 9 plate 1 centre 2"},
      // A cell out of view goes straight back; the plate keeps its value.
      {Plan::Drop, 4, "cells 4 3 2 10 9 plate 1 centre 2"},
  });
}

TEST(MathSummativeBlock1Test, AReturnWithAMovePushesTheNeighbourBeyondItAlong) {
  PlaySteps({
      // Below the centre onto the empty plate: the strip closes up above.
      {Plan::Drop, 1, "cells 5 4 2 1 10 plate 3 centre 2"},
      // Two values after the plate's: the 3 returns above the centre and the
      // cell beyond it moves one value along.
      {Plan::Drop, 3, "cells 4 3 2 10 9 plate 1 centre 2"},
      // Two values before it: the 1 returns below the centre, the same way.
      {Plan::Drop, 1, "cells 5 4 2 1 10 plate 3 centre 2"},
      {Plan::Drop, 2, "cells 5 4 3 1 10 plate 2 centre 2"},
      {Plan::Drop, 1, "cells 6 5 3 2 1 plate 4 centre 2"},
  });
}

// Reading the cells in ring order, their value indexes follow one another
// (skipping the plate's) except at one seam.
int Seams(Activity& a) {
  const auto& idx = a.NumberIndexes();
  const int n = static_cast<int>(idx.size());
  int seams = 0;
  for (int j = 0; j < n; ++j) {
    int next = Activity::GetNewIndex(idx[static_cast<std::size_t>(j)], false, 1, 10);
    if (next == a.SelectedIndex()) next = Activity::GetNewIndex(next, false, 1, 10);
    if (next != idx[static_cast<std::size_t>((j + 1) % n)]) ++seams;
  }
  return seams;
}

TEST(MathSummativeBlock1Test, TheStripWrapsAroundSkippingThePlatesValueAndTheArrowsStopTheirAnimation) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson({{"number", "3"}}, plan));
  lesson.Start(0.1f);
  lesson.Answer(true);  // the centre's 2 onto the plate
  Eng::Device::Scope pupil(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  ASSERT_EQ(a.DropPointNumber()->CurrentNumber(), 2);
  plan->kind = Plan::Arrow;
  std::set<std::int32_t> seen;
  for (int arrow : {1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}) {
    plan->arrow = arrow;
    lesson.Answer(true);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    EXPECT_EQ(CellShowing(a, 2), -1) << lesson.PupilState();
    EXPECT_EQ(Seams(a), 1) << lesson.PupilState();
    for (const auto& n : a.Numbers()) seen.insert(n->CurrentNumber());
  }
  EXPECT_EQ(seen, (std::set<std::int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10})) << "every value but the plate's came round";
  EXPECT_FALSE(a.ArrowUpAnimator()->GetBool("Enabled"));
  EXPECT_FALSE(a.PlateAnimator()->GetBool("Enabled")) << "the first drop stopped it";
  // The centre, wherever the strip stands now, onto the plate.
  plan->kind = Plan::Drop;
  plan->cell = a.CenteredChildIndex();
  const std::int32_t centre = a.Numbers()[static_cast<std::size_t>(plan->cell)]->CurrentNumber();
  lesson.Answer(true);
  EXPECT_EQ(a.DropPointNumber()->CurrentNumber(), centre) << lesson.PupilState();
  EXPECT_EQ(CellShowing(a, centre), -1) << lesson.PupilState();
  EXPECT_EQ(Seams(a), 1) << lesson.PupilState();
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
}

TEST(MathSummativeBlock1Test, DropsAfterScrollingKeepTheRingWhateverTheRowOfTheMove) {
  // After the strip has moved on, every drop of a cell in view (a swap, a
  // return into the strip, or a flight to an end cell that changes nothing)
  // leaves one run of values skipping the plate's.
  for (int arrows = 1; arrows <= 4; ++arrows)
    for (int side : {-1, 0, 1}) {
      auto plan = std::make_shared<Plan>();
      ScriptedChildLesson lesson(Lesson({{"number", "3"}}, plan));
      lesson.Start(0.1f);
      lesson.Answer(true);  // the centre's 2 onto the plate
      plan->kind = Plan::Arrow;
      plan->arrow = 1;
      for (int k = 0; k < arrows; ++k) lesson.Answer(true);
      Eng::Device::Scope pupil(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      plan->kind = Plan::Drop;
      plan->cell = Activity::GetNewIndex(a.CenteredChildIndex(), false, side, 5);
      const std::int32_t dropped = a.Numbers()[static_cast<std::size_t>(plan->cell)]->CurrentNumber();
      lesson.Answer(true);
      lesson.Advance(0.5f);
      EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
      EXPECT_EQ(a.DropPointNumber()->CurrentNumber(), dropped) << arrows << " " << side;
      EXPECT_EQ(CellShowing(a, dropped), -1) << lesson.PupilState();
      EXPECT_EQ(Seams(a), 1) << lesson.PupilState();
      EXPECT_FALSE(a.IsBusy());
      EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
    }
}

TEST(MathSummativeBlock1Test, OneAttemptRecordsTheAskedNumberAndMovesOn) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> properties;
    int answer;  // 1 right, 0 wrong, -1 nothing
    ResultType result;
    std::string details;
  };
  const std::vector<Case> cases = {
      {{{"number", "3"}}, 1, ResultType::Completed, "3=true"},
      {{{"number", "3"}}, 0, ResultType::Failed, "3=false"},
      {{{"number", "7"}}, -1, ResultType::Failed, "7=false"},
      {{}, -1, ResultType::Failed, "0=false"},
  };
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(c.properties));
    lesson.Start();
    if (c.answer >= 0) lesson.Answer(c.answer == 1);
    ASSERT_TRUE(lesson.AcceptAndWait());
    lesson.Advance(3.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result});
      EXPECT_TRUE(seat->runner->LevelCompleted());
      EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{c.details});
    }
    EXPECT_FALSE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_FAILURE")) << "no retry, no goodbye";
    EXPECT_EQ(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_SUCCESS"), c.result == ResultType::Completed)
        << "the base's success phrase";
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

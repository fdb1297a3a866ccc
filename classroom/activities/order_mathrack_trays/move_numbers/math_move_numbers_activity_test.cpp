// The stairs: the box numbers and the start boxes from the task, the check
// over the steps, the climb and the falls, the first-fail phrase, the
// counting walkthrough with its waits, the tutorial, online, and the
// scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/audio/audio.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathMoveNumbersActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::PointerStep;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }

std::int32_t BoxOf(Activity& a, std::int32_t number) {
  for (std::size_t i = 0; i < a.Boxes().size(); ++i)
    if (a.BoxNumber(i) == number) return static_cast<std::int32_t>(i);
  return -1;
}

PointerStep BoxToStep(Activity& a, std::int32_t number, std::size_t step) {
  return DragPath(At(a.Boxes()[static_cast<std::size_t>(BoxOf(a, number))].Get()), At(a.Steps()[step].Get()));
}

// "steps 1 2 - 4 5": the number on each step, "-" for an empty one.
std::string State(Activity& a) {
  std::string text = "steps";
  for (std::size_t k = 0; k < a.Steps().size(); ++k) {
    const int v = a.Choices()->GetValueInDropPoint(static_cast<int>(k));
    text += v < 0 ? std::string(" -") : " " + std::to_string(v);
  }
  return text;
}

// Right: each number onto its step; wrong: the 1 and the 2 swapped.
std::vector<PointerStep> Answer(Activity& a, bool right) {
  std::vector<PointerStep> steps;
  for (std::size_t k = 0; k < a.Steps().size(); ++k) {
    std::int32_t number = a.Steps()[k]->Value();
    if (!right && k < 2) number = a.Steps()[1 - k]->Value();
    steps.push_back(BoxToStep(a, number, k));
  }
  return steps;
}

ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [](ClassroomActivityBase& base, bool right) { return Answer(static_cast<Activity&>(base), right); };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, const std::function<std::vector<PointerStep>(Activity&)>& script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

Lines Spoken(ScriptedChildLesson& lesson) { return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK1_"}); }

std::vector<std::int32_t> Numbers(Activity& a) {
  std::vector<std::int32_t> numbers;
  for (std::size_t i = 0; i < a.Boxes().size(); ++i) numbers.push_back(a.BoxNumber(i));
  return numbers;
}

TEST(MathMoveNumbersTest, TheStepsCountTheirCrystalsAndTheBoxesShowTheStepNumbersInARandomOrder) {
  ScriptedChildLesson lesson(Lesson(4));
  lesson.Start(0.1f);
  std::vector<std::int32_t> pupil, teacher;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.Steps().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
      const auto& step = a.Steps()[k];
      EXPECT_EQ(step->Value(), static_cast<std::int32_t>(k) + 1);
      EXPECT_EQ(step->Number->Text(), std::to_string(k + 1));
      ASSERT_EQ(step->Crystals().size(), k + 1) << "step " << k;
      for (std::size_t i = 0; i <= k; ++i)
        EXPECT_EQ(step->Crystals()[i]->LocalPosition(), Eng::Vector3(0.25f * static_cast<float>(i), 0, 0));
      EXPECT_FALSE(step->CrystalsLayout->Owner()->ActiveSelf());
      EXPECT_FALSE(step->Number->Owner()->ActiveSelf());
      EXPECT_FALSE(step->HelpNumber->ActiveSelf());
    }
    pupil = Numbers(a);
    for (std::size_t i = 0; i < a.Boxes().size(); ++i)
      EXPECT_EQ(a.Boxes()[i]->GetComponentInChildren<Eng::RichTextLabel>(true)->Text(), std::to_string(pupil[i]));
    EXPECT_EQ(a.Choices()->CorrectAnswerIndex, -1);
    EXPECT_EQ(State(a), "steps - - - - -");
    EXPECT_EQ(a.CheckResult(), ResultType::Failed);
  }
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    teacher = Numbers(Shown(lesson.Teacher()));
  }
  EXPECT_EQ(pupil, teacher) << "the same seed, the same boxes";
  auto sorted = pupil;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  // Another seed shuffles them otherwise (on this pair of seeds).
  ScriptedChildLesson other(Lesson(9));
  other.Start(0.1f);
  Eng::Device::Scope scope(other.Pupil().device);
  EXPECT_NE(Numbers(Shown(other.Pupil())), pupil);
}

TEST(MathMoveNumbersTest, StartBoxesStandOnTheLowestStepsAndAFullStartCompletes) {
  const struct {
    const char* start;
    const char* state;
  } cases[] = {{"0", "steps - - - - -"}, {"2", "steps 1 2 - - -"}, {"5", "steps 1 2 3 4 5"},
               {"9", "steps 1 2 3 4 5"}, {"x", "steps - - - - -"}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(3, {{"startDroppedNumbers", c.start}}));
    lesson.Start(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(State(a), c.state) << c.start;
    for (std::size_t k = 0; k < a.Steps().size(); ++k) {
      const int box = a.Choices()->PlacedDropPoints[k];
      if (box < 0) continue;
      EXPECT_EQ(At(a.Boxes()[static_cast<std::size_t>(box)].Get()), At(a.Steps()[k].Get())) << "placed at once";
    }
    EXPECT_EQ(a.CheckResult() == ResultType::Completed, std::string(c.state) == "steps 1 2 3 4 5") << c.start;
  }
}

TEST(MathMoveNumbersTest, BoxesGoOntoStepsAndEveryStepMustCarryItsOwnNumber) {
  ScriptedChildLesson lesson(Lesson(2));
  lesson.Start(0.1f);
  auto state = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return State(Shown(lesson.Pupil()));
  };
  Play(lesson, [](Activity& a) { return std::vector<PointerStep>{BoxToStep(a, 3, 2), BoxToStep(a, 1, 0)}; });
  EXPECT_EQ(state(), "steps 1 - 3 - -");
  // A box dropped far from every step goes home; one moved to another step
  // frees its first.
  Play(lesson, [](Activity& a) {
    return std::vector<PointerStep>{DragPath(At(a.Boxes()[static_cast<std::size_t>(BoxOf(a, 2))].Get()), {6, -4, 0}),
                                    DragPath(At(a.Steps()[2].Get()), At(a.Steps()[4].Get()))};
  });
  EXPECT_EQ(state(), "steps 1 - - - 3");
  Play(lesson, [](Activity& a) {
    return std::vector<PointerStep>{BoxToStep(a, 2, 1), BoxToStep(a, 4, 3), BoxToStep(a, 5, 2)};
  });
  EXPECT_EQ(state(), "steps 1 2 5 4 3");
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), ResultType::Failed);
}

struct Climb {
  Lines spoken;
  std::string state;
  Eng::Vector3 mascot;
  std::vector<ResultType> results;
};

Climb AcceptAfter(ScriptedChildLesson& lesson) {
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    Eng::AudioLog::Clear();
  }
  EXPECT_TRUE(lesson.AcceptAndWait(40.0f));
  Climb climb;
  climb.spoken = Spoken(lesson);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  climb.state = a.GetTransform()->Find("Tobble")->Owner()->GetComponent<Eng::Animator>()->GetCurrentAnimatorStateInfo(0).Name();
  climb.mascot = a.GetTransform()->Find("Tobble")->Position();
  climb.results = lesson.Pupil().runner->AcceptResults();
  return climb;
}

TEST(MathMoveNumbersTest, OnACompleteStaircaseTheMascotClimbsOverTheSixthBoxAndBackAlongTheExamples) {
  ScriptedChildLesson lesson(Lesson(5, {{"startDroppedNumbers", "5"}}));
  lesson.Start(0.1f);
  const Climb climb = AcceptAfter(lesson);
  EXPECT_EQ(climb.spoken, (Lines{"1", "2", "3", "4", "5", "6", "6", "5", "4", "3", "2", "1"}));
  EXPECT_EQ(climb.results, std::vector<ResultType>{ResultType::Completed});
  EXPECT_EQ(climb.state, "Win_loop");
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(climb.mascot, a.GetTransform()->Find("FinishWin")->Position());
  for (const auto& step : a.Steps()) EXPECT_TRUE(step->HelpNumber->ActiveSelf());
  EXPECT_TRUE(a.Box6()->Find("HelpNumber")->Owner()->ActiveSelf());
}

TEST(MathMoveNumbersTest, TheMascotFallsFromTheFirstWrongStepToItsFallPoint) {
  // (start boxes, the box put on the first free step: a wrong one or none)
  const struct {
    const char* start;
    std::int32_t wrongStep;
    bool empty;
    Lines spoken;
  } cases[] = {{"0", 0, true, {}}, {"1", 1, false, {"1"}}, {"3", 3, true, {"1", "2", "3"}}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(6, {{"startDroppedNumbers", c.start}}));
    lesson.Start(0.1f);
    if (!c.empty)
      Play(lesson, [&c](Activity& a) { return std::vector<PointerStep>{BoxToStep(a, 5, static_cast<std::size_t>(c.wrongStep))}; });
    const Climb climb = AcceptAfter(lesson);
    EXPECT_EQ(climb.spoken, c.spoken) << c.start;
    EXPECT_EQ(climb.results, std::vector<ResultType>{ResultType::Failed});
    EXPECT_EQ(climb.state, "Sad_loop") << c.start;
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const Eng::Vector3 fall = a.Steps()[static_cast<std::size_t>(c.wrongStep)]->FinishFallPoint->Position();
    EXPECT_NEAR(climb.mascot.x, fall.x, 1e-4f) << c.start;
    EXPECT_NEAR(climb.mascot.y, fall.y, 1e-4f) << c.start;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

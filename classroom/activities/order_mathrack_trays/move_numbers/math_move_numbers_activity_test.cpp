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
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// The static_cast is unchecked, so the lesson must be running this activity. Callers open the
// seat's Device::Scope before they come here.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

Eng::Vector3 At(const Eng::Component* c) { return c->Owner()->TransformPtr()->Position(); }

// The numbers are shuffled over the boxes, so a test that wants "the 3" has to look up its index
// in choice order. The result is -1 when no box carries the number.
std::int32_t BoxOf(Activity& a, std::int32_t number) {
  for (std::size_t i = 0; i < a.Boxes().size(); ++i)
    if (a.BoxNumber(i) == number) return static_cast<std::int32_t>(i);
  return -1;
}

// Both ends are read when the gesture is built, not when it is played, so several gestures in one
// script all start from where the boxes stood before the first of them. The number must be on one
// of the boxes, because the -1 of BoxOf is not handled here.
Gesture BoxToStep(Activity& a, std::int32_t number, std::size_t step) {
  return DragPath(At(a.Boxes()[static_cast<std::size_t>(BoxOf(a, number))].Get()), At(a.Steps()[step].Get()));
}

// "steps 1 2 - 4 5": the number on each step, "-" for an empty one.
std::string State(Activity& a) {
  std::string text = "steps";
  for (std::size_t k = 0; k < a.Steps().size(); ++k) {
    // The value is the number written on the box, not the box's index, and a negative one means
    // that the step is empty.
    const int v = a.Choices()->GetValueInDropPoint(static_cast<int>(k));
    text += v < 0 ? std::string(" -") : " " + std::to_string(v);
  }
  return text;
}

// Right: each number onto its step; wrong: the 1 and the 2 swapped.
std::vector<Gesture> Answer(Activity& a, bool right) {
  std::vector<Gesture> steps;
  for (std::size_t k = 0; k < a.Steps().size(); ++k) {
    std::int32_t number = a.Steps()[k]->Value();
    // For k = 0 and 1, 1 - k names the other of the first two steps, so a wrong answer aims for 2
    // 1 3 4 5: every step is filled and only the first two numbers are out of order.
    if (!right && k < 2) number = a.Steps()[1 - k]->Value();
    steps.push_back(BoxToStep(a, number, k));
  }
  return steps;
}

// The properties go into the task, for example startDroppedNumbers. The two callbacks let the
// general lesson driver work with the stairs: one turns "right" or "wrong" into drags, the other
// turns the staircase into text that can be compared.
ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties = {}) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  options.answer = [](ClassroomActivityBase& base, bool right) { return Answer(static_cast<Activity&>(base), right); };
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, const std::function<std::vector<Gesture>(Activity&)>& script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

// Lines come back without the common prefix, and spoken numbers come back as plain digits. Reading
// also uses the lines up, so a bare call drops what was said so far and the next call returns only
// newer lines.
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
    // The scope ends with this block, so that the teacher's device can be entered on its own
    // below. The pupil's numbers are copied out for the comparison.
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.Steps().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
      const auto& step = a.Steps()[k];
      EXPECT_EQ(step->Value(), static_cast<std::int32_t>(k) + 1);
      EXPECT_EQ(step->Number->Text(), std::to_string(k + 1));
      ASSERT_EQ(step->Crystals().size(), k + 1) << "step " << k;
      // The crystals stand in a row 0.25 apart from the step's origin: the third step has them at
      // x = 0, 0.25 and 0.5.
      for (std::size_t i = 0; i <= k; ++i)
        EXPECT_EQ(step->Crystals()[i]->LocalPosition(), Eng::Vector3(0.25f * static_cast<float>(i), 0, 0));
      // Crystals, number label and help number all start hidden; the walkthrough and the climb
      // bring them out later.
      EXPECT_FALSE(step->CrystalsLayout->Owner()->ActiveSelf());
      EXPECT_FALSE(step->Number->Owner()->ActiveSelf());
      EXPECT_FALSE(step->HelpNumber->ActiveSelf());
    }
    pupil = Numbers(a);
    for (std::size_t i = 0; i < a.Boxes().size(); ++i)
      EXPECT_EQ(a.Boxes()[i]->GetComponentInChildren<Eng::RichTextLabel>(true)->Text(), std::to_string(pupil[i]));
    // No single box is the answer here, so the index stays at -1 and the result comes from
    // checking the steps. An empty staircase already counts as failed.
    EXPECT_EQ(a.Choices()->CorrectAnswerIndex, -1);
    EXPECT_EQ(State(a), "steps - - - - -");
    EXPECT_EQ(a.CheckResult(), ResultType::Failed);
  }
  {
    Eng::Device::Scope scope(lesson.Teacher().device);
    teacher = Numbers(Shown(lesson.Teacher()));
  }
  EXPECT_EQ(pupil, teacher) << "the same seed, the same boxes";
  // Sorting a copy shows that the boxes carry each step number exactly once, whatever the order,
  // and keeps the drawn order for the comparison with the other seed.
  auto sorted = pupil;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  // Another seed shuffles them otherwise (on this pair of seeds).
  ScriptedChildLesson other(Lesson(9));
  other.Start(0.1f);
  Eng::Device::Scope scope(other.Pupil().device);
  EXPECT_NE(Numbers(Shown(other.Pupil())), pupil);
}

// Each box in order takes the drawn entry of the step values still free:
// from 1..5 the draws 4, 0, 2, 1, 0 give 5, 1, 4, 3, 2.
TEST(MathMoveNumbersTest, EachBoxTakesTheDrawnEntryOfTheValuesStillFree) {
  ScriptedChildLesson lesson(Lesson(4));
  // The draws have to be scripted before Start, because the box numbers are drawn while the
  // activity is set up.
  const Testing::ScriptedDraws draws(lesson, {4, 0, 2, 1, 0});
  lesson.Start(0.1f);
  for (std::size_t d = 0; d < 2; ++d) {
    auto* seat = d == 0 ? &lesson.Pupil() : &lesson.Teacher();
    Eng::Device::Scope scope(seat->device);
    EXPECT_EQ(Numbers(Shown(*seat)), (std::vector<std::int32_t>{5, 1, 4, 3, 2}));
    // The range shrinks by one with every box, since a taken value leaves the list. After the
    // draws 4 and 0 have taken 5 and 1, the list is 2, 3, 4, so a draw of 2 out of 3 gives 4.
    // Index 0 holds the pupil's draws and index 1 the teacher's.
    EXPECT_EQ(draws.IntRanges(d), (std::vector<double>{5, 4, 3, 2, 1}));
  }
}

TEST(MathMoveNumbersTest, StartBoxesStandOnTheLowestStepsAndAFullStartCompletes) {
  // "9" asks for more boxes than there are steps and just fills all five; "x" is not a number and
  // behaves like "0".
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
      // PlacedDropPoints is indexed by step and holds the index of the box on it, negative for an
      // empty step.
      const int box = a.Choices()->PlacedDropPoints[k];
      if (box < 0) continue;
      EXPECT_EQ(At(a.Boxes()[static_cast<std::size_t>(box)].Get()), At(a.Steps()[k].Get())) << "placed at once";
    }
    // A staircase that is right as far as it goes still fails: "steps 1 2 - - -" has no wrong box,
    // yet only all five steps together complete the task.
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
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 3, 2), BoxToStep(a, 1, 0)}; });
  EXPECT_EQ(state(), "steps 1 - 3 - -");
  // A box dropped far from every step goes home; one moved to another step
  // frees its first.
  Play(lesson, [](Activity& a) {
    // The second drag starts at the third step because the 3 was left there by the play before.
    // The first takes the 2 from its home to a point where no step catches it.
    return std::vector<Gesture>{DragPath(At(a.Boxes()[static_cast<std::size_t>(BoxOf(a, 2))].Get()), {6, -4, 0}),
                                    DragPath(At(a.Steps()[2].Get()), At(a.Steps()[4].Get()))};
  });
  EXPECT_EQ(state(), "steps 1 - - - 3");
  Play(lesson, [](Activity& a) {
    // This fills the last gaps but leaves the 5 on the third step and the 3 on the fifth, so the
    // check below shows that a full staircase is not enough.
    return std::vector<Gesture>{BoxToStep(a, 2, 1), BoxToStep(a, 4, 3), BoxToStep(a, 5, 2)};
  });
  EXPECT_EQ(state(), "steps 1 2 5 4 3");
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), ResultType::Failed);
}

// What the pupil's device shows once the accept has run its course: the phrases since the accept,
// the animator's state, the mascot's place and the accept results. Each test that uses it accepts
// once, so it expects a single result.
struct Climb {
  Lines spoken;
  std::string state;
  Eng::Vector3 mascot;
  std::vector<ResultType> results;
};

Climb AcceptAfter(ScriptedChildLesson& lesson) {
  {
    // The log is emptied just before the accept, so that phrases from the start of the lesson do
    // not mix with the counting of the climb.
    Eng::Device::Scope scope(lesson.Pupil().device);
    Eng::AudioLog::Clear();
  }
  // A fatal ASSERT needs a function returning void. With EXPECT a timeout is recorded as a failure
  // and the readings below are still taken.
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
  // Twelve phrases: 1 to 5 on the steps, 6 on the sixth box, then 6 down to 1 on the way back
  // along the example row. The 6 is therefore heard twice in a row.
  EXPECT_EQ(climb.spoken, (Lines{"1", "2", "3", "4", "5", "6", "6", "5", "4", "3", "2", "1"}));
  EXPECT_EQ(climb.results, std::vector<ResultType>{ResultType::Completed});
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    const auto& history = Shown(lesson.Pupil()).GetTransform()->Find("Tobble")->Owner()->GetComponent<Eng::Animator>()->History();
    // The win state is looked up in the animator's history rather than as the current state, so it
    // counts even if the animator has moved on by the time the accept is over.
    EXPECT_NE(std::find(history.begin(), history.end(), "Enter Base Layer.Win_end"), history.end());
  }
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(climb.mascot, a.GetTransform()->Find("FinishWin")->Position());
  for (const auto& step : a.Steps()) EXPECT_TRUE(step->HelpNumber->ActiveSelf());
  // The sixth box is not one of the five steps, so the loop above does not reach it.
  EXPECT_TRUE(a.Box6()->Find("HelpNumber")->Owner()->ActiveSelf());
}

TEST(MathMoveNumbersTest, TheMascotFallsFromTheFirstWrongStepToItsFallPoint) {
  // (start boxes, the box put on the first free step: a wrong one or none)
  const struct {
    // wrongStep is an index from 0, so it equals the number of steps climbed before the fall. With
    // start "1" the 5 lands on index 1, the step for the 2, and only "1" is spoken; with "3" the
    // fourth step is empty and the count stops after "3".
    const char* start;
    std::int32_t wrongStep;
    bool empty;
    Lines spoken;
  } cases[] = {{"0", 0, true, {}}, {"1", 1, false, {"1"}}, {"3", 3, true, {"1", "2", "3"}}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(6, {{"startDroppedNumbers", c.start}}));
    lesson.Start(0.1f);
    if (!c.empty)
      Play(lesson, [&c](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 5, static_cast<std::size_t>(c.wrongStep))}; });
    const Climb climb = AcceptAfter(lesson);
    EXPECT_EQ(climb.spoken, c.spoken) << c.start;
    EXPECT_EQ(climb.results, std::vector<ResultType>{ResultType::Failed});
    EXPECT_EQ(climb.state, "Sad_loop") << c.start;
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The fall point belongs to the wrong step itself, so each case has its own. Only x and y are
    // compared; the mascot's z is left open.
    const Eng::Vector3 fall = a.Steps()[static_cast<std::size_t>(c.wrongStep)]->FinishFallPoint->Position();
    EXPECT_NEAR(climb.mascot.x, fall.x, 1e-4f) << c.start;
    EXPECT_NEAR(climb.mascot.y, fall.y, 1e-4f) << c.start;
  }
}

// The history keeps growing over the lesson, so the count is only useful as a difference from an
// earlier one.
std::int32_t Nonos(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  const auto& history = lesson.Pupil().runner->CurrentActivity()->GetTransform()->Find("Tobble")->Owner()->GetComponent<Eng::Animator>()->History();
  return static_cast<std::int32_t>(std::count(history.begin(), history.end(), "SetTrigger Nonono"));
}

// Two wrong accepts lead into the work on mistakes: the first brings only a phrase, the second
// starts the walkthrough. From there each block plays a box, lets time pass and reads the phrases,
// so the seconds given to Advance are part of what is tested.
TEST(MathMoveNumbersTest, TheWalkthroughCountsEachStepOutAndWaitsForItsRightBox) {
  ScriptedChildLesson lesson(Lesson(8));
  // The switch is set on both seats and before Start, since the pupil's and the teacher's devices
  // each run their own copy of the activity.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), Lines{"MOVE_NUMBERS_1_6_MIS1"});
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  auto working = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil()).IsWorkingOnMistakes();
  };
  // The walkthrough starts at some frame after the accept, so the loop steps singly and stops on
  // the first frame that reports it. The waits below are measured from that frame; 500 frames is
  // the limit before the test gives up.
  for (int frame = 0; frame < 500 && !working(); ++frame) lesson.Step(1);
  ASSERT_TRUE(working());
  Spoken(lesson);
  // The restart emptied the stairs. No number path: the step labels first
  // (0.6 s, then 0.2 s apart), then the opening phrase, step 1's one crystal
  // and, the step being empty, the hint.
  lesson.Advance(1.7f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(State(a), "steps - - - - -");
    for (const auto& step : a.Steps()) EXPECT_TRUE(step->Number->Owner()->ActiveSelf());
  }
  lesson.Advance(3.5f);
  EXPECT_EQ(Spoken(lesson), (Lines{"MOVE_NUMBERS_1_6_MIS2", "1", "MOVE_NUMBERS_1_6_MIS2_2"}));
  // A box dropped on the wrong enabled step: the no-no, and the walk waits;
  // a disabled step takes no drop.
  const auto nonos = Nonos(lesson);
  // The two drops differ in what becomes of the box: the 5 stays on the open first step although
  // it is wrong, while the 3 does not stay on the fourth. Exactly one more no-no shows that the
  // closed step gives no reaction.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 5, 0), BoxToStep(a, 3, 3)}; });
  EXPECT_EQ(Nonos(lesson), nonos + 1);
  EXPECT_EQ(lesson.PupilState(), "steps 5 - - - -");
  // Two silent seconds with the 5 in place show that the walk neither moves on nor repeats its
  // hint over a wrong box.
  lesson.Advance(2.0f);
  EXPECT_TRUE(Spoken(lesson).empty());
  // The 1 onto step 1 pushes the 5 home and passes: its help number shows
  // and the box is locked; step 2 counts two and hints at once.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 1, 0)}; });
  lesson.Advance(4.5f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.Steps()[0]->HelpNumber->ActiveSelf());
    EXPECT_FALSE(a.Boxes()[static_cast<std::size_t>(BoxOf(a, 1))]->Enabled()) << "locked on its step";
  }
  // Step n counts 1 to n - 1, then says the "one more" phrase, then n. For the second step that is
  // "1", the phrase, "2"; the third step below follows with "1", "2", the phrase, "3".
  EXPECT_EQ(Spoken(lesson), (Lines{"1", "CHOOSE_BEAD_ONEMOREONELESS_MIS1_2", "2", "MOVE_NUMBERS_1_6_MIS2_2"}));
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 2, 1)}; });
  lesson.Advance(4.5f);
  EXPECT_EQ(Spoken(lesson), (Lines{"1", "2", "CHOOSE_BEAD_ONEMOREONELESS_MIS1_2", "3", "MOVE_NUMBERS_1_6_MIS2_2"}));
  // From the fourth step on, the hint waits for 3 s without activity.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 3, 2)}; });
  lesson.Advance(5.0f);
  // After 5 s the fourth step has finished counting but has given no hint yet, unlike the second
  // and third steps, whose hint came in the same reading as the count. It follows in the next 3 s.
  EXPECT_EQ(Spoken(lesson), (Lines{"1", "2", "3", "CHOOSE_BEAD_ONEMOREONELESS_MIS1_2", "4"}));
  lesson.Advance(3.0f);
  EXPECT_EQ(Spoken(lesson), Lines{"MOVE_NUMBERS_1_6_MIS2_2"});
  // The first release only ends the hints; the step opens after it.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 4, 3), BoxToStep(a, 4, 3)}; });
  lesson.Advance(8.0f);
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{BoxToStep(a, 5, 4), BoxToStep(a, 5, 4)}; });
  EXPECT_EQ(lesson.PupilState(), "steps 1 2 3 4 5");
  lesson.Advance(30.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(State(a), "steps - - - - -") << "the rewind reset the task";
  // The walk locked each box as it passed, so the reset must unlock them all or the pupil could
  // not drag them in the next try.
  for (const auto& box : a.Boxes()) EXPECT_TRUE(box->Enabled());
  for (const auto& step : a.Steps()) {
    // The layout and the crystals are separate switches: the row is hidden as a whole, while every
    // crystal in it must be switched on again for the next time the row is shown.
    EXPECT_FALSE(step->CrystalsLayout->Owner()->ActiveSelf());
    for (const auto& crystal : step->Crystals()) EXPECT_TRUE(crystal->Owner()->ActiveSelf());
  }
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// How many boxes and steps glowed (their sprite dimmed) while the lesson
// ran for `seconds`.
std::pair<std::int32_t, std::int32_t> Glowed(ScriptedChildLesson& lesson, float seconds) {
  // Keeps the lowest alpha seen for each sprite over the whole time, because a glow comes and goes
  // and a look at the last frame alone could miss it. A frame counts as 0.02 s, and a sprite
  // counts as glowing once it has dropped below 0.9.
  std::vector<float> boxes(5, 1.0f), steps(5, 1.0f);
  for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
    lesson.Step(1);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    for (std::size_t i = 0; i < 5; ++i) {
      boxes[i] = std::min(boxes[i], a.Boxes()[i]->GetComponentInChildren<Eng::SpriteRenderer>(true)->Color().a);
      steps[i] = std::min(steps[i], a.Steps()[i]->GetComponentInChildren<Eng::SpriteRenderer>(true)->Color().a);
    }
  }
  auto dimmed = [](const std::vector<float>& v) {
    return static_cast<std::int32_t>(std::count_if(v.begin(), v.end(), [](float alpha) { return alpha < 0.9f; }));
  };
  return {dimmed(boxes), dimmed(steps)};
}

TEST(MathMoveNumbersTest, TheTutorialGlowsTheBoxesThenTheStepsThenShowsTheHand) {
  // (start boxes, boxes and steps glowing): start boxes on their steps skip
  // the explanation.
  const struct {
    const char* start;
    std::int32_t boxes, steps;
  } cases[] = {{"0", 5, 5}, {"2", 0, 0}};
  for (const auto& c : cases) {
    ScriptedChildLesson lesson(Lesson(1, {{"startDroppedNumbers", c.start}}));
    lesson.Start(0.1f);
    Eng::Vector3 target;
    {
      // The target is read inside its own scope, which closes before Glowed steps the lesson.
      Eng::Device::Scope scope(lesson.Pupil().device);
      target = Shown(lesson.Pupil()).GetTransform()->Find("HandTarget")->Position();
    }
    // The windows follow on from the 0.1 s of Start. The first ends at 4.9 s, before the 5 s mark;
    // the second ends at 6.3 s and catches the boxes but not yet the steps, due at about 6.6 s;
    // the third ends at 7.3 s and catches the steps.
    EXPECT_EQ(Glowed(lesson, 4.8f), std::make_pair(0, 0)) << "nothing in the first 5 s";
    EXPECT_EQ(Glowed(lesson, 1.4f), std::make_pair(c.boxes, 0)) << c.start;
    EXPECT_EQ(Glowed(lesson, 1.0f).second, c.steps) << c.start << ": the steps 1.6 s later";
    // The hand has 12 s to come within 0.3 of its target. This is asked of both cases, so start
    // boxes skip the glowing but not the hand.
    const auto near = Testing::MovingHandApproach(lesson, 12.0f, {target});
    EXPECT_LT(near[0], 0.3f) << c.start;
  }
}

TEST(MathMoveNumbersTest, OnlineTheChoiceSetGoesToTheSynchroniserOnEveryResetAndTheWatcherIsSlave) {
  ScriptedChildLesson lesson(Lesson(1));
  std::vector<std::shared_ptr<MathChooseVariantActivity::ChoiceSet>> handed;
  // The hook has to be in place before Start: the activity must already be online and slave, with
  // its sync callback set, when its first reset hands the choice set over.
  lesson.Teacher().runner->onAnyActivityCreated = [&handed](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.IsSlave = true;
    activity.NetworkAddToSync = [&handed](std::any object) {
      // The pointer form of any_cast gives null for another type instead of throwing, so anything
      // else handed to the synchroniser is passed over and only choice sets are counted.
      if (auto* set = std::any_cast<std::shared_ptr<MathChooseVariantActivity::ChoiceSet>>(&object))
        handed.push_back(*set);
    };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Teacher().device);
  auto& a = Shown(lesson.Teacher());
  // Start alone causes exactly one hand-over, and the explicit reset below adds the second.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], a.Choices());
  EXPECT_TRUE(a.Choices()->IsSlave);
  static_cast<ClassroomActivityBase&>(a).ResetState();
  EXPECT_EQ(handed.size(), 2u);
}

TEST(MathMoveNumbersTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    // With one start box the 1 already stands on the first step, so the right answer begins with a
    // drag that starts and ends at the same point and must leave the box there.
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, {{"startDroppedNumbers", "1"}}), right, &report, &results))
        << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

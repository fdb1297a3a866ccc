// Number bonds, two kinds of crystals: the dice and the sum from the task,
// plates stamping the two slots (overwritten, reused), the answer test, the
// walkthrough's counting and its waits, bad task data, online, and the
// scripted child on two devices.
#include <gtest/gtest.h>

#include <algorithm>

#include "classroom/activities/classroom_activities_types.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "classroom/activities/numbers/two_types_crystals/math_number_bonds_make_number_bond_two_types_crystals_activity.h"
#include "classroom/activities/testing/activity_test_support.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragPath;
using Properties = std::vector<std::pair<std::string, std::string>>;

// The cast is unchecked. It holds because each lesson here is built by Lesson(), which asks for
// Activity's own catalogue id. An activity must already be showing, so call this only after Start.
Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Plate of `number` (plate k carries k + 1) onto slot 0 or 1.
Gesture Drop(Activity& a, std::int32_t number, int slot) {
  // Plate 3 is Plates()[2]. The index isn't range-checked, so `number` has to be at least 1 and no
  // more than the number of plates.
  const auto& plate = a.Plates()[static_cast<std::size_t>(number - 1)];
  const auto& target = slot == 0 ? a.Slot1() : a.Slot2();
  // Positions are read when the gesture is built, not when it is played. A script that returns two
  // drops of one plate therefore starts both from the place the plate had before the first.
  return DragPath(plate->GetTransform()->Position(), target->GetTransform()->Position());
}

// An inactive slot reads "-" whatever number it last carried, so a hidden slot can't pass for a
// filled one.
std::string Slot(const Eng::Handle<PlateNumber>& slot) {
  return slot->IsActive() ? std::to_string(slot->CurrentNumber()) : "-";
}

std::string State(Activity& a) { return "slots " + Slot(a.Slot1()) + " " + Slot(a.Slot2()); }

ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  // The lesson describes the activity with the same text the tests compare, so a change to State's
  // format has to be matched in the expected strings below.
  options.state = [](ClassroomActivityBase& base) { return State(static_cast<Activity&>(base)); };
  return options;
}

void Play(ScriptedChildLesson& lesson, std::function<std::vector<Gesture>(Activity&)> script) {
  Testing::PlayOnPupil<Activity>(lesson, script);
}

// The second prefix begins with U+0421, the Cyrillic letter that looks like a Latin C. The two are
// different strings, and both are needed to shorten the phrases to the short names the tests
// compare.
std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::Spoken(lesson, {"CLASSROOM_MATH_BLOCK2_NUMBERBONDS_MAKE_NUMBERBOND_TWOTYPESCRYSTALS_",
                                  "\u0421LASSROOM_MATH_BLOCK2_NUMBERBONDS_MAKE_NUMBERBOND_TWOTYPESCRYSTALS_"});
}

TEST(MathNumberBondsTwoTypesCrystalsTest, TheDiceShowTheNumbersAndEachDropStampsItsSlot) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "3"}, {"number2", "2"}}));
  lesson.Start(0.1f);
  // Adds " right" only when the activity's own check says Completed, so one string pins both the
  // slots and the verdict.
  auto state = [&lesson] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    return State(a) + (a.CheckResult() == ResultType::Completed ? " right" : "");
  };
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.SumText()->Text(), "5");
    EXPECT_EQ(a.Number1Dice()->CurrentNumber(), 3);
    EXPECT_EQ(a.Number2Dice()->CurrentNumber(), 2);
    // One outline per crystal on the die: three for the number 3.
    EXPECT_EQ(a.Number1DiceOutlines().size(), 3u);
    for (const auto& outline : a.Number2DiceOutlines()) EXPECT_TRUE(outline) << "each crystal's first child";
  }
  EXPECT_EQ(state(), "slots - -");
  // 2 then 3 is the wrong way round; the slots are overwritten and the
  // plates come back to the row.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 2, 0), Drop(a, 3, 1)}; });
  // 2 + 3 also makes 5, yet " right" is absent: each slot has to match its own die, and a correct
  // sum isn't enough.
  EXPECT_EQ(state(), "slots 2 3");
  // Both drops go to the first slot: 4 replaces 2, then 3 replaces 4. The second slot keeps its 3,
  // which gives "3 3".
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 4, 0), Drop(a, 3, 0)}; });
  EXPECT_EQ(state(), "slots 3 3");
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 2, 1)}; });
  EXPECT_EQ(state(), "slots 3 2 right");
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    // Zero is the plate's position relative to its parent, so this holds wherever the row itself
    // is placed.
    for (const auto& plate : Shown(lesson.Pupil()).Plates())
      EXPECT_EQ(plate->GetTransform()->LocalPosition(), Eng::Vector3{}) << "back in the row";
  }
  // A drop away from both slots changes nothing.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{DragPath(a.Plates()[6]->GetTransform()->Position(), {0, 2, 0})}; });
  // Plates()[6] carries 7. Had the drop reached a slot, a 7 would show up here.
  EXPECT_EQ(state(), "slots 3 2 right");
  // A reset hides both slots again.
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    static_cast<ClassroomActivityBase&>(Shown(lesson.Pupil())).ResetState();
  }
  EXPECT_EQ(state(), "slots - -");
}

TEST(MathNumberBondsTwoTypesCrystalsTest, OnePlateFillsBothSlotsForEqualNumbers) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "4"}, {"number2", "4"}}));
  lesson.Start(0.1f);
  // The plate for 4 is used twice in one script, so it has to be back in its place before the
  // second drag begins there.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 4, 0), Drop(a, 4, 1)}; });
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_EQ(State(Shown(lesson.Pupil())), "slots 4 4");
  EXPECT_EQ(Shown(lesson.Pupil()).CheckResult(), ResultType::Completed);
}

TEST(MathNumberBondsTwoTypesCrystalsTest, ANumberWithoutAPlateIsReportedAtShow) {
  // "number2" is left out on purpose: it reads as 0, which has no plate either, so a single lesson
  // yields both messages.
  ScriptedChildLesson lesson(Lesson(1, {{"number", "12"}}));
  lesson.Start(0.1f);
  const auto errors = lesson.Pupil().device.Log().Messages(Eng::LogType::Error);
  // Each message is looked up in the log, not matched against the whole of it, so other errors
  // don't fail the test, but the wording must match exactly.
  for (const char* line : {"[MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity] Task property \"number\": 12 has "
                           "no plate (the plates carry 1..10)",
                           "[MathNumberBondsMakeNumberBondTwoTypesCrystalsActivity] Task property \"number2\": 0 has "
                           "no plate (the plates carry 1..10)"})
    EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << ::testing::PrintToString(errors);
}

TEST(MathNumberBondsTwoTypesCrystalsTest, TheWalkthroughCountsEachDieShowsItsPlateAndCountsOn) {
  ScriptedChildLesson lesson(Lesson(2, {{"number", "3"}, {"number2", "2"}}));
  // Both seats need the flag, and it is set before Start so that it already holds when the first
  // mistake is made.
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(0.1f);
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  lesson.Advance(3.0f);
  // The task stated at the first showing, then the first failure's phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  lesson.Answer(false);
  ASSERT_TRUE(lesson.AcceptAndWait());
  // The result is dropped on purpose. Reading takes the phrases spoken so far, so the next list
  // begins with the walkthrough's own.
  Spoken(lesson);
  lesson.Advance(10.0f);
  // The first die shows 3, so the count runs 1, 2, 3, and the 3 is repeated after MIS2_1. Nothing
  // follows MIS2_2 within the ten seconds because the walk is waiting for a drop.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS2", "1", "2", "3", "MIS2_1", "3", "1:MIS2_2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_TRUE(a.Plates()[2]->OutLine()->Owner()->ActiveSelf()) << "the third plate glows for 3";
    EXPECT_FALSE(a.Plates()[1]->OutLine()->Owner()->ActiveSelf());
    for (const auto& outline : a.Number1DiceOutlines()) EXPECT_TRUE(outline->Owner()->ActiveSelf());
  }
  // The walk waits for the first slot, then for the whole answer.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 3, 0)}; });
  lesson.Advance(10.0f);
  // The same pattern for the second die: count 1, 2, then the 2 once more after its phrase.
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"1", "2", "MIS2_1", "2", "1:MIS2_2"}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_FALSE(a.Plates()[2]->OutLine()->Owner()->ActiveSelf());
    EXPECT_TRUE(a.Plates()[1]->OutLine()->Owner()->ActiveSelf());
    // One filled slot must not end the walkthrough.
    EXPECT_TRUE(a.IsWorkingOnMistakes());
  }
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 2, 1)}; });
  lesson.Advance(20.0f);
  const auto end = Spoken(lesson);
  // Counting on starts from the first number instead of 1: 3, then 4 and 5 for the two further
  // crystals, and the sum 5 once more.
  const std::vector<std::string> countOn{"1:MIS2_3", "3", "4", "5", "5"};
  // Only the opening of the list is pinned; phrases spoken after the count may follow it.
  EXPECT_TRUE(std::search(end.begin(), end.end(), countOn.begin(), countOn.end()) == end.begin())
      << ::testing::PrintToString(end);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  EXPECT_FALSE(a.IsWorkingOnMistakes());
  EXPECT_EQ(State(a), "slots - -") << "rewound";
  for (const auto& outline : a.Number1DiceOutlines()) EXPECT_FALSE(outline->Owner()->ActiveSelf());
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathNumberBondsTwoTypesCrystalsTest, TheTutorialHandLeadsToTheEmptySlotsInTurn) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "3"}, {"number2", "2"}}));
  // The explanation is its descriptor's.
  lesson.Start(0.1f);
  Eng::Vector3 slot1, slot2;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    slot1 = Shown(lesson.Pupil()).Slot1()->GetTransform()->Position();
    slot2 = Shown(lesson.Pupil()).Slot2()->GetTransform()->Position();
  }
  auto watch = [&](float seconds) {
    // The distances come back in the order of the targets, so near[0] belongs to the first slot
    // and near[1] to the second.
    const auto near = Testing::MovingHandApproach(lesson, seconds, {slot1, slot2});
    return std::pair{near[0], near[1]};
  };
  auto [first1, first2] = watch(20.0f);
  EXPECT_LT(first1, 0.3f) << "the first slot while it is empty";
  EXPECT_GT(first2, 1.0f);
  // 1 is not the right number for this slot, but the hand moves on all the same: the tutorial goes
  // by whether a slot is filled, not whether it is correct.
  Play(lesson, [](Activity& a) { return std::vector<Gesture>{Drop(a, 1, 0)}; });
  auto [second1, second2] = watch(10.0f);
  EXPECT_LT(second2, 0.3f) << "then the second";
  EXPECT_GT(second1, 1.0f);
}

TEST(MathNumberBondsTwoTypesCrystalsTest, OnlineTheSlotsDicePlatesAndLogicStayOut) {
  ScriptedChildLesson lesson(Lesson(1, {{"number", "3"}, {"number2", "2"}}));
  std::vector<Eng::Object*> ignored;
  // The hook has to be in place before Start, which creates the activity; set later, it would miss
  // the objects reported while the activity is being shown.
  lesson.Pupil().runner->onAnyActivityCreated = [&ignored](ClassroomActivityBase& activity) {
    activity.IsOnline = true;
    activity.NetworkIgnoreSync = [&ignored](Eng::Handle<Eng::Object> object) { ignored.push_back(object.Get()); };
  };
  lesson.Start(0.1f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  auto out = [&ignored](Eng::Object* object) {
    return std::find(ignored.begin(), ignored.end(), object) != ignored.end();
  };
  for (Eng::Object* o : std::initializer_list<Eng::Object*>{a.Slot1().Get(), a.Slot2().Get(), a.Number1Dice().Get(),
                                                           a.Number2Dice().Get(), a.Logic().Get()})
    EXPECT_TRUE(out(o));
  for (const auto& plate : a.Plates()) {
    EXPECT_TRUE(out(plate.Get()));
    // Only the plate's own component is left out. The draggable on the same object must stay in
    // sync, or the pupil's drags would not reach the other device.
    EXPECT_FALSE(out(plate->GetComponent<Halcyra::Lib::Util::BaseDraggableObject>().Get()));
  }
}

TEST(MathNumberBondsTwoTypesCrystalsTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  // For 4 and 3 the wrong answer of ChildAnswerTo stamps 3 and then 4: the sum is still 7, but the
  // order is reversed, so the result is Failed.
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(5, {{"number", "4"}, {"number2", "3"}}), right, &report, &results))
        << report;
    // Exactly one result is expected, so a second judgement of the same answer would fail here
    // too.
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

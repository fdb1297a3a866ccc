// The bridge: the two columns' deal, the side and free-slot rule, halves
// taken off the bridge by a drag or sent home by a tap, the pass rule of at
// most one bad plate, the retry until the third failure, and the tutorial's
// hand, on two devices.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/make_bridge/math_summative_make_bridge.h"
#include "classroom/activities/numbers/number_bonds_test_support.h"
#include "classroom/activities/numbers/number_drum/drum_test_support.h"
#include "platform/engine/input/input.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSummativeMakeBridge;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::DragFromTo;
using Lines = std::vector<std::string>;

constexpr std::int32_t kSum = 5;
constexpr std::int32_t kPlates = kSum + 1;

// The half of a column (0 left, 1 right) showing `number`, wherever it lies.
std::int32_t HalfShowing(Activity& a, std::int32_t column, std::int32_t number) {
  for (std::int32_t j = 0; j < kPlates; ++j) {
    const std::int32_t i = column * kPlates + j;
    if (a.Half(i)->CurrentInfo()->Number == number) return i;
  }
  return -1;
}

// What a plate shows: "l + r", "-" for a missing half.
std::string PlateText(Activity& a, std::int32_t p) {
  const auto& plate = a.BridgePlates()[static_cast<std::size_t>(p)];
  auto half = [](const Eng::Handle<Activity::PlatePart>& part) {
    return part->Visible() ? std::to_string(part->CurrentNumber()) : std::string("-");
  };
  return half(plate->Left()) + " + " + half(plate->Right());
}

// The planted moves: numbers for the plates (-1: leave the half out), a
// half's number taken to a slot, or a tap on a half.
struct Plan {
  std::vector<std::pair<std::int32_t, std::int32_t>> plates = {};
  std::int32_t column = 0, number = -1, slot = -1;
  bool tap = false;
  bool offEverySlot = false;
};

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::shared_ptr<Plan> plan = nullptr) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, seed, {});
  if (plan)
    options.answer = [plan](ClassroomActivityBase& base, bool) {
      auto& a = static_cast<Activity&>(base);
      std::vector<Gesture> steps;
      if (!plan->plates.empty()) {
        for (std::int32_t p = 0; p < static_cast<std::int32_t>(plan->plates.size()); ++p)
          for (std::int32_t column : {0, 1}) {
            const std::int32_t number = column == 0 ? plan->plates[static_cast<std::size_t>(p)].first
                                                    : plan->plates[static_cast<std::size_t>(p)].second;
            if (number < 0) continue;
            steps.push_back(DragFromTo(a.HalfHome(HalfShowing(a, column, number)), a.SlotPosition(column * kPlates + p)));
          }
        return steps;
      }
      const std::int32_t half = HalfShowing(a, plan->column, plan->number);
      const Eng::Vector3 from = a.IsOnBridge(half) ? a.Half(half)->Owner()->GetComponentInChildren<Activity::Draggable>(true)->GetTransform()->Position()
                                                   : a.HalfHome(half);
      if (plan->tap) return std::vector<Gesture>{Gesture::Tap(from)};
      const Eng::Vector3 to = plan->offEverySlot ? Eng::Vector3(0.0f, -2.5f, 0.0f) : a.SlotPosition(plan->slot);
      return std::vector<Gesture>{DragFromTo(from, to)};
    };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (std::int32_t i = 0; i < 2 * kPlates; ++i)
      text += std::to_string(a.Half(i)->CurrentInfo()->Number) + (a.IsOnBridge(i) ? "b " : " ");
    for (std::int32_t p = 0; p < kPlates; ++p) text += "| " + PlateText(a, p) + " ";
    return text;
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// A tap at the world point on the pupil's device, then the same on the
// teacher's (the mirror), each device stepped only until its tap landed.
void TapOnBoth(ScriptedChildLesson& lesson, Eng::Vector3 at) {
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    const Eng::Vector3 p = Shown(*seat).Camera()->WorldToScreenPoint(at);
    Eng::SimulatedInput::Tap(p.x, p.y);
    while (Eng::SimulatedInput::Pending() > 0) seat->device.StepFrame();
  }
}

// Plates 0 .. count - 1 built right (p + (5 - p)).
std::vector<std::pair<std::int32_t, std::int32_t>> RightPlates(std::int32_t count) {
  std::vector<std::pair<std::int32_t, std::int32_t>> plates = {};
  for (std::int32_t p = 0; p < count; ++p) plates.emplace_back(p, kSum - p);
  return plates;
}

TEST(MathSummativeMakeBridgeTest, EachColumnIsDealtZeroToTheSumOnceInItsOwnOrder) {
  std::set<std::string> deals;
  for (std::int32_t seed : {1, 2, 3}) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(0.0f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.BridgePlates().size(), 6u);
    for (std::int32_t column : {0, 1}) {
      std::multiset<std::int32_t> numbers;
      for (std::int32_t j = 0; j < kPlates; ++j) {
        const auto& half = a.Half(column * kPlates + j);
        numbers.insert(half->CurrentInfo()->Number);
        EXPECT_EQ(half->CurrentSide(), column == 0 ? Activity::Side::Left : Activity::Side::Right);
        EXPECT_FALSE(a.IsOnBridge(column * kPlates + j));
      }
      EXPECT_EQ(numbers, (std::multiset<std::int32_t>{0, 1, 2, 3, 4, 5}));
    }
    for (std::int32_t p = 0; p < kPlates; ++p) EXPECT_EQ(PlateText(a, p), "- + -");
    deals.insert(lesson.PupilState());
  }
  EXPECT_EQ(deals.size(), 3u) << "each seed deals its own columns";
}

TEST(MathSummativeMakeBridgeTest, AHalfLandsOnlyOnAFreeSlotOfItsSideAndLeavesTheBridgeByADragOrATap) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(4, plan));
  lesson.Start(0.0f);
  auto move = [&](Plan next, float settle = 1.0f) {
    *plan = next;
    lesson.Answer(true);
    lesson.Advance(settle);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  };
  auto shown = [&]() -> Activity& {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return Shown(lesson.Pupil());
  };
  auto plate = [&](std::int32_t p) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return PlateText(shown(), p);
  };
  auto onBridge = [&](std::int32_t column, std::int32_t number) {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return shown().IsOnBridge(HalfShowing(shown(), column, number));
  };
  // The left 2 on plate 1's right slot: refused, back in its column.
  move({.column = 0, .number = 2, .slot = kPlates + 1});
  EXPECT_EQ(plate(1), "- + -");
  EXPECT_FALSE(onBridge(0, 2));
  // On plate 1's left slot it lands.
  move({.column = 0, .number = 2, .slot = 1});
  EXPECT_EQ(plate(1), "2 + -");
  EXPECT_TRUE(onBridge(0, 2));
  // The left 4 on the same (taken) slot: refused.
  move({.column = 0, .number = 4, .slot = 1});
  EXPECT_EQ(plate(1), "2 + -");
  EXPECT_FALSE(onBridge(0, 4));
  // The right 3 completes the plate.
  move({.column = 1, .number = 3, .slot = kPlates + 1});
  EXPECT_EQ(plate(1), "2 + 3");
  // The 2 dragged off the bridge and released away from every slot: the
  // bridge half is empty and the 2 flies home.
  move({.column = 0, .number = 2, .offEverySlot = true});
  EXPECT_EQ(plate(1), "- + 3");
  EXPECT_FALSE(onBridge(0, 2));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = shown();
    const std::int32_t two = HalfShowing(a, 0, 2);
    const auto drag = a.Half(two)->Owner()->GetComponentInChildren<Activity::Draggable>(true);
    EXPECT_LT(Eng::Vector3::Distance(drag->GetTransform()->Position(), a.HalfHome(two)), 0.01f);
  }
  // A tap on the 3 on the bridge: the bridge half empties at once, the 3
  // flies home in 0.6 s (in-out: half way at 0.3 s).
  Eng::Vector3 home, slot;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = shown();
    home = a.HalfHome(HalfShowing(a, 1, 3));
    slot = a.SlotPosition(kPlates + 1);
  }
  TapOnBoth(lesson, slot);
  EXPECT_EQ(plate(1), "- + -");
  EXPECT_FALSE(onBridge(1, 3));
  lesson.Advance(0.3f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = shown();
    const auto drag = a.Half(HalfShowing(a, 1, 3))->Owner()->GetComponentInChildren<Activity::Draggable>(true);
    EXPECT_LT(Eng::Vector3::Distance(drag->GetTransform()->Position(), (home + slot) * 0.5f), 0.15f);
  }
  lesson.Advance(0.4f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = shown();
    const auto drag = a.Half(HalfShowing(a, 1, 3))->Owner()->GetComponentInChildren<Activity::Draggable>(true);
    EXPECT_LT(Eng::Vector3::Distance(drag->GetTransform()->Position(), home), 0.01f);
  }
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  // A tap on a half in its column does nothing.
  move({.column = 0, .number = 5, .tap = true});
  EXPECT_FALSE(onBridge(0, 5));
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathSummativeMakeBridgeTest, TheBridgePassesWithAtMostOneBadPlate) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> plates = {};
    ResultType result;
  };
  auto withLast = [](std::int32_t right, std::vector<std::pair<std::int32_t, std::int32_t>> rest) {
    auto plates = RightPlates(right);
    plates.insert(plates.end(), rest.begin(), rest.end());
    return plates;
  };
  // Every half is used once, so five whole right plates leave a right sixth
  // when it is whole: a wrong plate comes with a second one, or half done.
  const Case cases[] = {
      {"six right plates", RightPlates(6), ResultType::Completed},
      {"five right, the sixth empty", RightPlates(5), ResultType::Completed},
      {"five right, the sixth with its left half only", withLast(5, {{5, -1}}), ResultType::Completed},
      {"four right, two empty", RightPlates(4), ResultType::Failed},
      {"four right, 4 + 0 wrong, the sixth empty", withLast(4, {{4, 0}}), ResultType::Failed},
      {"four right, 4 + 0 and 5 + 1 wrong", withLast(4, {{4, 0}, {5, 1}}), ResultType::Failed},
      {"nothing built", {}, ResultType::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto plan = std::make_shared<Plan>();
    plan->plates = c.plates;
    ScriptedChildLesson lesson(Lesson(6, plan));
    lesson.Start(0.0f);
    if (!c.plates.empty()) lesson.Answer(true);
    lesson.Advance(1.0f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      EXPECT_EQ(Shown(*seat).CheckResult(), c.result);
    }
  }
}

TEST(MathSummativeMakeBridgeTest, AFailedBridgeIsDealtAnewAndRetriedUntilItsThirdFailureWithoutDetails) {
  auto plan = std::make_shared<Plan>();
  plan->plates = RightPlates(4);  // two plates empty: failed
  ScriptedChildLesson lesson(Lesson(8, plan));
  lesson.Start(0.0f);
  std::vector<std::string> deals;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    deals.push_back(lesson.PupilState());
    lesson.Answer(false);
    lesson.Advance(1.0f);
    ASSERT_TRUE(lesson.AcceptAndWait());
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      EXPECT_EQ(seat->runner->AcceptResults().size(), static_cast<std::size_t>(attempt));
      EXPECT_EQ(seat->runner->AcceptResults().back(), ResultType::Failed);
      EXPECT_FALSE(Shown(*seat).Result()->Details) << "the bridge writes no Details";
      EXPECT_EQ(Shown(*seat).FailedTries(), attempt);
    }
    // The goodbye-failure phrase, then the same showing again: a Passed
    // record and a new deal, the bridge empty.
    lesson.Advance(6.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      if (attempt < 3) {
        EXPECT_FALSE(seat->runner->LevelCompleted()) << "retried";
        EXPECT_EQ(Shown(*seat).Result()->Result, ResultType::Passed);
        EXPECT_FALSE(Shown(*seat).Result()->Details);
        for (std::int32_t p = 0; p < kPlates; ++p) EXPECT_EQ(PlateText(Shown(*seat), p), "- + -");
      } else {
        EXPECT_TRUE(seat->runner->LevelCompleted()) << "the third failure moves the level on";
        ASSERT_EQ(seat->runner->Results().size(), 1u);
        EXPECT_FALSE(seat->runner->Results()[0]->Details);
        EXPECT_EQ(seat->runner->Results()[0]->Result, ResultType::Failed);
      }
    }
    if (attempt < 3) {
      EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    }
  }
  EXPECT_TRUE(Testing::PlayedOnPupil(lesson, "CLASSROOM_GOODBYE_FAILURE"));
  EXPECT_EQ(std::set<std::string>(deals.begin(), deals.end()).size(), 3u) << "a new deal on each retry";
}

TEST(MathSummativeMakeBridgeTest, ARightBridgeMovesOnAtOnceWithItsPlusSigns) {
  auto plan = std::make_shared<Plan>();
  plan->plates = RightPlates(6);
  ScriptedChildLesson lesson(Lesson(9, plan));
  lesson.Start(0.0f);
  lesson.Answer(true);
  lesson.Advance(1.0f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    seat->runner->Accept();
  }
  // The last plate's punch ends at 0.4 s, the first one's 0.5 s later.
  lesson.Advance(1.2f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    for (const auto& plate : Shown(*seat).BridgePlates()) EXPECT_TRUE(plate->Plus());
  }
  lesson.Advance(12.0f);
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
    EXPECT_TRUE(seat->runner->LevelCompleted());
    EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{"-"});
  }
}

TEST(MathSummativeMakeBridgeTest, TheHelpHandGoesFromTheFirstHalfInAColumnToTheMiddleOfTheBridge) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(3, plan));
  Testing::WithTaskExplanation(lesson);
  lesson.Start(0.1f);
  std::vector<Eng::Vector3> targets;
  std::int32_t firstNumber = -1;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    // The middle of the first and the last plates, and the two first left
    // halves' places.
    const Eng::Vector3 middle = (a.BridgePlates().front()->GetTransform()->Position() +
                                 a.BridgePlates().back()->GetTransform()->Position()) *
                                0.5f;
    targets = {a.Half(0)->DefaultPosition(), middle, a.Half(1)->DefaultPosition()};
    firstNumber = a.Half(0)->CurrentInfo()->Number;
  }
  const auto passes = Testing::MovingHandApproach(lesson, 20.0f, targets);
  EXPECT_LT(passes[0], 0.05f) << "starts on the first left half";
  // An in-cubic glide of about 8 units in 3 s: its last frames' steps are
  // about 0.16 units each.
  EXPECT_LT(passes[1], 0.4f) << "ends in the middle of the bridge";
  EXPECT_GT(passes[2], 0.5f) << "not yet on the second half";
  // The first left half taken to the bridge: the next pass starts on the
  // second left half.
  *plan = {.column = 0, .number = firstNumber, .slot = 0};
  lesson.Answer(true);
  const auto next = Testing::MovingHandApproach(lesson, 20.0f, targets);
  EXPECT_LT(next[2], 0.05f) << "the next half still in a column";
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

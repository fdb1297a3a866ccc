// Rod ladder: the shuffle, swaps by drag (over a place or near another rod),
// the ladder's first wrong place, the endings (the rods lit block by block,
// the monkey's climb or fall), the work on mistakes step by step, and the
// child's ladder on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/choose_and_rods/rod_ladder/math_cuisenaire_rods_make_ladder.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsMakeLadder;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragFromTo;

// What the child does next, when set (else the activity's own answer).
using Plan = Testing::Moves<Activity>;

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {});
  if (plan) Testing::AnswerWith(options, plan);
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text;
    for (int d = 0; d < Activity::kRods; ++d) text += std::to_string(a.RodOn(d)) + " ";
    return text;
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

std::vector<int> Order(Activity& a) {
  std::vector<int> order;
  for (int d = 0; d < Activity::kRods; ++d) order.push_back(a.RodOn(d));
  return order;
}

Eng::Vector3 RodAt(Activity& a, int rod) { return a.Columns()[static_cast<std::size_t>(rod)]->GetTransform()->Position(); }
Eng::Vector3 PlaceAt(Activity& a, int place) { return a.DropPoints()[static_cast<std::size_t>(place)]->Position(); }

// Rod `rod` dragged and released at `to`.
std::function<std::vector<Gesture>(Activity&)> Drag(int rod, std::function<Eng::Vector3(Activity&)> to) {
  return [rod, to](Activity& a) { return std::vector<Gesture>{DragFromTo(RodAt(a, rod), to(a))}; };
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKE_LADDER_");
}

TEST(MathCuisenaireRodsMakeLadderTest, EveryRodStandsOnOnePlaceAndEachSeedDealsItsOwnOrderAlikeOnBothDevices) {
  std::vector<std::vector<int>> orders;
  for (const std::int32_t seed : {1, 2, 3, 4, 5, 6}) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(1.0f);  // the shuffle's glides (0.6 s) are over
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    auto order = Order(a);
    auto sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "seed " << seed;
    for (int d = 0; d < Activity::kRods; ++d) {
      const Eng::Vector3 rod = RodAt(a, order[static_cast<std::size_t>(d)]);
      EXPECT_NEAR(rod.x, PlaceAt(a, d).x, 1e-4f) << "seed " << seed << " place " << d;
      EXPECT_NEAR(rod.y, PlaceAt(a, d).y, 1e-4f) << "seed " << seed << " place " << d;
    }
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState()) << "seed " << seed;
    orders.push_back(order);
  }
  std::sort(orders.begin(), orders.end());
  EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1) << "the seeds deal different orders";
}

TEST(MathCuisenaireRodsMakeLadderTest, ARodDroppedOnAPlaceOrNearItsRodSwapsWithTheRodStandingThere) {
  struct Case {
    const char* what;
    // Where the rod standing on place 0 is released, relative to place 3.
    Eng::Vector3 offset;
    bool swaps;
  };
  const std::vector<Case> cases{
      {"on the place's point", {0.0f, 0.0f, 0.0f}, true},
      // High above the place: its collider misses the point, but its x is
      // within 0.5 of the rod standing there.
      {"above the place, 0.45 to its right", {0.45f, 4.0f, 0.0f}, true},
      {"above the place, 0.55 to its right", {0.55f, 4.0f, 0.0f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = std::make_shared<Plan>();
    ScriptedChildLesson lesson(Lesson(3, plan));
    lesson.Start(1.0f);
    std::vector<int> before;
    int moved = -1;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      before = Order(a);
      moved = before[0];
      plan->gestures = Drag(moved, [offset = c.offset](Activity& a) { return PlaceAt(a, 3) + offset; });
    }
    lesson.Answer(true);
    lesson.Advance(1.0f);  // both glides (0.42 s) are over
    auto expected = before;
    if (c.swaps) std::swap(expected[0], expected[3]);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      auto& a = Shown(*seat);
      EXPECT_EQ(Order(a), expected) << seat->device.Name();
      for (int d = 0; d < Activity::kRods; ++d)
        EXPECT_NEAR(RodAt(a, expected[static_cast<std::size_t>(d)]).x, PlaceAt(a, d).x, 1e-4f)
            << seat->device.Name() << " place " << d;
    }
  }
}

TEST(MathCuisenaireRodsMakeLadderTest, TheFirstWrongPlaceDecides) {
  struct Case {
    std::vector<int> order;
    int failIndex;
  };
  const std::vector<Case> cases{{{0, 1, 2, 3, 4}, -1}, {{1, 0, 2, 3, 4}, 0}, {{0, 2, 1, 3, 4}, 1},
                                {{0, 1, 2, 4, 3}, 3}, {{4, 3, 2, 1, 0}, 0}, {{0, 1, 4, 3, 2}, 2}};
  ScriptedChildLesson lesson(Lesson(1));
  lesson.Start(1.0f);
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  for (const auto& c : cases) {
    a.Choices().PlacedDropPoints = c.order;
    EXPECT_EQ(a.GetFailIndex(), c.failIndex) << ::testing::PrintToString(c.order);
    EXPECT_EQ(a.CheckResult(), c.failIndex < 0 ? ResultType::Completed : ResultType::Failed)
        << ::testing::PrintToString(c.order);
  }
}

// The child's answer, right or wrong, and the pupil's device stepped until
// just after the accept.
Activity& Accepted(ScriptedChildLesson& lesson, bool right) {
  lesson.Start(1.0f);
  for (int turn = 0; turn < 12; ++turn) {
    lesson.Answer(right);
    lesson.Advance(0.6f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    if ((Shown(lesson.Pupil()).GetFailIndex() < 0) == right) break;
  }
  Eng::Device::Scope scope(lesson.Pupil().device);
  lesson.Pupil().runner->Accept();
  return Shown(lesson.Pupil());
}

TEST(MathCuisenaireRodsMakeLadderTest, ARightLadderLightsUpBlockByBlockAndTheMonkeyClimbsToTheTop) {
  ScriptedChildLesson lesson(Lesson(2));
  auto& a = Accepted(lesson, true);
  auto& device = lesson.Pupil().device;
  Eng::Device::Scope scope(device);
  const Eng::Color white = Eng::Color::White();
  // 1 s, then the 15 blocks (rod k has k + 1) every 0.2 s: rod 0's block
  // at 1.0 s, rod 1's at 1.2 and 1.4 s, rod 2's at 1.6, 1.8 and 2.0 s ...
  device.Advance(0.9f);
  EXPECT_EQ(a.BlockColors(0), std::vector<Eng::Color>{white});
  device.Advance(0.2f);  // 1.1 s
  EXPECT_EQ(a.BlockColors(0), std::vector<Eng::Color>{a.ColumnColors()[0]});
  EXPECT_EQ(a.BlockColors(1), (std::vector<Eng::Color>{white, white}));
  device.Advance(0.2f);  // 1.3 s
  EXPECT_EQ(a.BlockColors(1), (std::vector<Eng::Color>{a.ColumnColors()[1], white}));
  device.Advance(1.6f);  // 2.9 s: rod 3's first three blocks (2.2, 2.4, 2.6 s), its fourth at 2.8 s
  EXPECT_EQ(a.BlockColors(3), std::vector<Eng::Color>(4, a.ColumnColors()[3]));
  EXPECT_EQ(a.BlockColors(4), std::vector<Eng::Color>(5, white));
  EXPECT_FALSE(Testing::InState(a.Monkey(), "Climb"));
  device.Advance(1.0f);  // 3.9 s: rod 4's blocks at 3.0 .. 3.8 s; the jump after the last block's 0.2 s
  EXPECT_EQ(a.BlockColors(4), std::vector<Eng::Color>(5, a.ColumnColors()[4]));
  EXPECT_FALSE(Testing::InState(a.Monkey(), "Climb"));
  device.Advance(0.2f);  // 4.1 s
  EXPECT_TRUE(Testing::InState(a.Monkey(), "Climb"));
  EXPECT_TRUE(lesson.Pupil().runner->AcceptResults().empty());
  // The climb (1.5 s) ends in "Happy_loop" at 5.5 s; 1 s later the result.
  device.Advance(1.3f);  // 5.4 s
  EXPECT_TRUE(lesson.Pupil().runner->AcceptResults().empty());
  device.Advance(1.3f);  // 6.7 s
  EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Completed});
}

TEST(MathCuisenaireRodsMakeLadderTest, AWrongLadderMakesTheMonkeyFallAtTheFirstWrongPlace) {
  for (const std::int32_t seed : {2, 3, 5}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScriptedChildLesson lesson(Lesson(seed));
    auto& a = Accepted(lesson, false);
    auto& device = lesson.Pupil().device;
    Eng::Device::Scope scope(device);
    const int f = a.GetFailIndex();
    ASSERT_GE(f, 0);
    device.Advance(0.9f);
    EXPECT_EQ(a.Monkey()->GetInteger("WrongRodIndex"), 0);
    device.Advance(0.2f);
    EXPECT_EQ(a.Monkey()->GetInteger("WrongRodIndex"), f + 1);
    device.Advance(2.5f);
    EXPECT_TRUE(Testing::InState(a.Monkey(), "Sad_loop_pos_" + std::to_string(f)));
    // Nothing lit on a failure (the fallen rod's blocks blink: alpha aside).
    for (int k = 0; k < Activity::kRods; ++k)
      for (const auto& c : a.BlockColors(k))
        EXPECT_TRUE(c.r == 1.0f && c.g == 1.0f && c.b == 1.0f) << "rod " << k;
    device.Advance(6.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  }
}

TEST(MathCuisenaireRodsMakeLadderTest, TheFirstFailureAsksForSwapsAndTheSecondWalksTheLadderRodByRod) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(3, plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  plan->gestures = [](Activity&) { return std::vector<Gesture>{}; };
  lesson.Start(1.0f);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    ASSERT_GE(Shown(lesson.Pupil()).GetFailIndex(), 0) << "seed 3 deals a wrong ladder";
  }
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(5.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"TASK", "MIS1"}));
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  // The second failure's reset deals a new order; the walkthrough starts.
  std::vector<int> order;
  std::vector<std::string> spoken;
  for (int step = 0; step < 100 && order.empty(); ++step) {
    lesson.Advance(0.1f);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    if (a.IsWorkingOnMistakes()) order = Order(a);
  }
  ASSERT_FALSE(order.empty()) << "the walkthrough began";
  // Seed 3's second deal: rods 3 4 0 2 1 on places 0 .. 4. By hand: place
  // 0 is wrong (1, 2, the child brings rod 0: 0 4 3 2 1, then 3), the
  // number 1; place 1 wrong (4, 5, rod 1: 0 1 3 2 4, 6), 2; place 2 wrong
  // (7, 8, rod 2: 0 1 2 3 4, 9), 3; place 3 right (step 3 says nothing);
  // 11 and the count 0 .. 5; after the rewind the task again.
  ASSERT_EQ(order, (std::vector<int>{3, 4, 0, 2, 1}));
  const std::vector<std::string> expected{"MIS2",   "MIS2_1", "MIS2_2", "MIS2_3", "1",    "MIS2_4", "MIS2_5",
                                          "MIS2_6", "2",      "MIS2_7", "MIS2_8", "MIS2_9", "3",    "MIS2_11",
                                          "0",      "1",      "2",      "3",      "4",      "5",      "TASK"};

  // Play it: whenever the walkthrough waits at a wrong place, check the
  // locks and bring the rod that belongs there.
  for (int second = 0; second < 120; ++second) {
    lesson.Advance(0.5f);
    for (const auto& s : Spoken(lesson)) spoken.push_back(s);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    if (!a.IsWorkingOnMistakes()) break;
    const int wrong = a.GetFailIndex();
    if (wrong < 0 || wrong > 3) continue;
    // Waiting at `wrong`: only its rod and the rod on it move, only its
    // place and that rod's place take drops.
    const int standing = a.RodOn(wrong);
    bool waiting = true;
    for (int k = 0; k < Activity::kRods; ++k) {
      waiting = waiting && a.Locked(k) == (k != wrong && k != standing);
      waiting = waiting && a.Columns()[static_cast<std::size_t>(k)]->Enabled() == !a.Locked(k);
    }
    if (!waiting) continue;
    const int home = a.Choices().GetDropPointIndexFromChoiceIndex(wrong);
    for (int d = 0; d < Activity::kRods; ++d)
      EXPECT_EQ(a.Choices().DisabledDropPoints[static_cast<std::size_t>(d)], d != wrong && d != home) << d;
    plan->gestures = Drag(wrong, [wrong](Activity& act) { return PlaceAt(act, wrong); });
    lesson.Answer(true);
  }
  EXPECT_EQ(spoken, expected) << "order " << ::testing::PrintToString(order);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "the rewind ends it";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST(MathCuisenaireRodsMakeLadderTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (bool right : {true, false}) {
    std::string report;
    std::vector<ResultType> results;
    EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(4), right, &report, &results)) << report;
    EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

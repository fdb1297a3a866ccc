// Rod train: which trains are right, the wagons' places end to end from
// the yellow rod's start, a rod refused for a train too long, a wagon taken
// back with the gap closed, the endings' monkey, the walkthroughs of two,
// three, four and five wagons, and the child's train on two devices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "classroom/activities/choose_and_rods/choose_test_support.h"
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"
#include "classroom/activities/testing/activity_test_support.h"
#include "platform/engine/device/engine_log.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathCuisenaireRodsMakeTrainActivity;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::ActivityOptions;
using Testing::DragFromTo;

using Plan = Testing::Moves<Activity>;

ScriptedChildLesson::Options Lesson(std::int32_t seed, const std::string& number, std::shared_ptr<Plan> plan = nullptr) {
  auto options = ActivityOptions(Activity::kCatalogue.id, seed, {{"number", number}});
  if (plan) Testing::AnswerWith(options, plan);
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    return ::testing::PrintToString(a.TrainLengths());
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// The inventory rod of `length` dragged onto the rails.
std::vector<Gesture> RodOnRails(Activity& a, int length) {
  const auto& rod = a.InventoryWagons()[static_cast<std::size_t>(length - 1)];
  return {DragFromTo(Answers::At(*rod), a.Rails()->GetTransform()->Position())};
}

void Do(ScriptedChildLesson& lesson, Plan& plan, Plan::Gestures gestures) {
  Testing::Play(lesson, plan, std::move(gestures), 0.7f);
}

void Build(ScriptedChildLesson& lesson, Plan& plan, const std::vector<int>& lengths) {
  for (const int length : lengths) Do(lesson, plan, [length](Activity& a) { return RodOnRails(a, length); });
}

TEST(MathCuisenaireRodsMakeTrainTest, OnlyATrainAsLongAsTheYellowRodWithTheNumberOfWagonsIsRight) {
  struct Case {
    std::string number;
    std::vector<int> lengths;
    ResultType result;
  };
  const std::vector<Case> cases{
      {"2", {1, 4}, ResultType::Completed}, {"2", {2, 3}, ResultType::Completed},
      {"2", {5}, ResultType::Failed},       {"2", {1, 1, 3}, ResultType::Failed},
      {"5", {1, 1, 1, 1, 1}, ResultType::Completed}, {"3", {1, 1, 3}, ResultType::Completed},
      {"3", {1, 3}, ResultType::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("number " + c.number + " train " + ::testing::PrintToString(c.lengths));
    auto plan = std::make_shared<Plan>();
    ScriptedChildLesson lesson(Lesson(1, c.number, plan));
    lesson.Start(1.0f);
    Build(lesson, *plan, c.lengths);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      EXPECT_EQ(Shown(*seat).TrainLengths(), c.lengths) << seat->device.Name();
    }
    ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{c.result});
    EXPECT_EQ(lesson.Teacher().runner->AcceptResults(), std::vector<ResultType>{c.result});
  }
}

TEST(MathCuisenaireRodsMakeTrainTest, WagonsLieEndToEndFromTheYellowRodsStart) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(2, "3", plan));
  lesson.Start(1.0f);
  Build(lesson, *plan, {1, 3});
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  // The rod's start at x = -3, one unit 1 world unit: the wagon of 1 is
  // centred at -3 + 0.5, the wagon of 3 after it at -3 + 1 + 1.5.
  EXPECT_NEAR(a.TrainWagons()[0]->GetTransform()->Position().x, -2.5f, 1e-4f);
  EXPECT_NEAR(a.TrainWagons()[1]->GetTransform()->Position().x, -0.5f, 1e-4f);
  EXPECT_EQ(a.ActiveTrainWagonsSum(), 4);
  for (std::size_t k = 0; k < a.InventoryWagons().size(); ++k)
    EXPECT_EQ(a.InventoryWagons()[k]->GetTransform()->LocalPosition(), Eng::Vector3()) << "every rod stays home";
}

TEST(MathCuisenaireRodsMakeTrainTest, ARodThatMakesTheTrainTooLongIsRefused) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(3, "3", plan));
  lesson.Start(1.0f);
  Build(lesson, *plan, {4});
  Eng::Device::Scope scope(lesson.Pupil().device);
  Eng::AudioLog::Clear();
  plan->gestures = [](Activity& a) { return RodOnRails(a, 2); };
  lesson.Answer(true);
  lesson.Advance(1.0f);
  auto& a = Shown(lesson.Pupil());
  EXPECT_EQ(a.TrainLengths(), std::vector<std::int32_t>{4}) << "4 + 2 is longer than 5";
  EXPECT_EQ(Testing::Played("TOBBLE_WRONG"), 1) << "the error sound";
  EXPECT_EQ(a.InventoryWagons()[1]->GetTransform()->LocalPosition(), Eng::Vector3()) << "slid back home";
  plan->gestures = [](Activity& act) { return RodOnRails(act, 1); };
  lesson.Answer(true);
  lesson.Advance(1.0f);
  EXPECT_EQ(a.TrainLengths(), (std::vector<std::int32_t>{4, 1}));
}

TEST(MathCuisenaireRodsMakeTrainTest, AWagonTakenBackLeavesTheOthersEndToEndAndItsRodGlidesHome) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(4, "3", plan));
  lesson.Start(1.0f);
  Build(lesson, *plan, {1, 3, 1});
  Do(lesson, *plan, [](Activity& a) {
    return std::vector<Gesture>{DragFromTo(a.TrainWagons()[1]->GetTransform()->Position(),
                                           a.InventoryArea()->GetTransform()->Position() + Eng::Vector3(6.0f, 0.0f, 0.0f))};
  });
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    Eng::Device::Scope scope(seat->device);
    auto& a = Shown(*seat);
    EXPECT_EQ(a.TrainLengths(), (std::vector<std::int32_t>{1, 1})) << seat->device.Name();
    EXPECT_EQ(a.ActiveTrainWagonsSum(), 2) << seat->device.Name();
    // End to end from the start (-3): centres at -2.5 and -1.5.
    EXPECT_NEAR(a.TrainWagons()[0]->GetTransform()->Position().x, -2.5f, 1e-4f) << seat->device.Name();
    EXPECT_NEAR(a.TrainWagons()[1]->GetTransform()->Position().x, -1.5f, 1e-4f) << seat->device.Name();
    EXPECT_FALSE(a.TrainWagons()[2]->IsActive()) << seat->device.Name();
    EXPECT_EQ(a.InventoryWagons()[2]->GetTransform()->LocalPosition(), Eng::Vector3())
        << seat->device.Name() << ": the rod of 3 is home";
  }
}

TEST(MathCuisenaireRodsMakeTrainTest, ATrainOfTheRightLengthButTheWrongCountMakesTheMonkeyJumpBeforeItsSadEnding) {
  struct Case {
    std::vector<int> lengths;
    const char* state;  // the monkey's state 0.1 s after the accept
  };
  for (const auto& c : {Case{{2, 3}, "Jump"}, Case{{1, 3}, "Sad"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.lengths));
    auto plan = std::make_shared<Plan>();
    ScriptedChildLesson lesson(Lesson(5, "3", plan));
    lesson.Start(1.0f);
    Build(lesson, *plan, c.lengths);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    lesson.Pupil().runner->Accept();
    lesson.Pupil().device.Advance(0.1f);
    EXPECT_TRUE(Testing::InState(a.Monkey(), c.state));
    EXPECT_FALSE(a.Monkey()->GetBool("Right"));
    lesson.Pupil().device.Advance(8.0f);
    EXPECT_EQ(lesson.Pupil().runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
  }
}

std::vector<std::string> Spoken(ScriptedChildLesson& lesson) {
  return Testing::SpokenOnPupil(lesson, "CLASSROOM_MATH_BLOCK2_CUISENAIRE_RODS_MAKETRAIN_");
}

TEST(MathCuisenaireRodsMakeTrainTest, FiveWagonsAreBuiltWithWhiteRodsInTheWorkOnMistakes) {
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(6, "5", plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(5.0f);
  // 5 - "number" = 0: the first phrase of the list, the one for five (the
  // task itself is not said again after a failure).
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{"MIS1_5"}));
  ASSERT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(4.0f);
  std::vector<std::string> spoken = Spoken(lesson);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_TRUE(a.IsWorkingOnMistakes());
    for (std::size_t k = 1; k < a.InventoryWagons().size(); ++k)
      EXPECT_FALSE(a.InventoryWagons()[k]->IsColliderActive()) << "only the white rod can be taken";
    EXPECT_TRUE(a.InventoryWagons()[0]->IsColliderActive());
  }
  for (int k = 0; k < 5; ++k) {
    Do(lesson, *plan, [](Activity& a) { return RodOnRails(a, 1); });
    for (const auto& s : Spoken(lesson)) spoken.push_back(s);
  }
  lesson.Advance(12.0f);
  for (const auto& s : Spoken(lesson)) spoken.push_back(s);
  // The opening, the queued building phrase, the reminder from the second
  // wagon on (four times), then the count of the train's five wagons.
  const std::vector<std::string> expected{"MIS2",   "MIS2_1", "MIS2_2", "MIS2_2", "MIS2_2", "MIS2_2", "MIS2_3",
                                          "1",      "2",      "3",      "4",      "5",      "MIS2_4"};
  EXPECT_EQ(std::vector<std::string>(spoken.begin(), spoken.begin() + std::min(spoken.size(), expected.size())), expected)
      << ::testing::PrintToString(spoken);
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "the rewind ends it";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
}

// The walkthrough a try of "number" wagons fails into: after the first
// fail's phrase, the second fail runs it with the child's moves in between,
// the pupil's device polled every half second. `decide` picks the child's
// move from the shown activity (none: wait); the lines spoken and the
// inventory's colliders at each move come back.
struct Walkthrough {
  std::vector<std::string> spoken;
  std::vector<std::vector<bool>> offered;
  int moves = 0;
};
using Decide = std::function<std::function<std::vector<Gesture>(Activity&)>(Activity&, const std::vector<bool>& on)>;

Walkthrough RunWalkthrough(std::int32_t seed, const std::string& number, const std::string& firstFail,
                           const Decide& decide) {
  Walkthrough w;
  auto plan = std::make_shared<Plan>();
  ScriptedChildLesson lesson(Lesson(seed, number, plan));
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) seat->service->canStartWorkOnMistakes = true;
  lesson.Start(1.0f);
  EXPECT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  lesson.Advance(5.0f);
  EXPECT_EQ(Spoken(lesson), (std::vector<std::string>{firstFail}));
  EXPECT_TRUE(lesson.AcceptAndWait(30.0f));
  Spoken(lesson);
  bool began = false;
  for (int step = 0; step < 300; ++step) {
    lesson.Advance(0.5f);
    for (const auto& line : Spoken(lesson)) w.spoken.push_back(line);
    std::function<std::vector<Gesture>(Activity&)> move;
    {
      Eng::Device::Scope scope(lesson.Pupil().device);
      auto& a = Shown(lesson.Pupil());
      began = began || a.IsWorkingOnMistakes();
      if (began && !a.IsWorkingOnMistakes()) break;
      std::vector<bool> on;
      for (const auto& rod : a.InventoryWagons()) on.push_back(rod->IsColliderActive());
      if (began) move = decide(a, on);
      if (move) w.offered.push_back(on);
    }
    if (move) {
      ++w.moves;
      Do(lesson, *plan, move);
    }
  }
  Eng::Device::Scope scope(lesson.Pupil().device);
  EXPECT_FALSE(Shown(lesson.Pupil()).IsWorkingOnMistakes()) << "the rewind ends it";
  EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  return w;
}

std::vector<std::string> First(const std::vector<std::string>& lines, std::size_t n) {
  return std::vector<std::string>(lines.begin(), lines.begin() + std::min(lines.size(), n));
}

// Two wagons: two demonstrations (1 + 4, 2 + 3); then the first wagon of
// the rods 1 to 4, the empty rails counted; then the rest named and its rod.
TEST(MathCuisenaireRodsMakeTrainTest, TwoWagonsAreShownTwiceThenBuiltOneRodAtATime) {
  const auto w = RunWalkthrough(8, "2", "MIS1_2", [](Activity& a, const std::vector<bool>& on) {  // entry 5 - 2 = 3
    std::function<std::vector<Gesture>(Activity&)> move;
    // First the rods 1 to 4 are offered (the child takes 2), then only the
    // rod of the rest, 5 - 2 = 3.
    const std::vector<bool> first{true, true, true, true, false};
    const std::vector<bool> last{false, false, true, false, false};
    if (a.ActiveTrainWagonsCount() == 0 && on == first) move = [](Activity& act) { return RodOnRails(act, 2); };
    if (a.ActiveTrainWagonsCount() == 1 && on == last) move = [](Activity& act) { return RodOnRails(act, 3); };
    return move;
  });
  EXPECT_EQ(w.offered.size(), 2u);
  // The two demonstrations (1 + 4, 2 + 3), the first wagon, the empty
  // rails counted (units 3, 4, 5: "1", "2", "3"), the rest named (3).
  EXPECT_EQ(First(w.spoken, 11), (std::vector<std::string>{"MIS2_9", "MIS2_15", "MIS2_16", "MIS2_14", "MIS2_11", "1",
                                                           "2", "3", "MIS2_12", "3", "MIS2_13"}))
      << ::testing::PrintToString(w.spoken);
}

// Three wagons: two demonstrations (1 + 1 + 3, 1 + 2 + 2); then twice a
// rod of the ones short enough to leave a unit for each wagon to come, each
// followed by the empty rails counted; then the rest named and its rod.
TEST(MathCuisenaireRodsMakeTrainTest, ThreeWagonsAreShownTwiceThenBuiltWithTheRailsCounted) {
  const auto w = RunWalkthrough(9, "3", "MIS1_3", [](Activity& a, const std::vector<bool>& on) {
    std::function<std::vector<Gesture>(Activity&)> move;
    // Rods 1 to 3 (max 5 + i - 3 - sum: 3 with the empty train, 3 after
    // the white wagon), then only the rod of the rest, 5 - 1 - 2 = 2.
    const std::vector<bool> some{true, true, true, false, false};
    const std::vector<bool> rest{false, true, false, false, false};
    if (a.ActiveTrainWagonsCount() == 0 && on == some) move = [](Activity& act) { return RodOnRails(act, 1); };
    if (a.ActiveTrainWagonsCount() == 1 && on == some) move = [](Activity& act) { return RodOnRails(act, 2); };
    if (a.ActiveTrainWagonsCount() == 2 && on == rest) move = [](Activity& act) { return RodOnRails(act, 2); };
    return move;
  });
  EXPECT_EQ(w.offered.size(), 3u) << ::testing::PrintToString(w.offered);
  // Units 2 to 5 counted after the white wagon ("1" to "4"), units 4 and 5
  // after the rod of 2 ("1", "2"); the rest, 2, named.
  EXPECT_EQ(First(w.spoken, 16),
            (std::vector<std::string>{"MIS2_9", "MIS2_15", "MIS2_16", "MIS2_10", "MIS2_11", "1", "2", "3", "4",
                                      "MIS2_10", "MIS2_11", "1", "2", "MIS2_12", "2", "MIS2_13"}))
      << ::testing::PrintToString(w.spoken);
}

// Four wagons: five white wagons built and counted, the last two taken off
// again, then the rod of 2 put on: 1 + 1 + 1 + 2.
TEST(MathCuisenaireRodsMakeTrainTest, FourWagonsAreFiveWhiteOnesLessTwoAndTheRodOfTwo) {
  const auto w = RunWalkthrough(10, "4", "MIS1_4", [](Activity& a, const std::vector<bool>& on) {
    std::function<std::vector<Gesture>(Activity&)> move;
    const std::vector<bool> white{true, false, false, false, false};
    const std::vector<bool> two{false, true, false, false, false};
    const std::vector<bool> none(5, false);
    const auto count = a.ActiveTrainWagonsCount();
    if (on == white && count < 5) move = [](Activity& act) { return RodOnRails(act, 1); };
    if (on == two && count == 3) move = [](Activity& act) { return RodOnRails(act, 2); };
    // The last wagon offered for taking off: dragged onto the inventory.
    if (on == none && count > 3) {
      const auto& last = a.TrainWagons()[static_cast<std::size_t>(count - 1)];
      if (last->IsColliderActive())
        move = [count](Activity& act) -> std::vector<Gesture> {
          const auto& wagon = act.TrainWagons()[static_cast<std::size_t>(count - 1)];
          return {DragFromTo(Answers::At(*wagon), act.InventoryArea()->GetTransform()->Position())};
        };
    }
    return move;
  });
  EXPECT_EQ(w.moves, 5 + 2 + 1) << ::testing::PrintToString(w.offered);
  // The opening, the queued building phrase, the reminder from the second
  // white wagon on, the count of five, the taking off, the rod of 2, the end.
  EXPECT_EQ(First(w.spoken, 15),
            (std::vector<std::string>{"MIS2_5", "MIS2_1", "MIS2_2", "MIS2_2", "MIS2_2", "MIS2_2", "MIS2_3", "1",
                                      "2", "3", "4", "5", "MIS2_6", "MIS2_7", "MIS2_8"}))
      << ::testing::PrintToString(w.spoken);
}

TEST(MathCuisenaireRodsMakeTrainTest, TheScriptedChildGetsTheSameResultOnBothDevices) {
  for (const char* number : {"2", "4"})
    for (bool right : {true, false}) {
      std::string report;
      std::vector<ResultType> results;
      EXPECT_TRUE(ScriptedChildLesson::Play(Lesson(7, number), right, &report, &results)) << report;
      EXPECT_EQ(results, std::vector<ResultType>{right ? ResultType::Completed : ResultType::Failed}) << report;
    }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// Number wall: the dealt queue and conveyor, the side rule, displaced values
// going back to the conveyor, wrap-arounds and the one attempt's mistake
// count, on two devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/number_wall/math_preassesment_make_number_wall_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathPreassesmentMakeNumberWallActivity;
using Side = Activity::Side;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::DragFromTo;

std::string InfoText(const Activity::Info& i) { return (i.Side == Side::Left ? "L" : "R") + std::to_string(i.Number); }

Eng::Vector3 PieceAt(const Eng::Handle<Activity::PlatePart>& half) { return half->Part()->Position(); }

// A half the child can reach: visible, at rest on the conveyor, in view.
bool Reachable(Activity& a, std::size_t i) {
  const auto& half = a.ConveyorHalves()[i];
  return half && half->Visible() && std::fabs(PieceAt(half).x) < 5.0f && !a.IsConveyorStopped();
}

// The wall slot's number, -1 when empty.
int SlotNumber(Activity& a, std::size_t slot) {
  const auto& half = a.WallSlots()[slot];
  return half->Visible() ? half->CurrentInfo()->Number : -1;
}

// The next drag of a child building the wall plate by plate: a half that
// completes the plate begun, else one that begins the next empty plate
// (`plates` plates at most). None when no half in view fits yet.
std::vector<Gesture> NextWallDrag(Activity& a, int plates) {
  const std::size_t p = a.WallPlates().size();
  int begun = -1;
  for (std::size_t k = 0; k < p; ++k)
    if ((SlotNumber(a, k) < 0) != (SlotNumber(a, p + k) < 0)) begun = static_cast<int>(k);
  for (std::size_t i = 0; i < a.ConveyorHalves().size(); ++i) {
    if (!Reachable(a, i)) continue;
    const auto info = *a.ConveyorHalves()[i]->CurrentInfo();
    const std::size_t side = info.Side == Side::Left ? 0 : p;
    if (begun >= 0) {
      const std::size_t k = static_cast<std::size_t>(begun);
      const int other = SlotNumber(a, (side == 0 ? p : 0) + k);
      if (SlotNumber(a, side + k) < 0 && other + info.Number == a.Sum())
        return {DragFromTo(PieceAt(a.ConveyorHalves()[i]), a.WallSlotPosition(static_cast<int>(side + k)))};
      continue;
    }
    for (std::size_t k = 0; k < p && static_cast<int>(k) < plates; ++k)
      if (SlotNumber(a, k) < 0 && SlotNumber(a, p + k) < 0)
        return {DragFromTo(PieceAt(a.ConveyorHalves()[i]), a.WallSlotPosition(static_cast<int>(side + k)))};
  }
  return {};
}

int WholePlates(Activity& a) {
  const std::size_t p = a.WallPlates().size();
  int whole = 0;
  for (std::size_t k = 0; k < p; ++k)
    if (SlotNumber(a, k) >= 0 && SlotNumber(a, k) + SlotNumber(a, p + k) == a.Sum()) ++whole;
  return whole;
}

// A scripted drag: from conveyor half `half` (or wall slot `fromSlot`) to
// wall slot `to`.
struct Move {
  int half = -1, fromSlot = -1, to = 0;
};

ScriptedChildLesson::Options Lesson(std::int32_t seed, std::shared_ptr<Move> move = nullptr) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, seed, {});
  options.answer = [move](ClassroomActivityBase& base, bool right) {
    auto& a = static_cast<Activity&>(base);
    if (!move) return NextWallDrag(a, right ? 4 : 3);
    const Eng::Vector3 from = move->half >= 0 ? PieceAt(a.ConveyorHalves()[static_cast<std::size_t>(move->half)])
                                              : a.WallSlotPosition(move->fromSlot);
    return std::vector<Gesture>{DragFromTo(from, a.WallSlotPosition(move->to))};
  };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "queue";
    for (const auto& i : a.Queue()) text += " " + InfoText(i);
    text += " conveyor";
    for (const auto& h : a.ConveyorHalves())
      text += " " + InfoText(*h->CurrentInfo()) + (h->Visible() ? "" : "-") + "@" +
              std::to_string(static_cast<int>(std::lround(PieceAt(h).x * 10)));
    text += " wall";
    for (std::size_t s = 0; s < a.WallSlots().size(); ++s) text += " " + std::to_string(SlotNumber(a, s));
    return text;
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// Index of the conveyor half showing `side` in view, -1 when none.
int HalfInView(Activity& a, Side side) {
  for (std::size_t i = 0; i < a.ConveyorHalves().size(); ++i)
    if (Reachable(a, i) && a.ConveyorHalves()[i]->CurrentSide() == side) return static_cast<int>(i);
  return -1;
}

TEST(MathPreassesmentMakeNumberWallTest, TheQueueHoldsEveryNumberOncePerSideAndTheConveyorShowsItsHeadFromTheLeft) {
  std::set<std::string> queues;
  for (std::int32_t seed : {1, 2, 3}) {
    ScriptedChildLesson lesson(Lesson(seed));
    lesson.Start(0.0f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.Queue().size(), 22u);
    std::multiset<std::string> values;
    for (const auto& i : a.Queue()) values.insert(InfoText(i));
    for (int n = 0; n <= 10; ++n) {
      EXPECT_EQ(values.count("L" + std::to_string(n)), 1u);
      EXPECT_EQ(values.count("R" + std::to_string(n)), 1u);
    }
    // The leftmost half shows entry 0, the next one to the right entry 1 ...
    std::vector<std::size_t> order(a.ConveyorHalves().size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return PieceAt(a.ConveyorHalves()[x]).x < PieceAt(a.ConveyorHalves()[y]).x; });
    ASSERT_EQ(order.size(), 7u);
    for (std::size_t r = 0; r < order.size(); ++r)
      EXPECT_EQ(InfoText(*a.ConveyorHalves()[order[r]]->CurrentInfo()), InfoText(a.Queue()[r]));
    for (const auto& slot : a.WallSlots()) EXPECT_FALSE(slot->Visible());
    queues.insert(lesson.PupilState().substr(0, 90));
  }
  EXPECT_EQ(queues.size(), 3u) << "each seed deals its own queue";
}

TEST(MathPreassesmentMakeNumberWallTest, TheConveyorMovesThreeUnitsASecondAndWrapsWithTheQueuesNextValue) {
  ScriptedChildLesson lesson(Lesson(5));
  lesson.Start(0.0f);
  std::vector<float> before;
  std::vector<std::string> shown;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    for (const auto& h : a.ConveyorHalves()) before.push_back(PieceAt(h).x);
  }
  lesson.Advance(0.5f);
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const float moved = before[i] - PieceAt(a.ConveyorHalves()[i]).x;
    // Either 1.5 units to the left, or wrapped round to the right end.
    EXPECT_TRUE(std::fabs(moved - 1.5f) < 0.1f || std::fabs(moved - 1.5f + 14.0f) < 0.1f) << moved;
  }
  // Over a longer run every half that wraps shows the value seven entries
  // on: after the run the halves still show seven different queue values.
  lesson.Step(0);
  std::set<std::string> values;
  for (const auto& h : a.ConveyorHalves()) values.insert(InfoText(*h->CurrentInfo()));
  EXPECT_EQ(values.size(), 7u);
  EXPECT_EQ(a.Queue().size(), 22u) << "nothing taken: the queue keeps every value";
}

TEST(MathPreassesmentMakeNumberWallTest, AHalfGoesOnlyToItsSideAndADisplacedValueGoesBackToTheConveyor) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(7, move));
  lesson.Start(0.0f);
  auto drag = [&](int half, int fromSlot, int to) {
    *move = {half, fromSlot, to};
    lesson.Answer(true);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
  };
  Activity* a = nullptr;
  int left = -1, right = -1;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    a = &Shown(lesson.Pupil());
    left = HalfInView(*a, Side::Left);
    right = HalfInView(*a, Side::Right);
  }
  ASSERT_GE(left, 0);
  const int p = 4;
  std::string leftValue;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    leftValue = InfoText(*a->ConveyorHalves()[static_cast<std::size_t>(left)]->CurrentInfo());
  }
  // A left half dropped on plate 0's right slot is refused: it goes back.
  drag(left, -1, p + 0);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(SlotNumber(*a, p + 0), -1);
    EXPECT_EQ(SlotNumber(*a, 0), -1);
    EXPECT_TRUE(a->ConveyorHalves()[static_cast<std::size_t>(left)]->Visible());
    left = HalfInView(*a, Side::Left);
    ASSERT_GE(left, 0);
    leftValue = InfoText(*a->ConveyorHalves()[static_cast<std::size_t>(left)]->CurrentInfo());
  }
  // On its own side it lands and the conveyor half is hidden.
  drag(left, -1, 0);
  int first = -1;
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    first = SlotNumber(*a, 0);
    EXPECT_EQ("L" + std::to_string(first), leftValue);
    EXPECT_FALSE(a->ConveyorHalves()[static_cast<std::size_t>(left)]->Visible());
    EXPECT_FALSE(a->IsConveyorStopped()) << "the conveyor runs again once the half is down";
    left = HalfInView(*a, Side::Left);
  }
  ASSERT_GE(left, 0);
  // A second left half on the same slot: the first value flies back to the
  // conveyor half that carried it (hidden until then), shown again.
  drag(left, -1, 0);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_NE(SlotNumber(*a, 0), first);
    bool back = false;
    for (const auto& h : a->ConveyorHalves())
      back = back || (h->Visible() && InfoText(*h->CurrentInfo()) == "L" + std::to_string(first));
    EXPECT_TRUE(back) << "the displaced value is on the conveyor again";
    EXPECT_EQ(a->Queue().size(), 22u);
  }
  // A wall half moved to another plate's slot of its side; the slot it
  // left is empty.
  const int moved = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    return SlotNumber(*a, 0);
  }();
  drag(-1, 0, 2);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(SlotNumber(*a, 0), -1);
    EXPECT_EQ(SlotNumber(*a, 2), moved);
  }
  // Moved onto a right slot it is refused and goes back into its plate.
  drag(-1, 2, p + 1);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_EQ(SlotNumber(*a, 2), moved);
    EXPECT_EQ(SlotNumber(*a, p + 1), -1);
    EXPECT_TRUE(lesson.Pupil().device.Log().Messages(Eng::LogType::Exception).empty());
  }
  (void)right;
}

TEST(MathPreassesmentMakeNumberWallTest, OneAttemptRecordsTheMistakesAndMovesOn) {
  struct Case {
    int answer;  // 1 four right plates, 0 three, -1 nothing
    ResultType result;
    std::string details;
  };
  for (const Case& c : {Case{1, ResultType::Completed, "mistakes=0"}, Case{0, ResultType::Failed, "mistakes=1"},
                        Case{-1, ResultType::Failed, "mistakes=4"}}) {
    ScriptedChildLesson lesson(Lesson(11));
    lesson.Start(0.0f);
    const int want = c.answer == 1 ? 4 : c.answer == 0 ? 3 : 0;
    for (int tries = 0; tries < 400; ++tries) {
      {
        Eng::Device::Scope scope(lesson.Pupil().device);
        if (WholePlates(Shown(lesson.Pupil())) >= want) break;
      }
      lesson.Answer(c.answer == 1);
    }
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      seat->runner->Accept();
    }
    // A whole wall shows its "+" signs for 2 s before the gates open.
    lesson.Advance(1.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      for (const auto& plate : Shown(*seat).WallPlates()) EXPECT_EQ(plate->Plus(), c.answer == 1);
    }
    lesson.Advance(12.0f);
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result});
      EXPECT_TRUE(seat->runner->LevelCompleted()) << "one attempt, right or wrong";
      EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{c.details});
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

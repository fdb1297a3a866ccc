// Make a plate: the numbers offered (the task's minus those earlier results
// of the level asked), the column's moves, the plate tap, the dealt ring of
// patterns, the ring's skip rule, the pattern moves and spot taps, the
// spots' attention and the pass rule, on two devices.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "classroom/activities/assessment/assessment_test_support.h"
#include "classroom/activities/assessment/amount_digit/math_preassesment_amount_digit_activity.h"
#include "classroom/activities/assessment/block_one/math_summative_block1_activity.h"
#include "classroom/activities/assessment/make_plate/math_summative_make_plate_with_number_activity.h"

namespace Halcyra::App::Classroom::Activities {
namespace {

using Activity = MathSummativeMakePlateWithNumberActivity;
using Type = Activity::Type;
using ResultType = Tests::Classroom::ResultType;
using Tests::Classroom::ClassroomActivityBase;
using Tests::Classroom::Gesture;
using Tests::Classroom::ScriptedChildLesson;
using Testing::DragFromTo;
using Ints = std::vector<std::int32_t>;
using Properties = std::vector<std::pair<std::string, std::string>>;

// A planted move: a number cell onto the plate, a pattern cell onto a spot,
// a tap on the plate, a spot or an arrow.
struct Move {
  enum Kind { Number, Pattern, TapPlate, TapSpot, ArrowUp } kind = Number;
  std::int32_t cell = 0;
  std::int32_t spot = 0;
};

Eng::Vector3 PlatePoint(Activity& a) { return a.DropPointNumber()->Owner()->TransformPtr()->Parent()->Position(); }
Eng::Vector3 SpotPoint(Activity& a, std::int32_t q) {
  return a.PatternSpots()[static_cast<std::size_t>(q)]->Owner()->TransformPtr()->Position();
}

ScriptedChildLesson::Options Lesson(std::int32_t seed, Properties properties, std::shared_ptr<Move> move = nullptr) {
  auto options = Testing::ActivityOptions(Activity::kCatalogue.id, seed, std::move(properties));
  if (move)
    options.answer = [move](ClassroomActivityBase& base, bool) {
      auto& a = static_cast<Activity&>(base);
      switch (move->kind) {
        case Move::Number:
          return std::vector<Gesture>{
              DragFromTo(a.Numbers()[static_cast<std::size_t>(move->cell)]->Position(), PlatePoint(a))};
        case Move::Pattern:
          return std::vector<Gesture>{DragFromTo(
              a.Patterns()[static_cast<std::size_t>(move->cell)]->Owner()->TransformPtr()->Position(),
              SpotPoint(a, move->spot))};
        case Move::TapPlate:
          return std::vector<Gesture>{Gesture::Tap(PlatePoint(a))};
        case Move::TapSpot:
          return std::vector<Gesture>{Gesture::Tap(SpotPoint(a, move->spot))};
        case Move::ArrowUp:
          return std::vector<Gesture>{Gesture::Tap(a.GetTransform()->Find("ArrowUp")->Position())};
      }
      return std::vector<Gesture>{};
    };
  options.state = [](ClassroomActivityBase& base) {
    auto& a = static_cast<Activity&>(base);
    std::string text = "column";
    for (const auto& n : a.Numbers()) text += " " + (n->Owner()->ActiveSelf() ? std::to_string(n->CurrentNumber()) : "-");
    text += " plate " + (a.PlateShown() ? std::to_string(a.DropPointNumber()->CurrentNumber()) : "-");
    text += " cells";
    for (const auto i : a.PatternIndexes()) text += " " + std::to_string(i);
    text += " spots";
    for (const auto i : a.PatternsSelectedIndexes()) text += " " + std::to_string(i);
    return text;
  };
  return options;
}

Activity& Shown(ScriptedChildLesson::Seat& seat) { return static_cast<Activity&>(*seat.runner->CurrentActivity()); }

// What the column shows, cell by cell ("-" for a hidden cell).
std::vector<std::string> Column(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  std::vector<std::string> cells;
  for (const auto& n : Shown(lesson.Pupil()).Numbers())
    cells.push_back(n->Owner()->ActiveSelf() ? std::to_string(n->CurrentNumber()) : "-");
  return cells;
}

std::string Plate(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  auto& a = Shown(lesson.Pupil());
  return a.PlateShown() ? std::to_string(a.DropPointNumber()->CurrentNumber()) : "-";
}

Ints Cells(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  return Shown(lesson.Pupil()).PatternIndexes();
}

Ints Spots(ScriptedChildLesson& lesson) {
  Eng::Device::Scope scope(lesson.Pupil().device);
  return Shown(lesson.Pupil()).PatternsSelectedIndexes();
}

// Plays one planted move and lets both devices settle.
void Play(ScriptedChildLesson& lesson, Move& planted, Move next) {
  planted = next;
  lesson.Answer(true);
  lesson.Advance(0.5f);
  EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
}

std::shared_ptr<Data::ClassroomActivityData> Entry(const std::string& id, Properties properties) {
  auto data = std::make_shared<Data::ClassroomActivityData>();
  data->Config = id;
  data->Properties = Data::NewPropertyDictionary(true);
  for (const auto& [key, value] : properties) data->Properties->Set(key, value);
  return data;
}

TEST(MathSummativeMakePlateWithNumberTest, TheColumnOffersTheTasksNumbersThatNoEarlierActivityOfTheLevelAsked) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<Data::ClassroomActivityData>> before;
    std::string numbers;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"nothing before", {}, "3,4,5", {"3", "4", "5"}},
      {"a block one that asked 4 (answered or not)", {Entry("MathSummativeBlock1", {{"number", "4"}})}, "3,4,5",
       {"3", "5"}},
      {"amount and digit that asked 3, 4, 5",
       {Entry("MathPreassesmentAmountDigit", {{"numbers", "3,4,5"}})},
       "2,3,4,5,6",
       {"2", "6"}},
      {"two before, every number asked",
       {Entry("MathSummativeBlock1", {{"number", "7"}}), Entry("MathPreassesmentAmountDigit", {{"numbers", "1,2,3"}})},
       "7,2",
       {}},
      {"no numbers", {}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto options = Lesson(3, {});
    ScriptedChildLesson lesson(options);
    auto level = c.before;
    level.push_back(Entry(Activity::kCatalogue.id, {{"numbers", c.numbers}}));
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      seat->runner = std::make_unique<Tests::Classroom::TestLevelRunner>(level, &seat->log);
      seat->runner->beforeShow = [](ClassroomActivityBase&) { Eng::Device::Current().Random().InitState(3); };
    }
    lesson.Start(0.0f);
    // The earlier ones accepted untouched.
    for (std::size_t k = 0; k < c.before.size(); ++k) {
      ASSERT_TRUE(lesson.AcceptAndWait());
      lesson.Advance(6.0f);
    }
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      Eng::Device::Scope scope(seat->device);
      ASSERT_TRUE(dynamic_cast<Activity*>(seat->runner->CurrentActivity().Get()));
    }
    EXPECT_EQ(Column(lesson), c.offered);
    EXPECT_EQ(Plate(lesson), "-");
    if (c.offered.empty()) {
      // Nothing to choose: the accept records a failure with empty Details.
      ASSERT_TRUE(lesson.AcceptAndWait());
      lesson.Advance(2.0f);
      for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
        EXPECT_EQ(seat->runner->AcceptResults().back(), ResultType::Failed);
        EXPECT_TRUE(seat->runner->LevelCompleted()) << "the level moves on";
        ASSERT_TRUE(seat->runner->Results().back()->Details);
        EXPECT_TRUE(seat->runner->Results().back()->Details->empty());
      }
    }
  }
}

TEST(MathSummativeMakePlateWithNumberTest, ADropOnThePlateLeavesItsCellOutAndSwapsOrClosesTheGapLater) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(4, {{"numbers", "1,2,3,4,5"}}, move));
  lesson.Start(0.0f);
  using Col = std::vector<std::string>;
  EXPECT_EQ(Column(lesson), (Col{"1", "2", "3", "4", "5"}));
  // The second number onto the empty plate: the others close up, the last
  // cell is hidden.
  Play(lesson, *move, {Move::Number, 1});
  EXPECT_EQ(Plate(lesson), "2");
  EXPECT_EQ(Column(lesson), (Col{"1", "3", "4", "5", "-"}));
  // The 3 (right after the plate's 2) swaps with it.
  Play(lesson, *move, {Move::Number, 1});
  EXPECT_EQ(Plate(lesson), "3");
  EXPECT_EQ(Column(lesson), (Col{"1", "2", "4", "5", "-"}));
  // The 2 (right before) swaps back.
  Play(lesson, *move, {Move::Number, 1});
  EXPECT_EQ(Plate(lesson), "2");
  EXPECT_EQ(Column(lesson), (Col{"1", "3", "4", "5", "-"}));
  // The 5, further away: the cells between close up and the 2 is back in
  // its place.
  Play(lesson, *move, {Move::Number, 3});
  EXPECT_EQ(Plate(lesson), "5");
  EXPECT_EQ(Column(lesson), (Col{"1", "2", "3", "4", "-"}));
  // The 1, further away on the other side.
  Play(lesson, *move, {Move::Number, 0});
  EXPECT_EQ(Plate(lesson), "1");
  EXPECT_EQ(Column(lesson), (Col{"2", "3", "4", "5", "-"}));
  // A tap on the plate: the 1 back at the top, every cell shown.
  Play(lesson, *move, {Move::TapPlate});
  EXPECT_EQ(Plate(lesson), "-");
  EXPECT_EQ(Column(lesson), (Col{"1", "2", "3", "4", "5"}));
  // With the plate empty the accept writes nothing.
  ASSERT_TRUE(lesson.AcceptAndWait());
  for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
    EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{ResultType::Failed});
    EXPECT_EQ(Testing::RecordedDetails(*seat), std::vector<std::string>{""});
  }
}

TEST(MathSummativeMakePlateWithNumberTest, TheStripDealsEveryPatternOnceAndStartsWithThePatternsInCellOrder) {
  std::set<std::string> deals;
  for (std::int32_t seed : {1, 2, 3}) {
    ScriptedChildLesson lesson(Lesson(seed, {{"numbers", "3"}}));
    lesson.Start(0.0f);
    EXPECT_EQ(lesson.PupilState(), lesson.TeacherState());
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    ASSERT_EQ(a.PatternValues().size(), 30u);
    std::map<std::pair<std::int32_t, std::int32_t>, int> seen;
    std::string deal;
    for (const auto& p : a.PatternValues()) {
      ++seen[{static_cast<std::int32_t>(p.type), p.number}];
      deal += std::to_string(static_cast<int>(p.type)) + ":" + std::to_string(p.number) + " ";
    }
    for (std::int32_t n = 1; n <= 10; ++n)
      for (const Type t : {Type::TenFrame, Type::Hands, Type::Dice})
        EXPECT_EQ((seen[{static_cast<std::int32_t>(t), n}]), 1) << n;
    EXPECT_EQ(a.PatternIndexes(), (Ints{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(a.PatternsCenteredChildIndex(), 3);
    for (std::size_t j = 0; j < a.Patterns().size(); ++j) {
      EXPECT_EQ(a.Patterns()[j]->CurrentNumber(), a.PatternValues()[j].number);
      EXPECT_EQ(a.Patterns()[j]->CurrentType(), a.PatternValues()[j].type);
    }
    for (std::int32_t q = 0; q < 3; ++q) EXPECT_FALSE(a.SpotShown(q));
    deals.insert(deal);
  }
  EXPECT_EQ(deals.size(), 3u) << "each seed its own order";
}

TEST(MathSummativeMakePlateWithNumberTest, TheRingPassesEveryPatternLyingOnASpot) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(5, {{"numbers", "3"}}, move));
  lesson.Start(0.0f);
  // The centre's pattern 3 onto spot 0 (empty): the centre and the cells
  // below it move one on.
  Play(lesson, *move, {Move::Pattern, 3, 0});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(Spots(lesson), (Ints{3, -1, -1}));
  // Then the centre's 4 onto spot 1.
  Play(lesson, *move, {Move::Pattern, 3, 1});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(Spots(lesson), (Ints{3, 4, -1}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    struct Case {
      std::int32_t index;
      bool up;
      std::int32_t step, spot, expected;
    };
    const Case cases[] = {
        {2, false, 1, -1, 5},  // 3 and 4 lie on spots
        {2, false, 1, 0, 3},   // spot 0's 3 not passed
        {6, true, 2, -1, 2},   // 4, then 3 passed going up
        {29, false, 5, -1, 6}, // round the ring: 0 .. 4 with 3 and 4 passed
        {0, true, 1, -1, 29},  // round the ring the other way
        {8, true, 1, 1, 7},    // nothing in the way
    };
    for (const auto& c : cases)
      EXPECT_EQ(a.GetNewPatternIndex(c.index, c.up, c.step, c.spot), c.expected)
          << c.index << (c.up ? " up " : " down ") << c.step << " spot " << c.spot;
  }
  // The centre's 5 onto spot 1 (holding 4, the next pattern): a swap,
  // nothing else moves; and back.
  Play(lesson, *move, {Move::Pattern, 3, 1});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 4, 6, 7, 8}));
  EXPECT_EQ(Spots(lesson), (Ints{3, 5, -1}));
  Play(lesson, *move, {Move::Pattern, 3, 1});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 5, 6, 7, 8}));
  EXPECT_EQ(Spots(lesson), (Ints{3, 4, -1}));
  // The 2 onto spot 1 (holding 4, whose previous pattern is 2 once spot 0's
  // 3 is passed): a swap too.
  Play(lesson, *move, {Move::Pattern, 2, 1});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Spots(lesson), (Ints{3, 2, -1}));
}

TEST(MathSummativeMakePlateWithNumberTest, AScrolledStripNeverShowsAPatternLyingOnASpot) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(6, {{"numbers", "3"}}, move));
  lesson.Start(0.0f);
  Play(lesson, *move, {Move::Pattern, 3, 0});  // 3 on spot 0
  Play(lesson, *move, {Move::Pattern, 4, 1});  // the cell below the centre: 5 on spot 1
  EXPECT_EQ(Spots(lesson), (Ints{3, 5, -1}));
  std::set<std::int32_t> shown;
  // Round the ring of 30 more than once, a cell at a time.
  for (int k = 0; k < 36; ++k) {
    Play(lesson, *move, {Move::ArrowUp});
    lesson.Advance(0.5f);
    for (const auto i : Cells(lesson)) shown.insert(i);
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    const auto cells = a.PatternIndexes();
    // Reading the cells in ring order from the hidden end cell, the patterns
    // follow one another, passing 3 and 5.
    const std::int32_t c = a.PatternsCenteredChildIndex();
    for (std::int32_t d = -3; d < 3; ++d) {
      const std::int32_t here = cells[static_cast<std::size_t>(Activity::GetNewIndex(c, d < 0, d < 0 ? -d : d, 7))];
      const std::int32_t next = cells[static_cast<std::size_t>(Activity::GetNewIndex(c, d + 1 < 0, d + 1 < 0 ? -d - 1 : d + 1, 7))];
      EXPECT_EQ(next, a.GetNewPatternIndex(here, false, 1, -1)) << "step " << k << " cell offset " << d;
    }
  }
  EXPECT_EQ(shown.count(3), 0u);
  EXPECT_EQ(shown.count(5), 0u);
  EXPECT_EQ(shown.size(), 28u) << "every other pattern came round";
}

TEST(MathSummativeMakePlateWithNumberTest, ATappedSpotsPatternGoesBackIntoTheStripWhenItsPlaceIsNear) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(7, {{"numbers", "3"}}, move));
  lesson.Start(0.0f);
  // The pattern 5 (two below the centre) onto spot 2, then tapped: the
  // centre shows 3, two before it, so it flies into the cell two below.
  Play(lesson, *move, {Move::Pattern, 5, 2});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 3, 4, 6, 7}));
  Play(lesson, *move, {Move::TapSpot, 0, 2});
  EXPECT_EQ(Cells(lesson), (Ints{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Spots(lesson), (Ints{-1, -1, -1}));
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    EXPECT_FALSE(Shown(lesson.Pupil()).SpotShown(2));
  }
  // The centre's 3 onto spot 0, then the strip scrolled up four cells: the
  // centre shows 8, more than three on from 3; a tap flies the 3 to the
  // hidden end cell and the strip stays as it was.
  Play(lesson, *move, {Move::Pattern, 3, 0});
  for (int k = 0; k < 4; ++k) {
    Play(lesson, *move, {Move::ArrowUp});
    lesson.Advance(0.5f);
  }
  const Ints before = Cells(lesson);
  {
    Eng::Device::Scope scope(lesson.Pupil().device);
    auto& a = Shown(lesson.Pupil());
    EXPECT_EQ(a.PatternIndexes()[static_cast<std::size_t>(a.PatternsCenteredChildIndex())], 8);
  }
  Play(lesson, *move, {Move::TapSpot, 0, 0});
  EXPECT_EQ(Cells(lesson), before);
  EXPECT_EQ(Spots(lesson), (Ints{-1, -1, -1}));
}

TEST(MathSummativeMakePlateWithNumberTest, TheSpotsCallOneAfterTheOtherUntilThePatternIsDropped) {
  auto move = std::make_shared<Move>();
  ScriptedChildLesson lesson(Lesson(8, {{"numbers", "3"}}, move));
  lesson.Start(0.0f);
  auto calling = [&] {
    Eng::Device::Scope scope(lesson.Pupil().device);
    std::string text;
    for (const auto& animator : Shown(lesson.Pupil()).PatternPlateAnimators())
      text += animator->GetBool("Enabled") ? "1" : "0";
    return text;
  };
  // From the reset on, a spot every 0.5 s.
  lesson.Advance(0.3f);
  EXPECT_EQ(calling(), "000");
  lesson.Advance(0.5f);
  EXPECT_EQ(calling(), "100");
  lesson.Advance(0.5f);
  EXPECT_EQ(calling(), "110");
  lesson.Advance(0.5f);
  EXPECT_EQ(calling(), "111");
  Play(lesson, *move, {Move::Pattern, 3, 0});
  EXPECT_EQ(calling(), "000") << "every spot stops at the first drop";
}

TEST(MathSummativeMakePlateWithNumberTest, ThePlateIsRightWhenEveryFilledSpotShowsItsNumber) {
  // Patterns found by number in the dealt ring, taken to the spots one by
  // one from the centre after scrolling it there.
  struct Case {
    const char* name;
    std::vector<std::int32_t> spotNumbers;  // the numbers the spots get (the plate has 3)
    ResultType result;
  };
  const Case cases[] = {
      {"a number and no pattern", {}, ResultType::Failed},
      {"one pattern of 3", {3}, ResultType::Completed},
      {"two patterns of 3 in two forms", {3, 3}, ResultType::Completed},
      {"one pattern of another number", {3, 4}, ResultType::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto move = std::make_shared<Move>();
    ScriptedChildLesson lesson(Lesson(9, {{"numbers", "3"}}, move));
    lesson.Start(0.0f);
    Play(lesson, *move, {Move::Number, 0});
    ASSERT_EQ(Plate(lesson), "3");
    std::set<std::string> forms;
    for (std::size_t q = 0; q < c.spotNumbers.size(); ++q) {
      // Scroll until the centre shows a pattern of the number.
      for (int k = 0; k < 40; ++k) {
        bool found = false;
        {
          Eng::Device::Scope scope(lesson.Pupil().device);
          auto& a = Shown(lesson.Pupil());
          found = a.Patterns()[static_cast<std::size_t>(a.PatternsCenteredChildIndex())]->CurrentNumber() ==
                  c.spotNumbers[q];
        }
        if (found) break;
        Play(lesson, *move, {Move::ArrowUp});
        lesson.Advance(0.5f);
      }
      std::int32_t centre = 0;
      {
        Eng::Device::Scope scope(lesson.Pupil().device);
        auto& a = Shown(lesson.Pupil());
        centre = a.PatternsCenteredChildIndex();
        forms.insert(std::to_string(static_cast<int>(a.Patterns()[static_cast<std::size_t>(centre)]->CurrentType())));
      }
      Play(lesson, *move, {Move::Pattern, centre, static_cast<std::int32_t>(q)});
    }
    if (c.spotNumbers.size() == 2 && c.spotNumbers[1] == 3) {
      EXPECT_EQ(forms.size(), 2u) << "two forms of 3";
    }
    ASSERT_TRUE(lesson.AcceptAndWait(2.0f)) << "no ending animation: the accept ends at once";
    for (auto* seat : {&lesson.Pupil(), &lesson.Teacher()}) {
      EXPECT_EQ(seat->runner->AcceptResults(), std::vector<ResultType>{c.result});
      EXPECT_EQ(Testing::RecordedDetails(*seat),
                std::vector<std::string>{std::string("3=") + (c.result == ResultType::Completed ? "true" : "false")});
    }
  }
}

}  // namespace
}  // namespace Halcyra::App::Classroom::Activities

// The dice task of a number tile, made alike on every device from a seed.
#include "lessons/games/board/rules/task_data_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

LessonTask Bits(int bits) { return static_cast<LessonTask>(bits); }

TEST(TaskDataGeneratorTest, EdgeCases) {
  for (std::int32_t seed : {1, 2, 3, 77, -5, 123456}) {
    SCOPED_TRACE(seed);
    auto one = TaskDataGenerator(seed, Bits(1), 4, 4, true).Generate();
    EXPECT_EQ(one->ToString(), "IsAddition =False LeftValue = 4 RightValue = -1 IsDiceLeft = True IsDiceRight = True");
    auto two = TaskDataGenerator(seed, Bits(2), 8, 8, true).Generate();
    EXPECT_FALSE(two->IsAddition);
    EXPECT_TRUE(two->IsLeftDice && two->IsRightDice);
    EXPECT_EQ(two->LeftValue + two->RightValue, 8);
    EXPECT_TRUE(two->LeftValue >= 3 && two->LeftValue <= 5) << two->ToString();
    auto sum2 = TaskDataGenerator(seed, Bits(5), 2, 2, false).Generate();
    EXPECT_EQ(sum2->ToString(), "IsAddition =True LeftValue = 1 RightValue = 1 IsDiceLeft = False IsDiceRight = False");
    auto sum1 = TaskDataGenerator(seed, Bits(5), 1, 1, false).Generate();
    EXPECT_EQ(sum1->LeftValue, 1);
    EXPECT_EQ(sum1->RightValue, 0);
    auto twelve = TaskDataGenerator(seed, Bits(1), 12, 12, true).Generate();
    EXPECT_EQ(std::set<int>({twelve->LeftValue, twelve->RightValue}), std::set<int>({7, 5}));
  }
}

// Tasks for fixed seeds, worked out from the generator's steps and
// XorRandom's sequence (seed 1: 270369, 67601921, 1815334946, ...; seed 42:
// 11355432, 1459243860, 309831908, ...), not taken from a run. Two in full:
//   seed 1, Number, 1..10: total 1 + 270369 % 10 = 10 > 5, so two dice:
//   c = Next(5, 6) = 5, the other 5; 1815334946 % 2 = 0, no exchange.
//   seed 42, Addition, 2..10 with a zero term: total 2 + 11355432 % 9 = 8;
//   the right term shows pips (no Number bit), 1459243860 % 2 = 0 keeps it
//   there; lo = max(0, 8 - 5) = 3, hi = 8, left = 3 + 309831908 % 5 = 6.
TEST(TaskDataGeneratorTest, PinnedTasksForFixedSeeds) {
  struct Case {
    std::int32_t seed;
    int bits;
    std::int32_t min, max;
    bool zero;
    bool isAddition;
    std::int32_t left, right;
    bool leftDice, rightDice;
  };
  const std::vector<Case> cases = {
      {1, 1, 1, 10, true, false, 5, 5, true, true},       {42, 1, 1, 10, true, false, 3, -1, true, true},
      {12345, 1, 1, 10, true, false, 5, 2, true, true},   {1, 2, 1, 10, true, false, 5, 5, true, true},
      {-1, 2, 1, 10, true, false, 4, -1, true, true},     {1, 4, 2, 10, true, true, 0, 2, true, false},
      {42, 4, 2, 10, true, true, 6, 2, false, true},      {1, 5, 2, 10, false, true, 1, 1, false, false},
      {42, 5, 2, 10, false, true, 3, 5, false, false},    {12345, 5, 2, 10, false, true, 1, 3, false, false},
      {1, 6, 3, 10, true, true, 2, 2, true, true},        {-1, 6, 3, 10, true, true, 5, 5, true, true},
      {1, 7, 2, 9, false, true, 1, 2, false, true},       {42, 7, 2, 9, false, true, 1, 1, true, false},
      {12345, 7, 2, 9, false, true, 3, 5, false, true},
  };
  for (const auto& c : cases) {
    const auto t = TaskDataGenerator(c.seed, Bits(c.bits), c.min, c.max, c.zero).Generate();
    SCOPED_TRACE("seed " + std::to_string(c.seed) + " task " + std::to_string(c.bits) + ": " + t->ToString());
    EXPECT_EQ(t->IsAddition, c.isAddition);
    EXPECT_EQ(t->LeftValue, c.left);
    EXPECT_EQ(t->RightValue, c.right);
    EXPECT_EQ(t->IsLeftDice, c.leftDice);
    EXPECT_EQ(t->IsRightDice, c.rightDice);
  }
  // The tasks of one game (start seed -1234567, Number + Addition, 2..10,
  // no zero term), by round and turn: seed + (round | turn << 8).
  const std::vector<std::string> game = {"6+2", "1+9", "2+6", "3+2", "1+3", "4+2", "4+6", "1+1", "1+8"};
  std::size_t k = 0;
  for (std::int32_t round = 1; round <= 3; ++round)
    for (std::int32_t turn = 0; turn < 3; ++turn, ++k) {
      const auto t = TaskDataGenerator(TaskDataGenerator::TaskSeed(-1234567, round, turn), Bits(5), 2, 10, false).Generate();
      EXPECT_EQ(std::to_string(t->LeftValue) + "+" + std::to_string(t->RightValue), game[k])
          << "round " << round << " turn " << turn;
    }
}

// Over many seeds: the total stays in range, the terms add up to it, the
// pips follow the task bits, a pip term never exceeds 5 for totals up to 10,
// and the smallest terms follow MayBeZeroTerm.
TEST(TaskDataGeneratorTest, TasksKeepTheirLimits) {
  struct Case {
    int bits;
    bool zero;
    // Which terms show pips: 'L' left, 'R' right, 'B' both, 'N' none, '1' one at random.
    char pips;
  };
  const std::vector<Case> cases = {{4, true, '1'}, {4, false, '1'}, {5, true, 'N'}, {5, false, 'N'},
                                   {6, true, 'B'}, {6, false, 'B'}, {7, true, '1'}, {7, false, '1'}};
  for (const auto& c : cases) {
    std::set<std::string> seenPips;
    std::set<int> lefts, rights;
    for (std::int32_t seed = -2000; seed < 2000; seed += 13) {
      auto t = TaskDataGenerator(seed, Bits(c.bits), 3, 10, c.zero).Generate();
      SCOPED_TRACE(std::to_string(c.bits) + " " + t->ToString());
      const int total = t->LeftValue + t->RightValue;
      ASSERT_TRUE(t->IsAddition);
      ASSERT_TRUE(total >= 3 && total <= 10);
      if (t->IsLeftDice) {
        EXPECT_LE(t->LeftValue, 5);
      }
      if (t->IsRightDice) {
        EXPECT_LE(t->RightValue, 5);
      }
      EXPECT_GE(t->LeftValue, c.zero ? 0 : 1);
      EXPECT_GE(t->RightValue, c.zero ? 1 : 2) << "the right term is at least one above the smallest";
      lefts.insert(t->LeftValue);
      rights.insert(t->RightValue);
      seenPips.insert(std::string(t->IsLeftDice ? "L" : "") + (t->IsRightDice ? "R" : ""));
    }
    switch (c.pips) {
      case '1':
        EXPECT_EQ(seenPips, (std::set<std::string>{"L", "R"}));
        break;
      case 'N':
        EXPECT_EQ(seenPips, (std::set<std::string>{""}));
        break;
      case 'B':
        EXPECT_EQ(seenPips, (std::set<std::string>{"LR"}));
        break;
    }
    if (c.zero) {
      EXPECT_TRUE(lefts.count(0)) << "a zero left term turns up";
    }
  }
  for (std::int32_t seed = 0; seed < 500; ++seed) {
    auto t = TaskDataGenerator(seed, Bits(1), 1, 10, true).Generate();
    ASSERT_FALSE(t->IsAddition);
    const int total = t->LeftValue + std::max(0, t->RightValue);
    ASSERT_TRUE(total >= 1 && total <= 10);
    EXPECT_EQ(t->RightValue == -1, total <= 5);
    EXPECT_LE(t->LeftValue, 5);
    EXPECT_LE(t->RightValue, 5);
  }
}

TEST(TaskDataGeneratorTest, SeedOfATurn) {
  EXPECT_EQ(TaskDataGenerator::TaskSeed(1000, 3, 2), 1000 + (3 | (2 << 8)));
  EXPECT_EQ(TaskDataGenerator::TaskSeed(2147483647, 1, 0), -2147483647 - 1) << "int32 arithmetic wraps";
  EXPECT_EQ(TaskDataGenerator::TaskSeed(-5, 0, 0), -5);
  // The same turn of the same game makes the same task, another turn another seed.
  auto a = TaskDataGenerator(TaskDataGenerator::TaskSeed(77, 2, 1), Bits(4), 2, 9, true).Generate();
  auto b = TaskDataGenerator(TaskDataGenerator::TaskSeed(77, 2, 1), Bits(4), 2, 9, true).Generate();
  EXPECT_EQ(a->ToString(), b->ToString());
  EXPECT_NE(TaskDataGenerator::TaskSeed(77, 2, 1), TaskDataGenerator::TaskSeed(77, 1, 2));
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard

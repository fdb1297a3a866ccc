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

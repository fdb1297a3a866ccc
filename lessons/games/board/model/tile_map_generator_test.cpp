// The board's path and tile content: the same seed lays the same board, the
// path keeps its shape rules for every seed, and the tiles' content keeps
// its limits.
#include "lessons/games/board/model/tile_map_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lessons/games/board/testing/board_test_support.h"
#include "lessons/games/testing/lesson_games_test_support.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using Quarn::Integer2;
using namespace Testing;

std::string Describe(const std::vector<TileDataPtr>& tiles) {
  std::string out;
  for (const auto& t : tiles) {
    out += std::to_string(static_cast<int>(t->Type)) + "@" + std::to_string(t->Pos.X) + "," + std::to_string(t->Pos.Y);
    if (t->Letter) out += ":" + *t->Letter;
    if (t->SpriteNames)
      for (const auto& name : *t->SpriteNames) out += "/" + name;
    out += " ";
  }
  return out;
}

bool IsSpecial(TileType type) {
  return type == TileType::Backward || type == TileType::Forward || type == TileType::AdditionalTurn ||
         type == TileType::PassTurn;
}

class TileMapGeneratorTest : public ::testing::Test {
 protected:
  Eng::Device device{Eng::DeviceOptions{}};
  Eng::Device::Scope scope{device};
};

// The shape rules hold for every seed and several grid sizes.
TEST_F(TileMapGeneratorTest, PathKeepsItsShapeForEverySeed) {
  const std::vector<Integer2> sizes = {{6, 4}, {8, 5}, {3, 3}, {10, 6}, {4, 7}};
  for (const auto size : sizes) {
    for (std::int32_t seed : {0, 1, 2, 7, 42, -1, -123456, 2147483647, -2147483647 - 1}) {
      for (std::int32_t extra = 0; extra < 40; ++extra) {
        // Seeds near the ends wrap round (as int32 arithmetic on the wire does).
        const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(extra * 7919));
        MathTileMapGenerator generator(s, size, true);
        const auto path = generator.Generate();
        SCOPED_TRACE("size " + std::to_string(size.X) + "x" + std::to_string(size.Y) + " seed " + std::to_string(s));
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front()->Pos.X, 0);
        ASSERT_EQ(path.back()->Pos.X, size.X - 1) << Describe(path);
        EXPECT_LE(path.back()->Pos.Y, size.Y - 3) << "the last column is entered below the two highest rows";
        std::set<std::pair<int, int>> seen;
        std::int32_t direction = 0;
        for (std::size_t i = 0; i < path.size(); ++i) {
          const Integer2 p = path[i]->Pos;
          ASSERT_TRUE(p.X >= 0 && p.X < size.X && p.Y >= 0 && p.Y < size.Y);
          ASSERT_TRUE(seen.insert({p.X, p.Y}).second) << "a cell is used once";
          if (p.X == size.X - 1) {
            EXPECT_EQ(i, path.size() - 1) << "only the last tile lies in the last column";
          }
          if (i == 0) continue;
          const Integer2 q = path[i - 1]->Pos;
          if (p.X == q.X + 1 && p.Y == q.Y) {
            direction = 0;
            continue;
          }
          ASSERT_EQ(p.X, q.X) << "a step goes right or stays in its column";
          ASSERT_EQ(std::abs(p.Y - q.Y), 1);
          EXPECT_NE(p.X, 0) << "no vertical step in column 0";
          EXPECT_FALSE(seen.count({p.X - 1, p.Y})) << "a vertical step only into a cell whose left neighbour is free";
          if (direction != 0) {
            EXPECT_EQ(p.Y - q.Y, direction) << "one direction per column";
          }
          direction = p.Y - q.Y;
          if (direction == 1 && q.X >= size.X - 3) {
            EXPECT_EQ(q.Y, 0) << "near the end a step up only from row 0";
          }
        }
      }
    }
  }
}

// Whole boards for fixed seeds, worked out step by step from the
// generator's rules and XorRandom's sequence (not taken from a run). The
// first, seed 7 on 3 x 3 without special tiles, in full (draws r1, r2, ...):
//   y0 = r1 % 3 = 1892583 % 3 = 0: the path starts at (0,0); its tile draws
//   a chance (r2). d = -1 + r3 % 3 = -1: k = -1, (0,-1) lies outside, a
//   refusal; (0,0) is not right-locked, so a step right to (1,0) (chance r4).
//   d = -1 + r5 % 3 = -1 = prev, drawn again: -1 + r6 % 3 = 1; k = 1, the
//   cell (1,1) is right-locked (next to the last column, in the second
//   highest row) and (1,0) is not: refused; a step right to (2,0), the last
//   column: done.
// Seed 42 on 6 x 4 with special tiles begins: y0 = 11355432 % 4 = 0; the
// first tile's chance is 1459243860 % 1000 = 860, past 600 and 800 but
// below 900: index 2, a pass-turn tile.
TEST_F(TileMapGeneratorTest, PinnedBoardsForFixedSeeds) {
  struct MathCase {
    std::int32_t seed;
    Integer2 size;
    bool special;
    std::string tiles;  // type@column,row in path order
  };
  const std::vector<MathCase> math = {
      {7, {3, 3}, false, "0@0,0 0@1,0 0@2,0 "},
      {1, {6, 4}, false, "0@0,1 0@1,1 0@2,1 0@2,2 0@3,2 0@4,2 0@4,1 0@5,1 "},
      {42, {6, 4}, true, "4@0,0 0@1,0 0@2,0 0@3,0 3@3,1 0@4,1 0@5,1 "},
      {12345, {6, 4}, true, "3@0,2 0@1,2 0@1,3 0@2,3 0@3,3 0@4,3 0@4,2 0@4,1 0@4,0 0@5,0 "},
      {6, {6, 4}, true, "1@0,2 0@1,2 0@1,3 4@2,3 0@3,3 0@3,2 0@4,2 0@4,1 0@4,0 0@5,0 "},
      {-1, {8, 5}, true, "0@0,3 0@1,3 0@2,3 3@3,3 0@3,4 0@4,4 0@5,4 0@5,3 0@5,2 0@6,2 1@7,2 "},
      {2024, {8, 5}, true, "2@0,0 0@1,0 0@2,0 0@3,0 0@3,1 0@3,2 0@3,3 0@4,3 0@5,3 0@6,3 0@6,2 0@6,1 0@6,0 0@7,0 "},
  };
  for (const auto& c : math)
    EXPECT_EQ(Describe(MathTileMapGenerator(c.seed, c.size, c.special).Generate()), c.tiles) << "seed " << c.seed;

  const std::vector<LetterImagesSettings> abc = {Letter("A", {"apple", "ant", "axe"}), Letter("B", {"ball", "bee"}),
                                                 Letter("C", {"cat", "cow"})};
  EXPECT_EQ(Describe(PicturesTileMapGenerator(42, {6, 4}, {u'A', u'B', u'C'}, abc, true).Generate()),
            "5@0,0:A/apple 5@1,0:B/bee 5@2,0:C/cat 5@3,0:B/ball 5@4,0:C/cow 5@4,1:A/ant 6@5,1/axe/ball/cat ");
  EXPECT_EQ(Describe(PicturesTileMapGenerator(1, {6, 4}, {u'A', u'B', u'C'}, abc, false).Generate()),
            "5@0,1:A/axe 5@1,1:B/bee 5@2,1:C/cow 5@2,2:C/cat 5@3,2:A/apple 5@4,2:B/ball 5@4,1:C/cat 5@4,0:A/ant "
            "5@5,0:B/bee ");
  EXPECT_EQ(Describe(PicturesTileMapGenerator(-1, {6, 4}, {u'A', u'B', u'C'}, abc, true).Generate()),
            "5@0,3:A/axe 5@1,3:B/ball 5@2,3:C/cow 5@3,3:B/bee 5@3,2:C/cat 5@4,2:A/apple 5@4,1:B/ball 5@4,0:C/cow "
            "6@5,0/ant/bee/cat ");
  // The letters' settings are matched ignoring case ("a" serves 'A').
  const std::vector<LetterImagesSettings> ab = {Letter("a", {"apple", "ant", "axe"}), Letter("B", {"ball", "bee"})};
  EXPECT_EQ(Describe(PicturesTileMapGenerator(5, {6, 4}, {u'A', u'B'}, ab, true).Generate()),
            "5@0,1:A/apple 5@1,1:B/bee 5@1,2:A/ant 5@2,2:B/ball 5@3,2:A/axe 5@3,1:B/bee 5@3,0:B/ball 5@4,0:A/apple "
            "6@5,0/ant/ball ");
}

TEST_F(TileMapGeneratorTest, SameSeedSameBoardAndOtherSeedsDiffer) {
  const Integer2 size{6, 4};
  std::vector<LetterImagesSettings> letters = {Letter("a", {"apple", "ant", "axe"}), Letter("B", {"ball", "bee"})};
  auto math = [&](std::int32_t seed) { return Describe(MathTileMapGenerator(seed, size, true).Generate()); };
  auto pictures = [&](std::int32_t seed) {
    return Describe(PicturesTileMapGenerator(seed, size, {u'A', u'b'}, letters, true).Generate());
  };
  std::set<std::string> boards;
  for (std::int32_t seed : {5, 6, 123456789, -98765}) {
    EXPECT_EQ(math(seed), math(seed));
    EXPECT_EQ(pictures(seed), pictures(seed));
    boards.insert(pictures(seed));
  }
  EXPECT_GT(boards.size(), 1u) << "the seed changes the board";
}

TEST_F(TileMapGeneratorTest, NarrowAndLowGrids) {
  // One column: the start tile is the whole path.
  for (std::int32_t seed : {1, 99}) {
    const auto path = MathTileMapGenerator(seed, {1, 4}, false).Generate();
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0]->Pos.X, 0);
  }
  // Two rows or fewer: both rows are locked next to the last column, the
  // refusals pile up and the path ends in the column before it.
  for (const Integer2 size : {Integer2{6, 2}, Integer2{5, 1}}) {
    const auto path = MathTileMapGenerator(3, size, false).Generate();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back()->Pos.X, size.X - 2);
  }
  EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, std::string("[Error] ") + TileMapGenerator::GenerationError));
  EXPECT_TRUE(MathTileMapGenerator(3, {0, 4}, false).Generate().empty());
  EXPECT_TRUE(MathTileMapGenerator(3, {4, 0}, false).Generate().empty());
}

// Every step right is a refusal, so a board of W columns needs W - 1 of
// them; more than 500 end the generation. 501 columns need exactly 500:
// a path that refuses nothing else reaches the last column; 502 columns
// need 501 and never do.
TEST_F(TileMapGeneratorTest, TheRefusalLimitIsMoreThanFiveHundred) {
  const std::string error = std::string("[Error] ") + TileMapGenerator::GenerationError;
  int reached = 0;
  for (std::int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    device.Log().Clear();
    const auto path = MathTileMapGenerator(seed, {501, 6}, false).Generate();
    ASSERT_FALSE(path.empty());
    const bool complete = path.back()->Pos.X == 500;
    EXPECT_EQ(::Lessons::Games::Testing::Logged(device, error), !complete)
        << "a path stops short of the last column only at the limit";
    if (complete) ++reached;
  }
  EXPECT_GT(reached, 0) << "500 refusals are within the limit";
  for (std::int32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    device.Log().Clear();
    const auto path = MathTileMapGenerator(seed, {502, 6}, false).Generate();
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back()->Pos.X, 501);
    EXPECT_TRUE(::Lessons::Games::Testing::Logged(device, error));
  }
}

TEST_F(TileMapGeneratorTest, MathTiles) {
  for (std::int32_t seed = -300; seed < 300; seed += 3) {
    SCOPED_TRACE(seed);
    for (const auto& tile : MathTileMapGenerator(seed, {6, 4}, false).Generate())
      EXPECT_EQ(tile->Type, TileType::Number);
    const auto path = MathTileMapGenerator(seed, {8, 5}, true).Generate();
    std::map<TileType, int> count;
    for (std::size_t i = 0; i < path.size(); ++i) {
      ++count[path[i]->Type];
      if (i > 0) {
        EXPECT_FALSE(IsSpecial(path[i]->Type) && IsSpecial(path[i - 1]->Type)) << Describe(path);
      }
      EXPECT_FALSE(path[i]->Letter);
    }
    EXPECT_LE(count[TileType::Backward] + count[TileType::Forward], 1);
    EXPECT_LE(count[TileType::AdditionalTurn], 1);
    EXPECT_LE(count[TileType::PassTurn] + count[TileType::AdditionalTurn], 2);
    EXPECT_NE(path.back()->Type, TileType::Forward);
    EXPECT_NE(path.back()->Type, TileType::AdditionalTurn);
  }
  // Special tiles do turn up.
  std::set<TileType> kinds;
  for (std::int32_t seed = 0; seed < 200; ++seed)
    for (const auto& tile : MathTileMapGenerator(seed, {6, 4}, true).Generate()) kinds.insert(tile->Type);
  EXPECT_EQ(kinds.size(), 5u);
}

TEST_F(TileMapGeneratorTest, PictureTilesComeInLetterBlocks) {
  std::vector<LetterImagesSettings> letters = {Letter("A", {"apple", "ant", "axe"}), Letter("b", {"ball", "bee"}),
                                               Letter("c", {"cat"})};
  for (std::int32_t seed : {1, 2, 3, 1000, -77}) {
    SCOPED_TRACE(seed);
    const auto path = PicturesTileMapGenerator(seed, {10, 6}, {u'A', u'B', u'C'}, letters, false).Generate();
    ASSERT_GE(path.size(), 6u);
    std::map<std::string, std::vector<std::string>> shown;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const auto& tile = *path[i];
      ASSERT_EQ(tile.Type, TileType::SinglePicture);
      ASSERT_TRUE(tile.Letter && tile.SpriteNames);
      ASSERT_EQ(tile.SpriteNames->size(), 1u);
      shown[*tile.Letter].push_back(tile.SpriteNames->front());
    }
    // The first block in the given order, every block holds each letter once.
    EXPECT_EQ(*path[0]->Letter + *path[1]->Letter + *path[2]->Letter, "ABC");
    for (std::size_t start = 0; start + 3 <= path.size(); start += 3) {
      std::set<std::string> block;
      for (std::size_t i = start; i < start + 3; ++i) block.insert(*path[i]->Letter);
      EXPECT_EQ(block.size(), 3u);
    }
    // A letter's pictures repeat only after all of them were shown.
    const auto& a = shown["A"];
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(std::set<std::string>(a.begin(), a.begin() + 3), (std::set<std::string>{"apple", "ant", "axe"}));
    const auto& b = shown["B"];
    EXPECT_EQ(std::set<std::string>(b.begin(), b.begin() + 2), (std::set<std::string>{"ball", "bee"}));
    for (const auto& name : shown["C"]) EXPECT_EQ(name, "cat");
  }
}

TEST_F(TileMapGeneratorTest, FindPictureBoardEndsOnOneTileOfEveryLetter) {
  std::vector<LetterImagesSettings> letters = {Letter("A", {"apple"}), Letter("B", {"ball", "bee"}),
                                               Letter("C", {"cat", "cow"})};
  for (std::int32_t seed : {4, 8, 15, 16}) {
    const auto path = PicturesTileMapGenerator(seed, {6, 4}, {u'A', u'B', u'C'}, letters, true).Generate();
    const auto& last = *path.back();
    ASSERT_EQ(last.Type, TileType::MultiPictures);
    EXPECT_FALSE(last.Letter);
    ASSERT_TRUE(last.SpriteNames);
    ASSERT_EQ(last.SpriteNames->size(), 3u);
    EXPECT_EQ((*last.SpriteNames)[0], "apple");
    EXPECT_TRUE((*last.SpriteNames)[1] == "ball" || (*last.SpriteNames)[1] == "bee");
    EXPECT_TRUE((*last.SpriteNames)[2] == "cat" || (*last.SpriteNames)[2] == "cow");
    for (std::size_t i = 0; i + 1 < path.size(); ++i) EXPECT_EQ(path[i]->Type, TileType::SinglePicture);
  }
}

// Letters come from the master's start packet: one the board has no
// pictures for is logged, and the board is still laid alike everywhere.
TEST_F(TileMapGeneratorTest, LetterWithoutPicturesIsLoggedOnce) {
  std::vector<LetterImagesSettings> letters = {Letter("A", {"apple"})};
  auto generate = [&] { return Describe(PicturesTileMapGenerator(9, {6, 4}, {u'A', u'Z'}, letters, true).Generate()); };
  const std::string board = generate();
  EXPECT_EQ(board, generate());
  int lines = 0;
  for (const auto& line : ::Lessons::Games::Testing::LogOf(device))
    if (line.find("no pictures for the letter 'Z'") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2) << "once per board";
  EXPECT_NE(board.find(":Z "), std::string::npos) << board;
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard

// The rules by game type: drop judgement, moves of a roll, the winner, the
// dice and which board each type lays.
#include "lessons/games/board/rules/board_logic.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lessons/games/board/testing/board_test_support.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz::Lessons::WanderingBoard {
namespace {

using namespace Testing;
using R = DropTileResult;

// Gives every test a fresh device, settings object and set of helpers. Tests build a model, lay
// its tiles and then put questions to a rules object that shares that model, so later changes to
// heroes or letters show in the next answer.
class BoardLogicTest : public ::testing::Test {
 protected:
  // The model starts without heroes or tiles; a test whose rules look at the path must lay tiles
  // before asking.
  std::shared_ptr<Model> NewModel(GameType type, std::vector<char16_t> letters = {}) {
    auto model = std::make_shared<Model>();
    model->Rules = std::make_shared<RulesData>();
    model->Rules->Type = type;
    model->Rules->Letters = std::move(letters);
    return model;
  }
  // The hero is shared with the model, so a test can move it through the returned pointer.
  Model::HeroPtr AddHero(Model& model, std::int32_t position) {
    auto hero = std::make_shared<Model::Hero>();
    hero->CurrentPositionIndex = position;
    model.Heroes.push_back(hero);
    return hero;
  }
  // Picture tiles whose letters repeat the given pattern, in one row.
  void LayLetterTiles(Model& model, const std::string& pattern, int n) {
    std::vector<TileDataPtr> tiles;
    for (int i = 0; i < n; ++i) {
      // The last tile is the big one and gets no letter below, so no roll can match it. With "AB"
      // and 10 tiles, tile 8 carries A (8 % 2 = 0) and tile 9 carries nothing.
      auto data = std::make_shared<TileData>(i + 1 == n ? TileType::MultiPictures : TileType::SinglePicture);
      data->Pos = {i, 0};
      if (i + 1 < n) data->Letter = std::string(1, pattern[static_cast<std::size_t>(i) % pattern.size()]);
      tiles.push_back(data);
    }
    model.GridSize = {n, 1};
    LayTiles(model, tiles);
  }

  Eng::Device device{Eng::DeviceOptions{}};
  // RollDice draws from Device::Current(), so a device has to be current while a test runs.
  // Declared after device, the scope ends before the device is destroyed.
  Eng::Device::Scope scope{device};
  std::shared_ptr<DuzuvezezBoardLessonSettings> settings = std::make_shared<DuzuvezezBoardLessonSettings>();
};

// Puts the same drops to all three classes. Math and say-word share one expected column because
// neither overrides the judgement.
TEST_F(BoardLogicTest, DropJudgementByGameType) {
  auto baseModel = NewModel(GameType::Math);
  LayNumberTiles(*baseModel, 10);
  auto findModel = NewModel(GameType::FindPicture, {u'A', u'B'});
  LayLetterTiles(*findModel, "AB", 10);
  DuzuvezezBoardLessonMathLogic math(settings, baseModel);
  DuzuvezezBoardLessonSayWordLogic sayWord(settings, baseModel, {});
  DuzuvezezBoardLessonFindPictureLogic find(settings, findModel, {});
  struct Case {
    std::int32_t drop;
    R base;
    R findPicture;
  };
  // 10 tiles, the move began on tile 2 and aims at tile 5.
  const std::vector<Case> cases = {
      {5, R::Success, R::Success},        {2, R::Warning, R::Warning},       {3, R::Warning, R::ErrorTurnover},
      {4, R::Warning, R::ErrorTurnover},  {6, R::Error, R::ErrorTurnover},   {9, R::Error, R::ErrorTurnover},
      {10, R::Success, R::Success},       {14, R::Success, R::Success},      {1, R::None, R::ErrorTurnover},
      {-1, R::None, R::None},
  };
  // The trace names the drop tile, as the expectations alone would not tell which row failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drop);
    EXPECT_EQ(math.GetDropTileResult(c.drop, 2, 5), c.base);
    EXPECT_EQ(sayWord.GetDropTileResult(c.drop, 2, 5), c.base);
    EXPECT_EQ(find.GetDropTileResult(c.drop, 2, 5), c.findPicture);
  }
  // Behind the start but past a target that lies behind it (a backward move).
  EXPECT_EQ(math.GetDropTileResult(4, 6, 3), R::Error);
  // Tile 2 lies behind the start at 6 and also short of passing between it and the target at 3, so
  // it is ignored.
  EXPECT_EQ(math.GetDropTileResult(2, 6, 3), R::None);
}

// Checks that the search starts one place after the hero, so a hero already standing on the rolled
// letter moves on: from tile 1, rolling B leads to tile 3, two places away.
TEST_F(BoardLogicTest, MovesOfARoll) {
  auto model = NewModel(GameType::FindPicture, {u'A', u'B'});
  LayLetterTiles(*model, "AB", 10);  // A B A B A B A B A, then the big tile
  DuzuvezezBoardLessonFindPictureLogic find(settings, model, {});
  struct Case {
    std::int32_t from, roll, moves;
  };
  // Roll values are indexes into Letters, so 0 is A and 1 is B. Position -1 is the place before
  // tile 0, which makes the last of 10 tiles 10 moves away.
  const std::vector<Case> cases = {
      {-1, 1, 2},  // B: tile 1
      {1, 1, 2},   // B: tile 3
      {-1, 0, 1},  // A: tile 0
      {7, 1, 2},   // no B ahead but the last tile
      {8, 0, 1},   // nothing carries A ahead: the last tile
      {9, 0, 0},   // on the last tile
      {-1, 5, 10}, // a roll that names no letter: to the last tile
      {-1, -3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " roll " + std::to_string(c.roll));
    EXPECT_EQ(find.GetMovesByDiceNumber(c.from, c.roll), c.moves);
  }
  // The base rule reads neither the position nor the model, so the letter board can be reused
  // here.
  DuzuvezezBoardLessonMathLogic math(settings, model);
  for (std::int32_t roll = 1; roll <= 4; ++roll) EXPECT_EQ(math.GetMovesByDiceNumber(3, roll), roll);
}

// Covers the two goals on boards of equal length: index 10 wins by the math rules, index 9 by the
// find-picture rules.
TEST_F(BoardLogicTest, WinnerIsTheFirstHeroAtTheGoal) {
  auto math = NewModel(GameType::Math);
  LayNumberTiles(*math, 10);
  DuzuvezezBoardLessonMathLogic mathLogic(settings, math);
  AddHero(*math, 8);
  auto second = AddHero(*math, 9);
  auto third = AddHero(*math, 3);
  EXPECT_EQ(mathLogic.CheckWinnerPlayer(), -1) << "the last tile is not the goal of a math board";
  // 10 equals the tile count, which is the finish place past tile 9.
  third->CurrentPositionIndex = 10;
  EXPECT_EQ(mathLogic.CheckWinnerPlayer(), 2);
  second->CurrentPositionIndex = 10;
  EXPECT_EQ(mathLogic.CheckWinnerPlayer(), 1) << "ties go to the hero listed first";

  auto find = NewModel(GameType::FindPicture, {u'A', u'B'});
  LayLetterTiles(*find, "AB", 10);
  DuzuvezezBoardLessonFindPictureLogic findLogic(settings, find, {});
  AddHero(*find, 8);
  auto onLast = AddHero(*find, 9);
  EXPECT_EQ(findLogic.CheckWinnerPlayer(), 1);
  // Moving the only hero on the last tile away must leave no winner; the rules hold no earlier
  // result.
  onLast->CurrentPositionIndex = 7;
  EXPECT_EQ(findLogic.CheckWinnerPlayer(), -1);
}

TEST_F(BoardLogicTest, DiceFaces) {
  auto model = NewModel(GameType::FindPicture, {u'A', u'B', u'C'});
  DuzuvezezBoardLessonMathLogic math(settings, model);
  DuzuvezezBoardLessonFindPictureLogic find(settings, model, {});
  EXPECT_FALSE(math.IsDiceLetter());
  EXPECT_TRUE(find.IsDiceLetter());
  std::set<std::int32_t> numbers, letters;
  // With equally likely faces, the chance that 400 rolls miss a given one of four is 0.75 to the
  // power 400, so a missing face means a wrong range.
  for (int i = 0; i < 400; ++i) {
    numbers.insert(math.RollDice());
    letters.insert(find.RollDice());
  }
  EXPECT_EQ(numbers, (std::set<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(letters, (std::set<std::int32_t>{0, 1, 2}));
  // The rules object reads Letters through the shared model on every roll, so clearing them takes
  // effect without building a new one.
  model->Rules->Letters.clear();
  EXPECT_EQ(find.RollDice(), 0) << "a board without letters rolls no letter";
}

TEST_F(BoardLogicTest, EachTypeLaysItsBoardFromTheModelsSeed) {
  const std::vector<LetterImagesSettings> letters = {Letter("A", {"apple", "ant"}), Letter("B", {"ball"}),
                                                     Letter("C", {"cat"})};
  // Each call makes a new model but changes the fixture's one settings object. The flag must be
  // set before GenerateTiles, which reads it while creating the generator.
  auto boardOf = [&](GameType type, bool special) {
    auto model = NewModel(type, {u'A', u'B', u'C'});
    model->Seed = 1234;
    model->GridSize = {6, 4};
    settings->UseSpecialBlocks = special;
    return CreateLogic(settings, model, letters)->GenerateTiles();
  };
  // Reduces a board to its distinct tile types, so comparing with a one-element set proves that no
  // other type was laid.
  auto types = [](const std::vector<TileDataPtr>& tiles) {
    std::set<TileType> out;
    for (const auto& t : tiles) out.insert(t->Type);
    return out;
  };
  EXPECT_EQ(types(boardOf(GameType::Math, false)), std::set<TileType>{TileType::Number});
  EXPECT_EQ(types(boardOf(GameType::SayWord, true)), std::set<TileType>{TileType::SinglePicture})
      << "special tiles belong to math boards";
  const auto find = boardOf(GameType::FindPicture, true);
  // Tiles come in path order, so back() is the tile where the path ends.
  EXPECT_EQ(find.back()->Type, TileType::MultiPictures);
  // The math board with special tiles is MathTileMapGenerator's for that seed.
  const auto expected = MathTileMapGenerator(1234, {6, 4}, true).Generate();
  const auto actual = boardOf(GameType::Math, true);
  // A fatal check, because the loop below indexes both lists by the size of one.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i]->Type, expected[i]->Type);
    EXPECT_EQ(actual[i]->Pos, expected[i]->Pos);
  }
  // A type outside the three (sent by a peer) is played by the math rules.
  auto odd = NewModel(static_cast<GameType>(7));
  // The cast gives null for any other rules class, and the temporary pointer lives until the whole
  // expression has been evaluated.
  EXPECT_NE(dynamic_cast<DuzuvezezBoardLessonMathLogic*>(CreateLogic(settings, odd, letters).get()), nullptr);
}

}  // namespace
}  // namespace Dedoreruz::Lessons::WanderingBoard

#pragma once
// The rules of one board game, one class per game type. A rules object
// keeps no state between calls: it reads the board's model and the lesson
// settings it was given, so every device holding the same model gets the
// same answers; only RollDice draws (from this device's own generator; the
// value alone travels).
//
//                      base (math, say-word)      find-picture
//   IsDiceLetter       false                      true
//   RollDice           1..4                       an index into Rules.Letters
//   tiles              math / pictures generator  pictures, big final tile
//   CheckWinnerPlayer  first hero in the finish   first hero on the last tile
//   moves of a roll    the roll                   to the next tile of the letter
//   drop judgement     base table                 find-picture table
#include <cstdint>
#include <memory>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "lessons/games/board/model/board_model.h"
#include "lessons/games/board/model/tile_map_generator.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class DuzuvezezBoardLessonLogic : public Quarn::Disposable::DisposableBase {
 public:
  DuzuvezezBoardLessonLogic(std::shared_ptr<DuzuvezezBoardLessonSettings> settings, std::shared_ptr<Model> model)
      : _settings(std::move(settings)), _model(std::move(model)) {}

  virtual bool IsDiceLetter() const { return false; }
  // 1, 2, 3 or 4.
  virtual std::int32_t RollDice();
  // A new generator seeded with the model's seed and sized by its grid.
  virtual std::unique_ptr<TileMapGenerator> CreateTileMapGenerator() = 0;
  // The index in Heroes of the first hero at the goal; -1 when none is.
  virtual std::int32_t CheckWinnerPlayer();
  virtual std::int32_t GetMovesByDiceNumber(std::int32_t currentPosition, std::int32_t diceNumber);
  virtual DropTileResult GetDropTileResult(std::int32_t dropTile, std::int32_t startTile, std::int32_t targetTile);

  // The tiles of this game in path order.
  std::vector<TileDataPtr> GenerateTiles() { return CreateTileMapGenerator()->Generate(); }

 protected:
  std::int32_t TileCount() const { return _model->TileCount(); }

  std::shared_ptr<DuzuvezezBoardLessonSettings> _settings;
  std::shared_ptr<Model> _model;
};

class DuzuvezezBoardLessonMathLogic final : public DuzuvezezBoardLessonLogic {
 public:
  using DuzuvezezBoardLessonLogic::DuzuvezezBoardLessonLogic;
  std::unique_ptr<TileMapGenerator> CreateTileMapGenerator() override;
};

class DuzuvezezBoardLessonSayWordLogic final : public DuzuvezezBoardLessonLogic {
 public:
  DuzuvezezBoardLessonSayWordLogic(std::shared_ptr<DuzuvezezBoardLessonSettings> settings,
                                   std::shared_ptr<Model> model, std::vector<LetterImagesSettings> lettersImagesSettings)
      : DuzuvezezBoardLessonLogic(std::move(settings), std::move(model)),
        _lettersImagesSettings(std::move(lettersImagesSettings)) {}
  std::unique_ptr<TileMapGenerator> CreateTileMapGenerator() override;

 private:
  std::vector<LetterImagesSettings> _lettersImagesSettings;
};

class DuzuvezezBoardLessonFindPictureLogic final : public DuzuvezezBoardLessonLogic {
 public:
  DuzuvezezBoardLessonFindPictureLogic(std::shared_ptr<DuzuvezezBoardLessonSettings> settings,
                                       std::shared_ptr<Model> model,
                                       std::vector<LetterImagesSettings> lettersImagesSettings)
      : DuzuvezezBoardLessonLogic(std::move(settings), std::move(model)),
        _lettersImagesSettings(std::move(lettersImagesSettings)) {}

  bool IsDiceLetter() const override { return true; }
  // An index into Rules.Letters (0 without letters: such a board cannot be
  // played, and its roll names no letter).
  std::int32_t RollDice() override;
  std::unique_ptr<TileMapGenerator> CreateTileMapGenerator() override;
  std::int32_t CheckWinnerPlayer() override;
  // The count of places to the first tile ahead with the rolled letter;
  // the last tile when none ahead has it. A roll that names no letter of
  // the board moves like one whose letter no tile carries.
  std::int32_t GetMovesByDiceNumber(std::int32_t currentPosition, std::int32_t diceNumber) override;
  DropTileResult GetDropTileResult(std::int32_t dropTile, std::int32_t startTile, std::int32_t targetTile) override;

 private:
  std::vector<LetterImagesSettings> _lettersImagesSettings;
};

// The rules of a game type; a type outside the three is played by the math
// rules.
std::shared_ptr<DuzuvezezBoardLessonLogic> CreateLogic(std::shared_ptr<DuzuvezezBoardLessonSettings> settings,
                                                       std::shared_ptr<Model> model,
                                                       const std::vector<LetterImagesSettings>& lettersSettings);

}  // namespace Dedoreruz::Lessons::WanderingBoard

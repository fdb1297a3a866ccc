/*
 * Answers the rule questions of one board from its model at the moment of the call: what was
 * rolled, how many places that moves a hero, how a drop is judged, who has won and which tiles are
 * laid. CreateLogic picks the class by game type. The base answers serve number dice, where the
 * goal is the place one past the last tile. The letter dice class overrides them, because its roll
 * is a letter index that GetMovesByDiceNumber must turn into places, and its goal is the last tile
 * itself.
 */
#include "lessons/games/board/rules/board_logic.h"

#include "platform/engine/device/device.h"
#include "lessons/games/board/model/tile_behaviour.h"

namespace Dedoreruz::Lessons::WanderingBoard {

// The upper bound of Range is exclusive, so 5 is never rolled.
std::int32_t DuzuvezezBoardLessonLogic::RollDice() { return Eng::Device::Current().VisualRandom().Range(1, 5); }

std::int32_t DuzuvezezBoardLessonLogic::CheckWinnerPlayer() {
  const std::int32_t n = TileCount();
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i) {
    const auto& hero = _model->Heroes[i];
    // A null entry is skipped but keeps its index, so the result still points into Heroes. With 10
    // tiles the goal is index 10, not tile 9.
    if (hero && hero->CurrentPositionIndex == n) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t DuzuvezezBoardLessonLogic::GetMovesByDiceNumber(std::int32_t, std::int32_t diceNumber) {
  return diceNumber;
}

DropTileResult DuzuvezezBoardLessonLogic::GetDropTileResult(std::int32_t dropTile, std::int32_t startTile,
                                                            std::int32_t targetTile) {
  // Equality comes first, so the target wins even where a later test would also match, such as a
  // target equal to the start.
  if (dropTile == targetTile) return DropTileResult::Success;
  if (dropTile >= TileCount()) return DropTileResult::Success;
  if (dropTile < 0) return DropTileResult::None;
  // For a backward move from 6 to 3, a drop on 4 gives Error and on 2 gives None.
  if (dropTile < startTile) return dropTile > targetTile ? DropTileResult::Error : DropTileResult::None;
  return dropTile < targetTile ? DropTileResult::Warning : DropTileResult::Error;
}

std::unique_ptr<TileMapGenerator> DuzuvezezBoardLessonMathLogic::CreateTileMapGenerator() {
  // Null settings count as a board without special tiles.
  const bool useSpecialTiles = _settings && _settings->UseSpecialBlocks && !IsNoSpecialBlocks(_model->Rules->Type);
  return std::make_unique<MathTileMapGenerator>(_model->Seed, _model->GridSize, useSpecialTiles);
}

std::unique_ptr<TileMapGenerator> DuzuvezezBoardLessonSayWordLogic::CreateTileMapGenerator() {
  return std::make_unique<PicturesTileMapGenerator>(_model->Seed, _model->GridSize, _model->Rules->Letters,
                                                    _lettersImagesSettings, false);
}

std::int32_t DuzuvezezBoardLessonFindPictureLogic::RollDice() {
  const auto count = static_cast<std::int32_t>(_model->Rules->Letters.size());
  // Without this exit Range would be asked for an empty interval.
  if (count == 0) return 0;
  return Eng::Device::Current().VisualRandom().Range(0, count);
}

std::unique_ptr<TileMapGenerator> DuzuvezezBoardLessonFindPictureLogic::CreateTileMapGenerator() {
  return std::make_unique<PicturesTileMapGenerator>(_model->Seed, _model->GridSize, _model->Rules->Letters,
                                                    _lettersImagesSettings, true);
}

std::int32_t DuzuvezezBoardLessonFindPictureLogic::CheckWinnerPlayer() {
  const std::int32_t n = TileCount();
  for (std::size_t i = 0; i < _model->Heroes.size(); ++i) {
    const auto& hero = _model->Heroes[i];
    if (hero && hero->CurrentPositionIndex + 1 == n) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t DuzuvezezBoardLessonFindPictureLogic::GetMovesByDiceNumber(std::int32_t currentPosition,
                                                                        std::int32_t diceNumber) {
  const auto& letters = _model->Rules->Letters;
  const bool known = diceNumber >= 0 && static_cast<std::size_t>(diceNumber) < letters.size();
  const std::string letter = known ? LetterText(letters[static_cast<std::size_t>(diceNumber)]) : std::string();
  const std::int32_t n = TileCount();
  std::int32_t count = 0;
  // The 64-bit index keeps the + 1 from overflowing at the largest position.
  for (std::int64_t i = static_cast<std::int64_t>(currentPosition) + 1; i < n; ++i) {
    // Places before tile 0 are neither counted nor used as an index into Path.
    if (i < 0) continue;
    ++count;
    const auto& tile = _model->Path[static_cast<std::size_t>(i)];
    // With no match the loop runs out and count is the distance to the last tile: from 7 of 10
    // tiles it passes 8 and 9, giving 2.
    if (known && tile && tile->Data() && tile->Data()->Letter && *tile->Data()->Letter == letter) break;
  }
  // A zero count means no tile lies ahead; from tile 9 of 10 this gives 10 - 1 - 9 = 0.
  return count > 0 ? count : n - 1 - currentPosition;
}

DropTileResult DuzuvezezBoardLessonFindPictureLogic::GetDropTileResult(std::int32_t dropTile, std::int32_t startTile,
                                                                       std::int32_t targetTile) {
  if (dropTile == targetTile) return DropTileResult::Success;
  if (dropTile >= TileCount()) return DropTileResult::Success;
  if (dropTile < 0) return DropTileResult::None;
  if (dropTile == startTile) return DropTileResult::Warning;
  return DropTileResult::ErrorTurnover;
}

std::shared_ptr<DuzuvezezBoardLessonLogic> CreateLogic(std::shared_ptr<DuzuvezezBoardLessonSettings> settings,
                                                       std::shared_ptr<Model> model,
                                                       const std::vector<LetterImagesSettings>& lettersSettings) {
  // The type is read before model is moved into the new object. Null Rules select the math rules,
  // but model itself must not be null.
  switch (model->Rules ? model->Rules->Type : GameType::Math) {
    case GameType::SayWord:
      return std::make_shared<DuzuvezezBoardLessonSayWordLogic>(std::move(settings), std::move(model), lettersSettings);
    case GameType::FindPicture:
      return std::make_shared<DuzuvezezBoardLessonFindPictureLogic>(std::move(settings), std::move(model),
                                                                    lettersSettings);
    default:
      return std::make_shared<DuzuvezezBoardLessonMathLogic>(std::move(settings), std::move(model));
  }
}

}  // namespace Dedoreruz::Lessons::WanderingBoard

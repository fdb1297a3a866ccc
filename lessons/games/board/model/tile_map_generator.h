#pragma once
// The board's path generators. The path is never sent: every device lays it
// from the start seed, so one XorRandom seeded with the seed drives both the
// shape of the path and each tile's content, drawn in one fixed order (a
// tile's content is drawn as soon as the path reaches its cell).
//
// Path: it starts in column 0 at a random row and ends as soon as a tile
// lies in the last column; it never goes left, runs up or down inside a
// column in one direction only, never steps vertically in column 0 nor into
// a cell whose left neighbour holds a tile, and never enters the last column
// from one of the two highest rows. After more than 500 refused steps the
// error "Error in generation!" is logged and the path so far is the board.
//
//   MathTileMapGenerator      Number tiles, and with special tiles at most
//                             one move tile, one pass and one extra turn,
//                             never two specials in a row, the last tile
//                             never Forward nor AdditionalTurn
//   PicturesTileMapGenerator  picture tiles whose letters come in blocks
//                             holding every letter once (the first block in
//                             the given order, each later one rotated to a
//                             random start); a letter's pictures repeat only
//                             after all were shown. With the big tile the
//                             last tile shows one picture per letter.
//
// Content: every letter of a picture board needs a LetterImagesSettings
// entry with at least one picture. A letter without one is a content fault:
// it is logged once per board and the tile gets no picture name (the board
// still lays out the same on every device).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/numeric/integer2.h"
#include "core/numeric/xor_random.h"
#include "lessons/games/board/model/tile_data.h"
#include "lessons/games/board/records/board_settings.h"

namespace Dedoreruz::Lessons::WanderingBoard {

class TileMapGenerator {
 public:
  static constexpr std::int32_t MaxRefusals = 500;
  static constexpr const char* GenerationError = "Error in generation!";

  TileMapGenerator(std::int32_t seed, Quarn::Integer2 size) : _size(size), _random(seed) {}
  virtual ~TileMapGenerator() = default;
  TileMapGenerator(const TileMapGenerator&) = delete;
  TileMapGenerator& operator=(const TileMapGenerator&) = delete;

  // The tiles in path order. A size below one column or one row gives no
  // tiles.
  std::vector<TileDataPtr> Generate();

 protected:
  // The content of the tile at a cell (Pos set).
  virtual TileDataPtr CreateTile(Quarn::Integer2 pos) = 0;

  Quarn::Integer2 _size;
  Quarn::XorRandom _random;
};

class MathTileMapGenerator final : public TileMapGenerator {
 public:
  MathTileMapGenerator(std::int32_t seed, Quarn::Integer2 size, bool useSpecialTiles);

 protected:
  TileDataPtr CreateTile(Quarn::Integer2 pos) override;

 private:
  std::vector<std::int32_t> _chances;
  std::set<std::int32_t> _generatedSpecial;
  TileType _prevTileType = TileType::Number;
};

class PicturesTileMapGenerator final : public TileMapGenerator {
 public:
  PicturesTileMapGenerator(std::int32_t seed, Quarn::Integer2 size, std::vector<char16_t> letters,
                           std::vector<LetterImagesSettings> lettersSettings, bool useBigTile);

 protected:
  TileDataPtr CreateTile(Quarn::Integer2 pos) override;

 private:
  std::string GetNextSpriteName(char16_t letter);

  std::vector<char16_t> _letters;
  std::vector<LetterImagesSettings> _lettersSettings;
  bool _useBigTile = false;
  std::int32_t _startLetterIndex = 0;
  std::int32_t _letterCounter = 0;
  std::map<char16_t, std::vector<std::string>> _letterSpritesUsage;
  std::set<char16_t> _reportedMissing;
};

// A UTF-16 letter as UTF-8 text.
std::string LetterText(char16_t letter);

}  // namespace Dedoreruz::Lessons::WanderingBoard

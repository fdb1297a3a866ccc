/*
 * Lays a board's path cell by cell and fills each tile as the path reaches it. Generate walks from
 * column 0 towards the last column and calls the virtual CreateTile for each cell it enters; the
 * two generators supply only that content. Shape and content draw from one random sequence, so
 * adding, dropping or reordering a draw changes what is laid after it. Used specials, the place in
 * the letter block and the unused picture names last as long as the object, as does the random
 * state, so a seed gives its board only on a fresh generator.
 */
#include "lessons/games/board/model/tile_map_generator.h"

#include <memory>
#include <utility>

#include "core/grid/grid.h"
#include "core/log_util.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Integer2;

// Numbers are compared as whole text, so "01" or " 1" gives none.
std::optional<GameType> ParseGameType(const std::string& text) {
  if (System::EqualsIgnoreCase(text, "Math")) return GameType::Math;
  if (System::EqualsIgnoreCase(text, "SayWord")) return GameType::SayWord;
  if (System::EqualsIgnoreCase(text, "FindPicture")) return GameType::FindPicture;
  if (text == "0") return GameType::Math;
  if (text == "1") return GameType::SayWord;
  if (text == "2") return GameType::FindPicture;
  return std::nullopt;
}

std::string LetterText(char16_t letter) { return System::FromUtf16(std::u16string_view(&letter, 1)); }

std::vector<TileDataPtr> TileMapGenerator::Generate() {
  const std::int32_t w = _size.X;
  const std::int32_t h = _size.Y;
  std::vector<TileDataPtr> path;
  if (w < 1 || h < 1) return path;
  Quarn::Grid::Grid<TileDataPtr> grid(_size);
  Integer2 cur;
  std::int32_t refusals = 0;
  std::int32_t k = 0;
  // Lies outside the range of d (-1 to 1), so the first direction is never redrawn.
  std::int32_t prev = -2;

  // CreateTile draws random numbers, so it must run before the next direction is drawn. The grid
  // entry is what later steps check for an occupied left neighbour.
  auto add = [&](Integer2 cell) {
    auto tile = CreateTile(cell);
    path.push_back(tile);
    grid.Set(cell, tile);
  };
  // The cell right of p is the last column and p lies in one of the two
  // highest rows.
  auto isRightLocked = [&](Integer2 p) { return p.X + 1 == w - 1 && (p.Y == h - 1 || p.Y == h - 2); };
  auto verticalStep = [&](std::int32_t direction) {
    Integer2 cand;
    if (direction == 1) {
      // From column w - 3 on, a climb starts only in row 0. On 6 x 4, climbing from (3,2) to (3,3)
      // and going right to (4,3) would leave the way down blocked, since (4,2) has the tile (3,2)
      // on its left.
      if (cur.X >= w - 3 && cur.Y >= 1) return false;
      cand = {cur.X, cur.Y + 1};
      if (isRightLocked(cand)) {
        if (!isRightLocked(cur)) return false;
        k = -1;
        cand = {cur.X, cur.Y - 1};
      }
    } else {
      cand = {cur.X, cur.Y - 1};
    }
    // The order matters: the grid is read only once the cell is known to be inside and to have a
    // left neighbour. Column 0 has none, so it is refused.
    if (!grid.IsInside(cand) || cand.X - 1 < 0 || grid.Get(cand.X - 1, cand.Y)) return false;
    cur = cand;
    add(cur);
    return true;
  };

  cur = {0, _random.Next(0, h)};
  add(cur);
  while (cur.X != w - 1) {
    std::int32_t d = _random.Next(-1, 2);
    // Redrawn once only: a repeat becomes less likely but can still happen.
    if (d == prev) d = _random.Next(-1, 2);
    if (d != 0) {
      // The first nonzero draw fixes the column's direction. With k = 1 a later d = -1 still steps
      // up, so the path cannot turn back onto its own tiles.
      if (k == 0) k = d;
      if (verticalStep(k)) {
        prev = d;
        continue;
      }
    }
    // A refusal: a step up or down the locked column, else a step right.
    for (;;) {
      // Counts each pass, a plain step right after d = 0 included. If the way down a locked column
      // is blocked, nothing changes between passes and only this limit ends the loop.
      if (++refusals > MaxRefusals) {
        Quarn::LogUtil::LogError(GenerationError);
        return path;
      }
      if (!isRightLocked(cur)) {
        k = 0;
        cur = {cur.X + 1, cur.Y};
        add(cur);
        prev = d;
        break;
      }
      k = -1;
      if (verticalStep(-1)) {
        prev = d;
        break;
      }
    }
  }
  return path;
}

MathTileMapGenerator::MathTileMapGenerator(std::int32_t seed, Integer2 size, bool useSpecialTiles)
    : TileMapGenerator(seed, size) {
  // The weights add up to 1000, so a draw of 860 passes 600 and 800 and picks index 2. The single
  // weight always picks index 0.
  _chances = useSpecialTiles ? std::vector<std::int32_t>{600, 200, 100, 100} : std::vector<std::int32_t>{600};
}

TileDataPtr MathTileMapGenerator::CreateTile(Integer2 pos) {
  std::int32_t i = Quarn::XorRandomUtil::Chance(_random, _chances);
  // An index is marked used before the neighbour check below, so a special turned into a Number
  // there does not come again.
  if (i > 0 && !_generatedSpecial.insert(i).second) i = 0;
  if (_prevTileType != TileType::Number) i = 0;
  const bool last = pos.X == _size.X - 1;
  TileType type = TileType::Number;
  switch (i) {
    case 1:
      // The draw stands before the test for the last column, so it is made in either case and the
      // sequence stays in step.
      type = _random.Next(0, 2) == 0 || last ? TileType::Backward : TileType::Forward;
      break;
    case 2:
      type = TileType::PassTurn;
      break;
    case 3:
      type = last ? TileType::PassTurn : TileType::AdditionalTurn;
      break;
    default:
      break;
  }
  auto tile = std::make_shared<TileData>(type);
  tile->Pos = pos;
  _prevTileType = type;
  return tile;
}

PicturesTileMapGenerator::PicturesTileMapGenerator(std::int32_t seed, Integer2 size, std::vector<char16_t> letters,
                                                   std::vector<LetterImagesSettings> lettersSettings, bool useBigTile)
    : TileMapGenerator(seed, size),
      _letters(std::move(letters)),
      _lettersSettings(std::move(lettersSettings)),
      _useBigTile(useBigTile) {}

TileDataPtr PicturesTileMapGenerator::CreateTile(Integer2 pos) {
  const auto len = static_cast<std::int32_t>(_letters.size());
  if (_useBigTile && pos.X == _size.X - 1) {
    auto tile = std::make_shared<TileData>(TileType::MultiPictures);
    tile->Pos = pos;
    std::vector<std::string> names;
    // A letter without pictures adds an empty name here, which keeps the names in line with the
    // letters.
    for (char16_t c : _letters) names.push_back(GetNextSpriteName(c));
    tile->SpriteNames = std::move(names);
    return tile;
  }
  auto tile = std::make_shared<TileData>(TileType::SinglePicture);
  tile->Pos = pos;
  if (len == 0) {
    // A board without letters has nothing to show on its tiles.
    tile->SpriteNames = std::vector<std::string>{};
    return tile;
  }
  // With three letters and a start of 2, the counter values 0, 1, 2 pick letters 2, 0, 1.
  const char16_t c = _letters[static_cast<std::size_t>((_startLetterIndex + _letterCounter) % len)];
  std::string name = GetNextSpriteName(c);
  // Redrawn on the block's last tile, after its letter and picture were chosen, so the new start
  // applies from the next block.
  if (_letterCounter + 1 >= len) _startLetterIndex = _random.Next(0, len);
  _letterCounter = (_letterCounter + 1) % len;
  tile->Letter = LetterText(c);
  tile->SpriteNames = name.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(name)};
  return tile;
}

std::string PicturesTileMapGenerator::GetNextSpriteName(char16_t letter) {
  const std::string text = LetterText(letter);
  const LetterImagesSettings* settings = nullptr;
  for (const auto& entry : _lettersSettings) {
    if (System::EqualsIgnoreCase(entry.Letter, text)) {
      settings = &entry;
      break;
    }
  }
  if (!settings || settings->Images.empty()) {
    if (_reportedMissing.insert(letter).second)
      Quarn::LogUtil::LogError("The board has no pictures for the letter '" + text + "'");
    return {};
  }
  // Names not yet shown for this letter, refilled when empty. A picture can come twice running
  // across a refill: the last of one round may be the first of the next.
  auto& unused = _letterSpritesUsage[letter];
  if (unused.empty()) {
    // A null image keeps its place in the draw under an empty name.
    for (const auto& image : settings->Images) unused.push_back(image ? image->Name() : std::string());
  }
  const auto j = _random.Next(0, static_cast<std::int32_t>(unused.size()));
  std::string name = std::move(unused[static_cast<std::size_t>(j)]);
  unused.erase(unused.begin() + j);
  return name;
}

}  // namespace Dedoreruz::Lessons::WanderingBoard

#pragma once
// The board's kinds and the record of one tile of a generated path.
//
//   GameType        Math 0, SayWord 1, FindPicture 2
//   DropTileResult  None 0, Success 1, Warning 2, Error 3, ErrorTurnover 4
//   TileType        Number 0, Backward 1, Forward 2, AdditionalTurn 3,
//                   PassTurn 4, SinglePicture 5, MultiPictures 6
//   TileData        Type, Pos (grid cell: X column, Y row), Letter (picture
//                   tiles of one letter), SpriteNames (the pictures' names)
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/numeric/integer2.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Lessons::WanderingBoard {

enum class GameType : std::int32_t { Math = 0, SayWord = 1, FindPicture = 2 };
enum class DropTileResult : std::int32_t { None = 0, Success = 1, Warning = 2, Error = 3, ErrorTurnover = 4 };
enum class TileType : std::int32_t {
  Number = 0,
  Backward = 1,
  Forward = 2,
  AdditionalTurn = 3,
  PassTurn = 4,
  SinglePicture = 5,
  MultiPictures = 6,
};

// Heroes of this game type are always moved by dragging (find-picture only).
inline bool IsAlwaysDraggable(GameType type) { return type == GameType::FindPicture; }
// The game type has no special tiles (every type but math).
inline bool IsNoSpecialBlocks(GameType type) { return type != GameType::Math; }

// A game type's name (Math, SayWord, FindPicture; case ignored) or its
// number (0, 1, 2); none for anything else (a number outside the three
// included: such a board is played as math).
std::optional<GameType> ParseGameType(const std::string& text);

class TileData final {
  SYSTEM_CLASS(TileData, "Dedoreruz.Lessons.WanderingBoard.TileData", System::Object)

 public:
  TileData() = default;
  explicit TileData(TileType type) : Type(type) {}

  TileType Type = TileType::Number;
  Quarn::Integer2 Pos;
  // SinglePicture tiles: the letter as one character; none otherwise.
  std::optional<std::string> Letter;
  // One name for a SinglePicture tile, one per board letter for a
  // MultiPictures tile; none for the math kinds.
  std::optional<std::vector<std::string>> SpriteNames;

  static void Describe(auto& t) {
    t.Field("Type", &TileData::Type)
        .Field("Pos", &TileData::Pos)
        .Field("Letter", &TileData::Letter)
        .Field("SpriteNames", &TileData::SpriteNames);
  }
};

using TileDataPtr = std::shared_ptr<TileData>;

}  // namespace Dedoreruz::Lessons::WanderingBoard

#pragma once
// The board game's model and the records it registers with the message
// serializer, each written in exactly this order:
//
//   StartStatePacket (21)  int32 Seed; reference Settings; reference Rules
//   PositionData (22)      float32 x, y, z
//   DiceTaskData (35)      bool IsAddition; int32 LeftValue; int32
//                          RightValue (-1: no right term); bool IsLeftDice;
//                          bool IsRightDice
//   RulesData (36)         int32 Task; int32 Type; int32 Min; int32 Max; bool
//                          MayBeZeroTerm; int32 letter count, then each
//                          letter's UTF-16 unit as int32
//   Model (37)             reference Grid; the start slots and the finish
//                          slots (int32 count, a reference per slot, 0 for
//                          an empty one); int32 RoundIndex,
//                          CurrentHeroTurnIndex, Seed; GridSize (two int32);
//                          Heroes (int32 count, -1 for none; a reference
//                          each); reference Rules
//   Model::Hero (38)       string Skin; int32 CurrentPositionIndex,
//                          StartPositionIndex, TargetPositionIndex; int32
//                          actor number of Player (the reader finds the
//                          player in the current room; none when it is not
//                          listed there)
//   Grid<TileData> (39), Grid<TileBehaviour> (40)  the grid header only
//
// Only the start packet and the position travel in the game's messages;
// the others are registered under their ids.
//
// Places. A hero's place is a position index: -1 the start area, 0..n-1 the
// tiles of Path, n and above the finish area. Every place has four slots;
// a hero takes the first slot that is empty or already holds it.
//
// Received records are peer input: counts are bounded by the message, the
// slot arrays keep at most four heroes, and the rules' numbers are taken as
// sent (the dice task generator and the rules stay defined for any value).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/grid/grid.h"
#include "core/numeric/integer2.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_argument.h"
#include "lessons/games/board/model/tile_data.h"
#include "lessons/games/board/records/board_settings.h"
#include "lessons/platform/records/lesson_activity_data.h"
#include "lessons/platform/records/lesson_theme.h"
#include "engine/behaviours/draggable_object.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/object.h"
#include "platform/room/room_types.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Dedoreruz::Lessons::WanderingBoard {
class TileBehaviour;
}

namespace Quarn::Serialization {
// A grid of engine component handles is named by the component's class.
template <class E>
struct WireTypeArgument<Eng::Handle<E>> {
  using type = E;
};
}  // namespace Quarn::Serialization

namespace Dedoreruz::Lessons::WanderingBoard {

using LessonTask = Dedoreruz::Lessons::LessonTask;
using TileHandle = Eng::Handle<TileBehaviour>;
using TileGrid = Quarn::Grid::Grid<TileHandle>;
using TileDataGrid = Quarn::Grid::Grid<TileDataPtr>;

// Whether a task has a bit (Number 1, Pattern 2, Addition 4).
inline bool HasTask(LessonTask task, LessonTask bit) {
  return (static_cast<std::int32_t>(task) & static_cast<std::int32_t>(bit)) != 0;
}

class RulesData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(RulesData, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+RulesData", System::Object)

 public:
  LessonTask Task = static_cast<LessonTask>(0);
  GameType Type = GameType::Math;
  // The range of the dice tasks' totals.
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  bool MayBeZeroTerm = false;
  // The letters of a say-word or find-picture board.
  std::vector<char16_t> Letters;

  // The rules an activity's properties set: "task" (names of the task bits,
  // case ignored, several separated by commas; 0 when absent or not
  // readable), "type" (a game type's name, case ignored; Math otherwise),
  // "min" and "max" (integers, 0 otherwise), "mayBeZeroTerm" (true/false,
  // true otherwise), "letters" (split at ","; each piece gives its first
  // character, an empty piece none). Keys are looked up as written, then
  // upper-cased; only text values count. Totals the dice tasks cannot show
  // as meant are a logged content warning: above 10 without Addition (drawn
  // as they are), and sums below their smallest total (2 without a zero
  // term, 0 with one), whose Min (and Max, when below it) is raised to that
  // total so that every task is well formed.
  static std::shared_ptr<RulesData> FromProperties(const ActivityProperties* properties);

  QUARN_WIRE_TYPE_ID(36)
  void Write(Quarn::Serialization::IStreamSerializer& writer) override;
  void Read(Quarn::Serialization::IStreamSerializer& reader) override;
  void CollectLinks(Quarn::Serialization::IStreamLinker&) override {}
};

class StartStatePacket final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(StartStatePacket, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+StartStatePacket",
               System::Object)

 public:
  std::int32_t Seed = 0;
  std::shared_ptr<DuzuvezezBoardLessonSettings> Settings;
  std::shared_ptr<RulesData> Rules;

  QUARN_WIRE_TYPE_ID(21)
  QUARN_WIRE_DESCRIBED(StartStatePacket)
  static void Describe(auto& t) {
    t.Field("Seed", &StartStatePacket::Seed)
        .Field("Settings", &StartStatePacket::Settings)
        .Field("Rules", &StartStatePacket::Rules);
  }
};

class PositionData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(PositionData, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+PositionData", System::Object)

 public:
  PositionData() = default;
  explicit PositionData(Eng::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  Eng::Vector3 ToVector3() const { return {x, y, z}; }

  float x = 0;
  float y = 0;
  float z = 0;

  QUARN_WIRE_TYPE_ID(22)
  QUARN_WIRE_DESCRIBED(PositionData)
  static void Describe(auto& t) {
    t.Field("x", &PositionData::x).Field("y", &PositionData::y).Field("z", &PositionData::z);
  }
};

class DiceTaskData final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(DiceTaskData, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+DiceTaskData", System::Object)

 public:
  bool IsAddition = false;
  std::int32_t LeftValue = 0;
  // -1 when the task has no right term.
  std::int32_t RightValue = -1;
  // The term is shown as dice pips.
  bool IsLeftDice = false;
  bool IsRightDice = false;

  // "IsAddition ={0} LeftValue = {1} RightValue = {2} IsDiceLeft = {3} IsDiceRight = {4}".
  std::string ToString() const;

  QUARN_WIRE_TYPE_ID(35)
  QUARN_WIRE_DESCRIBED(DiceTaskData)
  static void Describe(auto& t) {
    t.Field("IsAddition", &DiceTaskData::IsAddition)
        .Field("LeftValue", &DiceTaskData::LeftValue)
        .Field("RightValue", &DiceTaskData::RightValue)
        .Field("IsLeftDice", &DiceTaskData::IsLeftDice)
        .Field("IsRightDice", &DiceTaskData::IsRightDice);
  }
};

class Model final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(Model, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+Model", System::Object)

 public:
  class Hero;
  using HeroPtr = std::shared_ptr<Hero>;
  static constexpr int SlotCount = 4;
  using Slots = std::array<HeroPtr, SlotCount>;

  // The tiles in path order; the index is the position index.
  std::vector<TileHandle> Path;
  // The same tiles by grid cell.
  std::shared_ptr<TileGrid> Grid;
  Slots StartOccupiedPositions{};
  Slots EndOccupiedPositions{};
  // The first round is 1.
  std::int32_t RoundIndex = 0;
  std::int32_t CurrentHeroTurnIndex = 0;
  std::int32_t Seed = 0;
  Quarn::Integer2 GridSize;
  // One hero per player who plays, in room player-list order.
  std::vector<HeroPtr> Heroes;
  std::shared_ptr<RulesData> Rules;

  void Setup(std::int32_t seed, Quarn::Integer2 gridSize, std::vector<HeroPtr> heroes,
             std::shared_ptr<RulesData> rules);
  // Both slot arrays emptied.
  void ClearPositions();
  // Heroes[CurrentHeroTurnIndex]; none when the index is outside.
  HeroPtr CurrentHero() const;
  std::int32_t TileCount() const { return static_cast<std::int32_t>(Path.size()); }

  // The slots of a place (the start area below 0, the finish area from the
  // number of tiles on).
  Slots& GetPositionsList(std::int32_t index);
  // The first slot that is empty or holds the hero; -1 when all four hold
  // other heroes.
  static std::int32_t GetFreePosition(const HeroPtr& hero, const Slots& slots);
  std::int32_t GetFreePositionIndex(std::int32_t index, const HeroPtr& hero);
  // Moves the hero's slot from its present place to index and returns the
  // new slot.
  std::int32_t SetHeroPosition(const HeroPtr& hero, std::int32_t index);

  QUARN_WIRE_TYPE_ID(37)
  void Write(Quarn::Serialization::IStreamSerializer& writer) override;
  void Read(Quarn::Serialization::IStreamSerializer& reader) override;
  void CollectLinks(Quarn::Serialization::IStreamLinker& linker) override;
};

class Model::Hero final : public Quarn::Serialization::SerializableObject {
  SYSTEM_CLASS(Hero, "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson+Model+Hero", System::Object)

 public:
  // The room player who owns the hero.
  Net::PlayerPtr Player;
  // The name of the hero's HeroDescriptor.
  std::optional<std::string> Skin;
  std::int32_t CurrentPositionIndex = -1;
  std::int32_t StartPositionIndex = 0;
  std::int32_t TargetPositionIndex = 0;
  // Scene parts, made when the board is shown (never on the wire): the
  // hero's scene object, its animator, its descriptor, its running tween
  // (none when idle), the draggable added to Visual, its 2D collider.
  Eng::Handle<Eng::SceneObject> Visual;
  Eng::Handle<Eng::Animator> Animator;
  Eng::Handle<HeroDescriptor> Descriptor;
  Tweening::TweenPtr Tween;
  Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject> DraggableObject;
  Eng::Handle<Eng::Collider2D> Collider;

  // Shows or hides Visual's child "SelectedFx".
  void SetSelected(bool on);

  QUARN_WIRE_TYPE_ID(38)
  void Write(Quarn::Serialization::IStreamSerializer& writer) override;
  void Read(Quarn::Serialization::IStreamSerializer& reader) override;
  void CollectLinks(Quarn::Serialization::IStreamLinker&) override {}
};

// The board's rows of the online-lesson slot of the wire table: ids 21-23,
// then (a second call, in id order) 35-40.
void AddBoardStartWireTypes(Quarn::Serialization::ITypeCreator& typeCreator);
void AddBoardModelWireTypes(Quarn::Serialization::ITypeCreator& typeCreator);

}  // namespace Dedoreruz::Lessons::WanderingBoard

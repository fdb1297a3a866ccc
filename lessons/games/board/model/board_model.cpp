/*
 * Holds the state of a board game and turns it to and from wire form. Lesson properties become a
 * rules object, which Setup stores with the seed, grid size and heroes. A hero's place is kept
 * twice, as an index on the hero and as an entry in the slots of that index, and SetHeroPosition
 * changes both together. Write and Read must handle the same fields in the same order, because the
 * stream carries no field names, and CollectLinks names the objects that Write refers to.
 */
#include "lessons/games/board/model/board_model.h"

#include <string>
#include <utility>

#include "core/collections/properties_dictionary_utils.h"
#include "core/log_util.h"
#include "lessons/games/board/model/tile_behaviour.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/utf16.h"

namespace Dedoreruz::Lessons::WanderingBoard {

using Quarn::Serialization::IStreamSerializer;

namespace {

// Strips spaces and tabs only. Both loops stop where b meets e, so blank text gives an empty
// string.
std::string Trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

// A decimal integer, sign allowed; none otherwise.
std::optional<std::int64_t> ParseInteger(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // A lone sign is refused. Ten digits at most, leading zeros included, keep v below
  // 10,000,000,000, so the 64-bit sum cannot overflow; the 32-bit range is left to the caller.
  if (i == text.size() || text.size() - i > 10) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

// Names of task bits separated by commas (case ignored), or a number; none
// when any piece is neither.
std::optional<std::int32_t> ParseTask(const std::string& text) {
  // Pieces are combined with OR, so "Number, addition" gives 1 | 4 = 5 and "3,4" gives 7. An empty
  // piece is neither name nor number, so a trailing comma refuses the whole text.
  std::int32_t bits = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string piece = Trim(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (System::EqualsIgnoreCase(piece, "Number")) bits |= 1;
    else if (System::EqualsIgnoreCase(piece, "Pattern")) bits |= 2;
    else if (System::EqualsIgnoreCase(piece, "Addition")) bits |= 4;
    else if (auto n = ParseInteger(piece); n && *n >= INT32_MIN && *n <= INT32_MAX) bits |= static_cast<std::int32_t>(*n);
    else return std::nullopt;
    if (comma == std::string::npos) return bits;
    start = comma + 1;
  }
}

// Empty slots are written too, so a hero comes back in the slot number it had.
void WriteSlots(IStreamSerializer& writer, const Model::Slots& slots) {
  writer.WriteInt(Model::SlotCount);
  for (const auto& hero : slots) writer.WriteObject(hero);
}

// Up to four heroes are kept; further references are read and dropped.
void ReadSlots(IStreamSerializer& reader, Model::Slots& slots) {
  slots = {};
  const std::int32_t count = reader.ReadInt();
  if (count < 0) return;
  // A reference takes four bytes, so with 20 bytes left a count above 5 cannot be true. Checking
  // first stops a bad count from driving the loop; the cast relies on the negative case having
  // returned.
  if (static_cast<std::size_t>(count) > reader.Remaining() / 4)
    throw System::FormatException("Malformed message: slot count " + std::to_string(count));
  for (std::int32_t k = 0; k < count; ++k) {
    auto hero = reader.Read<Model::Hero>();
    // The read above happens even for a hero that is not kept, otherwise the next field would
    // start in the middle of the slot list.
    if (k < Model::SlotCount) slots[static_cast<std::size_t>(k)] = std::move(hero);
  }
}

}  // namespace

// ---- RulesData ----

std::shared_ptr<RulesData> RulesData::FromProperties(const ActivityProperties* properties) {
  namespace P = Quarn::PropertiesDictionaryUtils;
  auto rules = std::make_shared<RulesData>();
  if (auto task = P::GetProperty(properties, "task", std::optional<std::string>{})) {
    // Text that does not parse leaves the default of a new RulesData in place, as a missing
    // property does; the same holds for the type below.
    if (auto bits = ParseTask(*task)) rules->Task = static_cast<LessonTask>(*bits);
  }
  if (auto type = P::GetProperty(properties, "type", std::optional<std::string>{})) {
    if (auto parsed = ParseGameType(Trim(*type))) rules->Type = *parsed;
  }
  rules->Min = P::GetPropertyInt(properties, "min", 0);
  rules->Max = P::GetPropertyInt(properties, "max", 0);
  rules->MayBeZeroTerm = P::GetPropertyBool(properties, "mayBeZeroTerm", true);
  // Content the dice tasks cannot show as meant (the tasks stay as drawn).
  if (!HasTask(rules->Task, LessonTask::Addition) && rules->Max > 10)
    Quarn::LogUtil::LogWarning(System::Format("The board's dice tasks up to {0} show a dice above 5", rules->Max));
  // A sum's smallest total is 1 + 1 without a zero term and 0 + 0 with one;
  // below it the generator's right term falls to -1, the "no right term"
  // mark, and the sum shown and its answer disagree. Such totals start at
  // the smallest instead (a rule that never reaches below draws as it is).
  if (HasTask(rules->Task, LessonTask::Addition)) {
    // Task, Min, Max and MayBeZeroTerm must all be set by now. Without a zero term, 0 to 10
    // becomes 2 to 10, and 0 to 1 becomes 2 to 2, since Max is lifted as well when it lies below
    // the smallest total.
    const std::int32_t smallest = rules->MayBeZeroTerm ? 0 : 2;
    if (rules->Min < smallest) {
      Quarn::LogUtil::LogWarning(System::Format("The board's sums from {0} {1} start at {2}", rules->Min,
                                                rules->MayBeZeroTerm ? "with a zero term" : "without a zero term",
                                                smallest));
      rules->Min = smallest;
      if (rules->Max < smallest) rules->Max = smallest;
    }
  }
  if (P::GetProperty(properties, "letters", std::optional<std::string>{})) {
    for (const auto& piece : P::GetPropertyStringArray(properties, "letters")) {
      const std::u16string units = System::ToUtf16(piece);
      // Only the first UTF-16 unit of a piece is kept, so "ab" adds just 'a'; empty pieces add
      // nothing.
      if (!units.empty()) rules->Letters.push_back(units[0]);
    }
  }
  return rules;
}

void RulesData::Write(IStreamSerializer& writer) {
  writer.WriteInt(static_cast<std::int32_t>(Task));
  writer.WriteInt(static_cast<std::int32_t>(Type));
  writer.WriteInt(Min);
  writer.WriteInt(Max);
  writer.WriteBool(MayBeZeroTerm);
  writer.WriteInt(static_cast<std::int32_t>(Letters.size()));
  for (char16_t c : Letters) writer.WriteInt(static_cast<std::int32_t>(c));
}

void RulesData::Read(IStreamSerializer& reader) {
  Task = static_cast<LessonTask>(reader.ReadInt());
  Type = static_cast<GameType>(reader.ReadInt());
  Min = reader.ReadInt();
  Max = reader.ReadInt();
  MayBeZeroTerm = reader.ReadBool();
  // Letters travel as four-byte integers, hence the 4, and are cut back to 16 bits here. An absent
  // array becomes an empty list.
  auto letters = reader.ReadArray<char16_t>(
      [](IStreamSerializer& r) { return static_cast<char16_t>(static_cast<std::uint32_t>(r.ReadInt())); }, 4);
  Letters = letters ? std::move(*letters) : std::vector<char16_t>{};
}

// ---- DiceTaskData ----

std::string DiceTaskData::ToString() const {
  auto b = [](bool v) { return std::string(v ? "True" : "False"); };
  return "IsAddition =" + b(IsAddition) + " LeftValue = " + std::to_string(LeftValue) +
         " RightValue = " + std::to_string(RightValue) + " IsDiceLeft = " + b(IsLeftDice) +
         " IsDiceRight = " + b(IsRightDice);
}

// ---- Model ----

void Model::Setup(std::int32_t seed, Quarn::Integer2 gridSize, std::vector<HeroPtr> heroes,
                  std::shared_ptr<RulesData> rules) {
  // Only these four members are replaced; the grid, the slots, the round and the turn stay as they
  // were.
  Seed = seed;
  GridSize = gridSize;
  Heroes = std::move(heroes);
  Rules = std::move(rules);
}

// Empties the start and finish areas only. Slots on tiles and the heroes' own position indices are
// untouched.
void Model::ClearPositions() {
  StartOccupiedPositions = {};
  EndOccupiedPositions = {};
}

Model::HeroPtr Model::CurrentHero() const {
  // Gives null for an index outside the list, which includes any index while there are no heroes.
  if (CurrentHeroTurnIndex < 0 || static_cast<std::size_t>(CurrentHeroTurnIndex) >= Heroes.size()) return nullptr;
  return Heroes[static_cast<std::size_t>(CurrentHeroTurnIndex)];
}

// Maps a position to its live slots, so changes through the reference alter the model. With 10
// tiles, -1 is the start area, 0 to 9 are tiles, and 10 or more is the finish area.
Model::Slots& Model::GetPositionsList(std::int32_t index) {
  if (index < 0) return StartOccupiedPositions;
  if (index >= TileCount()) return EndOccupiedPositions;
  auto& tile = Path[static_cast<std::size_t>(index)];
  // A tile destroyed under the model has no slots left: its heroes stand in
  // the finish area's, which no later lookup of that index can tell apart.
  if (!tile) return EndOccupiedPositions;
  return tile->OccupiedPositions;
}

std::int32_t Model::GetFreePosition(const HeroPtr& hero, const Slots& slots) {
  for (std::int32_t k = 0; k < SlotCount; ++k) {
    const auto& held = slots[static_cast<std::size_t>(k)];
    // The first slot that is empty or already the hero's wins. With slots A, empty, B, empty, the
    // answer for B is 1, not its own 2. -1 means other heroes fill them all.
    if (!held || (hero && held == hero)) return k;
  }
  return -1;
}

std::int32_t Model::GetFreePositionIndex(std::int32_t index, const HeroPtr& hero) {
  return GetFreePosition(hero, GetPositionsList(index));
}

std::int32_t Model::SetHeroPosition(const HeroPtr& hero, std::int32_t index) {
  // The old slot is found through the hero's current index, so it must be cleared before that
  // index changes. Clearing it before the search also keeps a hero from standing in two slots when
  // it moves within the same position; it may then land in a lower free slot.
  auto& old = GetPositionsList(hero->CurrentPositionIndex);
  for (auto& slot : old) {
    if (slot == hero) {
      slot = nullptr;
      break;
    }
  }
  hero->CurrentPositionIndex = index;
  auto& slots = GetPositionsList(index);
  const std::int32_t k = GetFreePosition(hero, slots);
  if (k >= 0) slots[static_cast<std::size_t>(k)] = hero;
  return k;
}

void Model::Write(IStreamSerializer& writer) {
  // Path is not part of the message, and Read leaves it as it is.
  writer.WriteObject(Grid);
  WriteSlots(writer, StartOccupiedPositions);
  WriteSlots(writer, EndOccupiedPositions);
  writer.WriteInt(RoundIndex);
  writer.WriteInt(CurrentHeroTurnIndex);
  writer.WriteInt(Seed);
  writer.WriteInt(GridSize.X);
  writer.WriteInt(GridSize.Y);
  writer.WriteInt(static_cast<std::int32_t>(Heroes.size()));
  for (const auto& hero : Heroes) writer.WriteObject(hero);
  writer.WriteObject(Rules);
}

void Model::Read(IStreamSerializer& reader) {
  Grid = reader.Read<TileGrid>();
  ReadSlots(reader, StartOccupiedPositions);
  ReadSlots(reader, EndOccupiedPositions);
  RoundIndex = reader.ReadInt();
  CurrentHeroTurnIndex = reader.ReadInt();
  Seed = reader.ReadInt();
  GridSize.X = reader.ReadInt();
  GridSize.Y = reader.ReadInt();
  // As with the letters, an absent array turns into an empty list, so Heroes can be used without a
  // further check.
  auto heroes = reader.ReadArray<HeroPtr>([](IStreamSerializer& r) { return r.Read<Hero>(); }, 4);
  Heroes = heroes ? std::move(*heroes) : std::vector<HeroPtr>{};
  Rules = reader.Read<RulesData>();
}

// Covers the objects that Write passes to WriteObject, in the same order, skipping null ones. A
// new object field in Write needs its link here as well.
void Model::CollectLinks(Quarn::Serialization::IStreamLinker& linker) {
  if (Grid) linker.AddLink(Grid);
  for (const auto& hero : StartOccupiedPositions)
    if (hero) linker.AddLink(hero);
  for (const auto& hero : EndOccupiedPositions)
    if (hero) linker.AddLink(hero);
  for (const auto& hero : Heroes)
    if (hero) linker.AddLink(hero);
  if (Rules) linker.AddLink(Rules);
}

// ---- Model::Hero ----

void Model::Hero::SetSelected(bool on) {
  // Does nothing for a hero without a visual, or when the visual has no child named "SelectedFx".
  if (!Visual) return;
  if (auto fx = Visual->GetTransform()->Find("SelectedFx")) fx->GetSceneObject()->SetActive(on);
}

void Model::Hero::Write(IStreamSerializer& writer) {
  writer.WriteString(Skin);
  writer.WriteInt(CurrentPositionIndex);
  writer.WriteInt(StartPositionIndex);
  writer.WriteInt(TargetPositionIndex);
  // A player is sent as its actor number, with -1 for a hero nobody plays. Visual is not sent.
  const std::int32_t actor = Player ? Player->ActorNumber() : -1;
  Quarn::LogUtil::Log("Player.ActorNumber" + std::to_string(actor));
  writer.WriteInt(actor);
}

void Model::Hero::Read(IStreamSerializer& reader) {
  Skin = reader.ReadString();
  CurrentPositionIndex = reader.ReadInt();
  StartPositionIndex = reader.ReadInt();
  TargetPositionIndex = reader.ReadInt();
  const std::int32_t actor = reader.ReadInt();
  // Cleared first so that a hero read outside a room ends with no player instead of keeping an
  // earlier one. Inside a room, the actor number is looked up among that room's players.
  Player = nullptr;
  if (const auto& room = Net::RoomClient::Current().CurrentRoom()) Player = room->GetPlayer(actor);
}

// ---- wire registration ----

void AddBoardStartWireTypes(Quarn::Serialization::ITypeCreator& typeCreator) {
  using Quarn::Serialization::AddType;
  // A message names its object types by these numbers, so sender and receiver must register the
  // same type under the same id.
  AddType<StartStatePacket>(typeCreator, 21);
  AddType<PositionData>(typeCreator, 22);
  AddType<DuzuvezezBoardLessonSettings>(typeCreator, 23);
}

void AddBoardModelWireTypes(Quarn::Serialization::ITypeCreator& typeCreator) {
  using Quarn::Serialization::AddGenericType;
  using Quarn::Serialization::AddType;
  AddType<DiceTaskData>(typeCreator, 35);
  AddType<RulesData>(typeCreator, 36);
  AddType<Model>(typeCreator, 37);
  AddType<Model::Hero>(typeCreator, 38);
  // The two grids are generic types and go through their own registration call, but share the run
  // of ids with the types above.
  AddGenericType<TileDataGrid>(typeCreator, 39, nullptr, nullptr);
  AddGenericType<TileGrid>(typeCreator, 40, nullptr, nullptr);
}

}  // namespace Dedoreruz::Lessons::WanderingBoard

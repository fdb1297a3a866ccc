/*
 * Fills a type registry with the fixed wire ids 1-40 and proves that the result matches the
 * expected list of names. Ids are positions, so the work runs through four adjoining ranges in
 * ascending order: each is either registered by its library's function or reserved under the
 * listed names, and is checked before the next one starts. The name list serves both purposes, as
 * the source of the reserved names and as the reference for the check. A mismatch is thrown as an
 * exception, so no registry comes back from the creating function.
 */
#include "core/serialization/wire_type_table.h"

#include <algorithm>
#include <string>

#include "core/core_types.h"
#include "core/grid/grid_types.h"
#include "core/numeric/fast_random.h"
#include "core/numeric/modifiable_property_single.h"
#include "core/serialization/pipe_packets.h"

namespace Quarn::Serialization {

// The entry for an id is at index id - 1. The views point at string literals and the array is
// built once, on the first call, so both the reference and the views stay valid for the whole run.
// Moving or inserting a line changes the id of every name after it.
const std::array<std::string_view, 40>& WireTypeNames() {
  static const std::array<std::string_view, 40> names = {
      "Quarn.Network.SignalPacket",                                             // 1
      "Quarn.FastRandom",                                                       // 2
      "Quarn.Network.NetworkPipe+DataPacket",                                   // 3
      "Quarn.ModifiablePropertySingle",                                         // 4
      "Quarn.ModifiablePropertySingle+ModifierInfo",                            // 5
      "Quarn.Grid.Grid`1[Quarn.FastRandom]",                                    // 6
      "Quarn.Network.ValuePacket`1[System.String]",                             // 7
      "Quarn.Network.ValuePacket`1[System.Int32]",                              // 8
      "Quarn.Network.ValuePacket`1[System.Boolean]",                            // 9
      "Halcyra.App.Classroom.Data.ClassroomActivityData",                       // 10
      "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromTrayPacket",    // 11
      "Halcyra.App.Classroom.Activities.MathMakeTraysOneMoreOneLess.AppleDragFromBasketPacket",  // 12
      "Halcyra.App.Classroom.Data.ClassroomLevelData",                          // 13
      "Dedoreruz.Lessons.Lesson.Theme",                                         // 14
      "Dedoreruz.Lessons.Lesson.Mode",                                          // 15
      "Dedoreruz.States.DuzuvezezBoardLobbyGameState.SelectHeroAnswerPacket",   // 16
      "Dedoreruz.States.DuzuvezezBoardLobbyGameState.LobbyStatePacket",         // 17
      "Dedoreruz.Lessons.Classroom.ClassroomLesson.StartPacket",                // 18
      "Dedoreruz.Lessons.Velmora.VelmoraLesson.StartPacket",                    // 19
      "Dedoreruz.ClassroomLessonSettings",                                      // 20
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.StartStatePacket", // 21
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.PositionData",     // 22
      "Dedoreruz.DuzuvezezBoardLessonSettings",                                 // 23
      "Dedoreruz.LessonData",                                                   // 24
      "Dedoreruz.LessonInfo",                                                   // 25
      "Dedoreruz.LessonSettings",                                               // 26
      "Dedoreruz.LessonSettings.ThemeSettings",                                 // 27
      "Dedoreruz.LessonCreationSettings",                                       // 28
      "Dedoreruz.LessonActivityData",                                           // 29
      "Dedoreruz.PuzzlesLessonSettings",                                        // 30
      "Dedoreruz.VelmoraCreationSettings",                                      // 31
      "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson.PieceSpawnData",          // 32
      "Dedoreruz.Lessons.WanderingBoard.PuzzlesLesson.StartPacket",             // 33
      "Dedoreruz.States.LessonLobbyGameState.StartGamePacket",                  // 34
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.DiceTaskData",     // 35
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.RulesData",        // 36
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.Model",            // 37
      "Dedoreruz.Lessons.WanderingBoard.DuzuvezezBoardLesson.Model.Hero",       // 38
      "Quarn.Grid.Grid`1[Dedoreruz.Lessons.WanderingBoard.TileData]",           // 39
      "Quarn.Grid.Grid`1[Dedoreruz.Lessons.WanderingBoard.TileBehaviour]",      // 40
  };
  return names;
}

namespace {

// Nested classes are written with '+' in some names and '.' in others. The check passes both sides
// through here, so "NetworkPipe+DataPacket" and "NetworkPipe.DataPacket" count as the same name;
// any other difference still fails.
std::string Normalized(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '+', '.');
  return s;
}

// Both ends are included: 10 to 12 takes the names at indices 9, 10 and 11. The reserved rows keep
// the count moving, so the next library still starts at its own first id.
void Reserve(ITypeCreator& typeCreator, std::int32_t first, std::int32_t last) {
  for (std::int32_t id = first; id <= last; ++id)
    typeCreator.AddReservedType(id, std::string(WireTypeNames()[static_cast<std::size_t>(id - 1)]));
}

// A range of ids with both ends included. The name appears only in the text of the exception.
struct Library {
  const char* name;
  std::int32_t first;
  std::int32_t last;
};

// The count is compared first, which also makes the row lookups below stay inside the registry.
// Since ids are positions, the count after a library must equal its last id: if the classroom
// library registers only id 10, the count is 10 and not 12, and the exception says so.
void Check(const TypeCreatorStream& typeCreator, const Library& library) {
  if (typeCreator.Count() != library.last)
    throw System::InvalidOperationException(
        std::string("The ") + library.name + " wire types end at id " +
        std::to_string(typeCreator.Count()) + "; the table expects ids " +
        std::to_string(library.first) + "-" + std::to_string(library.last) + ".");
  // Looks only at this library's rows; those before it were checked in their own step. Reserved
  // rows pass because they carry the listed names.
  for (std::int32_t id = library.first; id <= library.last; ++id) {
    const auto& row = typeCreator.Entries()[static_cast<std::size_t>(id - 1)];
    const std::string_view expected = WireTypeNames()[static_cast<std::size_t>(id - 1)];
    if (Normalized(row.FullName()) != Normalized(expected))
      throw System::InvalidOperationException("Wire type id " + std::to_string(id) + " is '" +
                                              row.FullName() + "'; the table expects '" +
                                              std::string(expected) + "'.");
  }
}

}  // namespace

// The calls must stay in ascending order, because a registration is refused unless its id is the
// next free one. Classes with a closed generic type also bring a pair of functions that write and
// read the part depending on the type argument.
void EngineStreamSerializerQuarn_AssemblyTypeCreator::FillTypes(ITypeCreator& typeCreator) {
  AddType<Network::SignalPacket>(typeCreator, 1);
  AddType<FastRandom>(typeCreator, 2);
  AddType<Network::DataPacket>(typeCreator, 3);
  AddType<ModifiablePropertySingle>(typeCreator, 4);
  AddType<ModifiablePropertySingle::ModifierInfo>(typeCreator, 5);
  // A grid of generators: its tiles are object references.
  AddGenericType<Grid::RandomGrid>(
      typeCreator, Grid::kRandomGridTypeID,
      [](IStreamSerializer& w, Grid::RandomGrid& g) {
        // The grid's generic code does not know how to write a tile, so the element function is
        // handed in here. The reader below must use the matching one.
        Grid::RandomGrid::GenericWrite(w, g, &Grid::WriteRandomGridElement);
      },
      [](IStreamSerializer& r, Grid::RandomGrid& g) {
        Grid::RandomGrid::GenericRead(r, g, &Grid::ReadRandomGridElement);
      });
  // The argument is a nullable string, yet the type is listed as ValuePacket`1[System.String]: the
  // name has no mark for null.
  Network::AddValuePacketType<std::optional<std::string>>(typeCreator, 7);
  Network::AddValuePacketType<std::int32_t>(typeCreator, 8);
  Network::AddValuePacketType<bool>(typeCreator, 9);
}

// Demands an empty registry because an earlier row would push every id out of place. When a step
// throws, the rows added so far stay in the registry, so a caller that catches the exception has a
// partly filled one.
void FillWireTypeTable(TypeCreatorStream& typeCreator, const WireTypeLibraries& libraries) {
  if (typeCreator.Count() != 0)
    throw System::InvalidOperationException("The wire type table fills an empty registry.");
  // The ranges join without gaps: 1-9, 10-12, 13, 14-40. Core's function is fixed, while the other
  // three come from the caller and may be null.
  const struct {
    Library library;
    FillTypesFunction fill;
  } steps[] = {
      {{"core", 1, 9}, &EngineStreamSerializerQuarn_AssemblyTypeCreator::FillTypes},
      {{"classroom", 10, 12}, libraries.Classroom},
      {{"classroom common", 13, 13}, libraries.ClassroomCommon},
      {{"online lesson", 14, 40}, libraries.Main},
  };
  for (const auto& step : steps) {
    // A null function means the library is absent. Its ids are still taken up as reserved rows,
    // which keeps later ids such as 14 where they belong.
    if (step.fill) {
      step.fill(typeCreator);
    } else {
      Reserve(typeCreator, step.library.first, step.library.last);
    }
    // Checking after each step, not once at the end, makes the exception name the library at
    // fault. A classroom library that registered a fourth type would be reported as ending at id
    // 13 before the next library ran.
    Check(typeCreator, step.library);
  }
}

// The core types are registered first, since the check compares the full names the rows report.
// Each call builds a separate registry, so a caller can add ids from 41 to its own without
// changing another.
std::shared_ptr<TypeCreatorStreamEngine> CreateWireTypeRegistry(const WireTypeLibraries& libraries) {
  RegisterCoreTypes();
  auto registry = std::make_shared<TypeCreatorStreamEngine>();
  FillWireTypeTable(*registry, libraries);
  return registry;
}

}  // namespace Quarn::Serialization

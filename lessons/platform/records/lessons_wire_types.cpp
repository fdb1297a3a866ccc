/*
 * Fills the lesson application's part of the wire type table and hands it over as the Main entry
 * of a library set. FillTypes registers the runtime types, then covers ids 14 to 40 without a gap,
 * each either with a record type or through Reserve. An id is part of the message format, so
 * changing one breaks the exchange with devices that use the old number.
 */
#include "lessons/platform/records/lessons_wire_types.h"

#include <string>

#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"

namespace Dedoreruz {

namespace {

// Both ends are included. Ids count from 1 but the name table from 0, so id 16 takes names[15];
// first must be at least 1.
void Reserve(Quarn::Serialization::ITypeCreator& typeCreator, std::int32_t first, std::int32_t last) {
  const auto& names = Quarn::Serialization::WireTypeNames();
  for (std::int32_t id = first; id <= last; ++id)
    typeCreator.AddReservedType(id, std::string(names[static_cast<std::size_t>(id - 1)]));
}

}  // namespace

void EngineStreamSerializerAssemblyMainTypeCreator::FillTypes(
    Quarn::Serialization::ITypeCreator& typeCreator) {
  using Quarn::Serialization::AddType;
  RegisterLessonsPlatformTypes();
  AddType<Lessons::LessonTheme>(typeCreator, 14);
  AddType<Lessons::LessonMode>(typeCreator, 15);
  Reserve(typeCreator, 16, 23);
  AddType<LessonData>(typeCreator, 24);
  AddType<LessonInfo>(typeCreator, 25);
  AddType<LessonSettings>(typeCreator, 26);
  AddType<LessonSettings::ThemeSettings>(typeCreator, 27);
  AddType<LessonCreationSettings>(typeCreator, 28);
  AddType<LessonActivityData>(typeCreator, 29);
  Reserve(typeCreator, 30, 33);
  AddType<States::LessonLobbyGameState::StartGamePacket>(typeCreator, 34);
  Reserve(typeCreator, 35, 40);
}

Quarn::Serialization::WireTypeLibraries LessonWireTypeLibraries() {
  Quarn::Serialization::WireTypeLibraries libraries;
  libraries.Main = &EngineStreamSerializerAssemblyMainTypeCreator::FillTypes;
  return libraries;
}

}  // namespace Dedoreruz

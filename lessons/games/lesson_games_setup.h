#pragma once
// How the online activity lessons join the lesson application on a device:
// the lesson platform's extension points are filled before the device's
// start-up runs (the classroom content service in its place of the
// permanent layer, the classroom-common and lesson-kind wire types, the
// classroom developer page once the classroom descriptors have loaded).
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_table.h"

namespace Lessons::Games {

// The wire table's ids 14-40: the lesson platform's records and packets and
// this library's lesson kinds (the classroom start packet 18 and settings
// 20, the partner start packet 19 and settings 31, the board game's records
// 21-23 and 35-40, the puzzles lesson's 30, 32 and 33).
struct EngineStreamSerializerLessonGamesTypeCreator {
  static void FillTypes(Quarn::Serialization::ITypeCreator& typeCreator);
};

// The wire table with every library of serialisable types known here.
Quarn::Serialization::WireTypeLibraries LessonGamesWireTypeLibraries();

// This library's types, then the current device's extension points.
void InstallLessonGames();

}  // namespace Lessons::Games

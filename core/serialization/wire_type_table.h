#pragma once
// The wire type table: the fixed ids 1-40 of every class that travels in a
// message of this system. Ids are positions, so the table is filled in one
// order by four registrations, one per library of serialisable classes:
//
//   ids    registration (FillTypes)                                  library
//   1-9    EngineStreamSerializerQuarn_AssemblyTypeCreator           core (here)
//   10-12  EngineStreamSerializerClassroom_AssemblyTypeCreator       classroom activities
//   13     EngineStreamSerializerClassroom_Common_AssemblyTypeCreator classroom common data
//   14-40  EngineStreamSerializerAssemblyMainTypeCreator             online lessons
//
// How a library adds its wire types: it writes its own
//   struct EngineStreamSerializerXxxTypeCreator {
//     static void FillTypes(Serialization::ITypeCreator& typeCreator);
//   };
// registering its ids in ascending order with Serialization::AddType<C>(tc,
// id) / AddGenericType<C>(tc, id, write, read) (type_creator_stream.h), each
// class registered with the type registry under the full name that
// WireTypeNames() lists for its id, and start-up passes it to
// CreateWireTypeRegistry in its slot of WireTypeLibraries. Until a library
// exists its slot stays empty and its ids are reserved (a message naming one
// fails to read). The board game's grids (39, 40) are registered by the
// online lessons' FillTypes (Grid::kTileDataGridTypeID, kTileViewGridTypeID,
// without element functions). New kinds take ids 41 and up, after the table.
//
// The filled registry is checked against WireTypeNames() (count and name of
// every row, '+' and '.' alike), so a misplaced registration fails at
// start-up instead of on a peer.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/serialization/type_creator_stream.h"

namespace Quarn::Serialization {

using FillTypesFunction = void (*)(ITypeCreator& typeCreator);

// The full type name of each id 1-40 (index id - 1), as the type registry
// writes it (closed generics with their arguments).
const std::array<std::string_view, 40>& WireTypeNames();

struct EngineStreamSerializerQuarn_AssemblyTypeCreator {
  static void FillTypes(ITypeCreator& typeCreator);
};

struct WireTypeLibraries {
  FillTypesFunction Classroom = nullptr;        // ids 10-12
  FillTypesFunction ClassroomCommon = nullptr;  // id 13
  FillTypesFunction Main = nullptr;             // ids 14-40
};

// Fills an empty registry: core's types, then each library's (or its
// reserved ids), then checks every row. InvalidOperationException when a
// library registers other ids or names than the table.
void FillWireTypeTable(TypeCreatorStream& typeCreator, const WireTypeLibraries& libraries = {});

// RegisterCoreTypes, then a new engine registry filled with the table.
std::shared_ptr<TypeCreatorStreamEngine> CreateWireTypeRegistry(
    const WireTypeLibraries& libraries = {});

}  // namespace Quarn::Serialization

#pragma once
// The lesson application's wire types, ids 14-40 of the wire type table
// (the "main" slot of Quarn::Serialization::WireTypeLibraries). This library
// registers the records and packets it defines; the ids of the lesson kinds
// (16-23, 30-33, 35-40) are kept reserved here until their library fills
// them.
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_table.h"

namespace Dedoreruz {

struct EngineStreamSerializerAssemblyMainTypeCreator {
  static void FillTypes(Quarn::Serialization::ITypeCreator& typeCreator);
};

// The table's libraries with this one in its slot.
Quarn::Serialization::WireTypeLibraries LessonWireTypeLibraries();

}  // namespace Dedoreruz

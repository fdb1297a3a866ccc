#include "core/grid/grid_types.h"

#include "core/core_types.h"

namespace Quarn::Grid {

void WriteRandomGridElement(Serialization::IStreamSerializer& writer, RandomGrid&,
                            const std::shared_ptr<FastRandom>& tile) {
  writer.WriteObject(tile);
}

std::shared_ptr<FastRandom> ReadRandomGridElement(Serialization::IStreamSerializer& reader, RandomGrid&) {
  return reader.Read<FastRandom>();
}

void RegisterGridTypes(System::ModuleBuilder& module) {
  module.GenericDefinition("Quarn.Grid.Grid`1");
  RandomGrid::SetStaticTypeID(kRandomGridTypeID);
}

}  // namespace Quarn::Grid

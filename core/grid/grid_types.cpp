/*
 * Passes one tile of a generator grid to or from a stream as an object reference, without touching
 * the grid itself.
 */
#include "core/grid/grid_types.h"

namespace Quarn::Grid {

void WriteRandomGridElement(Serialization::IStreamSerializer& writer, RandomGrid&,
                            const std::shared_ptr<FastRandom>& tile) {
  writer.WriteObject(tile);
}

std::shared_ptr<FastRandom> ReadRandomGridElement(Serialization::IStreamSerializer& reader, RandomGrid&) {
  return reader.Read<FastRandom>();
}

}  // namespace Quarn::Grid

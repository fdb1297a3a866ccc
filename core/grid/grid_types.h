#pragma once
// The registered grid types and their element functions. The message
// serializer's registry creates grids by these stream type ids and calls
// Grid<T>::GenericWrite / GenericRead with the element functions after the
// grid's own Write / Read:
// - 6: a grid of FastRandom generators, each tile an object reference
//   (WriteObject / Read<FastRandom>), so the generators travel as objects of
//   the same message;
// - 39, 40: the board game's grids of tile data and of tile views, registered
//   by the lessons without element functions (only grids without tiles, or
//   with an empty tile array, can be sent).
#include <cstdint>
#include <memory>

#include "core/grid/grid.h"
#include "core/numeric/fast_random.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Grid {

inline constexpr std::int32_t kRandomGridTypeID = 6;
inline constexpr std::int32_t kTileDataGridTypeID = 39;
inline constexpr std::int32_t kTileViewGridTypeID = 40;

using RandomGrid = Grid<std::shared_ptr<FastRandom>>;

void WriteRandomGridElement(Serialization::IStreamSerializer& writer, RandomGrid& grid,
                            const std::shared_ptr<FastRandom>& tile);
std::shared_ptr<FastRandom> ReadRandomGridElement(Serialization::IStreamSerializer& reader, RandomGrid& grid);

}  // namespace Quarn::Grid

/*
 * Maps fixed-point and float positions to square tiles and back, and answers questions about the
 * tiles in and around a rectangle. Fixed-point lookups end in one flooring helper, so the
 * overloads agree on which tile owns an edge. Rectangles are given by inclusive corner tiles, and
 * the outer variants run the inner logic on corners moved out by one tile. Nothing is kept between
 * calls; a random pick only advances the caller's generator.
 */
#include "core/grid/grid_util.h"

#include "core/numeric/fast_random.h"

namespace Quarn::Grid::GridUtil {

using Eng::Vector2;
using Eng::Vector3;

namespace {
// FInt::Int rounds toward minus infinity, so -0.5 becomes tile -1; truncation would fold the
// strips on both sides of 0 into tile 0.
Integer2 FloorTile(const Scalar2& local) { return {local.X.Int(), local.Y.Int()}; }
Integer2 Grow(Integer2 v, std::int32_t by) { return v + by; }
}  // namespace

Vector2 GetTileCenter2(Integer2 tile) {
  return {static_cast<float>(tile.X) + 0.5f, static_cast<float>(tile.Y) + 0.5f};
}

Vector3 GetTileCenter3(Integer2 tile) {
  return {static_cast<float>(tile.X) + 0.5f, 0.0f, static_cast<float>(tile.Y) + 0.5f};
}

void GetTileCenter(Integer2 position, Scalar2& result) {
  result = {FInt(position.X) + FInt::Half, FInt(position.Y) + FInt::Half};
}

void GetTileCenter(std::int32_t tileX, std::int32_t tileY, FInt tileSize, Scalar2& result) {
  result = {(FInt(tileX) + FInt::Half) * tileSize, (FInt(tileY) + FInt::Half) * tileSize};
}

// The offset is in world units and added after scaling. GetTile adds its offset to the position
// instead, so a centre made with offset o maps back to its tile through GetTile with -o.
void GetTileCenter(Integer2 tilePosition, FInt tileSize, FInt tileOffset, Scalar2& result) {
  GetTileCenter(tilePosition.X, tilePosition.Y, tileSize, result);
  result = {result.X + tileOffset, result.Y + tileOffset};
}

void GetLocalPosition(const Scalar2& position, FInt tileSize, const Scalar2& tileOffset, Scalar2& result) {
  result = {(position.X + tileOffset.X) / tileSize, (position.Y + tileOffset.Y) / tileSize};
}

void GetLocalPosition(const Scalar2& position, FInt tileSize, FInt tileOffset, Scalar2& result) {
  GetLocalPosition(position, tileSize, Scalar2(tileOffset, tileOffset), result);
}

Integer2 GetTile(const Scalar2& position, FInt tileSize, const Scalar2& tileOffset) {
  Scalar2 local;
  GetLocalPosition(position, tileSize, tileOffset, local);
  return FloorTile(local);
}

Integer2 GetTile(const Scalar2& position, FInt tileSize, FInt tileOffset) {
  return GetTile(position, tileSize, Scalar2(tileOffset, tileOffset));
}

void GetTileCoordinates(const Scalar2& position, FInt tileSize, Integer2& result) {
  result = FloorTile({position.X / tileSize, position.Y / tileSize});
}

void GetTileCoordinates(const Scalar2& position, Integer2& result) { result = FloorTile(position); }
Integer2 GetTileCoordinates(const Scalar2& position) { return FloorTile(position); }

// World y is dropped, and both coordinates become FInt before the division, so tile edges are
// decided in fixed point as in the other lookups.
Integer2 GetTileFromWorldPosition(const Vector3& position, FInt tileSize) {
  Integer2 tile;
  GetTileCoordinates(Scalar2(FInt::Create(position.x), FInt::Create(position.z)), tileSize, tile);
  return tile;
}

void GetTileMinMax(Integer2 tile, FInt tileSize, Scalar2& min, Scalar2& max) {
  min = {FInt(tile.X) * tileSize, FInt(tile.Y) * tileSize};
  max = {min.X + tileSize, min.Y + tileSize};
}

void GetTileMinMax(Integer2 tile, FInt tileSize, const Scalar2& shift, Scalar2& min, Scalar2& max) {
  min = {FInt(tile.X) * tileSize + shift.X, FInt(tile.Y) * tileSize + shift.Y};
  max = {min.X + tileSize, min.Y + tileSize};
}

void GetTileMinMax(Integer2 tile, FInt tileSize, FInt shift, Scalar2& min, Scalar2& max) {
  GetTileMinMax(tile, tileSize, Scalar2(shift, shift), min, max);
}

void GetTileMinMax(Integer2 position, float tileSize, Vector2& min, Vector2& max) {
  min = {static_cast<float>(position.X) * tileSize, static_cast<float>(position.Y) * tileSize};
  max = {min.x + tileSize, min.y + tileSize};
}

// Only two opposite corners are transformed and they are not sorted again, so under a rotation
// they are corner images rather than component-wise bounds.
void GetTileMinMax(const Eng::Matrix4x4& localToWorld, std::int32_t tileX, std::int32_t tileY, float tileSize,
                   Vector3& min, Vector3& max) {
  const float x = static_cast<float>(tileX) * tileSize;
  const float y = static_cast<float>(tileY) * tileSize;
  min = localToWorld.MultiplyPoint(Vector3(x, y, 0.0f));
  max = localToWorld.MultiplyPoint(Vector3(x + tileSize, y + tileSize, 0.0f));
}

bool ForNeighbors(Integer2 position, const std::function<bool(Integer2, SideFlags8)>& callback) {
  return Detail::Neighbours(position, callback);
}

bool IsThisOrNeighbour(Integer2 thisTile, Integer2 other) {
  // Widened to 64 bits because the difference of two far apart 32-bit coordinates can overflow.
  const std::int64_t dx = static_cast<std::int64_t>(thisTile.X) - other.X;
  const std::int64_t dy = static_cast<std::int64_t>(thisTile.Y) - other.Y;
  return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

// The axes are tested separately, so a corner position combines two flags: (-1, 5) against (0, 0)
// to (3, 3) gives Left and Top. Tiles on the corners' own rows and columns count as inside.
SideFlags QualifyTileWithArea(Integer2 areaMin, Integer2 areaMax, std::int32_t tileX, std::int32_t tileY) {
  SideFlags result = SideFlags::None;
  if (tileX < areaMin.X) result |= SideFlags::Left;
  else if (tileX > areaMax.X) result |= SideFlags::Right;
  if (tileY < areaMin.Y) result |= SideFlags::Bottom;
  else if (tileY > areaMax.Y) result |= SideFlags::Top;
  return result;
}

Integer2 ClosestTileInArea(Integer2 areaMin, Integer2 areaMax, Integer2 tile) {
  Integer2 side;
  return ClosestTileInArea(areaMin, areaMax, tile, side);
}

// Clamps each axis on its own: (10, -4) against (0, 0) to (3, 3) yields (3, 0) with sideVector (1,
// -1). An axis without a flag keeps the tile's coordinate and a side of 0.
Integer2 ClosestTileInArea(Integer2 areaMin, Integer2 areaMax, Integer2 tile, Integer2& sideVector) {
  const SideFlags q = QualifyTileWithArea(areaMin, areaMax, tile.X, tile.Y);
  const auto bits = static_cast<std::int32_t>(q);
  Integer2 result = tile;
  sideVector = {};
  if ((bits & static_cast<std::int32_t>(SideFlags::Left)) != 0) {
    result.X = areaMin.X;
    sideVector.X = -1;
  } else if ((bits & static_cast<std::int32_t>(SideFlags::Right)) != 0) {
    result.X = areaMax.X;
    sideVector.X = 1;
  }
  if ((bits & static_cast<std::int32_t>(SideFlags::Bottom)) != 0) {
    result.Y = areaMin.Y;
    sideVector.Y = -1;
  } else if ((bits & static_cast<std::int32_t>(SideFlags::Top)) != 0) {
    result.Y = areaMax.Y;
    sideVector.Y = 1;
  }
  return result;
}

bool IsOuterRectangleTile(Integer2 tile, Integer2 areaMin, Integer2 areaMax) {
  return !Integer2Util::AABRContains(tile, areaMin, areaMax) &&
         Integer2Util::AABRContains(tile, Grow(areaMin, -1), Grow(areaMax, 1));
}

Integer2 RandomRectangleTile(Integer2 areaMin, Integer2 areaMax, FastRandom& random) {
  const std::int64_t dx = static_cast<std::int64_t>(areaMax.X) - areaMin.X;
  const std::int64_t dy = static_cast<std::int64_t>(areaMax.Y) - areaMin.Y;
  // A border of w by h tiles has 2 * ((w - 1) + (h - 1)) tiles: 3 by 3 gives 8. A single tile
  // gives 0, raised below to 1 so the draw still has a valid index 0.
  std::int64_t length = 2 * (dx + dy);
  if (length < 1) length = 1;
  if (length > INT32_MAX) length = INT32_MAX;
  const std::int32_t index = random.Next(0, static_cast<std::int32_t>(length));
  return Integer2Util::TileInPerimeterClockwise(index, areaMin, areaMax);
}

Integer2 RandomOuterRectangleTile(Integer2 areaMin, Integer2 areaMax, FastRandom& random) {
  return RandomRectangleTile(Grow(areaMin, -1), Grow(areaMax, 1), random);
}

// (13, 11) in (10, 10) to (14, 14) lies (1, -1) from the centre (12, 12); the tie goes to the row,
// giving (13, 10). The other coordinate is passed through unclamped, so the position must lie
// inside the area for the result to be on the border.
Integer2 ClosestRectangleTile(Integer2 areaMin, Integer2 areaMax, Integer2 innerPosition) {
  const std::int64_t cx = areaMin.X + (static_cast<std::int64_t>(areaMax.X) - areaMin.X) / 2;
  const std::int64_t cy = areaMin.Y + (static_cast<std::int64_t>(areaMax.Y) - areaMin.Y) / 2;
  const std::int64_t dx = innerPosition.X - cx;
  const std::int64_t dy = innerPosition.Y - cy;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  if (adx > ady) return {dx < 0 ? areaMin.X : areaMax.X, innerPosition.Y};
  return {innerPosition.X, dy < 0 ? areaMin.Y : areaMax.Y};
}

Integer2 ClosestOuterRectangleTile(Integer2 areaMin, Integer2 areaMax, Integer2 innerPosition) {
  return ClosestRectangleTile(Grow(areaMin, -1), Grow(areaMax, 1), innerPosition);
}

}  // namespace Quarn::Grid::GridUtil

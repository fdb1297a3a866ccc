#pragma once
// Helpers for square-tile worlds: fixed-point positions and engine vectors
// to tiles and back, tile centres and boxes, a tile's eight or four
// neighbours with their side flags, rectangle outlines without a grid, and
// tests and picks relative to a rectangular area (inclusive corner tiles).
//
// Tile geometry: with tile size s the tile (x, y) covers x*s <= px < (x+1)*s
// and y*s <= py < (y+1)*s; a position's tile is each coordinate (plus the
// offset, where there is one) divided by s in FInt and rounded toward minus
// infinity, so a position just left of 0 lies in tile -1. The world forms put
// tiles in the x-z plane (tile y follows world z).
//
// C++ shape: out parameters are reference parameters; the neighbour walk
// whose callback takes the context by reference is ForNeighborsRef.
#include <cstdint>
#include <functional>

#include "core/callbacks.h"
#include "core/grid/grid.h"
#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "core/numeric/side.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn {
class FastRandom;
}

namespace Quarn::Grid::GridUtil {

// ---- positions and tiles ----
Eng::Vector2 GetTileCenter2(Integer2 tile);
Eng::Vector3 GetTileCenter3(Integer2 tile);
void GetTileCenter(Integer2 position, Scalar2& result);
void GetTileCenter(std::int32_t tileX, std::int32_t tileY, FInt tileSize, Scalar2& result);
void GetTileCenter(Integer2 tilePosition, FInt tileSize, FInt tileOffset, Scalar2& result);
void GetLocalPosition(const Scalar2& position, FInt tileSize, const Scalar2& tileOffset, Scalar2& result);
void GetLocalPosition(const Scalar2& position, FInt tileSize, FInt tileOffset, Scalar2& result);
Integer2 GetTile(const Scalar2& position, FInt tileSize, const Scalar2& tileOffset);
Integer2 GetTile(const Scalar2& position, FInt tileSize, FInt tileOffset);
void GetTileCoordinates(const Scalar2& position, FInt tileSize, Integer2& result);
void GetTileCoordinates(const Scalar2& position, Integer2& result);
Integer2 GetTileCoordinates(const Scalar2& position);
// The tile of (world x, world z).
Integer2 GetTileFromWorldPosition(const Eng::Vector3& position, FInt tileSize);
void GetTileMinMax(Integer2 tile, FInt tileSize, Scalar2& min, Scalar2& max);
void GetTileMinMax(Integer2 tile, FInt tileSize, const Scalar2& shift, Scalar2& min, Scalar2& max);
void GetTileMinMax(Integer2 tile, FInt tileSize, FInt shift, Scalar2& min, Scalar2& max);
void GetTileMinMax(Integer2 position, float tileSize, Eng::Vector2& min, Eng::Vector2& max);
// The local corners (x*s, y*s, 0) and (x*s + s, y*s + s, 0) transformed as
// points.
void GetTileMinMax(const Eng::Matrix4x4& localToWorld, std::int32_t tileX, std::int32_t tileY, float tileSize,
                   Eng::Vector3& min, Eng::Vector3& max);

// ---- neighbours and outlines ----
// The eight neighbours clockwise from the left (Left, TopLeft, Top,
// TopRight, Right, BottomRight, Bottom, BottomLeft), none skipped: true at
// the first call that returns true, else the last call's result.
bool ForNeighbors(Integer2 position, const std::function<bool(Integer2, SideFlags8)>& callback);
template <class T>
bool ForNeighbors(Integer2 position, T context,
                  const std::type_identity_t<std::function<bool(Integer2, SideFlags8, T)>>& callback);
template <class T>
bool ForNeighborsRef(Integer2 position, T& context,
                     const std::type_identity_t<FuncRefP3<Integer2, SideFlags8, T, bool>>& callback);
// Left, Top, Right, Bottom, with the same stop rule.
template <class C>
bool ForOrthoNeighbors(Integer2 position, C& context,
                       const std::type_identity_t<FuncRefP3<Integer2, Side, C, bool>>& callback);
// The rectangle's border in the grid's outline order.
template <class C1>
void ProcessOutline(Integer2 min, Integer2 max, C1 context,
                    const std::type_identity_t<std::function<void(Integer2, C1)>>& callback);
template <class C1, class C2>
void ProcessOutline(Integer2 min, Integer2 max, C1 context1, C2 context2,
                    const std::type_identity_t<std::function<void(Integer2, C1, C2)>>& callback);
// The same positions with a reference to the grid's tile.
template <class T, class C1>
void ProcessOutline(Grid<T>& grid, Integer2 min, Integer2 max, C1 context,
                    const std::type_identity_t<ActionRefP2<Integer2, T, C1>>& callback);
// Every tile in index order.
template <class T>
void ProcessTiles(Grid<T>& grid, const std::type_identity_t<std::function<void(T)>>& callback);
// The two differ by at most 1 on both axes (the tile itself counts).
bool IsThisOrNeighbour(Integer2 thisTile, Integer2 other);

// ---- areas ----
// Left (else Right) by x, combined with Bottom (else Top) by y; None inside.
SideFlags QualifyTileWithArea(Integer2 areaMin, Integer2 areaMax, std::int32_t tileX, std::int32_t tileY);
Integer2 ClosestTileInArea(Integer2 areaMin, Integer2 areaMax, Integer2 tile);
// sideVector: the direction from the area to the tile ((0, 0) inside).
Integer2 ClosestTileInArea(Integer2 areaMin, Integer2 areaMax, Integer2 tile, Integer2& sideVector);
// Outside the area but inside the area grown by one tile on every side.
bool IsOuterRectangleTile(Integer2 tile, Integer2 areaMin, Integer2 areaMax);
// A border tile picked with one draw random.Next(0, border length), the
// border walked up the left column, right along the top row, down the
// right column and left along the bottom row; every tile of the border of
// an area at least two tiles wide and high is equally likely.
Integer2 RandomRectangleTile(Integer2 areaMin, Integer2 areaMax, FastRandom& random);
Integer2 RandomOuterRectangleTile(Integer2 areaMin, Integer2 areaMax, FastRandom& random);
// The border tile nearest a position inside the area, by the larger offset
// from the centre (ties go to the top or bottom row).
Integer2 ClosestRectangleTile(Integer2 areaMin, Integer2 areaMax, Integer2 innerPosition);
Integer2 ClosestOuterRectangleTile(Integer2 areaMin, Integer2 areaMax, Integer2 innerPosition);

// ---------------------------------------------------------------- templates

namespace Detail {
struct NeighbourStep {
  std::int32_t dx, dy;
  SideFlags8 flag;
};
inline constexpr NeighbourStep kNeighbours[8] = {
    {-1, 0, SideFlags8::Left},    {-1, 1, SideFlags8::TopLeft},      {0, 1, SideFlags8::Top},
    {1, 1, SideFlags8::TopRight}, {1, 0, SideFlags8::Right},         {1, -1, SideFlags8::BottomRight},
    {0, -1, SideFlags8::Bottom},  {-1, -1, SideFlags8::BottomLeft}};
template <class F>
bool Neighbours(Integer2 p, F&& call) {
  bool result = false;
  for (const auto& s : kNeighbours) {
    result = call(p.Shift(s.dx, s.dy), s.flag);
    if (result) return true;
  }
  return result;
}
}  // namespace Detail

template <class T>
bool ForNeighbors(Integer2 position, T context,
                  const std::type_identity_t<std::function<bool(Integer2, SideFlags8, T)>>& callback) {
  return Detail::Neighbours(position, [&](Integer2 n, SideFlags8 f) { return callback(n, f, context); });
}

template <class T>
bool ForNeighborsRef(Integer2 position, T& context,
                     const std::type_identity_t<FuncRefP3<Integer2, SideFlags8, T, bool>>& callback) {
  return Detail::Neighbours(position, [&](Integer2 n, SideFlags8 f) { return callback(n, f, context); });
}

template <class C>
bool ForOrthoNeighbors(Integer2 position, C& context,
                       const std::type_identity_t<FuncRefP3<Integer2, Side, C, bool>>& callback) {
  if (callback(position.Left(), Side::Left, context)) return true;
  if (callback(position.Top(), Side::Top, context)) return true;
  if (callback(position.Right(), Side::Right, context)) return true;
  return callback(position.Bottom(), Side::Bottom, context);
}

template <class C1>
void ProcessOutline(Integer2 min, Integer2 max, C1 context,
                    const std::type_identity_t<std::function<void(Integer2, C1)>>& callback) {
  Grid<char>::Outline(min, max, [&](Integer2 p) { callback(p, context); });
}

template <class C1, class C2>
void ProcessOutline(Integer2 min, Integer2 max, C1 context1, C2 context2,
                    const std::type_identity_t<std::function<void(Integer2, C1, C2)>>& callback) {
  Grid<char>::Outline(min, max, [&](Integer2 p) { callback(p, context1, context2); });
}

template <class T, class C1>
void ProcessOutline(Grid<T>& grid, Integer2 min, Integer2 max, C1 context,
                    const std::type_identity_t<ActionRefP2<Integer2, T, C1>>& callback) {
  grid.ProcessOutline(min, max, ActionRefP2<Integer2, T>([&](Integer2 p, T& tile) { callback(p, tile, context); }));
}

template <class T>
void ProcessTiles(Grid<T>& grid, const std::type_identity_t<std::function<void(T)>>& callback) {
  grid.ProcessTiles(std::function<void(std::int32_t, T)>([&](std::int32_t, T tile) { callback(std::move(tile)); }));
}

}  // namespace Quarn::Grid::GridUtil

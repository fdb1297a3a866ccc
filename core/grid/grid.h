#pragma once
// Grid<T>: the rectangular tile grid. Tiles are row-major (the tile at
// column x, row y is element x + y * Width; (0, 0) first), y grows upward.
// Walks visit all tiles, rectangular areas, rectangle outlines, discs and the
// eight neighbours of a tile in fixed orders (see each walk). The grid is a
// serialisable object of the stream: Write sends its four sizes, and the
// element part (tile count, then each tile) is sent by GenericWrite /
// GenericRead with the element functions of the registered grid type.
//
// C++ shape:
// - a reference type (std::shared_ptr<Grid<T>>), not copyable;
// - Tiles() is a span over the tile array (empty when IsNull());
// - Get, Set and Clear do not test the position against the grid's
//   rectangle, but an index outside the tile array throws
//   IndexOutOfRangeException and a grid without tiles
//   NullReferenceException, never undefined behaviour;
// - the walks whose callback receives the tile by reference are named
//   ...Ref (their by-value siblings would otherwise be ambiguous for
//   lambdas); callback objects (core/callbacks.h) are passed by reference.
// - A grid read from a stream is outside input: its sizes must be
//   consistent (Width, Height >= 0, TileMax = size - 1, tile count -1 or
//   Width * Height; or the form a grid made without sizes writes: all four
//   sizes 0 and count -1) or the read throws FormatException; the tile array
//   grows only with the elements really read, so a lying count cannot make a
//   huge allocation.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "core/callbacks.h"
#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/pair.h"
#include "core/serialization/stream_contract.h"
#include "core/serialization/wire_type_argument.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Grid {

template <class T>
class Grid final : public Serialization::IStreamSerializable {
  // A closed grid is "Quarn.Grid.Grid`1[Quarn.FastRandom]" for a grid of
  // generator references (registered on first use).
  SYSTEM_GENERIC_CLASS(Grid, "Quarn.Grid.Grid`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>)

 public:
  using Tile = T;
  // (row, column) -> tile.
  using TileFactory = std::function<T(std::int32_t row, std::int32_t column)>;
  using ElementWriter = std::function<void(Serialization::IStreamSerializer&, Grid&, const T&)>;
  using ElementReader = std::function<T(Serialization::IStreamSerializer&, Grid&)>;

  // cos 45 degrees as the FInt of 0.7071 (raw 23170): the diagonal limit of
  // the disc walk with a fixed-point radius.
  static constexpr FInt _cos45 = FInt::FromRaw(23170);

  // An empty grid: no tiles, all sizes 0.
  Grid() = default;
  explicit Grid(Integer2 size, const TileFactory& createTile = {}) { SetSize(size, createTile); }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  // The stream type id of this grid type: 0 until a registration sets it.
  static std::int32_t StaticTypeID() { return _typeID.load(std::memory_order_acquire); }
  static void SetStaticTypeID(std::int32_t id) { _typeID.store(id, std::memory_order_release); }

  bool IsNull() const { return !_tiles; }
  std::span<T> Tiles() { return {_tiles.get(), _tiles ? static_cast<std::size_t>(_count) : 0u}; }
  std::span<const T> Tiles() const {
    return {_tiles.get(), _tiles ? static_cast<std::size_t>(_count) : 0u};
  }
  std::int32_t Width() const { return _width; }
  std::int32_t Height() const { return _height; }
  std::int32_t TileMaxX() const { return _tileMaxX; }
  std::int32_t TileMaxY() const { return _tileMaxY; }
  Integer2 Size() const { return {_width, _height}; }
  Integer2 Max() const { return {_tileMaxX, _tileMaxY}; }

  // Width = size.X, Height = size.Y, TileMax = size - 1, a new array of
  // Width * Height default tiles, then (when a factory is given and Height
  // >= 1) each tile from the factory, rows upward, columns left to right, the
  // factory called with (row, column). A negative size, or one of more than
  // 2^31 - 1 tiles, throws ArgumentOutOfRangeException.
  void SetSize(Integer2 size, const TileFactory& createTile = {}) {
    const std::int64_t count = static_cast<std::int64_t>(size.X) * size.Y;
    if (size.X < 0 || size.Y < 0 || count > INT32_MAX) throw System::ArgumentOutOfRangeException("size");
    _width = size.X;
    _height = size.Y;
    _tileMaxX = size.X - 1;
    _tileMaxY = size.Y - 1;
    _tiles = std::make_unique<T[]>(static_cast<std::size_t>(count));
    _count = static_cast<std::int32_t>(count);
    if (!createTile || _height < 1) return;
    for (std::int32_t y = 0; y < _height; ++y)
      for (std::int32_t x = 0; x < _width; ++x) _tiles[static_cast<std::size_t>(x + y * _width)] = createTile(y, x);
  }

  // ---- access ----
  const T& Get(std::int32_t x, std::int32_t y) const { return At(PositionToIndex(x, y)); }
  const T& Get(Integer2 position) const { return Get(position.X, position.Y); }
  void Get(std::int32_t x, std::int32_t y, T& tile) const { tile = Get(x, y); }
  void Get(Integer2 position, T& tile) const { tile = Get(position); }
  // Inside: the tile and true; else the default tile and false (the array
  // is not touched).
  bool TryGet(std::int32_t x, std::int32_t y, T& tile) const {
    if (!IsInside(x, y)) {
      tile = T{};
      return false;
    }
    tile = Get(x, y);
    return true;
  }
  bool TryGet(Integer2 position, T& tile) const { return TryGet(position.X, position.Y, tile); }
  void Set(std::int32_t x, std::int32_t y, T tile) { At(PositionToIndex(x, y)) = std::move(tile); }
  void Set(Integer2 position, T tile) { Set(position.X, position.Y, std::move(tile)); }
  void Clear(Integer2 position) { Set(position, T{}); }

  // x + y * Width (wrapping).
  std::int32_t PositionToIndex(std::int32_t x, std::int32_t y) const {
    return Integer2::Add(x, Integer2::Mul(y, _width));
  }
  std::int32_t PositionToIndex(Integer2 position) const { return PositionToIndex(position.X, position.Y); }
  // (index - Width * q, q) with q = index / Width truncated; a grid 0 wide
  // throws DivideByZeroException.
  Integer2 IndexToPosition(std::int32_t index) const {
    if (_width == 0) throw System::DivideByZeroException();
    const std::int32_t q = _width == -1 ? Integer2::Neg(index) : index / _width;
    return {Integer2::Sub(index, Integer2::Mul(_width, q)), q};
  }
  bool IsInside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && x <= _tileMaxX && y >= 0 && y <= _tileMaxY;
  }
  bool IsInside(Integer2 position) const { return IsInside(position.X, position.Y); }
  bool IsXInside(std::int32_t x) const { return x >= 0 && x < _width; }
  bool IsYInside(std::int32_t y) const { return y >= 0 && y < _height; }

  // The type's name, ":", TileMaxX, "|", TileMaxY.
  std::string ToString() const {
    return System::FullTypeNameOf(*this) + ":" + std::to_string(_tileMaxX) + "|" + std::to_string(_tileMaxY);
  }

  // ---- whole-grid walks ----
  // Every tile in index order.
  void ProcessTiles(const std::function<void(std::int32_t, T)>& callback) {
    for (std::int32_t i = 0; i < TileCount(); ++i) callback(i, At(i));
  }
  void ProcessTiles(ActionCallbackRefP2<std::int32_t, T>& callback) {
    for (std::int32_t i = 0; i < TileCount(); ++i) callback.Invoke(i, At(i));
  }
  // Every tile, rows upward, columns left to right.
  void ProcessTiles(const std::function<void(Integer2, T)>& callback) {
    RequireTiles();
    for (std::int32_t y = 0; y < _height; ++y)
      for (std::int32_t x = 0; x < _width; ++x) callback(Integer2(x, y), Get(x, y));
  }
  void ProcessTiles(ActionCallbackRefP2<Integer2, T>& callback) {
    RequireTiles();
    for (std::int32_t y = 0; y < _height; ++y)
      for (std::int32_t x = 0; x < _width; ++x) callback.Invoke(Integer2(x, y), TileAt(x, y));
  }
  template <class C>
  void ProcessTiles(C& context, const ActionRefP2P3<Integer2, C, T>& callback) {
    RequireTiles();
    for (std::int32_t y = 0; y < _height; ++y)
      for (std::int32_t x = 0; x < _width; ++x) callback(Integer2(x, y), context, TileAt(x, y));
  }
  void ProcessTiles(const ActionRefP3<std::int32_t, std::int32_t, T>& callback) {
    RequireTiles();
    for (std::int32_t y = 0; y < _height; ++y)
      for (std::int32_t x = 0; x < _width; ++x) callback(x, y, TileAt(x, y));
  }

  // ---- area walks: rows min.Y .. max.Y, columns min.X .. max.X ----
  void ProcessArea(Integer2 min, Integer2 max, const std::function<void(Integer2, T)>& callback) {
    Area(min, max, [&](Integer2 p) { callback(p, TileAt(p.X, p.Y)); });
  }
  template <class C>
  void ProcessArea(Integer2 min, Integer2 max, C context,
                   const std::type_identity_t<std::function<void(Integer2, T, C)>>& callback) {
    Area(min, max, [&](Integer2 p) { callback(p, TileAt(p.X, p.Y), context); });
  }
  void ProcessArea(Integer2 min, Integer2 max, ActionCallbackRefP2<Integer2, T>& callback) {
    Area(min, max, [&](Integer2 p) { callback.Invoke(p, TileAt(p.X, p.Y)); });
  }
  // (position, ref tile).
  void ProcessAreaRef(Integer2 min, Integer2 max, const ActionRefP2<Integer2, T>& callback) {
    Area(min, max, [&](Integer2 p) { callback(p, TileAt(p.X, p.Y)); });
  }
  // (position, ref context, ref tile).
  template <class C>
  void ProcessAreaRef(Integer2 min, Integer2 max, C& context,
                      const std::type_identity_t<ActionRefP2P3<Integer2, C, T>>& callback) {
    Area(min, max, [&](Integer2 p) { callback(p, context, TileAt(p.X, p.Y)); });
  }
  // (position, context, ref tile).
  template <class C>
  void ProcessAreaRefP3(Integer2 min, Integer2 max, C context,
                        const std::type_identity_t<ActionRefP3<Integer2, C, T>>& callback) {
    Area(min, max, [&](Integer2 p) { callback(p, context, TileAt(p.X, p.Y)); });
  }

  // The area in ProcessArea's order; true at the first call that returns
  // true (no further calls), false when none does.
  template <class C>
  bool IfAnyTile(Integer2 min, Integer2 max, C& context,
                 const std::type_identity_t<FuncRefP2P3<Integer2, C, T, bool>>& callback) {
    return AnyInArea(min, max, [&](Integer2 p) { return callback(p, context, TileAt(p.X, p.Y)); });
  }
  // (position, context), no tile.
  template <class C>
  bool IfAnyTile(Integer2 min, Integer2 max, C context,
                 const std::type_identity_t<std::function<bool(Integer2, C)>>& callback) {
    return AnyInArea(min, max, [&](Integer2 p) { return callback(p, context); });
  }
  bool IfAnyTile(Integer2 min, Integer2 max, FuncCallbackRefP2<Integer2, T, bool>& callback) {
    return AnyInArea(min, max, [&](Integer2 p) { return callback.Invoke(p, TileAt(p.X, p.Y)); });
  }
  bool IfAnyTile(Integer2 min, Integer2 max, const FuncRefP2<Integer2, T, bool>& callback) {
    return AnyInArea(min, max, [&](Integer2 p) { return callback(p, TileAt(p.X, p.Y)); });
  }

  // The rectangle's border: the left column upward, then the right column
  // upward, then (when min.X + 1 < max.X) the bottom row and the top row
  // between the end columns, left to right. Corners once; a one-column
  // rectangle twice.
  void ProcessOutline(Integer2 min, Integer2 max, ActionCallbackRefP2<Integer2, T>& callback) {
    Outline(min, max, [&](Integer2 p) { callback.Invoke(p, TileAt(p.X, p.Y)); });
  }
  void ProcessOutline(Integer2 min, Integer2 max, const ActionRefP2<Integer2, T>& callback) {
    Outline(min, max, [&](Integer2 p) { callback(p, TileAt(p.X, p.Y)); });
  }
  // Visits the outline's positions (no tile), in ProcessOutline's order.
  template <class F>
  static void Outline(Integer2 min, Integer2 max, F&& visit) {
    if (min.Y <= max.Y) {
      for (std::int64_t y = min.Y; y <= max.Y; ++y) visit(Integer2(min.X, static_cast<std::int32_t>(y)));
      for (std::int64_t y = min.Y; y <= max.Y; ++y) visit(Integer2(max.X, static_cast<std::int32_t>(y)));
    }
    if (static_cast<std::int64_t>(min.X) + 1 < max.X) {
      for (std::int64_t x = static_cast<std::int64_t>(min.X) + 1; x <= static_cast<std::int64_t>(max.X) - 1; ++x)
        visit(Integer2(static_cast<std::int32_t>(x), min.Y));
      for (std::int64_t x = static_cast<std::int64_t>(min.X) + 1; x <= static_cast<std::int64_t>(max.X) - 1; ++x)
        visit(Integer2(static_cast<std::int32_t>(x), max.Y));
    }
  }

  // The in-grid neighbours of (x, y): below, right, above, left, then
  // below-left, below-right, above-right, above-left, while the callback
  // returns true.
  void ForEachNeighbour(std::int32_t x, std::int32_t y, FuncCallbackRefP2<Integer2, T, bool>& callback) {
    static constexpr std::int32_t kSteps[8][2] = {{0, -1}, {1, 0},  {0, 1}, {-1, 0},
                                                  {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& s : kSteps) {
      const std::int64_t nx = static_cast<std::int64_t>(x) + s[0];
      const std::int64_t ny = static_cast<std::int64_t>(y) + s[1];
      if (nx < 0 || ny < 0 || nx > _tileMaxX || ny > _tileMaxY) continue;
      const Integer2 p(static_cast<std::int32_t>(nx), static_cast<std::int32_t>(ny));
      if (!callback.Invoke(p, TileAt(p.X, p.Y))) return;
    }
  }

  // ---- discs ----
  // A filled disc of integer radius around (x0, y0): the cross first (the
  // row left to right, the column above downward, the column below
  // downward), then the four quadrants' diagonal runs. Every tile of the disc
  // once; radius 0 is the centre, 1 the centre and its four neighbours, 2 the
  // 5 x 5 square without corners. A centre outside the grid or a negative
  // radius visits nothing.
  void ProcessCircle(std::int32_t x0, std::int32_t y0, std::int32_t radius,
                     ActionCallbackRefP2<Integer2, T>& callback) {
    using Context = Pair<Grid*, ActionCallbackRefP2<Integer2, T>*>;
    ProcessCircle<Context>(x0, y0, radius, Context(this, &callback), [](Integer2 p, Context& c) {
      c.B->Invoke(p, c.A->TileAt(p.X, p.Y));
    });
  }
  // (position, ref context), no tile.
  template <class C>
  void ProcessCircle(std::int32_t x0, std::int32_t y0, std::int32_t radius, C context,
                     const std::type_identity_t<ActionRefP2<Integer2, C>>& callback) {
    Disc(x0, y0, radius, FInt(), false, [&](Integer2 p) { callback(p, context); });
  }
  // The fixed-point radius: the diagonal runs go on while the diagonal step
  // is below (radius + 1) * cos 45, so radius 1 covers the 3 x 3 square.
  void ProcessCircle(std::int32_t x0, std::int32_t y0, FInt radius, ActionCallbackRefP2<Integer2, T>& callback) {
    Disc(x0, y0, radius.Int(), radius, true, [&](Integer2 p) { callback.Invoke(p, TileAt(p.X, p.Y)); });
  }

  // ---- serialisable contract ----
  std::int32_t TypeID() const override { return StaticTypeID(); }
  // Width, Height, TileMaxX, TileMaxY (4 bytes each).
  void Write(Serialization::IStreamSerializer& writer) override {
    writer.WriteInt(_width);
    writer.WriteInt(_height);
    writer.WriteInt(_tileMaxX);
    writer.WriteInt(_tileMaxY);
  }
  // Reads the four sizes; inconsistent ones throw FormatException and leave
  // the grid unchanged. The tile array is replaced by GenericRead. The sizes
  // of a grid made without any (all four 0) are accepted as they are, for a
  // grid without tiles only (GenericRead checks the count).
  void Read(Serialization::IStreamSerializer& reader) override {
    const std::int32_t width = reader.ReadInt();
    const std::int32_t height = reader.ReadInt();
    const std::int32_t tileMaxX = reader.ReadInt();
    const std::int32_t tileMaxY = reader.ReadInt();
    const bool parameterless = width == 0 && height == 0 && tileMaxX == 0 && tileMaxY == 0;
    if (!parameterless &&
        (width < 0 || height < 0 || static_cast<std::int64_t>(tileMaxX) != static_cast<std::int64_t>(width) - 1 ||
         static_cast<std::int64_t>(tileMaxY) != static_cast<std::int64_t>(height) - 1 ||
         static_cast<std::int64_t>(width) * height > INT32_MAX))
      throw System::FormatException("Grid sizes " + std::to_string(width) + " x " + std::to_string(height) +
                                    " (max " + std::to_string(tileMaxX) + "|" + std::to_string(tileMaxY) +
                                    ") are not consistent.");
    _width = width;
    _height = height;
    _tileMaxX = tileMaxX;
    _tileMaxY = tileMaxY;
  }
  void CollectLinks(Serialization::IStreamLinker&) override {}
  std::int32_t BufferIndex() const override { return _bufferIndex; }
  void SetBufferIndex(std::int32_t value) override { _bufferIndex = value; }

  // The element part: the tile count (-1 without tiles), then each tile in
  // index order by the element writer. Without an element writer only a
  // grid with no tiles (absent or empty) can be written; other grids throw
  // InvalidOperationException.
  static void GenericWrite(Serialization::IStreamSerializer& writer, Grid& grid,
                           const ElementWriter& elementWriter) {
    if (grid.IsNull()) {
      writer.WriteInt(-1);
      return;
    }
    if (!elementWriter && grid._count > 0)
      throw System::InvalidOperationException("This grid type has no element writer; its tiles cannot be written.");
    writer.WriteInt(grid._count);
    for (std::int32_t i = 0; i < grid._count; ++i) elementWriter(writer, grid, grid._tiles[static_cast<std::size_t>(i)]);
  }
  // Reads the tile count and the tiles. The count must be -1 (no tiles) or
  // Width * Height of the sizes just read (-1 only, after the sizes of a grid
  // made without any); otherwise, or when tiles follow and the type has no
  // element reader, FormatException. The grid keeps its old tiles when the
  // read fails.
  static void GenericRead(Serialization::IStreamSerializer& reader, Grid& grid, const ElementReader& elementReader) {
    const std::int32_t count = reader.ReadInt();
    if (count < 0) {
      if (count != -1) throw System::FormatException("Grid tile count " + std::to_string(count) + " is not valid.");
      grid._tiles.reset();
      grid._count = 0;
      return;
    }
    if (grid._width == 0 && grid._height == 0 && grid._tileMaxX == 0)
      throw System::FormatException("Grid tile count " + std::to_string(count) +
                                    " is not valid for a grid without sizes.");
    if (static_cast<std::int64_t>(count) != static_cast<std::int64_t>(grid._width) * grid._height)
      throw System::FormatException("Grid tile count " + std::to_string(count) + " does not match " +
                                    std::to_string(grid._width) + " x " + std::to_string(grid._height) + ".");
    if (count > 0 && !elementReader)
      throw System::FormatException("This grid type has no element reader; its tiles cannot be read.");
    // Grow with the elements really read: each read consumes bytes of the
    // message, so a count larger than the data fails at the end of the data.
    std::vector<T> read;
    for (std::int32_t i = 0; i < count; ++i) read.push_back(elementReader(reader, grid));
    auto tiles = std::make_unique<T[]>(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) tiles[static_cast<std::size_t>(i)] = std::move(read[static_cast<std::size_t>(i)]);
    grid._tiles = std::move(tiles);
    grid._count = count;
  }

 private:
  std::int32_t TileCount() const {
    RequireTiles();
    return _count;
  }
  void RequireTiles() const {
    if (!_tiles) throw System::NullReferenceException();
  }
  T& At(std::int32_t index) {
    RequireTiles();
    if (index < 0 || index >= _count) throw System::IndexOutOfRangeException();
    return _tiles[static_cast<std::size_t>(index)];
  }
  const T& At(std::int32_t index) const { return const_cast<Grid*>(this)->At(index); }
  T& TileAt(std::int32_t x, std::int32_t y) { return At(PositionToIndex(x, y)); }

  template <class F>
  static void Area(Integer2 min, Integer2 max, F&& visit) {
    for (std::int64_t y = min.Y; y <= max.Y; ++y)
      for (std::int64_t x = min.X; x <= max.X; ++x)
        visit(Integer2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
  }
  template <class F>
  static bool AnyInArea(Integer2 min, Integer2 max, F&& test) {
    for (std::int64_t y = min.Y; y <= max.Y; ++y)
      for (std::int64_t x = min.X; x <= max.X; ++x)
        if (test(Integer2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))) return true;
    return false;
  }

  // The disc walk; fixedRadius selects the fixed-point loop limit.
  template <class F>
  void Disc(std::int32_t x0, std::int32_t y0, std::int32_t r, FInt radius, bool fixedRadius, F&& visit) {
    if (!IsInside(x0, y0) || r < 0) return;
    using I = std::int64_t;
    const I maxX = _tileMaxX, maxY = _tileMaxY;
    auto at = [](I x, I y) { return Integer2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)); };
    // Cross.
    const I rowFrom = std::max<I>(I{x0} - r, 0), rowTo = std::min<I>(I{x0} + r, maxX);
    for (I x = rowFrom; x <= rowTo; ++x) visit(at(x, y0));
    const I top = std::min<I>(I{y0} + r, maxY);
    if (top != y0)
      for (I y = top; y >= I{y0} + 1; --y) visit(at(x0, y));
    const I bottom = std::max<I>(I{y0} - r, 0);
    if (bottom != y0)
      for (I y = I{y0} - 1; y >= bottom; --y) visit(at(x0, y));
    // Start values.
    I i, d;
    if (r < 2) {
      i = I{r} - 1;
      d = 7 - 3 * I{r};
    } else {
      i = r;
      d = 4 - I{r};
    }
    if (!fixedRadius && i < 2) return;
    I j = 1, c = 4 - 2 * i, dd = 2;
    const FInt limit = (radius + 1) * _cos45;
    auto sector = [&](I sx, I sy) {
      const I dx = I{x0} + sx * j, dy = I{y0} + sy * j;
      if (dx < 0 || dy < 0 || dx > maxX || dy > maxY) return;
      visit(at(dx, dy));
      if (j >= i) return;
      const I ex = std::clamp<I>(I{x0} + sx * i, 0, std::max<I>(maxX, 0));
      const I ey = std::clamp<I>(I{y0} + sy * i, 0, std::max<I>(maxY, 0));
      if (ex != dx && dx != 0 && dx != maxX)
        for (I x = dx + sx;; x += sx) {
          visit(at(x, dy));
          if (x == ex) break;
        }
      if (ey != dy && dy != 0 && dy != maxY)
        for (I y = dy + sy;; y += sy) {
          visit(at(dx, y));
          if (y == ey) break;
        }
    };
    auto more = [&] { return fixedRadius ? (j << FInt::SHIFT_AMOUNT) < limit.RawValue : j < i; };
    while (true) {
      if (fixedRadius && !more()) return;
      sector(1, 1);
      sector(-1, 1);
      sector(1, -1);
      sector(-1, -1);
      if (d < 0) {
        d += dd + 3;
        dd += 2;
        j += 1;
      } else {
        d += c + dd + 2;
        c += 2;
        i -= 1;
        j += 1;
        dd = 2 * j;
      }
      if (!fixedRadius && !more()) return;
    }
  }

  std::unique_ptr<T[]> _tiles;
  std::int32_t _count = 0;
  std::int32_t _width = 0;
  std::int32_t _height = 0;
  std::int32_t _tileMaxX = 0;
  std::int32_t _tileMaxY = 0;
  std::int32_t _bufferIndex = 0;
  static inline std::atomic<std::int32_t> _typeID{0};
};

}  // namespace Quarn::Grid

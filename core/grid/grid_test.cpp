/*
 * Pins down the tile grid: how positions map to array indexes, the order in which walks visit
 * tiles, which tiles the circle forms cover, and the serialized form. Tiles lie row by row, index
 * = y * width + x, and several fills encode that place in the value, so a swapped axis shows up.
 * Walks are observed by recording visited positions with order and repeats kept. Serialization is
 * two calls on one stream, the grid's own Write or Read first and the static element call second.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/grid/grid.h"
#include "core/grid/grid_types.h"
#include "core/numeric/test_printers.h"
#include "core/serialization/byte_buffer_stream.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Grid {
namespace {

using I2 = Integer2;
using Serialization::ByteBufferStream;
using Positions = std::vector<I2>;

template <class T>
struct Collect final : ActionCallbackRefP2<Integer2, T> {
  Positions seen;
  void Invoke(Integer2 p, T&) override { seen.push_back(p); }
};

// Returning false ends the walk. The position is recorded before the comparison, so the stopping
// tile itself is in the list.
struct StopAt final : FuncCallbackRefP2<Integer2, int, bool> {
  Positions seen;
  I2 stop;
  bool Invoke(Integer2 p, int&) override {
    seen.push_back(p);
    return p != stop;
  }
};

Positions Range(std::vector<std::pair<int, int>> list) {
  Positions out;
  for (auto [x, y] : list) out.emplace_back(x, y);
  return out;
}

TEST(Grid, SizingAndAccess) {
  std::vector<std::pair<int, int>> calls;
  // The factory gets row before column, the reverse of the (x, y) order of Get and Set: tile (2,
  // 1) is made by the call (1, 2) and holds 12.
  Grid<int> g(I2(3, 2), [&](int row, int column) {
    calls.emplace_back(row, column);
    return row * 10 + column;
  });
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(g.Tiles()[5], 12);
  EXPECT_EQ(g.Get(I2(2, 1)), 12);
  EXPECT_EQ(g.Size(), I2(3, 2));
  EXPECT_EQ(g.Max(), I2(2, 1));
  g.Set(1, 0, 42);
  EXPECT_EQ(g.Tiles()[1], 42);
  int out = 0;
  g.Get(I2(1, 0), out);
  EXPECT_EQ(out, 42);
  g.Clear(I2(1, 0));
  EXPECT_EQ(g.Get(1, 0), 0);
  EXPECT_EQ(g.IndexToPosition(5), I2(2, 1));
  EXPECT_EQ(g.PositionToIndex(I2(2, 1)), 5);
  EXPECT_TRUE(g.IsXInside(2));
  EXPECT_FALSE(g.IsYInside(2));

  int tile = 7;
  // A failed TryGet overwrites the output with the default value instead of leaving the 7.
  EXPECT_FALSE(g.TryGet(I2(-1, 0), tile));
  EXPECT_EQ(tile, 0);
  EXPECT_TRUE(g.TryGet(2, 1, tile));
  EXPECT_EQ(tile, 12);
  // Not tested against the rectangle, but never outside the array.
  EXPECT_EQ(g.Get(3, 0), 10);  // index 3 is the tile (0, 1)
  // Row 2 gives index 2 * 3 + 0 = 6, one past the last of the six tiles.
  EXPECT_THROW(g.Get(0, 2), System::IndexOutOfRangeException);
  EXPECT_THROW(g.Set(-1, 0, 1), System::IndexOutOfRangeException);

  Grid<int> three(I2(3, 3));
  EXPECT_EQ(three.IndexToPosition(7), I2(1, 2));
  // A 0 x 0 grid has a tile array of length zero and maxima of -1, unlike the default-made grid
  // below, which has no array. An index is turned into a position by dividing by the width, so
  // width 0 has no answer.
  Grid<int> empty(I2(0, 0));
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(empty.Tiles().empty());
  EXPECT_EQ(empty.TileMaxX(), -1);
  EXPECT_EQ(empty.TileMaxY(), -1);
  EXPECT_FALSE(empty.IsInside(0, 0));
  EXPECT_THROW(empty.IndexToPosition(0), System::DivideByZeroException);
  Grid<int> none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_THROW(none.Get(0, 0), System::NullReferenceException);
  EXPECT_THROW(none.ProcessTiles([](std::int32_t, int) {}), System::NullReferenceException);
  EXPECT_THROW(Grid<int>(I2(-1, 2)), System::ArgumentOutOfRangeException);
  // The product is 2^32, which would wrap to 0 in 32-bit arithmetic and look like an empty grid.
  EXPECT_THROW(Grid<int>(I2(65536, 65536)), System::ArgumentOutOfRangeException);

  Grid<int> six(I2(6, 4));
  const std::string text = six.ToString();
  EXPECT_EQ(text.substr(text.size() - 4), ":5|3");
  EXPECT_GT(text.size(), 4u);
  // A row factory with no rows is never called.
  int made = 0;
  Grid<int> flat(I2(4, 0), [&](int, int) { return ++made; });
  EXPECT_EQ(made, 0);
}

TEST(Grid, WholeGridWalks) {
  Grid<int> g(I2(2, 2), [](int row, int column) { return row * 2 + column; });
  std::vector<int> byIndex;
  // Index and tile are packed into one number: 202 means that index 2 held the value 2.
  g.ProcessTiles([&](std::int32_t i, int t) { byIndex.push_back(i * 100 + t); });
  EXPECT_EQ(byIndex, (std::vector<int>{0, 101, 202, 303}));
  Positions order;
  g.ProcessTiles([&](Integer2 p, int) { order.push_back(p); });
  EXPECT_EQ(order, Range({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  // The explicit wrapper type selects the form that passes x and y apart and the tile by
  // reference. The values it leaves, 0, 10, 1 and 11, are what the next walk sums up and resets.
  g.ProcessTiles(ActionRefP3<std::int32_t, std::int32_t, int>([](std::int32_t x, std::int32_t y, int& t) { t = x * 10 + y; }));
  EXPECT_EQ(g.Get(1, 0), 10);
  int sum = 0;
  g.ProcessTiles<int>(sum, [](Integer2, int& s, int& t) {
    s += t;
    t = 0;
  });
  EXPECT_EQ(sum, 0 + 10 + 1 + 11);
  EXPECT_EQ(g.Get(1, 1), 0);
  struct IndexRef final : ActionCallbackRefP2<std::int32_t, int> {
    void Invoke(std::int32_t i, int& t) override { t = i; }
  } byRef;
  g.ProcessTiles(byRef);
  EXPECT_EQ(g.Get(1, 1), 3);
}

TEST(Grid, AreaWalksAndSearches) {
  Grid<int> g(I2(4, 4), [](int row, int column) { return row * 4 + column; });
  Positions order;
  g.ProcessArea(I2(1, 1), I2(2, 2), [&](Integer2 p, int) { order.push_back(p); });
  EXPECT_EQ(order, Range({{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
  order.clear();
  g.ProcessArea(I2(2, 2), I2(1, 1), [&](Integer2 p, int) { order.push_back(p); });
  EXPECT_TRUE(order.empty());
  int total = 0;
  g.ProcessArea<int>(I2(0, 0), I2(1, 0), 5, [&](Integer2, int t, int c) { total += t + c; });
  EXPECT_EQ(total, 0 + 1 + 10);
  g.ProcessAreaRef(I2(0, 0), I2(0, 1), [](Integer2, int& t) { t = -1; });
  EXPECT_EQ(g.Get(0, 1), -1);
  int count = 0;
  g.ProcessAreaRef<int>(I2(3, 3), I2(3, 3), count, [](Integer2, int& c, int& t) {
    ++c;
    t = 99;
  });
  EXPECT_EQ(count, 1);
  EXPECT_EQ(g.Get(3, 3), 99);
  g.ProcessAreaRefP3<int>(I2(2, 3), I2(2, 3), 7, [](Integer2, int c, int& t) { t = c; });
  EXPECT_EQ(g.Get(2, 3), 7);
  Collect<int> collect;
  g.ProcessArea(I2(0, 0), I2(1, 0), collect);
  EXPECT_EQ(collect.seen, Range({{0, 0}, {1, 0}}));

  Positions asked;
  // The first true ends the search. Value 6 is 1 * 4 + 2, so it sits at (2, 1), and the area's
  // second row is not asked.
  const bool found = g.IfAnyTile(I2(1, 1), I2(2, 2), FuncRefP2<Integer2, int, bool>([&](Integer2 p, int& t) {
                                   asked.push_back(p);
                                   return t == 6;  // the tile (2, 1)
                                 }));
  EXPECT_TRUE(found);
  EXPECT_EQ(asked, Range({{1, 1}, {2, 1}}));
  // The largest sum in the grid is 3 + 3 = 6, so the condition fails on all 16 tiles.
  EXPECT_FALSE(g.IfAnyTile<int>(I2(0, 0), I2(3, 3), 0, [](Integer2 p, int c) { return p.X + p.Y + c > 6; }));
  int visits = 0;
  EXPECT_TRUE(g.IfAnyTile<int>(I2(0, 0), I2(3, 3), visits, [](Integer2, int& v, int&) { return ++v == 3; }));
  EXPECT_EQ(visits, 3);
}

TEST(Grid, OutlineWalks) {
  Grid<int> g(I2(5, 5));
  Collect<int> square;
  // Left column, right column, then the bottom and top rows without their ends, so the corners
  // come only once.
  g.ProcessOutline(I2(0, 0), I2(2, 2), square);
  EXPECT_EQ(square.seen, Range({{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 2}}));
  Collect<int> single;
  // With a single column, left and right are the same tile, which is visited twice. In the one-row
  // walk below the inner tiles repeat instead, since bottom and top row coincide. A callback has
  // to tolerate repeats on rectangles one tile thick.
  g.ProcessOutline(I2(0, 0), I2(0, 0), single);
  EXPECT_EQ(single.seen, Range({{0, 0}, {0, 0}}));
  Positions row;
  g.ProcessOutline(I2(0, 0), I2(3, 0), [&](Integer2 p, int&) { row.push_back(p); });
  EXPECT_EQ(row, Range({{0, 0}, {3, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}}));
}

TEST(Grid, NeighbourWalk) {
  Grid<int> g(I2(3, 3));
  StopAt all;
  all.stop = I2(-9, -9);
  g.ForEachNeighbour(0, 0, all);
  EXPECT_EQ(all.seen, Range({{1, 0}, {0, 1}, {1, 1}}));
  StopAt first;
  first.stop = I2(1, 0);
  g.ForEachNeighbour(0, 0, first);
  EXPECT_EQ(first.seen, Range({{1, 0}}));
  StopAt centre;
  centre.stop = I2(-9, -9);
  // The four side neighbours come first, counter-clockwise from below, then the four diagonal
  // ones. The corner walk above keeps this order and just skips positions outside the grid.
  g.ForEachNeighbour(1, 1, centre);
  EXPECT_EQ(centre.seen, Range({{1, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

Positions Disc(Grid<int>& g, int x0, int y0, int r) {
  Collect<int> c;
  g.ProcessCircle(x0, y0, r, c);
  return c.seen;
}

Positions FixedDisc(Grid<int>& g, int x0, int y0, FInt r) {
  Collect<int> c;
  g.ProcessCircle(x0, y0, r, c);
  return c.seen;
}

TEST(Grid, DiscWalks) {
  Grid<int> g(I2(11, 11));
  // The horizontal diameter comes first, then the rest of the vertical one from top to bottom,
  // then the quadrants. Radius 2 gives 21 tiles, the 5 x 5 square without its corners; (7, 6)
  // belongs although its squared distance 5 exceeds 4.
  EXPECT_EQ(Disc(g, 5, 5, 2),
            Range({{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {5, 7}, {5, 6}, {5, 4}, {5, 3}, {6, 6}, {7, 6},
                   {6, 7}, {4, 6}, {3, 6}, {4, 7}, {6, 4}, {7, 4}, {6, 3}, {4, 4}, {3, 4}, {4, 3}}));
  EXPECT_EQ(Disc(g, 5, 5, 0), Range({{5, 5}}));
  EXPECT_EQ(Disc(g, 5, 5, 1), Range({{4, 5}, {5, 5}, {6, 5}, {5, 6}, {5, 4}}));
  // Offset (2, 2) has squared distance 8, below 9, yet the integer form leaves (7, 7) out. The
  // FInt form takes it in and visits 37 tiles instead of 33, so the two forms are not
  // interchangeable.
  const Positions three = Disc(g, 5, 5, 3);
  EXPECT_EQ(three.size(), 33u);
  EXPECT_EQ(std::count(three.begin(), three.end(), I2(7, 7)), 0);
  const Positions fixedThree = FixedDisc(g, 5, 5, FInt(3));
  EXPECT_EQ(fixedThree.size(), 37u);
  EXPECT_EQ(std::count(fixedThree.begin(), fixedThree.end(), I2(7, 7)), 1);
  EXPECT_EQ(std::count(fixedThree.begin(), fixedThree.end(), I2(3, 3)), 1);
  // Radius 1 in this form is the full 3 x 3 block, where the integer form gives a plus of five
  // tiles. Nine distinct indexes from nine visits show that no tile came twice.
  const Positions fixedOne = FixedDisc(g, 5, 5, FInt(1));
  std::set<int> fixedOneTiles;
  for (const I2 p : fixedOne) fixedOneTiles.insert(g.PositionToIndex(p));
  EXPECT_EQ(fixedOneTiles.size(), 9u);
  for (int x = 4; x <= 6; ++x)
    for (int y = 4; y <= 6; ++y) EXPECT_EQ(fixedOneTiles.count(g.PositionToIndex(x, y)), 1u);
  EXPECT_EQ(fixedOne.size(), 9u);
  EXPECT_EQ(FixedDisc(g, 5, 5, FInt(2)).size(), 25u);

  // Near a corner every position stays inside.
  Grid<int> small(I2(3, 3));
  // Tiles of the full disc that fall outside are skipped and the others keep their order.
  EXPECT_EQ(Disc(small, 0, 0, 2), Range({{0, 0}, {1, 0}, {2, 0}, {0, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}));
  // A centre outside or a negative radius visits nothing.
  EXPECT_TRUE(Disc(small, 3, 0, 1).empty());
  EXPECT_TRUE(Disc(small, 1, 1, -1).empty());

  // The context form visits the same positions in the same order.
  Positions viaContext;
  g.ProcessCircle<Positions*>(4, 6, 4, &viaContext, [](Integer2 p, Positions*& out) { out->push_back(p); });
  EXPECT_EQ(viaContext, Disc(g, 4, 6, 4));
}

TEST(Grid, DiscVisitsEachTileOnce) {
  // With sides of 9 and 7, the radii up to 10 give discs that run past the edges, so clipping is
  // covered along with repeats.
  Grid<int> g(I2(9, 7));
  for (int r = 0; r <= 10; ++r) {
    for (const I2 centre : {I2(4, 3), I2(0, 0), I2(8, 6), I2(1, 5), I2(8, 0)}) {
      SCOPED_TRACE(testing::Message() << "r " << r << " at " << centre.ToString());
      const Positions seen = Disc(g, centre.X, centre.Y, r);
      std::set<int> indexes;
      for (const I2 p : seen) {
        // Asserted before the index is taken: a position outside the rectangle can share an index
        // with a real tile, as (9, 0) does with (0, 1), and would spoil the count of distinct
        // tiles.
        ASSERT_TRUE(g.IsInside(p));
        indexes.insert(g.PositionToIndex(p));
      }
      EXPECT_EQ(indexes.size(), seen.size());
    }
  }
}

void WriteInt(Serialization::IStreamSerializer& w, Grid<int>&, const int& v) { w.WriteInt(v); }
int ReadInt(Serialization::IStreamSerializer& r, Grid<int>&) { return r.ReadInt(); }

std::vector<std::uint8_t> Ints(std::initializer_list<std::int32_t> values) {
  ByteBufferStream s;
  for (auto v : values) s.WriteInt(v);
  return s.Bytes();
}

// Read has to come first, as both calls advance the same stream. The ints are, in order, width,
// height, TileMaxX, TileMaxY, tile count and the tiles.
void ReadGrid(Grid<int>& g, std::vector<std::uint8_t> bytes, const Grid<int>::ElementReader& reader = ReadInt) {
  ByteBufferStream s(std::move(bytes));
  g.Read(s);
  Grid<int>::GenericRead(s, g, reader);
}

TEST(Grid, BinaryFormRoundTrips) {
  Grid<int> g(I2(2, 1));
  g.Set(0, 0, 7);
  g.Set(1, 0, -9);
  ByteBufferStream s;
  g.Write(s);
  Grid<int>::GenericWrite(s, g, WriteInt);
  EXPECT_EQ(s.Bytes(), Ints({2, 1, 1, 0, 2, 7, -9}));
  Grid<int> back;
  ReadGrid(back, s.Bytes());
  EXPECT_EQ(back.Size(), I2(2, 1));
  EXPECT_EQ(back.Get(1, 0), -9);

  Grid<int> none;
  ByteBufferStream n;
  none.Write(n);
  Grid<int>::GenericWrite(n, none, WriteInt);
  // A count of -1 stands for no tile array, while 0 stands for an empty one.
  EXPECT_EQ(n.Bytes(), Ints({0, 0, 0, 0, -1}));
  Grid<int> withTiles(I2(1, 1));
  // The old array is dropped but the sizes are taken over, so a grid can report 3 x 2 and still be
  // null.
  ReadGrid(withTiles, Ints({3, 2, 2, 1, -1}));
  EXPECT_TRUE(withTiles.IsNull());
  EXPECT_EQ(withTiles.Size(), I2(3, 2));

  // Without element functions only grids with no tiles travel.
  Grid<int> empty(I2(0, 4));
  ByteBufferStream e;
  empty.Write(e);
  Grid<int>::GenericWrite(e, empty, nullptr);
  // TileMaxX is 0 - 1 = -1. With a count of 0 no element is handled, so the null element functions
  // are not needed.
  EXPECT_EQ(e.Bytes(), Ints({0, 4, -1, 3, 0}));
  Grid<int> emptyBack;
  ReadGrid(emptyBack, e.Bytes(), nullptr);
  EXPECT_FALSE(emptyBack.IsNull());
  EXPECT_TRUE(emptyBack.Tiles().empty());
  ByteBufferStream refused;
  EXPECT_THROW(Grid<int>::GenericWrite(refused, g, nullptr), System::InvalidOperationException);
}

TEST(Grid, AParameterlessGridReadsBackAsWritten) {
  // The form a grid made without sizes writes: all four sizes 0, no tiles.
  Grid<int> none;
  ByteBufferStream s;
  none.Write(s);
  Grid<int>::GenericWrite(s, none, WriteInt);
  ASSERT_EQ(s.Bytes(), Ints({0, 0, 0, 0, -1}));
  Grid<int> back(I2(2, 2));
  ReadGrid(back, s.Bytes());
  EXPECT_TRUE(back.IsNull());
  EXPECT_EQ(back.Size(), I2(0, 0));
  // Maxima of 0 beside sizes of 0 are the one exception to maximum = size - 1, and it holds only
  // together with the count -1.
  EXPECT_EQ(back.Max(), I2(0, 0));
  // Only without tiles: sizes 0 | 0 with a tile array are another form.
  Grid<int> g(I2(1, 1));
  g.Set(0, 0, 5);
  EXPECT_THROW(ReadGrid(g, Ints({0, 0, 0, 0, 0})), System::FormatException);
  EXPECT_EQ(g.Get(0, 0), 5);
}

TEST(Grid, MalformedInputIsRejected) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // In the 65536 case a product wrapped to 32 bits would be 0 and agree with the stored count, so
  // only a check of the true product refuses it. The huge count stands against sizes that allow 2
  // * 1 = 2 tiles.
  const std::vector<Case> formatErrors = {
      {"negative width", Ints({-2, 1, -3, 0, -1})},
      {"negative height", Ints({2, -1, 1, -2, -1})},
      {"TileMaxX not width - 1", Ints({2, 1, 5, 0, 2, 1, 2})},
      {"TileMaxY not height - 1", Ints({2, 1, 1, 1, 2, 1, 2})},
      {"TileMax 0 with a width", Ints({1, 0, 0, 0, -1})},
      {"TileMax 0 with a height", Ints({0, 1, 0, 0, -1})},
      {"TileMaxX 0 beside TileMaxY -1", Ints({0, 0, 0, -1, -1})},
      {"more than 2^31 - 1 tiles", Ints({65536, 65536, 65535, 65535, 0})},
      {"count other than width * height", Ints({2, 2, 1, 1, 3, 1, 2, 3})},
      {"negative count other than -1", Ints({2, 1, 1, 0, -5})},
      {"huge count", Ints({2, 1, 1, 0, 2000000000})},
  };
  for (const auto& c : formatErrors) {
    SCOPED_TRACE(c.what);
    Grid<int> g(I2(1, 1));
    g.Set(0, 0, 5);
    EXPECT_THROW(ReadGrid(g, c.bytes), System::FormatException);
    EXPECT_EQ(g.Get(0, 0), 5);  // the old tiles stay
  }
  // A count that matches the sizes but has no data behind it fails at the
  // end of the data, without allocating for the count.
  Grid<int> g;
  // 40000 * 40000 = 1600000000 is below 2^31 - 1, so sizes and count agree, and the read fails
  // only when the data ends after two tiles.
  EXPECT_THROW(ReadGrid(g, Ints({40000, 40000, 39999, 39999, 1600000000, 1, 2})),
               System::IndexOutOfRangeException);
  EXPECT_TRUE(g.IsNull());
  EXPECT_THROW(ReadGrid(g, Ints({2, 1, 1, 0, 2, 1})), System::IndexOutOfRangeException);
  EXPECT_THROW(ReadGrid(g, Ints({2, 1, 1})), System::IndexOutOfRangeException);
  // Tiles without an element reader.
  EXPECT_THROW(ReadGrid(g, Ints({1, 1, 0, 0, 1, 4}), nullptr), System::FormatException);
}

TEST(Grid, RegisteredRandomGrid) {
  RegisterCoreTypes();
  EXPECT_EQ(RandomGrid::StaticTypeID(), kRandomGridTypeID);
  RandomGrid grid(I2(2, 2));
  EXPECT_EQ(grid.TypeID(), 6);
  EXPECT_EQ(Grid<int>::StaticTypeID(), 0);
  // The elements are object references: a plain byte buffer refuses them.
  grid.Set(0, 0, std::make_shared<FastRandom>(3));
  ByteBufferStream s;
  // The sizes are plain ints and go through; the refusal comes with the element call, when the
  // object in tile (0, 0) is to be written.
  grid.Write(s);
  EXPECT_THROW(RandomGrid::GenericWrite(s, grid, WriteRandomGridElement), System::NotSupportedException);
}

}  // namespace
}  // namespace Quarn::Grid

/*
 * Checks the island search end to end: which outlines come out of small hand-drawn tile sets, in
 * which order, and what goes back to the pools afterwards. The fixture's Find turns a tile list
 * into a set, notes the positions the predicate is asked for and runs the search with a Recorder
 * as callback. The Recorder copies the outlines while the callback runs, because the polygon is
 * emptied once it returns. Each fixture test has its own device, and so its own finder and default
 * pool, which is what makes exact counts of pooled objects and lines possible.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/grid/grid_island_finder.h"
#include "core/numeric/test_printers.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Grid {
namespace {

using I2 = Integer2;
using Points = std::vector<I2>;

struct Outline {
  Points points;
  bool clockwise = false;
};
struct Island {
  Outline outer;
  std::vector<Outline> holes;
  bool unit = false;
  // Direction of the side that leaves each outer point, in point order. Stays empty for a unit
  // shape, whose directions are all None.
  std::vector<Side> directions;
};

// Points are read through the interface, the winding only through GridShape; for another
// implementation the reference cast throws std::bad_cast.
Outline Capture(IGridShape& shape) {
  Outline o;
  for (std::int32_t i = 0; i < shape.PointCount(); ++i) o.points.push_back(shape.GetPoint(i));
  o.clockwise = dynamic_cast<GridShape&>(shape).IsClockwise();
  return o;
}

// The islands are full copies and stay valid after the search. The pointers in seen serve only to
// compare identities and to look at a polygon after its return; by then its points and holes are
// gone.
struct Recorder final : ActionCallback<std::shared_ptr<GridPolygon>> {
  std::vector<Island> islands;
  std::vector<std::shared_ptr<GridPolygon>> seen;
  // Index of the island whose callback throws. The default of -1 matches none, as the index
  // compared with it starts at 0.
  int throwAt = -1;
  void Invoke(std::shared_ptr<GridPolygon> polygon) override {
    seen.push_back(polygon);
    Island island;
    island.outer = Capture(*polygon);
    for (std::int32_t h = 0; h < polygon->HolesCount(); ++h) island.holes.push_back(Capture(*polygon->GetHole(h)));
    island.unit = polygon->IsUnitShape();
    for (std::int32_t i = 0; i < polygon->PointCount() && !island.unit; ++i) {
      Side to, from;
      polygon->GetPointDirections(i, to, from);
      island.directions.push_back(to);
    }
    islands.push_back(std::move(island));
    // Thrown after the island was stored, so the failing one counts as seen: with throwAt 0 the
    // list holds one island.
    if (throwAt == static_cast<int>(islands.size()) - 1) throw std::runtime_error("callback failed");
  }
};

class IslandFinderTest : public ::testing::Test {
 protected:
  Eng::Device _device;
  // Declared after the device it refers to, so it is built later and destroyed earlier.
  Eng::Device::Scope _scope{_device};
  GridShapePool _pools;
  std::vector<I2> _calls;

  struct Filled {
    std::set<std::pair<int, int>> tiles;
  };

  // Runs one search and returns the islands recorded. The context is the address of a local set,
  // which is enough because the search is over when FindIslands returns. A recorder passed in is
  // appended to, not reset, while the call log starts anew each time.
  std::vector<Island> Find(I2 min, I2 max, std::vector<I2> tiles, Recorder* recorder = nullptr) {
    Filled filled;
    for (const I2 t : tiles) filled.tiles.insert({t.X, t.Y});
    Recorder local;
    Recorder& r = recorder ? *recorder : local;
    _calls.clear();
    GridIslandFinder::Instance().FindIslands<const Filled*>(
        min, max, &filled,
        [this](I2 p, const Filled* f) {
          _calls.push_back(p);
          return f->tiles.count({p.X, p.Y}) > 0;
        },
        r, &_pools);
    return r.islands;
  }

  std::size_t Errors() {
    std::size_t n = 0;
    for (const auto& e : _device.Log().Entries())
      if (e.type == Eng::LogType::Error) ++n;
    return n;
  }
};

// The tiles of a rectangle with both corners included, row by row, minus the exceptions. An
// exception outside the rectangle has no effect.
std::vector<I2> Block(int x0, int y0, int x1, int y1, std::vector<I2> except = {}) {
  std::vector<I2> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (std::find(except.begin(), except.end(), I2(x, y)) == except.end()) out.emplace_back(x, y);
  return out;
}

// Outlines run through tile positions, not tile corners: the 3 x 3 ring gives 0 and 2 as
// coordinates, not 0 and 3. The hole is described by the filled tiles around it, so the empty tile
// (1, 1) itself is not among its points.
TEST_F(IslandFinderTest, WorkedExampleRingWithOneHole) {
  const auto islands = Find(I2(0, 0), I2(2, 2), Block(0, 0, 2, 2, {I2(1, 1)}));
  ASSERT_EQ(islands.size(), 1u);
  EXPECT_EQ(islands[0].outer.points, (Points{{0, 2}, {0, 0}, {2, 0}, {2, 2}}));
  EXPECT_FALSE(islands[0].outer.clockwise);
  ASSERT_EQ(islands[0].holes.size(), 1u);
  EXPECT_EQ(islands[0].holes[0].points, (Points{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  EXPECT_TRUE(islands[0].holes[0].clockwise);
  EXPECT_FALSE(islands[0].unit);
  EXPECT_EQ(islands[0].directions, (std::vector<Side>{Side::Bottom, Side::Right, Side::Top, Side::Left}));
}

TEST_F(IslandFinderTest, SingleTileAndPair) {
  auto one = Find(I2(0, 0), I2(0, 0), {I2(0, 0)});
  ASSERT_EQ(one.size(), 1u);
  // A single tile still has four sides, each of length zero, hence the same point four times.
  EXPECT_EQ(one[0].outer.points, (Points{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  EXPECT_TRUE(one[0].unit);
  EXPECT_TRUE(one[0].holes.empty());
  EXPECT_EQ(_calls, (Points{{0, 0}}));

  auto pair = Find(I2(0, 0), I2(1, 0), {I2(0, 0), I2(1, 0)});
  ASSERT_EQ(pair.size(), 1u);
  EXPECT_EQ(pair[0].outer.points, (Points{{0, 0}, {0, 0}, {1, 0}, {1, 0}}));
  // Pins the exact questions asked of the predicate: both tiles are asked about twice, and no
  // position outside the rectangle is.
  EXPECT_EQ(_calls, (Points{{0, 0}, {1, 0}, {1, 0}, {0, 0}}));
}

// Each case gives the rectangle, the filled tiles, the outer outlines in delivery order and the
// holes of the first island. A repeated point stands for a side one tile long: in the L, (1, 0)
// appears twice for the right end of its foot.
TEST_F(IslandFinderTest, ExampleTable) {
  struct Case {
    const char* name;
    I2 min, max;
    std::vector<I2> tiles;
    std::vector<Points> outers;
    std::vector<Points> holesOfFirst;
  };
  // In the corner case the empty tile (1, 2) has four filled neighbours, yet it meets the empty
  // tile (2, 1) diagonally. Its border is therefore part of the outer outline, which grows to ten
  // points, and no hole is expected. Filled tiles that meet only diagonally stay two islands.
  const std::vector<Case> cases = {
      {"full 2 x 2 block", {0, 0}, {1, 1}, Block(0, 0, 1, 1), {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}, {}},
      {"L of three", {0, 0}, {1, 1}, {{0, 1}, {0, 0}, {1, 0}},
       {{{0, 1}, {0, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 1}}}, {}},
      {"5 x 3 with two holes", {0, 0}, {4, 2}, Block(0, 0, 4, 2, {I2(1, 1), I2(3, 1)}),
       {{{0, 2}, {0, 0}, {4, 0}, {4, 2}}},
       {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{2, 0}, {2, 2}, {4, 2}, {4, 0}}}},
      {"arch merging in row 2", {0, 0}, {2, 2}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}},
       {{{2, 2}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {0, 0}, {0, 2}}}, {}},
      {"diagonal tiles", {0, 0}, {1, 1}, {{0, 0}, {1, 1}},
       {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, {}},
      {"three islands in creation order", {0, 0}, {2, 2}, {{0, 0}, {2, 1}, {0, 2}},
       {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{2, 1}, {2, 1}, {2, 1}, {2, 1}}, {{0, 2}, {0, 2}, {0, 2}, {0, 2}}}, {}},
      {"enclosed tile touching the outside at a corner", {0, 0}, {2, 3},
       {{0, 3}, {1, 3}, {2, 3}, {0, 2}, {2, 2}, {0, 1}, {1, 1}},
       {{{2, 3}, {2, 2}, {2, 2}, {2, 3}, {0, 3}, {0, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 3}}}, {}},
      {"nothing filled", {0, 0}, {3, 3}, {}, {}, {}},
      {"rows upside down", {0, 2}, {3, 1}, Block(0, 0, 3, 3), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto islands = Find(c.min, c.max, c.tiles);
    // A wrong count ends the whole test, since the loops below index both lists by the same
    // number.
    ASSERT_EQ(islands.size(), c.outers.size());
    for (std::size_t i = 0; i < islands.size(); ++i) {
      EXPECT_EQ(islands[i].outer.points, c.outers[i]) << "island " << i;
      EXPECT_FALSE(islands[i].outer.clockwise);
    }
    // Without islands there is no first one whose holes could be read.
    if (islands.empty()) continue;
    ASSERT_EQ(islands[0].holes.size(), c.holesOfFirst.size());
    for (std::size_t h = 0; h < c.holesOfFirst.size(); ++h) {
      EXPECT_EQ(islands[0].holes[h].points, c.holesOfFirst[h]) << "hole " << h;
      EXPECT_TRUE(islands[0].holes[h].clockwise);
    }
  }
  EXPECT_EQ(Errors(), 0u);
}

// The 3 x 3 ring again, moved five columns to the left: the X values drop by 5 and the order of
// the points stays the same.
TEST_F(IslandFinderTest, NegativeColumnsGiveTheSameOutlines) {
  const auto shifted = Find(I2(-5, 0), I2(-3, 2), Block(-5, 0, -3, 2, {I2(-4, 1)}));
  ASSERT_EQ(shifted.size(), 1u);
  EXPECT_EQ(shifted[0].outer.points, (Points{{-5, 2}, {-5, 0}, {-3, 0}, {-3, 2}}));
  ASSERT_EQ(shifted[0].holes.size(), 1u);
  EXPECT_EQ(shifted[0].holes[0].points, (Points{{-5, 0}, {-5, 2}, {-3, 2}, {-3, 0}}));
  // A rectangle inside a larger filled area: the outside counts as empty.
  const auto window = Find(I2(10, 10), I2(11, 11), Block(0, 0, 20, 20));
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(window[0].outer.points, (Points{{10, 11}, {10, 10}, {11, 10}, {11, 11}}));
  EXPECT_TRUE(Find(I2(3, 0), I2(2, 0), Block(0, 0, 5, 5)).empty());
}

TEST_F(IslandFinderTest, EveryPolygonAndHoleGoesBackOnce) {
  Recorder recorder;
  Find(I2(0, 0), I2(6, 2), Block(0, 0, 6, 2, {I2(1, 1), I2(3, 1), I2(5, 1)}), &recorder);
  ASSERT_EQ(recorder.islands.size(), 1u);
  EXPECT_EQ(recorder.islands[0].holes.size(), 3u);
  // One polygon and three hole shapes were in use at once, and these are the objects now free.
  EXPECT_EQ(_pools.PolygonPool().Count(), 1);
  EXPECT_EQ(_pools.ShapePool().Count(), 3);
  EXPECT_EQ(recorder.seen[0]->PointCount(), 0);  // cleared on the way back
  EXPECT_EQ(recorder.seen[0]->HolesCount(), 0);

  // A second search takes the same objects again and returns them again.
  Recorder second;
  // Three islands need only one polygon, as each goes back before the next is taken. The count
  // therefore stays at 1 and the first pointer seen is the same as before.
  Find(I2(0, 0), I2(4, 4), {{0, 0}, {2, 2}, {4, 4}}, &second);
  EXPECT_EQ(second.islands.size(), 3u);
  EXPECT_EQ(second.seen[0], recorder.seen[0]);
  EXPECT_EQ(_pools.PolygonPool().Count(), 1);
  EXPECT_EQ(_pools.ShapePool().Count(), 3);
  EXPECT_EQ(Errors(), 0u);  // the pools refuse, and log, any second return
}

// Lines are recycled at the start of a search, so the second, identical search finds enough free
// ones and the number created does not rise.
TEST_F(IslandFinderTest, SecondSearchReusesTheRecycledLines) {
  auto& finder = GridIslandFinder::Instance();
  const auto first = Find(I2(0, 0), I2(4, 2), Block(0, 0, 4, 2, {I2(1, 1), I2(3, 1)}));
  const std::int64_t made = finder.LinesCreated();
  EXPECT_GT(made, 0);
  const auto again = Find(I2(0, 0), I2(4, 2), Block(0, 0, 4, 2, {I2(1, 1), I2(3, 1)}));
  EXPECT_EQ(finder.LinesCreated(), made);
  ASSERT_EQ(again.size(), first.size());
  EXPECT_EQ(again[0].outer.points, first[0].outer.points);
  EXPECT_EQ(again[0].holes.size(), first[0].holes.size());
  // Merged island lists were handed back during the search, once each.
  Find(I2(0, 0), I2(2, 2), {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}});
  const std::int32_t freeLists = finder.FreeLists();
  // A search without filled tiles takes no list itself but still recycles those of the search
  // before. The arch began as two islands, (0, 0) and (2, 0); one list was freed at the merge, so
  // just one more comes back here.
  Find(I2(0, 0), I2(0, 0), {});
  EXPECT_EQ(finder.FreeLists(), freeLists + 1);  // the arch's one live list came back
}

// An exception must leave neither a polygon outside its pool nor the finder marked as busy. The
// final search would throw if the nested attempt had left that mark.
TEST_F(IslandFinderTest, CallbackFailuresAndNesting) {
  Recorder failing;
  failing.throwAt = 0;
  EXPECT_THROW(Find(I2(0, 0), I2(2, 0), {{0, 0}, {2, 0}}, &failing), std::runtime_error);
  EXPECT_EQ(failing.islands.size(), 1u);  // the second island is not delivered
  EXPECT_EQ(_pools.PolygonPool().Count(), 1);  // the failed one went back

  struct Nested final : ActionCallback<std::shared_ptr<GridPolygon>> {
    GridShapePool* pools;
    void Invoke(std::shared_ptr<GridPolygon>) override {
      Recorder inner;
      GridIslandFinder::Instance().FindIslands<int>(
          I2(0, 0), I2(0, 0), 0, [](I2, int) { return true; }, inner, pools);
    }
  } nested;
  nested.pools = &_pools;
  EXPECT_THROW(GridIslandFinder::Instance().FindIslands<int>(
                   I2(0, 0), I2(0, 0), 0, [](I2, int) { return true; }, nested, &_pools),
               System::InvalidOperationException);
  // The finder is usable again afterwards.
  EXPECT_EQ(Find(I2(0, 0), I2(0, 0), {{0, 0}}).size(), 1u);
}

// No pool is passed, so the polygon must turn up in the device's shared pool and not in the
// fixture's own.
TEST_F(IslandFinderTest, DefaultPoolIsTheDevicesShared) {
  Recorder r;
  GridIslandFinder::Instance().FindIslands<int>(
      I2(0, 0), I2(1, 0), 0, [](I2 p, int) { return p.X == 0; }, r);
  ASSERT_EQ(r.islands.size(), 1u);
  EXPECT_EQ(GridShapePool::Instance().PolygonPool().Count(), 1);
}

TEST(IslandFinder, LinesLinkBothWays) {
  GridIslandFinder::GridLine a, b, c;
  a.Start = I2(1, 1);
  b.Start = I2(2, 2);
  c.Start = I2(3, 3);
  a.SetNext(&b);
  EXPECT_EQ(b.Prev(), &a);
  c.SetPrev(&b);
  EXPECT_EQ(b.Next(), &c);
  c.SetNext(&a);
  EXPECT_EQ(a.ToPoints(), (Points{{1, 1}, {2, 2}, {3, 3}}));
  // Clear resets only the links of c: b still leads to it, which is why the walk below includes
  // (3, 3) before it ends. The walk above ended by coming back to a.
  c.Clear();
  EXPECT_EQ(c.Next(), nullptr);
  EXPECT_EQ(c.Prev(), nullptr);
  EXPECT_EQ(a.ToPoints(), (Points{{1, 1}, {2, 2}, {3, 3}}));  // c's link cut: the walk stops
}

}  // namespace
}  // namespace Quarn::Grid

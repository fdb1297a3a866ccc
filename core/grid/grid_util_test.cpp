/*
 * Pins the tile helpers to hand-computed values, with negative coordinates, ties and one-tile
 * areas among the inputs. The callback tests record the visited tiles in sequence, so they check
 * order and the stop rule as well as the set. The random test runs two generators from one seed in
 * step to show how many draws a pick takes.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/grid/grid_util.h"
#include "core/numeric/fast_random.h"
#include "core/numeric/test_printers.h"

namespace Quarn::Grid {
namespace {

using I2 = Integer2;
Scalar2 S2(double x, double y) { return {FInt(x), FInt(y)}; }

TEST(GridUtil, PositionsAndTiles) {
  // -0.5 has to floor to tile -1, not truncate to 0.
  EXPECT_EQ(GridUtil::GetTile(S2(-0.5, 0.25), FInt(1), FInt(0)), I2(-1, 0));
  EXPECT_EQ(GridUtil::GetTile(S2(2.0, 3.999), FInt(1), S2(0, 0)), I2(2, 3));
  Scalar2 local;
  GridUtil::GetLocalPosition(S2(0, 0), FInt(2), S2(1, 1), local);
  EXPECT_EQ(local, S2(0.5, 0.5));
  // The offset is added before dividing: (0 + 1) / 2 = 0.5 is tile 0, and (-1.5 + 1) / 2 = -0.25
  // on the next line is tile -1.
  EXPECT_EQ(GridUtil::GetTile(S2(0, 0), FInt(2), FInt(1)), I2(0, 0));
  EXPECT_EQ(GridUtil::GetTile(S2(-1.5, 0), FInt(2), FInt(1)), I2(-1, 0));
  Scalar2 centre;
  // (-1 + 0.5) * 2 = -1 and (2 + 0.5) * 2 = 5; the next call adds 0.25 after the scaling.
  GridUtil::GetTileCenter(-1, 2, FInt(2), centre);
  EXPECT_EQ(centre, S2(-1, 5));
  GridUtil::GetTileCenter(I2(-1, 2), FInt(2), FInt(0.25), centre);
  EXPECT_EQ(centre, S2(-0.75, 5.25));
  GridUtil::GetTileCenter(I2(3, -2), centre);
  EXPECT_EQ(centre, S2(3.5, -1.5));
  Scalar2 mn, mx;
  GridUtil::GetTileMinMax(I2(-1, 2), FInt(2), mn, mx);
  EXPECT_EQ(mn, S2(-2, 4));
  EXPECT_EQ(mx, S2(0, 6));
  GridUtil::GetTileMinMax(I2(-1, 2), FInt(2), S2(1, -1), mn, mx);
  EXPECT_EQ(mn, S2(-1, 3));
  EXPECT_EQ(mx, S2(1, 5));
  // Height 7 is ignored and world z -0.5 gives tile y -1.
  EXPECT_EQ(GridUtil::GetTileFromWorldPosition(Eng::Vector3(3.5f, 7, -0.5f), FInt(1)), I2(3, -1));
  I2 coords;
  GridUtil::GetTileCoordinates(S2(5, -0.1), FInt(2), coords);
  EXPECT_EQ(coords, I2(2, -1));
  EXPECT_EQ(GridUtil::GetTileCoordinates(S2(-0.001, 1.999)), I2(-1, 1));
  EXPECT_TRUE(GridUtil::GetTileCenter2(I2(1, 2)).Equals(Eng::Vector2(1.5f, 2.5f)));
  EXPECT_TRUE(GridUtil::GetTileCenter3(I2(1, 2)).Equals(Eng::Vector3(1.5f, 0, 2.5f)));
  Eng::Vector2 fmin, fmax;
  GridUtil::GetTileMinMax(I2(1, -1), 0.5f, fmin, fmax);
  EXPECT_TRUE(fmin.Equals(Eng::Vector2(0.5f, -0.5f)));
  EXPECT_TRUE(fmax.Equals(Eng::Vector2(1.0f, 0.0f)));
  Eng::Vector3 wmin, wmax;
  // The local corner (1 * 2, 2 * 2, 0) = (2, 4, 0) moves by (10, 0, 1) to (12, 4, 1); tile y stays
  // on the y axis here, unlike in GetTileFromWorldPosition.
  GridUtil::GetTileMinMax(Eng::Matrix4x4::Translate(Eng::Vector3(10, 0, 1)), 1, 2, 2.0f, wmin, wmax);
  EXPECT_TRUE(wmin.Equals(Eng::Vector3(12, 4, 1)));
  EXPECT_TRUE(wmax.Equals(Eng::Vector3(14, 6, 1)));
}

TEST(GridUtil, Neighbours) {
  std::vector<std::pair<I2, SideFlags8>> calls;
  const bool found = GridUtil::ForNeighbors(I2(0, 0), [&](I2 p, SideFlags8 f) {
    calls.emplace_back(p, f);
    // Returning true on the third neighbour must end the walk, so exactly three calls are
    // recorded.
    return f == SideFlags8::Top;
  });
  EXPECT_TRUE(found);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(I2(-1, 0), SideFlags8::Left));
  EXPECT_EQ(calls[1], std::make_pair(I2(-1, 1), SideFlags8::TopLeft));
  EXPECT_EQ(calls[2], std::make_pair(I2(0, 1), SideFlags8::Top));
  std::vector<SideFlags8> flags;
  // No call returns true, so all eight neighbours are visited and the last result, false, comes
  // back.
  EXPECT_FALSE(GridUtil::ForNeighbors<int>(I2(5, 5), 0, [&](I2, SideFlags8 f, int) {
    flags.push_back(f);
    return false;
  }));
  EXPECT_EQ(flags, (std::vector<SideFlags8>{SideFlags8::Left, SideFlags8::TopLeft, SideFlags8::Top,
                                            SideFlags8::TopRight, SideFlags8::Right, SideFlags8::BottomRight,
                                            SideFlags8::Bottom, SideFlags8::BottomLeft}));
  int count = 0;
  // The context goes by reference: the callback's increments reach count, and the walk stops at
  // the fifth.
  GridUtil::ForNeighborsRef<int>(I2(0, 0), count, [](I2, SideFlags8, int& c) { return ++c == 5; });
  EXPECT_EQ(count, 5);
  std::vector<std::pair<I2, Side>> ortho;
  // The context itself is this pointer, which lets the callback fill ortho without capturing
  // anything.
  std::vector<std::pair<I2, Side>>* out = &ortho;
  EXPECT_FALSE(GridUtil::ForOrthoNeighbors<decltype(out)>(I2(2, 2), out, [](I2 p, Side s, decltype(out)& o) {
    o->emplace_back(p, s);
    return false;
  }));
  EXPECT_EQ(ortho, (std::vector<std::pair<I2, Side>>{{I2(1, 2), Side::Left},
                                                     {I2(2, 3), Side::Top},
                                                     {I2(3, 2), Side::Right},
                                                     {I2(2, 1), Side::Bottom}}));
  EXPECT_TRUE(GridUtil::IsThisOrNeighbour(I2(2, 2), I2(3, 1)));
  EXPECT_TRUE(GridUtil::IsThisOrNeighbour(I2(2, 2), I2(2, 2)));
  EXPECT_FALSE(GridUtil::IsThisOrNeighbour(I2(2, 2), I2(4, 2)));
}

TEST(GridUtil, OutlinesAndTiles) {
  std::vector<I2> seen;
  GridUtil::ProcessOutline<int>(I2(0, 0), I2(2, 2), 1, [&](I2 p, int) { seen.push_back(p); });
  // The outline visits the left column, then the right column, then the bottom and top tile of the
  // middle column.
  EXPECT_EQ(seen, (std::vector<I2>{{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 2}}));
  int sum = 0;
  GridUtil::ProcessOutline<int, int>(I2(0, 0), I2(0, 0), 2, 3, [&](I2, int a, int b) { sum += a * b; });
  EXPECT_EQ(sum, 12);  // the single tile twice
  Grid<int> g(I2(3, 3));
  GridUtil::ProcessOutline<int, int>(g, I2(0, 0), I2(2, 2), 4, [](I2, int& tile, int c) { tile += c; });
  EXPECT_EQ(g.Get(1, 1), 0);
  EXPECT_EQ(g.Get(1, 0), 4);
  std::vector<int> tiles;
  GridUtil::ProcessTiles<int>(g, [&](int t) { tiles.push_back(t); });
  EXPECT_EQ(tiles, (std::vector<int>{4, 4, 4, 4, 0, 4, 4, 4, 4}));
}

TEST(GridUtil, Areas) {
  EXPECT_EQ(GridUtil::QualifyTileWithArea(I2(0, 0), I2(3, 3), -1, 5), SideFlags::TopLeft);
  EXPECT_EQ(static_cast<int>(GridUtil::QualifyTileWithArea(I2(0, 0), I2(3, 3), -1, 5)), 9);
  EXPECT_EQ(GridUtil::QualifyTileWithArea(I2(0, 0), I2(3, 3), 2, 2), SideFlags::None);
  I2 side;
  EXPECT_EQ(GridUtil::ClosestTileInArea(I2(0, 0), I2(3, 3), I2(10, -4), side), I2(3, 0));
  EXPECT_EQ(side, I2(1, -1));
  struct Case {
    I2 tile, clamped, side;
  };
  // One inside tile and seven outside directions; the bottom right one is the (10, -4) case above.
  for (const auto& c : std::vector<Case>{{{1, 2}, {1, 2}, {0, 0}},   {{1, 9}, {1, 3}, {0, 1}},
                                         {{9, 1}, {3, 1}, {1, 0}},   {{9, 9}, {3, 3}, {1, 1}},
                                         {{1, -9}, {1, 0}, {0, -1}}, {{-9, 1}, {0, 1}, {-1, 0}},
                                         {{-9, 9}, {0, 3}, {-1, 1}}, {{-9, -9}, {0, 0}, {-1, -1}}}) {
    EXPECT_EQ(GridUtil::ClosestTileInArea(I2(0, 0), I2(3, 3), c.tile, side), c.clamped) << c.tile.ToString();
    EXPECT_EQ(side, c.side) << c.tile.ToString();
  }
  EXPECT_TRUE(GridUtil::IsOuterRectangleTile(I2(4, 4), I2(0, 0), I2(3, 3)));
  EXPECT_FALSE(GridUtil::IsOuterRectangleTile(I2(5, 4), I2(0, 0), I2(3, 3)));
  EXPECT_FALSE(GridUtil::IsOuterRectangleTile(I2(2, 2), I2(0, 0), I2(3, 3)));
  EXPECT_TRUE(GridUtil::IsOuterRectangleTile(I2(-1, 2), I2(0, 0), I2(3, 3)));
  // The centre is (12, 12). (13, 11) is 1 away on both axes and the tie goes to the bottom row,
  // while the next two are farther off in x and land on the right and left columns.
  EXPECT_EQ(GridUtil::ClosestRectangleTile(I2(10, 10), I2(14, 14), I2(13, 11)), I2(13, 10));
  EXPECT_EQ(GridUtil::ClosestRectangleTile(I2(10, 10), I2(14, 14), I2(14, 12)), I2(14, 12));
  EXPECT_EQ(GridUtil::ClosestRectangleTile(I2(10, 10), I2(14, 14), I2(10, 13)), I2(10, 13));
  // The same tie on the area grown to (9, 9) to (15, 15) lands one row lower.
  EXPECT_EQ(GridUtil::ClosestOuterRectangleTile(I2(10, 10), I2(14, 14), I2(13, 11)), I2(13, 9));
}

TEST(GridUtil, RandomBorderTilesTakeOneDraw) {
  FastRandom a(11), b(11);
  std::map<std::pair<int, int>, int> hits;
  for (int i = 0; i < 1200; ++i) {
    const I2 t = GridUtil::RandomRectangleTile(I2(1, 1), I2(3, 3), a);
    // (2, 2) is the only tile inside the border of this 3 by 3 area.
    EXPECT_TRUE(GridUtil::QualifyTileWithArea(I2(2, 2), I2(2, 2), t.X, t.Y) != SideFlags::None);
    EXPECT_TRUE(Integer2Util::AABRContains(t, I2(1, 1), I2(3, 3)));
    ++hits[{t.X, t.Y}];
    // Mirrors the draw the pick makes, with the border length 2 * (2 + 2) = 8, so the generators
    // stay in step.
    b.Next(0, 8);
  }
  EXPECT_EQ(hits.size(), 8u);  // every border tile is reachable
  EXPECT_EQ(a.Next(), b.Next());  // one draw each
  const I2 outer = GridUtil::RandomOuterRectangleTile(I2(0, 0), I2(0, 0), a);
  EXPECT_TRUE(GridUtil::IsOuterRectangleTile(outer, I2(0, 0), I2(0, 0)));
  // A one-tile area has a computed length of 0, raised to 1, so the draw gives index 0.
  EXPECT_EQ(GridUtil::RandomRectangleTile(I2(4, 4), I2(4, 4), a), I2(4, 4));
}

}  // namespace
}  // namespace Quarn::Grid

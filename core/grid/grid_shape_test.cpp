/*
 * Exercises outlines and polygons from building to pooling: directions and normals derived from
 * the points, reversal, shrinking, inside tests, copies, and the return of polygons with their
 * holes. Directions are brought up to date by the first query that needs them, so some tests query
 * once before they change or copy a shape. The fixture keeps a device current during a test,
 * because the shared pools and the error log belong to it. Pool counts are read from locally made
 * pools, which the shared ones do not affect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/grid/grid_shape.h"
#include "core/numeric/test_printers.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Grid {
namespace {

using I2 = Integer2;

std::vector<I2> PointsOf(const IGridShape& shape) {
  std::vector<I2> out;
  for (std::int32_t i = 0; i < shape.PointCount(); ++i) out.push_back(shape.GetPoint(i));
  return out;
}

// The result belongs to no pool and keeps the default counter-clockwise flag, whatever order the
// points run in.
std::shared_ptr<GridShape> Shape(std::vector<I2> points) {
  auto shape = std::make_shared<GridShape>();
  for (const I2 p : points) shape->AddPoint(p);
  return shape;
}

class GridShapeTest : public ::testing::Test {
 protected:
  Eng::Device _device;
  // Declared after the device and so destroyed before it; the device has to outlive the scope that
  // refers to it.
  Eng::Device::Scope _scope{_device};
  std::size_t Errors() {
    std::size_t n = 0;
    for (const auto& e : _device.Log().Entries())
      if (e.type == Eng::LogType::Error) ++n;
    return n;
  }
};

TEST_F(GridShapeTest, DirectionsAndNormals) {
  // Two tiles side by side, each listed twice as a turn on the spot. The first (0, 0) is entered
  // by the Left step from the last point, and the counter-clockwise turn of Left is Bottom; the
  // first (1, 0) is entered by Right and turns to Top.
  auto pair = Shape({{0, 0}, {0, 0}, {1, 0}, {1, 0}});
  EXPECT_FALSE(pair->IsUnitShape());
  const std::vector<Side> wantDirections = {Side::Bottom, Side::Right, Side::Top, Side::Left};
  // Point 0 leaves to Bottom, whose right-hand normal is (-1, 0), and is entered by Left, whose
  // normal is (0, 1); the incoming one overrides the y component, giving (-1, 1).
  const std::vector<I2> wantNormals = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    Side to, from;
    pair->GetPointDirections(i, to, from);
    EXPECT_EQ(to, wantDirections[i]);
    EXPECT_EQ(from, wantDirections[(i + 3) % 4]);
    EXPECT_EQ(pair->GetLinePointNormal(i), wantNormals[i]);
    EXPECT_EQ(pair->GetLineNormal(i), wantNormals[i]);
  }
  I2 s, e;
  Side d;
  pair->GetSide(3, s, e, d);
  EXPECT_EQ(s, I2(1, 0));
  EXPECT_EQ(e, I2(0, 0));
  EXPECT_EQ(d, Side::Left);

  // Four equal points are not the only unit shape: lists of two, three and no points count as
  // well, even where the points differ.
  for (const auto& points : std::vector<std::vector<I2>>{{{2, 2}, {2, 2}, {2, 2}, {2, 2}},
                                                         {{0, 0}, {3, 0}},
                                                         {{5, 5}, {5, 5}, {6, 5}},
                                                         {}}) {
    auto unit = Shape(points);
    EXPECT_TRUE(unit->IsUnitShape());
    for (int i = 0; i < unit->PointCount(); ++i) {
      Side to = Side::Top, from = Side::Top;
      unit->GetPointDirections(i, to, from);
      EXPECT_EQ(to, Side::None);
      EXPECT_EQ(from, Side::None);
    }
    EXPECT_FALSE(unit->IsInside(I2(2, 2)));
  }
  // A clockwise outline's line normals point away from what it encloses.
  auto cw = Shape({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
  cw->SetIsClockwise(true);  // reverses to the counter-clockwise order...
  EXPECT_EQ(PointsOf(*cw), (std::vector<I2>{{2, 0}, {2, 2}, {0, 2}, {0, 0}}));
  // Point 0 is (2, 0), left by Top and entered by Right, so its point normal is (1, -1) and its
  // line normal (-1, 1). The sign follows the stored flag, not the order in which the points
  // really run.
  EXPECT_EQ(cw->GetLineNormal(0), -cw->GetLinePointNormal(0));
}

TEST_F(GridShapeTest, OrientationReversesOnlyOnChange) {
  auto shape = Shape({{0, 0}, {1, 0}, {2, 0}});
  shape->SetIsClockwise(true);
  EXPECT_EQ(PointsOf(*shape), (std::vector<I2>{{2, 0}, {1, 0}, {0, 0}}));
  shape->SetIsClockwise(true);
  EXPECT_EQ(PointsOf(*shape), (std::vector<I2>{{2, 0}, {1, 0}, {0, 0}}));
  shape->SetIsClockwise(false);
  EXPECT_EQ(PointsOf(*shape), (std::vector<I2>{{0, 0}, {1, 0}, {2, 0}}));

  // Directions computed before the change are stale afterwards: the square
  // (0,0) (2,0) (2,2) (0,2) steps Right, Top, Left, Bottom; reversed to
  // (0,2) (2,2) (2,0) (0,0) it steps Right, Bottom, Left, Top.
  auto square = Shape({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const auto directions = [&] {
    std::vector<std::pair<Side, Side>> out;
    for (int i = 0; i < square->PointCount(); ++i) {
      Side to = Side::None, from = Side::None;
      square->GetPointDirections(i, to, from);
      out.emplace_back(to, from);
    }
    return out;
  };
  using P = std::pair<Side, Side>;
  // This first call makes the directions current; without it the check after the reversal could
  // not tell refreshed directions from ones computed for the first time.
  EXPECT_EQ(directions(), (std::vector<P>{{Side::Right, Side::Bottom}, {Side::Top, Side::Right},
                                          {Side::Left, Side::Top}, {Side::Bottom, Side::Left}}));
  square->SetIsClockwise(true);
  EXPECT_EQ(directions(), (std::vector<P>{{Side::Right, Side::Top}, {Side::Bottom, Side::Right},
                                          {Side::Left, Side::Bottom}, {Side::Top, Side::Left}}));
}

TEST_F(GridShapeTest, ShrinkAndInsideTests) {
  // A 3 x 3 block, so (1, 1) is the only tile strictly inside. The rejected tiles are two on the
  // sides, a corner, and one each beyond the right, top and left sides.
  auto block = Shape({{0, 2}, {0, 0}, {2, 0}, {2, 2}});
  EXPECT_TRUE(block->IsInside(I2(1, 1)));
  for (const I2 p : {I2(0, 1), I2(2, 2), I2(3, 1), I2(1, 0), I2(1, 3), I2(-1, 1)}) EXPECT_FALSE(block->IsInside(p)) << p.ToString();
  EXPECT_TRUE(block->IsRectangleInside(I2(1, 1), I2(1, 1)));
  EXPECT_FALSE(block->IsRectangleInside(I2(1, 1), I2(2, 1)));
  EXPECT_TRUE(block->IsRectangleInside(I2(2, 2), I2(1, 1)));  // empty
  // Each corner moves diagonally by one: (0, 2) minus its normal (-1, 1) is (1, 1). The four
  // points meet on the middle tile and their number stays four.
  block->Shrink();
  EXPECT_EQ(PointsOf(*block), (std::vector<I2>{{1, 1}, {1, 1}, {1, 1}, {1, 1}}));

  // A 5 x 4 block: the inside is the 3 x 2 interior.
  auto big = Shape({{0, 3}, {0, 0}, {4, 0}, {4, 3}});
  for (int y = -1; y <= 4; ++y)
    for (int x = -1; x <= 5; ++x)
      EXPECT_EQ(big->IsInside(I2(x, y)), x >= 1 && x <= 3 && y >= 1 && y <= 2) << x << "," << y;
  // An L: two runs upward joined by a step; the step's tiles are outline.
  auto ell = Shape({{0, 5}, {0, 0}, {5, 0}, {5, 2}, {2, 2}, {2, 5}});
  // Row 2 is the telling one: the step from (5, 2) to (2, 2) joins two upward sides, and only (1,
  // 2) is inside there. The scan runs row by row, which fixes the order of the expected list.
  std::vector<I2> inside;
  for (int y = -1; y <= 6; ++y)
    for (int x = -1; x <= 6; ++x)
      if (ell->IsInside(I2(x, y))) inside.emplace_back(x, y);
  EXPECT_EQ(inside, (std::vector<I2>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {1, 3}, {1, 4}}));
}

TEST_F(GridShapeTest, CopiesAndClones) {
  auto shape = Shape({{0, 2}, {0, 0}, {2, 0}, {2, 2}});
  EXPECT_FALSE(shape->IsUnitShape());  // directions current
  auto copy = std::dynamic_pointer_cast<GridShape>(shape->Clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(PointsOf(*copy), PointsOf(*shape));
  Side to, from;
  copy->GetPointDirections(1, to, from);
  EXPECT_EQ(to, Side::Right);
  EXPECT_EQ(from, Side::Bottom);

  auto fromPool = shape->CloneFromPool();
  EXPECT_EQ(PointsOf(*fromPool), PointsOf(*shape));
  EXPECT_NE(std::dynamic_pointer_cast<Pooling::Pooled>(fromPool)->OwningPool(), nullptr);

  struct NotAShape final : IGridShape {
    std::int32_t PointCount() const override { return 0; }
    Integer2 GetPoint(std::int32_t) const override { return {}; }
    std::shared_ptr<IGridShape> Clone() override { return nullptr; }
  };
  EXPECT_THROW(shape->CopyTo(std::make_shared<NotAShape>()), System::InvalidCastException);
}

TEST_F(GridShapeTest, PolygonsReturnThemselvesAndTheirHolesOnce) {
  GridShapePool pools;
  auto polygon = pools.GetPolygon();
  polygon->AddPoint(I2(0, 0));
  auto hole1 = pools.GetShape();
  hole1->AddPoint(I2(1, 1));
  auto hole2 = pools.GetShape();
  hole2->AddPoint(I2(2, 2));
  polygon->AddHole(hole1);
  polygon->AddHole(hole2);
  EXPECT_EQ(polygon->HolesCount(), 2);
  EXPECT_EQ(polygon->GetHole(1), hole2);

  auto clone = std::dynamic_pointer_cast<GridPolygon>(polygon->Clone());
  ASSERT_TRUE(clone);
  ASSERT_EQ(clone->HolesCount(), 2);
  EXPECT_NE(clone->GetHole(0), hole1);
  EXPECT_EQ(PointsOf(*clone->GetHole(0)), (std::vector<I2>{{1, 1}}));
  EXPECT_EQ(PointsOf(*clone->GetHole(1)), (std::vector<I2>{{2, 2}}));

  // Disposing the polygon is enough for the holes too, as its clearing sends both to the shape
  // pool. The test's own pointers keep the objects alive, so their emptied state can still be
  // read.
  polygon->Dispose();
  EXPECT_EQ(pools.PolygonPool().Count(), 1);
  EXPECT_EQ(pools.ShapePool().Count(), 2);
  EXPECT_EQ(polygon->PointCount(), 0);
  EXPECT_EQ(polygon->HolesCount(), 0);
  EXPECT_EQ(hole1->PointCount(), 0);
  EXPECT_EQ(Errors(), 0u);  // nothing returned twice

  // Taken again they are empty; the orientation flag survives clearing.
  auto again = pools.GetPolygon();
  EXPECT_EQ(again, polygon);
  EXPECT_EQ(again->PointCount(), 0);

  // Clearing a clone (whose holes come from no pool) drops its holes.
  clone->Clear();
  EXPECT_EQ(clone->HolesCount(), 0);
  EXPECT_EQ(pools.ShapePool().Count(), 2);

  // The one polygon that was returned is held by again, so this is a new object. The shape taken
  // next can be one of the two returned holes, hence a count read just before the return instead
  // of a fixed number.
  auto p2 = pools.GetPolygon();
  auto h = pools.GetShape();
  h->AddPoint(I2(4, 4));
  p2->AddHole(h);
  p2->AddPoint(I2(3, 3));
  const std::int32_t shapesBefore = pools.ShapePool().Count();
  pools.ReturnPolygonAndHoleShapes(p2);
  EXPECT_EQ(pools.ShapePool().Count(), shapesBefore + 1);
  EXPECT_EQ(pools.PolygonPool().Count(), 1);
  EXPECT_EQ(h->PointCount(), 0);
  EXPECT_EQ(p2->PointCount(), 0);
  EXPECT_EQ(p2->HolesCount(), 0);
  EXPECT_EQ(Errors(), 0u);
  EXPECT_EQ(&GridShapePool::Instance(), &GridShapePool::Instance());
}

TEST_F(GridShapeTest, PooledCloneOfAPolygonKeepsItsHolesAsTheyAre) {
  GridShapePool pools;
  auto polygon = pools.GetPolygon();
  for (const I2 p : {I2(0, 4), I2(0, 0), I2(4, 0), I2(4, 4)}) polygon->AddPoint(p);
  auto plainHole = pools.GetShape();
  plainHole->AddPoint(I2(1, 1));
  // Made outside any pool and given a hole of its own, to show that cloning keeps the kind of a
  // hole and goes down into nested holes.
  auto polygonHole = std::make_shared<GridPolygon>();
  polygonHole->AddPoint(I2(3, 3));
  polygonHole->AddHole(Shape({{3, 3}}));
  polygon->AddHole(plainHole);
  polygon->AddHole(polygonHole);

  // The second round draws from a pool that already got a clone back, so holes left over from the
  // first round would raise the count above 2.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto clone = std::dynamic_pointer_cast<GridPolygon>(polygon->CloneFromPool());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->OwningPool(), nullptr);
    EXPECT_EQ(PointsOf(*clone), PointsOf(*polygon));
    ASSERT_EQ(clone->HolesCount(), 2);  // a reused clone starts empty
    EXPECT_NE(clone->GetHole(0), plainHole);
    EXPECT_EQ(PointsOf(*clone->GetHole(0)), (std::vector<I2>{{1, 1}}));
    EXPECT_FALSE(std::dynamic_pointer_cast<GridPolygon>(clone->GetHole(0)));
    auto nested = std::dynamic_pointer_cast<GridPolygon>(clone->GetHole(1));
    ASSERT_TRUE(nested);
    EXPECT_NE(nested, polygonHole);
    EXPECT_EQ(nested->HolesCount(), 1);
    clone->Dispose();
    EXPECT_EQ(clone->HolesCount(), 0);
  }
  EXPECT_EQ(polygon->HolesCount(), 2);  // the original is untouched
  // The plain hole is still in use and the clones' holes do not end up in these pools, so no shape
  // has been returned here.
  EXPECT_EQ(pools.ShapePool().Count(), 0);
  EXPECT_EQ(Errors(), 0u);

  // A polygon without holes copies into a plain shape, as any shape does.
  auto plain = pools.GetPolygon();
  plain->AddPoint(I2(7, 7));
  auto copy = plain->CloneFromPool();
  EXPECT_FALSE(std::dynamic_pointer_cast<GridPolygon>(copy));
  EXPECT_EQ(PointsOf(*copy), (std::vector<I2>{{7, 7}}));
}

}  // namespace
}  // namespace Quarn::Grid

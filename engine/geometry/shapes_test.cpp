// Shapes, polygons, sets and their pools; triangulation through P2T; the
// outline builders.
#include <gtest/gtest.h>

#include <cmath>

#include "core/grid/grid_shape.h"
#include "engine/engine_integration_types.h"
#include "engine/geometry/p2t.h"
#include "engine/geometry/shape_pool.h"
#include "engine/geometry/shape_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Quarn::Geometry {
namespace {

using Eng::Vector2;
using Poly2Tri::P2T;
using Poly2Tri::Polygon;
using Poly2Tri::PolygonSet;
using Poly2Tri::Shape;

// Compares in order, so the starting point and direction count too. The failed size assertion
// leaves this helper before the loop can index past expected, but the calling test goes on.
void ExpectPoints(const Poly2Tri::IShape& shape, const std::vector<Vector2>& expected, float eps = 1e-6f) {
  ASSERT_EQ(shape.PointCount(), static_cast<std::int32_t>(expected.size()));
  for (std::int32_t i = 0; i < shape.PointCount(); ++i) {
    EXPECT_NEAR(shape.GetPoint(i).x, expected[i].x, eps) << "point " << i;
    EXPECT_NEAR(shape.GetPoint(i).y, expected[i].y, eps) << "point " << i;
  }
}

// Both directions start at (x0, y0); only the order of the other corners differs. The clockwise
// form serves for a hole wound against its outline.
void AddSquare(Shape& s, float x0, float y0, float size, bool counterClockwise = true) {
  if (counterClockwise) {
    s.AddPoint(Vector2(x0, y0));
    s.AddPoint(Vector2(x0 + size, y0));
    s.AddPoint(Vector2(x0 + size, y0 + size));
    s.AddPoint(Vector2(x0, y0 + size));
  } else {
    s.AddPoint(Vector2(x0, y0));
    s.AddPoint(Vector2(x0, y0 + size));
    s.AddPoint(Vector2(x0 + size, y0 + size));
    s.AddPoint(Vector2(x0 + size, y0));
  }
}

// Signed area by the cross product: positive for counter-clockwise corners. The index i names a
// triangle's first value, so callers step by 3.
double TriangleArea(const std::vector<Vector2>& p, const std::vector<int>& t, std::size_t i) {
  const Vector2 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

// A new fixture is built for each test, so the device's pools start without free objects, which
// the pool counts below depend on. The device is declared before the scope because the scope
// refers to it and must be destroyed first.
class ShapesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  Eng::Device device{Eng::Testing::FixedStepOptions()};
  Eng::Device::Scope scope{device};
};

TEST_F(ShapesTest, SquareWithSquareHoleTriangulatesIntoInteriorTriangles) {
  auto polygon = ShapePool::NewPolygon();
  AddSquare(*polygon, 0, 0, 4);
  auto hole = ShapePool::NewShape();
  AddSquare(*hole, 1, 1, 2, false);
  polygon->AddHole(hole);
  P2T::Triangulate(*polygon);

  // Puts the outline and hole points into one array, so that triangle values can be used as
  // indices into it.
  polygon->FillCombinedPoints();
  const auto& points = polygon->CombinedPoints;
  ASSERT_EQ(points.size(), 8u);
  const auto& t = polygon->Triangles();
  ASSERT_EQ(t.size() % 3, 0u);
  ASSERT_FALSE(t.empty());
  double area = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    // Three checks work together: positive areas show the winding, the centroids stay out of the
    // hole, and the sum of 16 - 4 = 12 shows that nothing is left uncovered or counted twice.
    const double a = TriangleArea(points, t, i);
    EXPECT_GT(a, 0);
    area += a;
    const double cx = (points[t[i]].x + points[t[i + 1]].x + points[t[i + 2]].x) / 3.0;
    const double cy = (points[t[i]].y + points[t[i + 1]].y + points[t[i + 2]].y) / 3.0;
    EXPECT_FALSE(cx > 1 && cx < 3 && cy > 1 && cy < 3) << "a triangle inside the hole";
  }
  EXPECT_DOUBLE_EQ(area, 4.0 * 4.0 - 2.0 * 2.0);

  // Free interior points are numbered after the holes.
  auto withPoint = ShapePool::NewPolygon();
  AddSquare(*withPoint, 0, 0, 2);
  withPoint->AddSteinerPoint(Vector2(1, 1));
  P2T::Triangulate(*withPoint);
  // The centre point joins to the four sides, giving 4 triangles or 12 values. Its number is 4,
  // right after outline points 0 to 3.
  EXPECT_EQ(withPoint->Triangles().size(), 12u);
  EXPECT_NE(std::find(withPoint->Triangles().begin(), withPoint->Triangles().end(), 4),
            withPoint->Triangles().end());
}

TEST_F(ShapesTest, RejectedPolygonKeepsItsTrianglesAndTheContextIsCleared) {
  auto polygon = ShapePool::NewPolygon();
  // The first edge, (0, 0) to (2, 2), crosses the third, (2, 0) to (0, 2), at (1, 1), so the
  // outline is not a simple polygon.
  polygon->AddPoint(Vector2(0, 0));
  polygon->AddPoint(Vector2(2, 2));
  polygon->AddPoint(Vector2(2, 0));
  polygon->AddPoint(Vector2(0, 2));
  EXPECT_THROW(P2T::Triangulate(*polygon), Poly2Tri::TriangulationException);
  EXPECT_TRUE(polygon->Triangles().empty());
  // The shared context is usable again.
  auto good = ShapePool::NewPolygon();
  AddSquare(*good, 0, 0, 1);
  P2T::Triangulate(*good);
  // A square splits into 2 triangles, so 6 values. Leftover state from the rejected polygon would
  // show up here.
  EXPECT_EQ(good->Triangles().size(), 6u);
  EXPECT_THROW(polygon->AddTriangles({}), System::NotImplementedException);
}

TEST_F(ShapesTest, DisposingReturnsEverythingToItsPool) {
  auto set = ShapePool::NewSet();
  auto polygon = ShapePool::NewPolygon();
  AddSquare(*polygon, 0, 0, 4);
  auto hole = ShapePool::NewShape();
  AddSquare(*hole, 1, 1, 2);
  polygon->AddHole(hole);
  // Filler values instead of a real triangulation: 24 numbers stand for 8 triangles and stay
  // within the 8 points. The total checked below counts numbers, not triangles.
  for (int i = 0; i < 24; ++i) polygon->Triangles().push_back(i % 8);
  set->Add(polygon);
  std::int32_t points = 0, triangles = 0;
  set->CalculatePointsAndTriangles(points, triangles);
  EXPECT_EQ(points, 8);
  EXPECT_EQ(triangles, 24);

  // One call reaches the polygon and its hole. The test's own pointers keep the objects alive, so
  // the addresses can be compared afterwards.
  set->Dispose();
  ShapePool& pool = ShapePool::Instance();
  EXPECT_EQ(pool.SetsPool().Count(), 1);
  EXPECT_EQ(pool.PolygonsPool().Count(), 1);
  EXPECT_EQ(pool.ShapesPool().Count(), 1);
  auto again = ShapePool::NewSet();
  // The same address proves that the object was reused rather than made anew, and the empty checks
  // prove that no old content came with it.
  EXPECT_EQ(again.get(), set.get());
  EXPECT_TRUE(again->Polygons().empty());
  auto polygonAgain = ShapePool::NewPolygon();
  EXPECT_EQ(polygonAgain.get(), polygon.get());
  EXPECT_EQ(polygonAgain->PointCount(), 0);
  EXPECT_EQ(polygonAgain->HolesCount(), 0);
  EXPECT_TRUE(polygonAgain->Triangles().empty());
  EXPECT_EQ(ShapePool::NewShape().get(), hole.get());

  // A shape made without a pool cannot be disposed; hole look-ups are checked.
  Shape loose;
  // The missing pool is detected before shared_from_this is called, so a shape on the stack gets
  // the null-reference error.
  EXPECT_THROW(loose.Dispose(), System::NullReferenceException);
  EXPECT_THROW(loose.Destroy(), System::NotImplementedException);
  EXPECT_THROW(polygonAgain->GetHole(0), System::ArgumentOutOfRangeException);
}

TEST_F(ShapesTest, OutlineLengthAndPositions) {
  Shape s;
  AddSquare(s, 0, 0, 10);
  // Three sides of 10 when open; the closing side makes it 40.
  EXPECT_EQ(s.CalculateLength(false), 30.0f);
  EXPECT_EQ(s.CalculateLength(true), 40.0f);
  Vector2 direction;
  // Distance 15 is the bottom side plus 5 up the right one. Distance 35 is three sides plus 5 down
  // the closing side, which exists only when closed.
  EXPECT_TRUE(s.GetPosition(15, direction, false).Equals(Vector2(10, 5)));
  EXPECT_TRUE(direction.Equals(Vector2(0, 1)));
  EXPECT_TRUE(s.GetPosition(35, direction, true).Equals(Vector2(0, 5)));
  EXPECT_TRUE(direction.Equals(Vector2(0, -1)));
  // Past the end, an open outline stops at its last point, while a closed one comes back to its
  // first.
  EXPECT_TRUE(s.GetPosition(99, direction, false).Equals(Vector2(0, 10)));
  EXPECT_TRUE(s.GetPosition(99, direction, true).Equals(Vector2(0, 0)));
  s.RemovePointLast();
  EXPECT_EQ(s.PointCount(), 3);
  // The storage grows past its first 16 points.
  for (int i = 0; i < 20; ++i) s.AddPoint(Vector2(static_cast<float>(i), 0));
  // 3 points were left after the removal, and 20 more make 23.
  EXPECT_EQ(s.PointCount(), 23);
}

TEST_F(ShapesTest, CirclesAndArcs) {
  Shape circle;
  ShapeUtil::AddCircle(circle, {0, 0}, 1, 4);
  ExpectPoints(circle, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
  // Adds to the same shape, so an unchanged count of 4 shows that 0 corners add nothing.
  ShapeUtil::AddCircle(circle, {0, 0}, 1, 0);
  EXPECT_EQ(circle.PointCount(), 4);

  // Both flag values must give the same counter-clockwise arc, since the sign of the angle length
  // alone sets the direction. Two corners over a quarter turn give three points, the middle one at
  // 45 degrees.
  for (bool clockwise : {false, true}) {
    Shape arc;
    ShapeUtil::AddArc(arc, {0, 0}, 1, 2, 0, 1.5707964f, clockwise);
    ExpectPoints(arc, {{1, 0}, {0.70710677f, 0.70710677f}, {0, 1}});
  }
  Shape none;
  ShapeUtil::AddArc(none, {0, 0}, 1, -1, 0, 1, false);
  EXPECT_EQ(none.PointCount(), 0);

  Shape ring;
  // Neighbouring centres are 1.5 apart, less than the radii's sum of 2, so the circles meet. An
  // arc of 8 corners has 9 points and loses its last, hence 4 * 8 = 32.
  ShapeUtil::AddCircle4Outline(ring, {0, 0}, 1, 8, {1.5f, 0}, 1, 8, {1.5f, 1.5f}, 1, 8, {0, 1.5f}, 1, 8);
  EXPECT_EQ(ring.PointCount(), 32);
  // Every point lies on the outside of the ring: on its own circle and
  // outside the square of the centres' opposite circles.
  for (std::int32_t i = 0; i < ring.PointCount(); ++i) {
    Vector2 p = ring.GetPoint(i);
    // The first two circles meet at (0.75, -0.66) and (0.75, 0.66). The second lies inside this
    // inner square, so an arc that took the wrong meeting point or ran the wrong way round would
    // fail.
    EXPECT_FALSE(p.x > 0.2f && p.x < 1.3f && p.y > 0.2f && p.y < 1.3f) << i;
  }
  Shape apart;
  // Centres 5 apart with radii of 1 never meet, so no points are added.
  ShapeUtil::AddCircle4Outline(apart, {0, 0}, 1, 8, {5, 0}, 1, 8, {5, 5}, 1, 8, {0, 5}, 1, 8);
  EXPECT_EQ(apart.PointCount(), 0);
}

TEST_F(ShapesTest, RoundedCorners) {
  Shape square;
  AddSquare(square, 0, 0, 10);
  Shape rounded;
  // Two points for each of the 4 corners. Corner (0, 0) follows (0, 10), so its rounding begins at
  // (0, 1) on the left side and ends at (1, 0) on the bottom one.
  ShapeUtil::AddBezier(rounded, square, 1, 0, true);
  ASSERT_EQ(rounded.PointCount(), 8);
  EXPECT_TRUE(rounded.GetPoint(0).Equals(Vector2(0, 1)));
  EXPECT_TRUE(rounded.GetPoint(1).Equals(Vector2(1, 0)));

  Shape clamped;
  // Radius 8 is above 49 % of the side, so the offset becomes 4.9.
  ShapeUtil::AddBezier(clamped, square, 8, 0, true);
  EXPECT_NEAR(clamped.GetPoint(0).y, 4.9f, 1e-5f);
  EXPECT_NEAR(clamped.GetPoint(1).x, 4.9f, 1e-5f);

  Shape smooth;
  ShapeUtil::AddBezier(smooth, square, 1, 2, true);
  // Two iterations give 2 + 2 = 4 points per corner.
  EXPECT_EQ(smooth.PointCount(), 4 * 4);

  Shape line, copy;
  line.AddPoint(Vector2(0, 0));
  line.AddPoint(Vector2(10, 0));
  // An open line of two points has no inner corner, so both ends are copied unrounded.
  ShapeUtil::AddBezier(copy, line, 1, 0, false);
  ExpectPoints(copy, {{0, 0}, {10, 0}});
  Shape single, out;
  single.AddPoint(Vector2(0, 0));
  EXPECT_THROW(ShapeUtil::AddBezier(out, single, 1, 0, false), System::IndexOutOfRangeException);

  // Sets: holes rounded into polygons of their own.
  auto source = ShapePool::NewSet();
  auto polygon = ShapePool::NewPolygon();
  AddSquare(*polygon, 0, 0, 10);
  auto hole = ShapePool::NewShape();
  AddSquare(*hole, 4, 4, 2);
  polygon->AddHole(hole);
  source->Add(polygon);
  auto target = ShapePool::NewSet();
  // The hole's sides are 2 long, so radius 1 is cut to 0.98 there; the number of points per corner
  // does not depend on that.
  ShapeUtil::AddBezier(*target, *source, 1, 0, true);
  ASSERT_EQ(target->Polygons().size(), 1u);
  EXPECT_EQ(target->Polygons()[0]->PointCount(), 8);
  ASSERT_EQ(target->Polygons()[0]->HolesCount(), 1);
  EXPECT_EQ(target->Polygons()[0]->GetHole(0)->PointCount(), 8);
  EXPECT_TRUE(target->Polygons()[0]->Triangles().empty());
}

TEST_F(ShapesTest, GridShapesAndIslands) {
  auto tile = Grid::GridShapePool::Instance().GetShape();
  // Four points on the same tile make up the single-tile shape, which takes the branch with the
  // margin and ignores the shift.
  for (int i = 0; i < 4; ++i) tile->AddPoint(Integer2(2, 3));
  Shape shape;
  ShapeUtil::FillShape(*tile, shape, 0.01f, 0.49f);
  ExpectPoints(shape, {{2.01f, 3.99f}, {2.01f, 3.01f}, {2.99f, 3.01f}, {2.99f, 3.99f}});

  // A 3 x 3 block with its centre missing: one polygon with one hole.
  auto set = ShapePool::NewSet();
  // The int context is unused by the checker; it only fills the template's parameter.
  ShapeUtil::FillFromIslands<int>(*set, Integer2(0, 0), Integer2(2, 2), 0,
                                  [](Integer2 p, int) { return !(p.X == 1 && p.Y == 1); });
  ASSERT_EQ(set->Polygons().size(), 1u);
  const auto& polygon = *set->Polygons()[0];
  ASSERT_EQ(polygon.HolesCount(), 1);
  EXPECT_FALSE(polygon.Triangles().empty());
  // The outline runs on the tile edges: every outline point lies on the
  // border of the 3 x 3 square.
  for (std::int32_t i = 0; i < polygon.PointCount(); ++i) {
    Vector2 p = polygon.GetPoint(i);
    // Exact comparison works because the outline values come from whole numbers plus 0.5 and plus
    // or minus 0.5, which floats hold without rounding.
    EXPECT_TRUE(p.x == 0 || p.x == 3 || p.y == 0 || p.y == 3) << p.x << ", " << p.y;
  }
  set->Dispose();
}

}  // namespace
}  // namespace Quarn::Geometry

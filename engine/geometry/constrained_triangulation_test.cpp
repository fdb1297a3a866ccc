#include "engine/geometry/constrained_triangulation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace Poly2Tri::detail {
namespace {

using Eng::Vector2;
using Triangles = std::vector<std::array<int, 3>>;

Triangles Triangulate(const std::vector<Vector2>& points, const std::vector<int>& rings) {
  Triangles out;
  TriangulateConstrained(points, rings, [&](int a, int b, int c) { out.push_back({a, b, c}); });
  return out;
}

double SignedArea(const std::vector<Vector2>& p, const std::array<int, 3>& t) {
  const Vector2 a = p[t[0]], b = p[t[1]], c = p[t[2]];
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
}

TEST(ConstrainedTriangulation, SquareWithSquareHoleCoversExactlyTheRing) {
  // Outline 4 x 4, hole 2 x 2 in the middle, listed in opposite turns.
  std::vector<Vector2> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
  Triangles triangles = Triangulate(points, {4, 4});
  double area = 0;
  for (auto& t : triangles) {
    double a = SignedArea(points, t);
    EXPECT_GT(a, 0) << "counter-clockwise corners";
    area += a;
    // No triangle lies in the hole: its centroid is outside (1..3)^2.
    double cx = (points[t[0]].x + points[t[1]].x + points[t[2]].x) / 3.0;
    double cy = (points[t[0]].y + points[t[1]].y + points[t[2]].y) / 3.0;
    EXPECT_FALSE(cx > 1 && cx < 3 && cy > 1 && cy < 3);
  }
  EXPECT_DOUBLE_EQ(area, 16.0 - 4.0);
  EXPECT_EQ(triangles.size(), 8u);  // points + 2 * holes - 2
}

TEST(ConstrainedTriangulation, ConcaveOutlineKeepsItsConstraintsAndFreePointsAreUsed) {
  // An L shape; the Delaunay triangulation of its points alone would cover the notch.
  std::vector<Vector2> points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0.5f, 0.5f}};
  Triangles triangles = Triangulate(points, {6});
  double area = 0;
  bool usesFree = false;
  for (auto& t : triangles) {
    area += SignedArea(points, t);
    for (int v : t) usesFree |= v == 6;
  }
  EXPECT_DOUBLE_EQ(area, 3.0);
  EXPECT_TRUE(usesFree);
}

TEST(ConstrainedTriangulation, RejectedPolygonsFailWithAClearError) {
  // A bow tie: its edges (1,0)-(1,1)... cross.
  std::vector<Vector2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  try {
    Triangulate(bowTie, {4});
    FAIL() << "expected a triangulation error";
  } catch (const TriangulationException& e) {
    EXPECT_EQ(std::string(e.Message()),
              "Triangulation failed: the ring edge from point 2 (2, 0) to point 3 (0, 2) crosses or "
              "overlaps another ring edge");
  }
  EXPECT_THROW(Triangulate({{0, 0}, {1, 0}}, {2}), TriangulationException);
  EXPECT_THROW(Triangulate({{0, 0}, {1, 0}, {NAN, 1}}, {3}), TriangulationException);
  // A hole overlapping the outline's edge.
  EXPECT_THROW(Triangulate({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 0}, {3, 0}, {2, 2}}, {4, 3}), TriangulationException);
  // All points on one line: the closing edge runs back over the others.
  EXPECT_THROW(Triangulate({{0, 0}, {1, 0}, {2, 0}}, {3}), TriangulationException);
}

TEST(ConstrainedTriangulation, RepeatedPositionsKeepTheirFirstNumber) {
  // A pinched outline visiting (1, 1) twice.
  std::vector<Vector2> points = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};
  Triangles triangles = Triangulate(points, {6});
  double area = 0;
  for (auto& t : triangles) {
    area += SignedArea(points, t);
    for (int v : t) EXPECT_NE(v, 4);
  }
  EXPECT_DOUBLE_EQ(area, 2.0);
}

}  // namespace
}  // namespace Poly2Tri::detail

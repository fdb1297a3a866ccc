/*
 * Checks the constrained triangulation through its public entry point, using small polygons whose
 * areas and triangle counts can be worked out by hand. Triangulate collects the reported index
 * triples, and SignedArea turns each into an area whose sign shows its turning direction. Summed
 * areas reveal gaps, overlaps and filled holes without fixing which diagonals are chosen. Rejected
 * input is checked by exception type and message.
 */
#include "engine/geometry/constrained_triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Poly2Tri::detail {
namespace {

using Eng::Vector2;
using Triangles = std::vector<std::array<int, 3>>;

// Points beyond the sum of the ring sizes are passed on as free interior points. An exception from
// the triangulation leaves this helper unhandled, which the rejection test relies on.
Triangles Triangulate(const std::vector<Vector2>& points, const std::vector<int>& rings) {
  Triangles out;
  TriangulateConstrained(points, rings, [&](int a, int b, int c) { out.push_back({a, b, c}); });
  return out;
}

// Half the cross product of the two edges leaving the first corner: positive for counter-clockwise
// corners with y up, negative for clockwise. The float coordinates are widened before subtracting,
// so the small whole numbers used here stay exact.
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
  // The areas are exact multiples of one half, so the sum can be compared without a wider
  // tolerance.
  EXPECT_DOUBLE_EQ(area, 16.0 - 4.0);
  // 8 points and one hole give 8 + 2 - 2 = 8, whichever diagonals are picked.
  EXPECT_EQ(triangles.size(), 8u);  // points + 2 * holes - 2
}

TEST(ConstrainedTriangulation, ConcaveOutlineKeepsItsConstraintsAndFreePointsAreUsed) {
  // An L shape; the Delaunay triangulation of its points alone would cover the notch.
  std::vector<Vector2> points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0.5f, 0.5f}};
  // Only the first six points form the ring; point 6 at (0.5, 0.5) is left over as the free
  // interior point.
  Triangles triangles = Triangulate(points, {6});
  double area = 0;
  bool usesFree = false;
  for (auto& t : triangles) {
    area += SignedArea(points, t);
    for (int v : t) usesFree |= v == 6;
  }
  // The L is a 2 x 1 bar plus a 1 x 1 block, 3 in all. Filling the notch up to the convex hull
  // would add the triangle (2, 1), (1, 2), (1, 1) and give 3.5.
  EXPECT_DOUBLE_EQ(area, 3.0);
  EXPECT_TRUE(usesFree);
}

TEST(ConstrainedTriangulation, ATriangleIsItsOwnOnlyTriangle) {
  std::vector<Vector2> points = {{0, 0}, {3, 0}, {0, 2}};
  Triangles triangles = Triangulate(points, {3});
  ASSERT_EQ(triangles.size(), 1u);
  std::array<int, 3> sorted = triangles[0];
  // Sorting drops the starting corner, which the test leaves open; the signed area below still
  // checks the turning direction.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<int, 3>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(SignedArea(points, triangles[0]), 3.0) << "counter-clockwise, the whole triangle";
}

TEST(ConstrainedTriangulation, SquareWithTriangularHoleCoversTheSquareLessTheTriangle) {
  // Outline 4 x 4; hole (1,1) (3,1) (2,3) of area 2.
  std::vector<Vector2> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {2, 3}};
  Triangles triangles = Triangulate(points, {4, 3});
  // 7 points and one hole: 7 + 2 - 2 = 7.
  EXPECT_EQ(triangles.size(), 7u);  // points + 2 * holes - 2
  double area = 0;
  std::vector<int> uses(points.size(), 0);
  for (auto& t : triangles) {
    const double a = SignedArea(points, t);
    EXPECT_GT(a, 0);
    area += a;
    for (int v : t) ++uses[static_cast<std::size_t>(v)];
    // The centroid is not inside the hole (left of each hole edge, walked
    // counter-clockwise).
    const double cx = (points[t[0]].x + points[t[1]].x + points[t[2]].x) / 3.0;
    const double cy = (points[t[0]].y + points[t[1]].y + points[t[2]].y) / 3.0;
    // The two slanted sides are y = 1 + 2(x - 1) and y = 1 + 2(3 - x), which meet at the apex (2,
    // 3). A centroid is inside when it lies above the base y = 1 and below both lines.
    const bool inHole = cy > 1 && cy < 3 && cy < 1 + 2 * (cx - 1) && cy < 1 + 2 * (3 - cx);
    EXPECT_FALSE(inHole) << cx << ", " << cy;
  }
  EXPECT_DOUBLE_EQ(area, 16.0 - 2.0);
  for (std::size_t i = 0; i < uses.size(); ++i) EXPECT_GT(uses[i], 0) << "point " << i << " is a corner";
}

TEST(ConstrainedTriangulation, RejectedPolygonsFailWithAClearError) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    std::vector<int> rings;
    std::string message;  // exact, or the start and end of it around "..."
  };
  // The bad ring sizes are rejected before a point is inserted, and the non-finite point during
  // insertion, before any ring edge. The crossing and overlapping cases get as far as inserting
  // constraints, so their messages name the edge that could not be added.
  const std::vector<Case> cases = {
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {4},
       "Triangulation failed: the ring edge from point 2 (2, 0) to point 3 (0, 2) crosses or overlaps another ring edge"},
      {"two-point outline", {{0, 0}, {1, 0}}, {2},
       "Triangulation failed: the outline has 2 points; a ring needs at least 3"},
      {"two-point hole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 2}}, {4, 2},
       "Triangulation failed: hole 0 has 2 points; a ring needs at least 3"},
      {"rings longer than the points", {{0, 0}, {1, 0}, {0, 1}}, {4},
       "Triangulation failed: the rings have more points than were given"},
      {"point not finite", {{0, 0}, {1, 0}, {NAN, 1}}, {3}, "Triangulation failed: point 2 (NaN, 1) is not finite"},
      // All points on one line: the closing edge runs back over the others.
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {3},
       "Triangulation failed: the ring edge from point 2 (2, 0) to point 0 (0, 0) crosses or overlaps another ring edge"},
      // A hole whose edge lies on the outline's edge.
      {"hole on the outline", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 0}, {3, 0}, {2, 2}}, {4, 3},
       "Triangulation failed: the ring edge from point ... crosses or overlaps another ring edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Triangulate(c.points, c.rings);
      // Reached only when nothing was thrown; without it, a polygon that is wrongly accepted would
      // pass unnoticed.
      ADD_FAILURE() << "expected a triangulation error";
    } catch (const TriangulationException& e) {
      const std::string message = e.Message();
      const auto gap = c.message.find("...");
      if (gap == std::string::npos) {
        EXPECT_EQ(message, c.message);
      } else {
        // The three dots are cut out and the text on either side is compared, so the hole case
        // does not depend on which edge is named.
        const std::string head = c.message.substr(0, gap), tail = c.message.substr(gap + 3);
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        // The size check must stop the test here, since the subtraction on the next line would
        // wrap around for a message shorter than the tail.
        ASSERT_GE(message.size(), tail.size()) << message;
        EXPECT_EQ(message.substr(message.size() - tail.size()), tail) << message;
      }
    }
  }
}

TEST(ConstrainedTriangulation, RepeatedPositionsKeepTheirFirstNumber) {
  // A pinched outline visiting (1, 1) twice.
  std::vector<Vector2> points = {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}};
  // The ring touches itself at (1, 1), leaving two triangles of area 1, one on the left and one on
  // the right. Points 1 and 4 share that position, so the corner is reported as 1 and never as 4.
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

#pragma once
// Triangulation of polygons with holes (constrained Delaunay). A sweep
// context takes a polygon's points in the polygon's numbering (outline,
// holes, free points), keeps the outline and each hole as closed rings of
// constraint edges, triangulates, hands every interior triangle to the
// polygon's AddTriangle (corners counter-clockwise with y up) and is
// cleared again. The device's one context is P2T::TriangulationContext().
//
// A polygon the triangulation cannot take (crossing ring edges, a ring of
// fewer than three points, a point that is not finite) fails with a
// TriangulationException saying why; the polygon keeps the triangles it
// had before the call.
#include <cstdint>
#include <vector>

#include "engine/geometry/constrained_triangulation.h"
#include "engine/geometry/shape.h"

namespace Poly2Tri {

class DTSweepContext {
 public:
  // Takes the polygon's points and rings (buffers are reused).
  void PrepareTriangulation(ITriangulatable& polygon);
  // Triangulates what was prepared, handing the triangles to the polygon.
  void Triangulate();
  void Clear();

 private:
  ITriangulatable* _polygon = nullptr;
  std::vector<Vector2> _points;
  std::vector<std::int32_t> _rings;
  std::vector<DelaunayTriangle> _triangles;
};

class PolygonSet;

class P2T {
 public:
  P2T() = delete;
  // The device's shared sweep context.
  static DTSweepContext& TriangulationContext();
  // With no context, the shared one.
  static void Triangulate(ITriangulatable& polygon, DTSweepContext* context = nullptr);
  // Every polygon of the set, in list order.
  static void Triangulate(PolygonSet& set, DTSweepContext* context = nullptr);
  static void Warmup() {}
};

}  // namespace Poly2Tri

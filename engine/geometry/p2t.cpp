/*
 * Feeds a polygon with holes to the constrained triangulation and gives the resulting triangles
 * back to it. Preparing copies the points into one flat list in the polygon's own numbering, so a
 * corner index means the same on both sides. The context keeps a plain pointer to the polygon
 * until it is cleared, so the polygon has to outlive that span.
 */
#include "engine/geometry/p2t.h"

#include "platform/engine/device/device.h"

namespace Poly2Tri {

void DTSweepContext::PrepareTriangulation(ITriangulatable& polygon) {
  Clear();
  _polygon = &polygon;
  const std::int32_t outline = polygon.PointCount();
  for (std::int32_t i = 0; i < outline; ++i) _points.push_back(polygon.GetPoint(i));
  _rings.push_back(outline);
  for (std::int32_t h = 0; h < polygon.HolesCount(); ++h) {
    auto hole = polygon.GetHole(h);
    const std::int32_t count = hole->PointCount();
    for (std::int32_t i = 0; i < count; ++i) _points.push_back(hole->GetPoint(i));
    _rings.push_back(count);
  }
  // Free points follow the rings and get no ring length: an outline of 4, one hole of 3 and 2 free
  // points give 9 points and rings {4, 3}.
  for (std::int32_t i = 0; i < polygon.SteinerPointsCount(); ++i)
    _points.push_back(polygon.GetSteinerPoint(i));
}

void DTSweepContext::Triangulate() {
  if (!_polygon) return;
  // Collected first, so that a failure leaves the polygon's list as it was.
  _triangles.clear();
  detail::TriangulateConstrained(_points, _rings, [this](int a, int b, int c) {
    DelaunayTriangle t;
    const int corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const Vector2 p = _points[static_cast<std::size_t>(corners[k])];
      t.Points[static_cast<std::size_t>(k)] = {corners[k], p.x, p.y};
    }
    _triangles.push_back(t);
  });
  for (const DelaunayTriangle& t : _triangles) _polygon->AddTriangle(t);
}

void DTSweepContext::Clear() {
  _polygon = nullptr;
  _points.clear();
  _rings.clear();
  _triangles.clear();
}

DTSweepContext& P2T::TriangulationContext() { return Eng::Device::Current().Slot<DTSweepContext>(); }

void P2T::Triangulate(ITriangulatable& polygon, DTSweepContext* context) {
  DTSweepContext& ctx = context ? *context : TriangulationContext();
  ctx.PrepareTriangulation(polygon);
  try {
    ctx.Triangulate();
  } catch (...) {
    // The shared context must not keep a pointer to a polygon that its owner may drop after the
    // failure.
    ctx.Clear();
    throw;
  }
  ctx.Clear();
}

void P2T::Triangulate(PolygonSet& set, DTSweepContext* context) {
  // A failure ends the loop, so earlier polygons keep their new triangles and later ones are not
  // reached.
  for (auto& polygon : set.Polygons()) Triangulate(*polygon, context);
}

}  // namespace Poly2Tri

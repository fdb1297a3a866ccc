/*
 * Appends computed points to outlines that the caller supplies, and turns grid islands into
 * triangulated polygons. The builders add to what a shape already holds, so a caller who wants a
 * fresh outline passes an empty one. For islands, the shared callback receives a grid polygon,
 * converts its outline and holes with FillShape, triangulates the result and adds it to the target
 * set. The rounding of a whole set works polygon by polygon on new pooled objects and leaves the
 * source as it was.
 */
#include "engine/geometry/shape_util.h"

#include "engine/geometry/bezier.h"
#include "engine/geometry/intersection.h"
#include "engine/geometry/p2t.h"
#include "engine/util/trigonometry.h"
#include "platform/engine/device/device.h"
#include "platform/engine/math/engine_math.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Geometry {

using Eng::EngineMath;
using Eng::Vector2;
using Quarn::Engine::Intersection;
using Quarn::Engine::Trigonometry;

// The callback's Set is shared state that a new search overwrites, so a second search started
// inside a running one would redirect the remaining islands.
ShapeUtil::GridPolygonToPolygonCallback& ShapeUtil::SharedCallback() {
  return Eng::Device::Current().Slot<GridPolygonToPolygonCallback>();
}

// Set must be assigned before the search starts. A polygon joins it only after triangulation
// succeeds, so a failing island leaves no half-built entry there.
void ShapeUtil::GridPolygonToPolygonCallback::Invoke(std::shared_ptr<Grid::GridPolygon> gridPolygon) {
  ShapePool& pool = ShapePool::Instance();
  std::shared_ptr<Polygon> polygon = pool.Polygon();
  try {
    // A shift of 0.5 carries a point from the tile centre to the tile edge: tile 0 with normal
    // component -1 gives 0.5 - 0.5 = 0. Holes use 0.49 and stop 0.01 short of the edge.
    FillShape(*gridPolygon, *polygon, 0.0f, 0.5f);
    for (std::int32_t i = 0; i < gridPolygon->HolesCount(); ++i) {
      auto hole = std::dynamic_pointer_cast<Grid::GridShape>(gridPolygon->GetHole(i));
      if (!hole) throw System::InvalidCastException();
      std::shared_ptr<Shape> shape = pool.Shape();
      FillShape(*hole, *shape, Margin, СenterShift);
      polygon->AddHole(shape);
    }
    Poly2Tri::P2T::Triangulate(*polygon);
  } catch (...) {
    polygon->Dispose();  // back to its pool with its holes
    throw;
  }
  Set->Add(std::move(polygon));
}

void ShapeUtil::AddCircle(Shape& shape, Vector2 center, float radius, int corners) {
  if (corners < 1) return;
  // Dividing by corners, not corners - 1, keeps the last point from repeating the first: 4 corners
  // give quarter turns, ending at three quarters of the circle.
  const float step = 6.2831855f / static_cast<float>(corners);
  for (int i = 0; i < corners; ++i) {
    const float angle = static_cast<float>(i) * step;
    shape.AddPoint(Vector2(center.x + EngineMath::Cos(angle) * radius,
                           center.y + EngineMath::Sin(angle) * radius));
  }
}

void ShapeUtil::AddArc(Shape& shape, Vector2 center, float radius, int corners, float startAngle,
                       float angleLength, bool /*isClockWise*/) {
  if (corners < 0) return;
  // For 0 corners the step is set to 0 to avoid the division; the loop still runs once and adds
  // the start point.
  const float step = corners > 0 ? angleLength / static_cast<float>(corners) : 0.0f;
  for (int i = 0; i <= corners; ++i) {
    const float angle = startAngle + step * static_cast<float>(i);
    shape.AddPoint(Vector2(center.x + EngineMath::Cos(angle) * radius,
                           center.y + EngineMath::Sin(angle) * radius));
  }
}

void ShapeUtil::AddCircle4Outline(Shape& shape, Vector2 center1, float radius1, int corners1,
                                  Vector2 center2, float radius2, int corners2, Vector2 center3,
                                  float radius3, int corners3, Vector2 center4, float radius4,
                                  int corners4) {
  const Vector2 centers[4] = {center1, center2, center3, center4};
  const float radii[4] = {radius1, radius2, radius3, radius4};
  const int corners[4] = {corners1, corners2, corners3, corners4};
  // Pair k joins circle k (its A) and circle k + 1 (its B); pair 3 is 4-1.
  struct Meeting {
    float a1, a2, b1, b2;
  } pairs[4];
  // The four pairs are tested before the first point is added, so a ring that does not close
  // leaves the shape untouched.
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    Meeting& m = pairs[k];
    if (Intersection::CircleCircle(centers[k], radii[k], centers[n], radii[n], m.a1, m.a2, m.b1, m.b2) !=
        Intersection::CircleResult::Yes)
      return;
  }
  for (int k = 0; k < 4; ++k) {
    const float start = pairs[(k + 3) % 4].b2;  // the previous pair's second angle on this circle
    const float end = pairs[k].a1;               // the next pair's first angle on this circle
    const float length = Trigonometry::GetAngleDelta(start, end);
    AddArc(shape, centers[k], radii[k], corners[k], start, length, false);
    // The end of this arc is where the next circle's arc begins, so keeping it would double the
    // point. What remains is corners points per circle.
    shape.RemovePointLast();
  }
}

namespace {

// Limits the offset to 49 % of the edge, so the roundings at its two ends cannot meet. On an edge
// of length 10, radius 1 stays 1 and radius 8 becomes 4.9.
Vector2 CornerOffset(Vector2 v, float smoothRadius) {
  const float length = v.Magnitude();
  if (smoothRadius <= 0.49f * length) return v / length * smoothRadius;
  return v * 0.49f;
}

// The offsets point from the neighbour to the corner, so subtracting them steps back along the
// edges. With smoothIterations 0, k is 1 and only the start and end are added, which cuts the
// corner straight. Needs smoothIterations of 0 or more, as k is a divisor.
void AddRoundedCorner(Poly2Tri::Shape& destination, Vector2 p0, Vector2 corner, Vector2 p2,
                      float smoothRadius, int smoothIterations) {
  const Vector2 o1 = CornerOffset(corner - p0, smoothRadius);
  const Vector2 o2 = CornerOffset(corner - p2, smoothRadius);
  const Vector2 start = corner - o1;
  const Vector2 end = corner - o2;
  const int k = smoothIterations + 1;
  for (int i = 0; i <= k; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(k);
    Vector2 point;
    Bezier::CalculateBezierPoint(point, start, corner, corner, end, t);
    destination.AddPoint(point);
  }
}

}  // namespace

void ShapeUtil::AddBezier(Shape& destination, const Poly2Tri::IShape& source, float smoothRadius,
                          int smoothIterations, bool closed) {
  const std::int32_t n = source.PointCount();
  if (closed) {
    for (std::int32_t i = 0; i < n; ++i)
      AddRoundedCorner(destination, source.GetPoint(i == 0 ? n - 1 : i - 1), source.GetPoint(i),
                       source.GetPoint(i == n - 1 ? 0 : i + 1), smoothRadius, smoothIterations);
    return;
  }
  // Checked before the first point is added, so the destination is unchanged on error. With
  // exactly two points the loop below does nothing and the line is copied.
  if (n < 2) throw System::IndexOutOfRangeException();
  destination.AddPoint(source.GetPoint(0));
  for (std::int32_t i = 1; i < n - 1; ++i)
    AddRoundedCorner(destination, source.GetPoint(i - 1), source.GetPoint(i), source.GetPoint(i + 1),
                     smoothRadius, smoothIterations);
  destination.AddPoint(source.GetPoint(n - 1));
}

// The set and the source must be different objects, because adding to the list being looped over
// would invalidate the loop.
void ShapeUtil::AddBezier(PolygonSet& set, const PolygonSet& source, float smoothRadius,
                          int smoothIterations, bool isClosed, ShapePool* pool) {
  ShapePool& shapes = pool ? *pool : ShapePool::Instance();
  for (const auto& polygon : source.Polygons()) {
    std::shared_ptr<Polygon> rounded = shapes.Polygon();
    AddBezier(*rounded, *polygon, smoothRadius, smoothIterations, isClosed);
    for (std::int32_t h = 0; h < polygon->HolesCount(); ++h) {
      std::shared_ptr<Polygon> hole = shapes.Polygon();
      AddBezier(*hole, *polygon->GetHole(h), smoothRadius, smoothIterations, isClosed);
      rounded->AddHole(hole);
    }
    set.Add(std::move(rounded));
  }
}

void ShapeUtil::FillShape(Grid::GridShape& gridShape, Shape& shape, float margin, float centerShift) {
  // Only point 0 is read, as the shape covers one tile, and centerShift plays no part here. The
  // corners run counter-clockwise: tile (2, 3) with margin 0.01 starts at (2.01, 3.99) and goes
  // down first.
  if (gridShape.IsUnitShape()) {
    const Integer2 p = gridShape.GetPoint(0);
    const float x = static_cast<float>(p.X);
    const float y = static_cast<float>(p.Y);
    shape.AddPoint(Vector2(x + margin, y + 1.0f - margin));
    shape.AddPoint(Vector2(x + margin, y + margin));
    shape.AddPoint(Vector2(x + 1.0f - margin, y + margin));
    shape.AddPoint(Vector2(x + 1.0f - margin, y + 1.0f - margin));
    return;
  }
  for (std::int32_t i = 0; i < gridShape.PointCount(); ++i) {
    const Integer2 p = gridShape.GetPoint(i);
    const Integer2 n = gridShape.GetLinePointNormal(i);
    shape.AddPoint(Vector2(static_cast<float>(p.X) + 0.5f + static_cast<float>(n.X) * centerShift,
                           static_cast<float>(p.Y) + 0.5f + static_cast<float>(n.Y) * centerShift));
  }
}

}  // namespace Quarn::Geometry

/*
 * Measures outlines, collects a polygon's holes, points and triangle numbers, and takes the
 * objects apart again on disposal. A triangulation reads a Polygon through its getters and writes
 * back through AddTriangle. Disposal runs from owner to part: a set disposes its polygons and a
 * polygon its holes. Handing an object to its pool comes last, because from then on it may be
 * given to another user.
 */
#include "engine/geometry/shape.h"

#include "platform/runtime/exceptions.h"

namespace Poly2Tri {

// Fewer than two points give 0, closed or not.
float Shape::CalculateLength(bool closed) const {
  float length = 0.0f;
  const std::int32_t n = _points.Count;
  for (std::int32_t i = 1; i < n; ++i) length += Vector2::Distance(_points[i - 1], _points[i]);
  if (closed && n > 1) length += Vector2::Distance(_points[n - 1], _points[0]);
  return length;
}

// Walks the segments with the length already passed in total. On an open square of side 10,
// distance 15 passes the first side and stops 5 into the second. The comparison is strict, so a
// distance that ends exactly on a corner takes the next segment's direction, if there is one.
Vector2 Shape::GetPosition(float distance, Vector2& direction, bool closed) const {
  const std::int32_t n = _points.Count;
  direction = Vector2();
  if (n == 0) return Vector2();
  const std::int32_t segments = closed ? n : n - 1;
  float total = 0.0f;
  for (std::int32_t i = 0; i < segments; ++i) {
    const Vector2 a = _points[i];
    const Vector2 b = _points[(i + 1) % n];
    const Vector2 delta = b - a;
    const float length = delta.Magnitude();
    direction = delta.Normalized();
    if (total + length > distance) return a + direction * (distance - total);
    total += length;
  }
  return closed ? _points[0] : _points[n - 1];
}

void Shape::Destroy() { throw System::NotImplementedException(); }

// The any holds a shared_ptr<Shape> even when the object is a Polygon, which is why polygons are
// pooled as Shape. The object must be owned by a shared_ptr.
void Shape::ReturnToPool() {
  if (!_pool.IsSet()) throw System::NullReferenceException();
  if (Quarn::Pooling::IPool* pool = _pool.Get()) pool->ReturnUntyped(std::any(shared_from_this()));
}

void Shape::Dispose() {
  _points.Count = 0;
  ReturnToPool();
}

// With a 4-point outline and a 4-point hole, hole point 0 lands at index 4, the number triangles
// use for it.
void Polygon::FillCombinedPoints() {
  std::int32_t total = PointCount();
  for (std::int32_t h = 0; h < HolesCount(); ++h) total += (*_holes)[static_cast<std::size_t>(h)]->PointCount();
  CombinedPoints.assign(static_cast<std::size_t>(total), Vector2());
  std::size_t k = 0;
  for (std::int32_t i = 0; i < PointCount(); ++i) CombinedPoints[k++] = GetPoint(i);
  for (std::int32_t h = 0; h < HolesCount(); ++h) {
    const IShape& hole = *(*_holes)[static_cast<std::size_t>(h)];
    for (std::int32_t i = 0; i < hole.PointCount(); ++i) CombinedPoints[k++] = hole.GetPoint(i);
  }
}

void Polygon::AddHole(std::shared_ptr<IShape> hole) {
  if (!_holes) _holes.emplace();
  _holes->push_back(std::move(hole));
}

std::shared_ptr<IShape> Polygon::GetHole(std::int32_t index) const {
  if (index < 0 || index >= HolesCount()) throw System::ArgumentOutOfRangeException("index");
  return (*_holes)[static_cast<std::size_t>(index)];
}

void Polygon::AddSteinerPoint(Vector2 point) {
  if (!_steinerPoints) _steinerPoints.emplace();
  _steinerPoints->push_back(point);
}

Vector2 Polygon::GetSteinerPoint(std::int32_t index) const {
  if (index < 0 || index >= SteinerPointsCount()) throw System::ArgumentOutOfRangeException("index");
  return (*_steinerPoints)[static_cast<std::size_t>(index)];
}

void Polygon::AddTriangle(const DelaunayTriangle& triangle) {
  for (const TriangulationPoint& p : triangle.Points) _triangles.push_back(p.Index);
}

void Polygon::AddTriangles(const std::vector<DelaunayTriangle>&) {
  throw System::NotImplementedException();
}

void Polygon::Clear() {
  Shape::Clear();
  if (_holes) _holes->clear();
  _triangles.clear();
}

void Polygon::Dispose() {
  if (_holes) {
    // A hole's disposal must not see the list change under it.
    std::vector<std::shared_ptr<IShape>> holes = *_holes;
    for (auto& hole : holes) hole->Dispose();
  }
  // Clear follows the loop, since it drops the list that names the holes.
  Clear();
  Shape::Dispose();
}

void PolygonSet::CalculatePointsAndTriangles(std::int32_t& pointCount, std::int32_t& triangleCount) const {
  pointCount = 0;
  triangleCount = 0;
  for (const auto& polygon : _polygons) {
    pointCount += polygon->PointCount();
    for (std::int32_t h = 0; h < polygon->HolesCount(); ++h) pointCount += polygon->GetHole(h)->PointCount();
    triangleCount += static_cast<std::int32_t>(polygon->Triangles().size());
  }
}

void PolygonSet::Destroy() { throw System::NotImplementedException(); }

void PolygonSet::Dispose() {
  // The list is moved out first, so the set is already empty while its polygons are disposed.
  std::vector<std::shared_ptr<Polygon>> polygons = std::move(_polygons);
  _polygons.clear();
  for (auto& polygon : polygons) polygon->Dispose();
  if (!_pool.IsSet()) throw System::NullReferenceException();
  if (Quarn::Pooling::IPool* pool = _pool.Get()) pool->ReturnUntyped(std::any(shared_from_this()));
}

}  // namespace Poly2Tri

#pragma once
// The 2-D shape model: pooled outlines (Shape), polygons with holes, free
// interior points and a triangle list of point numbers (Polygon), and sets
// of polygons (PolygonSet). Objects come from ShapePool (shape_pool.h) and
// go back to the pool they came from when disposed, empty; an object made
// without a pool must not be disposed (a null-reference error).
//
// Point numbering of a polygon's triangle values: the outline points
// 0 .. n - 1, then the points of hole 0, hole 1, ..., then the free
// (Steiner) points: the order in which the triangulation receives them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/collections/array.h"
#include "core/pooling/pool.h"
#include "platform/engine/math/vector2.h"

namespace Poly2Tri {

using Eng::Vector2;

// A closed outline of points (the ring is closed implicitly).
class IShape : public virtual System::IDisposable {
 public:
  virtual std::int32_t PointCount() const = 0;
  virtual Vector2 GetPoint(std::int32_t index) const = 0;
};

enum class TriangulationMode { Unconstrained = 0, Constrained = 1, Polygon = 2 };

// One corner of a triangle handed to AddTriangle: its point number and position.
struct TriangulationPoint {
  std::int32_t Index = 0;
  double X = 0.0;
  double Y = 0.0;
};
struct DelaunayTriangle {
  std::array<TriangulationPoint, 3> Points;
};

// What the triangulation reads from a polygon and hands its triangles to.
class ITriangulatable {
 public:
  virtual ~ITriangulatable() = default;
  virtual std::int32_t PointCount() const = 0;
  virtual Vector2 GetPoint(std::int32_t index) const = 0;
  virtual std::int32_t HolesCount() const = 0;
  virtual std::shared_ptr<IShape> GetHole(std::int32_t index) const = 0;
  virtual std::int32_t SteinerPointsCount() const = 0;
  virtual Vector2 GetSteinerPoint(std::int32_t index) const = 0;
  virtual Poly2Tri::TriangulationMode TriangulationMode() const = 0;
  virtual void AddTriangle(const DelaunayTriangle& triangle) = 0;
  virtual void AddTriangles(const std::vector<DelaunayTriangle>& triangles) = 0;
};

class Shape : public virtual IShape,
              public virtual Quarn::Pooling::IPoolable,
              public std::enable_shared_from_this<Shape> {
 public:
  Shape() : _points(16) {}

  // The point array itself (Count points in use).
  Quarn::Collections::Array<Vector2>& Points() { return _points; }
  const Quarn::Collections::Array<Vector2>& Points() const { return _points; }
  std::int32_t PointCount() const override { return _points.Count; }
  Vector2 GetPoint(std::int32_t index) const override { return _points[index]; }
  // Appends; a full storage first grows to twice the count. (The
  // application's by-value and by-reference forms are this one form.)
  void AddPoint(Vector2 point) { _points.Add(point); }
  void RemovePointLast() {
    if (_points.Count > 0) --_points.Count;
  }

  // The distances between consecutive points, plus the closing one when closed.
  float CalculateLength(bool closed) const;
  // The point at `distance` along the outline, and the unit direction of
  // its segment; past the end the last point (the first one of a closed
  // outline), with the direction of the last segment walked.
  Vector2 GetPosition(float distance, Vector2& direction, bool closed) const;

  void OnCreated(Quarn::Pooling::IPool& pool) override { _pool = pool.Link(); }
  void OnTaken() override {}
  // Not supported: pools in this layer never destroy their items.
  void Destroy() override;
  virtual void Clear() { _points.Count = 0; }
  // Count 0, then back to the pool (a null-reference error without one).
  void Dispose() override;

 protected:
  // Hands this object back to its pool.
  void ReturnToPool();
  Quarn::Pooling::PoolLink _pool;

 private:
  Quarn::Collections::Array<Vector2> _points;
};

class Polygon : public Shape, public ITriangulatable {
 public:
  Polygon() = default;

  std::int32_t PointCount() const override { return Shape::PointCount(); }
  Vector2 GetPoint(std::int32_t index) const override { return Shape::GetPoint(index); }

  // Outline points, then every hole's points (filled by FillCombinedPoints).
  std::vector<Vector2> CombinedPoints;
  void FillCombinedPoints();

  void AddHole(std::shared_ptr<IShape> hole);
  std::int32_t HolesCount() const override {
    return _holes ? static_cast<std::int32_t>(_holes->size()) : 0;
  }
  // An argument-out-of-range error outside the list.
  std::shared_ptr<IShape> GetHole(std::int32_t index) const override;

  void AddSteinerPoint(Vector2 point);
  std::int32_t SteinerPointsCount() const override {
    return _steinerPoints ? static_cast<std::int32_t>(_steinerPoints->size()) : 0;
  }
  Vector2 GetSteinerPoint(std::int32_t index) const override;
  void ClearSteinerPoints() {
    if (_steinerPoints) _steinerPoints->clear();
  }

  Poly2Tri::TriangulationMode TriangulationMode() const override {
    return Poly2Tri::TriangulationMode::Polygon;
  }
  // The triangle's three point numbers, in its point order.
  void AddTriangle(const DelaunayTriangle& triangle) override;
  // Not supported (the sweep adds triangles one by one).
  void AddTriangles(const std::vector<DelaunayTriangle>& triangles) override;
  // Triangle values, three per triangle.
  const std::vector<std::int32_t>& Triangles() const { return _triangles; }
  std::vector<std::int32_t>& Triangles() { return _triangles; }

  // Outline count 0, hole list emptied (the holes are not disposed),
  // triangles emptied.
  void Clear() override;
  // Disposes every hole, Clear(), then back to the pool.
  void Dispose() override;

 private:
  std::optional<std::vector<Vector2>> _steinerPoints;
  std::optional<std::vector<std::shared_ptr<IShape>>> _holes;
  std::vector<std::int32_t> _triangles;
};

class PolygonSet : public virtual Quarn::Pooling::IPoolable,
                   public std::enable_shared_from_this<PolygonSet> {
 public:
  PolygonSet() = default;

  std::vector<std::shared_ptr<Polygon>>& Polygons() { return _polygons; }
  const std::vector<std::shared_ptr<Polygon>>& Polygons() const { return _polygons; }
  void Add(std::shared_ptr<Polygon> polygon) { _polygons.push_back(std::move(polygon)); }
  // All outline and hole points, and all triangle values (three per triangle).
  void CalculatePointsAndTriangles(std::int32_t& pointCount, std::int32_t& triangleCount) const;

  void OnTaken() override {}
  void Destroy() override;
  void OnCreated(Quarn::Pooling::IPool& pool) override { _pool = pool.Link(); }
  // Disposes every polygon (with its holes), empties the list, then back to
  // the pool.
  void Dispose() override;

 private:
  std::vector<std::shared_ptr<Polygon>> _polygons;
  Quarn::Pooling::PoolLink _pool;
};

}  // namespace Poly2Tri

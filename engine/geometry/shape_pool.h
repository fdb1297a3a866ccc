#pragma once
// The pools of shapes, polygons and polygon sets (one instance per device).
// Each pool holds up to 8 free objects at first, makes none in advance and
// makes a new empty object when none is free; objects come back through
// their own Dispose().
#include <memory>

#include "core/pooling/pool.h"
#include "engine/geometry/shape.h"

namespace Quarn::Geometry {

class ShapePool {
 public:
  ShapePool();

  // The device's instance, made on first use.
  static ShapePool& Instance();

  std::shared_ptr<Poly2Tri::Shape> Shape();
  std::shared_ptr<Poly2Tri::Polygon> Polygon();
  static std::shared_ptr<Poly2Tri::Shape> NewShape() { return Instance().Shape(); }
  static std::shared_ptr<Poly2Tri::Polygon> NewPolygon() { return Instance().Polygon(); }
  static std::shared_ptr<Poly2Tri::PolygonSet> NewSet();

  Pooling::Pool<Poly2Tri::Shape>& ShapesPool() { return _shapePool; }
  Pooling::Pool<Poly2Tri::Shape>& PolygonsPool() { return _polygonPool; }
  Pooling::Pool<Poly2Tri::PolygonSet>& SetsPool() { return _polygonSetPool; }

 private:
  Pooling::Pool<Poly2Tri::Shape> _shapePool;
  Pooling::Pool<Poly2Tri::Shape> _polygonPool;  // its items are polygons
  Pooling::Pool<Poly2Tri::PolygonSet> _polygonSetPool;
};

}  // namespace Quarn::Geometry

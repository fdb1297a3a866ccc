/*
 * Creates and hands out pooled outlines, with one set of pools kept in a slot of the current
 * device. The static calls go through Instance(), so a device must be current.
 */
#include "engine/geometry/shape_pool.h"

#include "platform/engine/device/device.h"

namespace Quarn::Geometry {

namespace {
struct InstanceSlot {
  std::unique_ptr<ShapePool> instance;
};
}  // namespace

ShapePool::ShapePool()
    : _shapePool([](auto&) { return std::make_shared<Poly2Tri::Shape>(); }, 8, 0),
      _polygonPool([](auto&) { return std::shared_ptr<Poly2Tri::Shape>(std::make_shared<Poly2Tri::Polygon>()); },
                   8, 0),
      _polygonSetPool([](auto&) { return std::make_shared<Poly2Tri::PolygonSet>(); }, 8, 0) {}

ShapePool& ShapePool::Instance() {
  auto& slot = Eng::Device::Current().Slot<InstanceSlot>();
  if (!slot.instance) slot.instance = std::make_unique<ShapePool>();
  return *slot.instance;
}

std::shared_ptr<Poly2Tri::Shape> ShapePool::Shape() { return _shapePool.Get(); }

// The cast is unchecked: it holds because the pool's factory makes polygons only, so no plain
// Shape may be returned there.
std::shared_ptr<Poly2Tri::Polygon> ShapePool::Polygon() {
  return std::static_pointer_cast<Poly2Tri::Polygon>(_polygonPool.Get());
}

std::shared_ptr<Poly2Tri::PolygonSet> ShapePool::NewSet() { return Instance()._polygonSetPool.Get(); }

}  // namespace Quarn::Geometry

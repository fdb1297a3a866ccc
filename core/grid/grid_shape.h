#pragma once
// Closed outlines of connected regions of grid tiles.
//
// Points are tile coordinates, not tile corners: an outline lists the tiles
// at which its border turns, in walking order (at an outer corner the corner
// tile, at an inner corner the filled tile touching both sides of the
// notch). Consecutive equal points stand for a turn on the spot; a single
// tile is four equal points. Walking order is counter-clockwise (x right,
// y up) for IsClockwise false, clockwise for true; the flag is stored, not
// computed.
//
// GridShape derives one direction per point (toward the next point), knows
// whether it is a unit shape, gives point and side normals, shrinks inward
// and tests tiles for inside. GridPolygon adds hole outlines. Both are pooled
// objects (std::shared_ptr): Dispose returns one to the pool it came from and
// then clears it; a polygon's clearing disposes its holes. GridShapePool is
// the per-device pair of shape and polygon pools that the island finder
// draws from.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/collections/array.h"
#include "core/grid/clone_base.h"
#include "core/numeric/integer2.h"
#include "core/numeric/side.h"
#include "core/pooling/pool.h"

namespace Quarn::Grid {

class IGridShape {
 public:
  virtual ~IGridShape() = default;
  virtual std::int32_t PointCount() const = 0;
  virtual Integer2 GetPoint(std::int32_t index) const = 0;
  virtual std::shared_ptr<IGridShape> Clone() = 0;
};

class GridShape : public CloneBase<IGridShape>, public IGridShape {
 public:
  GridShape();

  Collections::Array<Integer2>& Points() { return points; }
  const Collections::Array<Integer2>& Points() const { return points; }
  std::int32_t PointCount() const override { return points.Count; }
  Integer2 GetPoint(std::int32_t index) const override { return points[index]; }
  // Appends a point; the directions become stale.
  void AddPoint(Integer2 point);

  bool IsClockwise() const { return _isClockWise; }
  // A different value is stored and reverses the point order (directions
  // stale); the same value does nothing.
  void SetIsClockwise(bool value);
  bool IsUnitShape();

  // For a unit shape None, None; else the direction of point index and that
  // of the point before it (the last point for index 0).
  void GetPointDirections(std::int32_t index, Side& toPoint, Side& fromPoint);
  // The right-hand normal of the outgoing direction with one component
  // overridden by the incoming one.
  Integer2 GetLinePointNormal(std::int32_t index);
  // The point normal, negated for a clockwise outline: it points away from
  // the enclosed area for both orientations.
  Integer2 GetLineNormal(std::int32_t index);
  // start = point index, end = the next point (the first after the last),
  // direction = the direction of point index (None for a unit shape).
  void GetSide(std::int32_t index, Integer2& start, Integer2& end, Side& direction);
  // Moves every point one step inward (minus its line normal), the normals
  // taken from the directions before the move; those directions stay current.
  void Shrink();
  // The tile lies strictly inside the outline; nothing is inside a unit
  // shape. Deliberately, a tile of the outline is never inside: not even the
  // tile where a horizontal step joins two sides running the same way, which
  // the crossing count along the row would otherwise answer as inside at
  // once. Callers that want the outline too ask IsOnOutline as well.
  bool IsInside(Integer2 point);
  // The tile lies on one of the outline's sides (ends included).
  bool IsOnOutline(Integer2 point);
  // Every tile of the rectangle, rows min.Y .. max.Y, is inside; an empty
  // rectangle gives true.
  bool IsRectangleInside(Integer2 min, Integer2 max);

  // Point count 0, directions stale; the orientation and unit flags stay.
  virtual void Clear();
  // A new object of the same kind, not from a pool.
  virtual std::shared_ptr<IGridShape> New();
  // New(), then CopyTo into it.
  std::shared_ptr<IGridShape> Clone() override;
  // A shape from the device's pool of plain shapes (4 cells).
  std::shared_ptr<IGridShape> GetNew() override;
  // The target must be a GridShape (else InvalidCastException): points,
  // orientation, unit and stale flags, and the directions when current.
  void CopyTo(const std::shared_ptr<IGridShape>& target) override;

  // The step direction from p to q: horizontal first; for q equal to p the
  // counter-clockwise turn of previous (None turns to Bottom).
  static Side StepDirection(Integer2 p, Integer2 q, Side previous);

 protected:
  void OnDisposed() override;

 private:
  void GeneratePointDirections();
  void EnsureDirections();

  Collections::Array<Integer2> points;
  bool _directionsUpdated = false;
  Collections::Array<Side> pointNextDirections;
  bool _isUnitShape = false;
  bool _isClockWise = false;
};

class GridPolygon final : public GridShape {
 public:
  void AddHole(std::shared_ptr<IGridShape> shape);
  // The holes; nullptr until the first AddHole.
  const std::vector<std::shared_ptr<IGridShape>>* Holes() const { return _holes.get(); }
  std::int32_t HolesCount() const { return _holes ? static_cast<std::int32_t>(_holes->size()) : 0; }
  const std::shared_ptr<IGridShape>& GetHole(std::int32_t index) const;

  // Disposes every hole that came from a pool (each goes back to its own
  // pool), empties the hole list, then clears the points.
  void Clear() override;
  std::shared_ptr<IGridShape> New() override;
  // With holes, a polygon from the device's pool of cloned polygons (4
  // cells), so CloneFromPool keeps the holes; without, a plain shape as for
  // any shape.
  std::shared_ptr<IGridShape> GetNew() override;
  // The shape copy, then a clone of each hole (of the hole's own kind), in
  // order, added to the target (which must then be a polygon, else
  // InvalidCastException).
  void CopyTo(const std::shared_ptr<IGridShape>& target) override;

 private:
  friend class GridShapePool;
  std::unique_ptr<std::vector<std::shared_ptr<IGridShape>>> _holes;
};

class GridShapePool {
 public:
  GridShapePool();
  GridShapePool(const GridShapePool&) = delete;
  GridShapePool& operator=(const GridShapePool&) = delete;

  // The current device's shared pool, made on first use.
  static GridShapePool& Instance();

  std::shared_ptr<GridShape> GetShape() { return _gridShapePool->Get(); }
  std::shared_ptr<GridPolygon> GetPolygon() { return _gridPolygonPool->Get(); }
  // Each hole cleared and returned to the shape pool, the hole list and the
  // points emptied, the polygon returned to the polygon pool: each object
  // once.
  void ReturnPolygonAndHoleShapes(const std::shared_ptr<GridPolygon>& polygon);

  Pooling::Pool<GridShape>& ShapePool() { return *_gridShapePool; }
  Pooling::Pool<GridPolygon>& PolygonPool() { return *_gridPolygonPool; }

 private:
  std::unique_ptr<Pooling::Pool<GridShape>> _gridShapePool;
  std::unique_ptr<Pooling::Pool<GridPolygon>> _gridPolygonPool;
};

}  // namespace Quarn::Grid

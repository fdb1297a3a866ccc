/*
 * Implements closed tile outlines, outlines with holes, and the pools both come from. An outline
 * is a list of points whose last one joins the first. The direction of the side leaving each point
 * is derived on demand and kept; adding points, reversing or clearing marks it stale, and the
 * queries for normals, sides and inside tests rebuild it first. Polygons add a list of hole
 * shapes, which copying clones and clearing hands back. Whole polygons return to a GridShapePool
 * together with their holes.
 */
#include "core/grid/grid_shape.h"

#include <algorithm>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Grid {

namespace {
// One left turn: Top, Left, Bottom, Right, then Top again. It gives a direction to a side between
// two equal points, which has none of its own. None yields Bottom.
Side TurnCounterClockwise(Side side) {
  switch (side) {
    case Side::Top: return Side::Left;
    case Side::Left: return Side::Bottom;
    case Side::Bottom: return Side::Right;
    case Side::Right: return Side::Top;
    default: return Side::Bottom;
  }
}

// The plain shapes that GetNew hands out, and the polygons it hands out for
// polygons with holes, one pair of pools per device.
struct CloneShapePool {
  Pooling::Pool<GridShape> pool{[](Pooling::Pool<GridShape>&) { return std::make_shared<GridShape>(); }, 4, 0};
  Pooling::Pool<GridPolygon> polygons{
      [](Pooling::Pool<GridPolygon>&) { return std::make_shared<GridPolygon>(); }, 4, 0};
};

struct SharedGridShapePool {
  GridShapePool pool;
};

// Converts to GridShape, whose fields the callers need. A null pointer and a shape of another type
// both end in InvalidCastException.
std::shared_ptr<GridShape> AsShape(const std::shared_ptr<IGridShape>& shape) {
  auto typed = std::dynamic_pointer_cast<GridShape>(shape);
  if (!typed) throw System::InvalidCastException();
  return typed;
}
}  // namespace

// ---------------------------------------------------------------- GridShape

GridShape::GridShape() : points(16), pointNextDirections(16) {}

void GridShape::AddPoint(Integer2 point) {
  points.Add(point);
  _directionsUpdated = false;
}

// The flag is not worked out from the points. A changed value reverses them, so flag and order
// change together: (0,2) (0,0) (2,0) (2,2) becomes (2,2) (2,0) (0,0) (0,2). An equal value leaves
// both alone.
void GridShape::SetIsClockwise(bool value) {
  if (value == _isClockWise) return;
  _isClockWise = value;
  points.Reverse();
  _directionsUpdated = false;
}

bool GridShape::IsUnitShape() {
  if (!_directionsUpdated) GeneratePointDirections();
  return _isUnitShape;
}

// Direction from p to q. X is compared first, so a slanted step counts as horizontal. Equal points
// continue with a left turn from the previous side.
Side GridShape::StepDirection(Integer2 p, Integer2 q, Side previous) {
  if (q.X != p.X) return q.X > p.X ? Side::Right : Side::Left;
  if (q.Y != p.Y) return q.Y > p.Y ? Side::Top : Side::Bottom;
  return TurnCounterClockwise(previous);
}

// Works out the side leaving each point. For the pair outline (0,0) (0,0) (1,0) (1,0) the first
// real step is from index 1, Right; index 2 repeats its point and turns to Top; index 3 goes Left;
// index 0 repeats and turns to Bottom.
void GridShape::GeneratePointDirections() {
  _isUnitShape = false;
  const std::int32_t n = points.Count;
  pointNextDirections.EnsureCapacity(n);
  pointNextDirections.Count = n;
  for (std::int32_t k = 0; k < n; ++k) pointNextDirections[k] = Side::None;
  // Skips the points equal to the first one: their zero-length sides can't be given a direction
  // until the side before them is known, so they are handled last.
  std::int32_t i = 0;
  while (i + 1 < n && points[i + 1] == points[i]) ++i;
  // A unit shape: all points are equal, there are fewer than two, or the first different point is
  // also the last. The direction list is emptied, so callers must test the unit flag before
  // indexing it.
  if (i + 1 >= n || i + 2 == n) {
    _isUnitShape = true;
    pointNextDirections.Count = 0;
    return;  // the directions stay stale
  }
  Side previousDirection = StepDirection(points[i], points[i + 1], Side::None);
  pointNextDirections[i] = previousDirection;
  std::int32_t previous = i + 1;
  // Sets the direction of the side from the previous point to this one, then moves on. The points
  // must be visited in outline order, since equal points build on the direction found just before.
  auto visit = [&](std::int32_t index) {
    previousDirection = StepDirection(points[previous], points[index], previousDirection);
    pointNextDirections[previous] = previousDirection;
    previous = index;
  };
  for (std::int32_t k = i + 2; k < n; ++k) visit(k);
  for (std::int32_t k = 0; k <= i; ++k) visit(k);
  _directionsUpdated = true;
}

void GridShape::EnsureDirections() {
  if (!_directionsUpdated) GeneratePointDirections();
}

// toPoint is the direction of the side leaving the point and fromPoint that of the side arriving
// at it; for index 0 this is the closing side from the last point. Unit shapes give None for both.
void GridShape::GetPointDirections(std::int32_t index, Side& toPoint, Side& fromPoint) {
  if (!_directionsUpdated) {
    GeneratePointDirections();
    if (!_directionsUpdated) GeneratePointDirections();
  }
  if (_isUnitShape) {
    toPoint = Side::None;
    fromPoint = Side::None;
    return;
  }
  toPoint = pointNextDirections[index];
  fromPoint = pointNextDirections[index == 0 ? pointNextDirections.Count - 1 : index - 1];
}

// Adds up the right-hand normals of the two sides that meet at the point. On the ring (0,2) (0,0)
// (2,0) (2,2), index 0 leaves to the Bottom, giving X = -1, and is reached going Left, giving Y =
// 1: (-1, 1), diagonally outward. If both sides are vertical or both horizontal, the arriving one
// decides.
Integer2 GridShape::GetLinePointNormal(std::int32_t index) {
  Side to = Side::None, from = Side::None;
  GetPointDirections(index, to, from);
  Integer2 normal;
  switch (to) {
    case Side::Top: normal = {1, 0}; break;
    case Side::Right: normal = {0, -1}; break;
    case Side::Bottom: normal = {-1, 0}; break;
    case Side::Left: normal = {0, 1}; break;
    default: break;
  }
  switch (from) {
    case Side::Top: normal.X = 1; break;
    case Side::Bottom: normal.X = -1; break;
    case Side::Right: normal.Y = -1; break;
    case Side::Left: normal.Y = 1; break;
    default: break;
  }
  return normal;
}

// In a clockwise outline the right-hand side is the enclosed one, so the sign is flipped and the
// normal points away from the enclosed area for both windings.
Integer2 GridShape::GetLineNormal(std::int32_t index) {
  const Integer2 normal = GetLinePointNormal(index);
  return _isClockWise ? -normal : normal;
}

void GridShape::GetSide(std::int32_t index, Integer2& start, Integer2& end, Side& direction) {
  EnsureDirections();
  start = points[index];
  end = points[index + 1 < points.Count ? index + 1 : 0];
  direction = _isUnitShape ? Side::None : pointNextDirections[index];
}

// Moves the outline one tile inward: (0, 2) with normal (-1, 1) goes to (1, 1). The normals are
// collected first, so that they describe the outline before any point has moved.
void GridShape::Shrink() {
  std::vector<Integer2> normals;
  normals.reserve(static_cast<std::size_t>(points.Count));
  for (std::int32_t i = 0; i < points.Count; ++i) normals.push_back(GetLineNormal(i));
  for (std::int32_t i = 0; i < points.Count; ++i) points[i] = points[i] - normals[static_cast<std::size_t>(i)];
}

bool GridShape::IsOnOutline(Integer2 point) {
  for (std::int32_t i = 0; i < points.Count; ++i) {
    const Integer2 s = points[i];
    const Integer2 e = points[i + 1 < points.Count ? i + 1 : 0];
    const std::int64_t dx = static_cast<std::int64_t>(e.X) - s.X, dy = static_cast<std::int64_t>(e.Y) - s.Y;
    const std::int64_t px = static_cast<std::int64_t>(point.X) - s.X, py = static_cast<std::int64_t>(point.Y) - s.Y;
    // The cross product is zero exactly when the point lies on the line through the side. A side
    // of length zero passes here for any point, and the length test below then accepts only its
    // own position.
    if (dx * py - dy * px != 0) continue;  // not on the side's line
    // For (5, 0) against the side (0,0) to (4,0) the dot product is 20, but 25 > 16, so it lies
    // beyond the end.
    if (px * dx + py * dy < 0 || px * px + py * py > dx * dx + dy * dy) continue;  // beyond an end
    return true;
  }
  return false;
}

// Counts the vertical runs that cover the point's row to its left and to its right; both counts
// must be odd. For (1, 1) in the outline (0,2) (0,0) (2,0) (2,2) that is one run on each side, so
// it is inside.
bool GridShape::IsInside(Integer2 point) {
  if (IsUnitShape()) return false;
  // A crossing count over the vertical sides along the point's row would
  // count a tile on a horizontal side as inside; outline tiles never are
  // (a deliberate choice, see the header): no early answer for them.
  if (IsOnOutline(point)) return false;
  std::int32_t left = 0, right = 0;
  Side previousDirection = Side::None;
  for (std::int32_t i = 0; i < points.Count; ++i) {
    Integer2 s, e;
    Side direction;
    GetSide(i, s, e, direction);
    if (direction != Side::Top && direction != Side::Bottom) continue;
    std::int64_t lo = s.Y, hi = e.Y;
    if (direction == previousDirection) {
      // Two runs the same way joined by a horizontal step: the step's row
      // belongs to the earlier run only.
      if (direction == Side::Top) {
        // With runs from row 0 to 2 and from 2 to 4, the second covers only 3 to 4, so row 2 is
        // counted once.
        lo = static_cast<std::int64_t>(s.Y) + 1;
      } else {
        lo = e.Y;
        hi = static_cast<std::int64_t>(s.Y) - 1;
      }
    } else if (direction == Side::Bottom) {
      lo = e.Y;
      hi = s.Y;
    }
    if (lo <= point.Y && point.Y <= hi) {
      if (s.X < point.X) ++left;
      else if (s.X > point.X) ++right;
      else if (direction == Side::Top) ++left;
      else ++right;
    }
    // Reached for vertical runs only, so the comparison above looks past the horizontal sides in
    // between.
    previousDirection = direction;
  }
  return (left % 2) == 1 && (right % 2) == 1;
}

// Both corners are included, and an empty rectangle gives true. The counters are 64 bits wide, so
// the loops also end when max is the largest 32-bit value.
bool GridShape::IsRectangleInside(Integer2 min, Integer2 max) {
  for (std::int64_t y = min.Y; y <= max.Y; ++y)
    for (std::int64_t x = min.X; x <= max.X; ++x)
      if (!IsInside(Integer2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))) return false;
  return true;
}

// Leaves the winding flag as it is, so a reused shape keeps its last winding until SetIsClockwise
// changes it.
void GridShape::Clear() {
  points.Clear();
  _directionsUpdated = false;
}

std::shared_ptr<IGridShape> GridShape::New() { return std::make_shared<GridShape>(); }

std::shared_ptr<IGridShape> GridShape::Clone() {
  std::shared_ptr<IGridShape> clone = New();
  CopyTo(clone);
  return clone;
}

std::shared_ptr<IGridShape> GridShape::GetNew() {
  return Eng::Device::Current().Slot<CloneShapePool>().pool.Get();
}

void GridShape::CopyTo(const std::shared_ptr<IGridShape>& target) {
  const std::shared_ptr<GridShape> shape = AsShape(target);
  // Must come before the clearing: copying a shape onto itself would otherwise erase the points it
  // is about to read.
  if (shape.get() == this) return;
  shape->points.Clear();
  shape->points.EnsureCapacity(points.Count);
  for (std::int32_t i = 0; i < points.Count; ++i) shape->points.Add(points[i]);
  shape->_isClockWise = _isClockWise;
  shape->_isUnitShape = _isUnitShape;
  shape->_directionsUpdated = _directionsUpdated;
  // Stale directions are not copied; the target takes over the stale mark and derives its own when
  // first asked.
  if (_directionsUpdated) {
    shape->pointNextDirections.Clear();
    shape->pointNextDirections.EnsureCapacity(pointNextDirections.Count);
    for (std::int32_t i = 0; i < pointNextDirections.Count; ++i) shape->pointNextDirections.Add(pointNextDirections[i]);
  }
}

void GridShape::OnDisposed() {
  Clear();
  CloneBase<IGridShape>::OnDisposed();
}

// ---------------------------------------------------------------- GridPolygon

void GridPolygon::AddHole(std::shared_ptr<IGridShape> shape) {
  // The list is made with the first hole. Until then GetHole reports a null reference; once it
  // exists, even if emptied again, a bad index is reported as out of range.
  if (!_holes) _holes = std::make_unique<std::vector<std::shared_ptr<IGridShape>>>();
  _holes->push_back(std::move(shape));
}

const std::shared_ptr<IGridShape>& GridPolygon::GetHole(std::int32_t index) const {
  if (!_holes) throw System::NullReferenceException();
  if (index < 0 || index >= HolesCount()) throw System::ArgumentOutOfRangeException("index");
  return (*_holes)[static_cast<std::size_t>(index)];
}

void GridPolygon::Clear() {
  if (_holes) {
    // Taken out first: a hole's disposal must not see the list it leaves.
    auto holes = std::move(*_holes);
    _holes->clear();
    for (const auto& hole : holes) {
      // Only holes that belong to a pool are disposed; others are just released with the local
      // list.
      auto pooled = std::dynamic_pointer_cast<Pooling::Pooled>(hole);
      if (pooled && pooled->OwningPool() != nullptr) pooled->Dispose();
    }
  }
  GridShape::Clear();
}

std::shared_ptr<IGridShape> GridPolygon::New() { return std::make_shared<GridPolygon>(); }

std::shared_ptr<IGridShape> GridPolygon::GetNew() {
  // Without holes a plain shape can hold the whole copy. With holes the target must be a
  // GridPolygon, or CopyTo throws.
  if (HolesCount() == 0) return GridShape::GetNew();
  return Eng::Device::Current().Slot<CloneShapePool>().polygons.Get();
}

// The outline is copied before the target's type is checked, so a failed cast leaves the target
// with the new points. The holes are cloned, so the two polygons share none.
void GridPolygon::CopyTo(const std::shared_ptr<IGridShape>& target) {
  GridShape::CopyTo(target);
  if (HolesCount() == 0) return;
  auto polygon = std::dynamic_pointer_cast<GridPolygon>(target);
  if (!polygon) throw System::InvalidCastException();
  // Adding to the list while the loop below walks it would invalidate the iteration.
  if (polygon.get() == this) return;
  for (const auto& hole : *_holes) polygon->AddHole(hole->Clone());
}

// ---------------------------------------------------------------- GridShapePool

GridShapePool::GridShapePool()
    : _gridShapePool(std::make_unique<Pooling::Pool<GridShape>>(
          [](Pooling::Pool<GridShape>&) { return std::make_shared<GridShape>(); }, 8, 0)),
      _gridPolygonPool(std::make_unique<Pooling::Pool<GridPolygon>>(
          [](Pooling::Pool<GridPolygon>&) { return std::make_shared<GridPolygon>(); }, 8, 0)) {}

GridShapePool& GridShapePool::Instance() { return Eng::Device::Current().Slot<SharedGridShapePool>().pool; }

// Returns the holes to the shape pool and then the polygon to its own; null is ignored. Shapes are
// cleared before their return, because from then on the pool may hand them out again. A hole that
// is not a GridShape throws before the polygon is returned.
void GridShapePool::ReturnPolygonAndHoleShapes(const std::shared_ptr<GridPolygon>& polygon) {
  if (!polygon) return;
  if (polygon->_holes) {
    auto holes = std::move(*polygon->_holes);
    polygon->_holes->clear();
    for (const auto& hole : holes) {
      const std::shared_ptr<GridShape> shape = AsShape(hole);
      shape->Clear();
      _gridShapePool->Return(shape);
    }
  }
  // The holes were already taken out above, so only the outline is left to clear.
  polygon->GridShape::Clear();
  _gridPolygonPool->Return(polygon);
}

}  // namespace Quarn::Grid

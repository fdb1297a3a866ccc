#pragma once
// Builders of outlines: circles, arcs, the outer outline of four circles
// that overlap in a ring, corners rounded by Bezier arcs, grid shapes in
// tile units, and grid islands turned into triangulated polygons.
// Angles are radians, counter-clockwise from +x (y up).
#include <functional>
#include <memory>
#include <type_traits>

#include "core/callbacks.h"
#include "core/grid/grid_island_finder.h"
#include "core/grid/grid_shape.h"
#include "core/numeric/integer2.h"
#include "engine/geometry/shape.h"
#include "engine/geometry/shape_pool.h"

namespace Quarn::Geometry {

class ShapeUtil {
 public:
  ShapeUtil() = delete;
  using Vector2 = Eng::Vector2;
  using Shape = Poly2Tri::Shape;
  using Polygon = Poly2Tri::Polygon;
  using PolygonSet = Poly2Tri::PolygonSet;

  // Fills the set its Set names with one triangulated polygon per island.
  class GridPolygonToPolygonCallback final : public ActionCallback<std::shared_ptr<Grid::GridPolygon>> {
   public:
    // How far short of the outer ring's rule every hole point stops.
    static constexpr float Margin = 0.01f;
    static constexpr float СenterShift = 0.49f;

    PolygonSet* Set = nullptr;
    void Invoke(std::shared_ptr<Grid::GridPolygon> gridPolygon) override;
  };

  // `corners` points, point i at angle i * (6.2831855 / corners); nothing
  // for corners < 1.
  static void AddCircle(Shape& shape, Vector2 center, float radius, int corners);
  // corners + 1 points from startAngle over angleLength (its sign sets the
  // direction; isClockWise has no effect); nothing for corners < 0, the
  // start point alone for 0.
  static void AddArc(Shape& shape, Vector2 center, float radius, int corners, float startAngle,
                     float angleLength, bool isClockWise);
  // The arcs of circles 1..4 between their neighbours' meeting points, each
  // arc's last point left out; nothing when a neighbouring pair does not meet.
  static void AddCircle4Outline(Shape& shape, Vector2 center1, float radius1, int corners1,
                                Vector2 center2, float radius2, int corners2, Vector2 center3,
                                float radius3, int corners3, Vector2 center4, float radius4,
                                int corners4);
  // A copy of the source outline whose corners are rounded: per corner the
  // cubic Bezier (start, corner, corner, end) in smoothIterations + 2
  // points, start and end at smoothRadius from the corner (at most 49 % of
  // the edge). Closed: every point is a corner and no point is copied.
  // Open: the first and last points are copied; fewer than two points is an
  // index-out-of-range error.
  static void AddBezier(Shape& destination, const Poly2Tri::IShape& source, float smoothRadius,
                        int smoothIterations, bool closed);
  // For each source polygon a new polygon from `pool` (the device's when
  // none) with the rounded outline, and its holes rounded into further
  // polygons added as holes; not triangulated.
  static void AddBezier(PolygonSet& set, const PolygonSet& source, float smoothRadius,
                        int smoothIterations, bool isClosed, ShapePool* pool = nullptr);
  // A grid shape in tile units: a single tile as its four corners pulled in
  // by margin (top-left, bottom-left, bottom-right, top-right); otherwise
  // each point moved from its tile centre by centerShift along its outline
  // normal.
  static void FillShape(Grid::GridShape& gridShape, Shape& shape, float margin, float centerShift);
  // One triangulated polygon per island of filled tiles in min .. max
  // (inclusive); tileChecker(tile, context) tells whether a tile is filled;
  // gridShapePool may be none (the finder's default). One search at a time.
  template <class C>
  static void FillFromIslands(PolygonSet& set, Integer2 min, Integer2 max, C context,
                              const std::type_identity_t<std::function<bool(Integer2, C)>>& tileChecker,
                              Grid::GridShapePool* gridShapePool = nullptr) {
    GridPolygonToPolygonCallback& callback = SharedCallback();
    callback.Set = &set;
    Grid::GridIslandFinder::Instance().FindIslands<C>(min, max, std::move(context), tileChecker, callback,
                                                      gridShapePool);
  }

  // The device's shared island callback.
  static GridPolygonToPolygonCallback& SharedCallback();
};

}  // namespace Quarn::Geometry

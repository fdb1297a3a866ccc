#pragma once
// GridIslandFinder: the islands of a rectangle of tiles (regions connected
// through their four sides for which a predicate holds), each handed to a
// callback as a pooled GridPolygon: the outer outline (counter-clockwise,
// IsClockwise false) and one outline per hole (clockwise, IsClockwise true),
// in the point convention of the grid outlines. The rectangle is scanned
// once, rows upward and columns left to right, building each island's border
// out of line records; islands come out in creation order.
//
// One finder per device (Instance()); its lines, holders and lists are kept
// from one search to the next and recycled at the start of the next search.
// The callback must not keep the polygon (it goes back to its pool, with its
// holes, as soon as the callback returns or throws) and must not start
// another search: a nested search throws InvalidOperationException.
// Rows are indexed from min.X, so any rectangle works, negative columns
// included; a rectangle with max.X < min.X or max.Y < min.Y has no islands.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/callbacks.h"
#include "core/collections/array.h"
#include "core/event_arguments.h"
#include "core/grid/grid_shape.h"
#include "core/numeric/integer2.h"
#include "core/numeric/side.h"
#include "core/pooling/resource_pool.h"

namespace Quarn::Grid {

class GridIslandFinder {
 public:
  // One straight run of a border. Setting Next to L also sets L's Prev to
  // this line, and the other way round.
  template <class T>
  class Line {
   public:
    T Start{};

    Line* Prev() const { return _prev; }
    Line* Next() const { return _next; }
    void SetPrev(Line* line) {
      _prev = line;
      if (line) line->_next = this;
    }
    void SetNext(Line* line) {
      _next = line;
      if (line) line->_prev = this;
    }
    // Unlinks (both references absent).
    void Clear() {
      _prev = nullptr;
      _next = nullptr;
    }
    // The start of this line and of each following one until the walk comes
    // back here (or finds no next line, or has taken maxSteps steps).
    std::vector<T> ToPoints(std::int32_t maxSteps = 1 << 20) const {
      std::vector<T> points{Start};
      for (const Line* l = _next; l != nullptr && l != this && maxSteps-- > 0; l = l->_next) points.push_back(l->Start);
      return points;
    }

   private:
    Line* _prev = nullptr;
    Line* _next = nullptr;
  };
  using GridLine = Line<Integer2>;
  using LineList = Collections::Array<GridLine*>;
  using IslandHolder = RefPointer<LineList>;

  // One record per tile of a scanned row.
  struct QuadLines {
    std::shared_ptr<IslandHolder> Island;
    Quarn::SideFlags SideFlags = Quarn::SideFlags::None;
    GridLine* Left = nullptr;
    GridLine* Right = nullptr;
    GridLine* Top = nullptr;
    GridLine* Bottom = nullptr;
  };

  GridIslandFinder();
  GridIslandFinder(const GridIslandFinder&) = delete;
  GridIslandFinder& operator=(const GridIslandFinder&) = delete;

  // The current device's finder, made on first use.
  static GridIslandFinder& Instance();

  // tileChecker(position, context) tells whether a tile is filled; each
  // island's polygon goes to polygonCallback once; gridShapePool may be
  // nullptr (GridShapePool::Instance() then serves). An error of the
  // callback propagates after its polygon was disposed; later islands are
  // not delivered.
  template <class C>
  void FindIslands(Integer2 min, Integer2 max, C context,
                   const std::type_identity_t<std::function<bool(Integer2, C)>>& tileChecker,
                   ActionCallback<std::shared_ptr<GridPolygon>>& polygonCallback,
                   GridShapePool* gridShapePool = nullptr) {
    Find(min, max, [&](Integer2 p) { return tileChecker(p, context); }, polygonCallback, gridShapePool);
  }

  // Diagnostics: lines made by the line cache so far, and the free ones.
  std::int64_t LinesCreated() const { return _linesCreated; }
  std::int32_t FreeLines() const { return _lineCache.Count(); }
  std::int32_t FreeLists() const { return _islandCache.Count(); }
  std::int32_t FreeHolders() const { return _pointerCache.Count(); }

 private:
  void Find(Integer2 min, Integer2 max, const std::function<bool(Integer2)>& tileChecker,
            ActionCallback<std::shared_ptr<GridPolygon>>& polygonCallback, GridShapePool* gridShapePool);
  void Prepare(std::size_t rowLength);
  void Scan(Integer2 min, Integer2 max, const std::function<bool(Integer2)>& tileChecker);
  void Deliver(ActionCallback<std::shared_ptr<GridPolygon>>& polygonCallback, GridShapePool& pool);
  GridLine* NewLine(Integer2 start);
  std::shared_ptr<IslandHolder> NewIsland();

  std::vector<QuadLines> _currentRow;
  std::vector<QuadLines> _bottomRow;
  Pooling::ResourcePool<GridLine> _lineCache;
  Pooling::ResourcePool<IslandHolder> _pointerCache;
  Pooling::ResourcePool<LineList> _islandCache;
  Collections::Array<std::shared_ptr<GridLine>> _usedLines;
  std::vector<std::shared_ptr<IslandHolder>> _usedPointers;
  std::vector<std::shared_ptr<LineList>> _usedIslands;
  std::int64_t _linesCreated = 0;
  bool _searching = false;
};

}  // namespace Quarn::Grid

/*
 * Finds the groups of side-connected tiles in a rectangle and hands each to a callback as a
 * polygon with holes. Find recycles the previous search's objects, Scan walks the rows upward and
 * links border lines into rings, and Deliver turns the rings into shapes. Scan keeps two rows of
 * records, the current one and the one below. Lines run with the filled tiles on their left, so
 * outer rings go counterclockwise and hole rings clockwise. Points are tile positions, not tile
 * corners.
 */
#include "core/grid/grid_island_finder.h"

#include <unordered_map>

#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Grid {

namespace {
struct FinderSlot {
  GridIslandFinder finder;
};

bool Has(SideFlags flags, SideFlags bit) {
  return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(bit)) != 0;
}

// Links a -> b: a's next is b and b's previous is a.
void Link(GridIslandFinder::GridLine* a, GridIslandFinder::GridLine* b) { a->SetNext(b); }

// A ring longer than this is never taken for a hole.
constexpr std::int32_t kMaxHoleSteps = 1000;
}  // namespace

// The line factory captures this, so a finder must stay at its address. _linesCreated counts lines
// made by the factory, not those reused from the pool.
GridIslandFinder::GridIslandFinder()
    : _lineCache(
          [this](Pooling::ResourcePool<GridLine>&) {
            ++_linesCreated;
            return std::make_shared<GridLine>();
          },
          32, 0),
      _pointerCache([](Pooling::ResourcePool<IslandHolder>&) { return std::make_shared<IslandHolder>(); }, 32, 0),
      _islandCache([](Pooling::ResourcePool<LineList>&) { return std::make_shared<LineList>(16); }, 32, 0),
      _usedLines(32) {}

GridIslandFinder& GridIslandFinder::Instance() { return Eng::Device::Current().Slot<FinderSlot>().finder; }

// The raw pointer stays valid because _usedLines holds the owner until the next Prepare. Only
// Start is set here, so a reused line relies on the Clear that Prepare calls before returning it.
GridIslandFinder::GridLine* GridIslandFinder::NewLine(Integer2 start) {
  std::shared_ptr<GridLine> line = _lineCache.Get();
  line->Start = start;
  _usedLines.Add(line);
  return line.get();
}

// Tile records refer to the list through a holder, so when islands merge, changing the holder's
// Item moves all records that share it at once.
std::shared_ptr<GridIslandFinder::IslandHolder> GridIslandFinder::NewIsland() {
  std::shared_ptr<IslandHolder> holder = _pointerCache.Get();
  _usedPointers.push_back(holder);
  std::shared_ptr<LineList> list = _islandCache.Get();
  list->Clear();
  holder->Item = list;
  _usedIslands.push_back(list);
  return holder;
}

// Recycles the last search's objects at the start of the next one. The rows grow but never shrink;
// slots past rowLength stay empty.
void GridIslandFinder::Prepare(std::size_t rowLength) {
  if (_currentRow.size() < rowLength) _currentRow = std::vector<QuadLines>(rowLength);
  if (_bottomRow.size() < rowLength) _bottomRow = std::vector<QuadLines>(rowLength);
  std::fill(_currentRow.begin(), _currentRow.end(), QuadLines{});
  std::fill(_bottomRow.begin(), _bottomRow.end(), QuadLines{});
  for (const auto& holder : _usedPointers) {
    holder->Item = nullptr;
    _pointerCache.Return(holder);
  }
  for (const auto& list : _usedIslands) {
    list->Clear();
    _islandCache.Return(list);
  }
  for (std::int32_t i = 0; i < _usedLines.Count; ++i) {
    _usedLines[i]->Clear();
    _lineCache.Return(_usedLines[i]);
  }
  _usedPointers.clear();
  _usedIslands.clear();
  _usedLines.Clear();
}

void GridIslandFinder::Find(Integer2 min, Integer2 max, const std::function<bool(Integer2)>& tileChecker,
                            ActionCallback<std::shared_ptr<GridPolygon>>& polygonCallback,
                            GridShapePool* gridShapePool) {
  if (_searching) throw System::InvalidOperationException("The island finder is already searching.");
  _searching = true;
  struct Done {
    bool& flag;
    // Clears the flag on every way out, also when tileChecker or the callback throws. Until then a
    // nested Find on this finder throws.
    ~Done() { flag = false; }
  } done{_searching};
  GridShapePool& pool = gridShapePool ? *gridShapePool : GridShapePool::Instance();
  const std::int64_t width = static_cast<std::int64_t>(max.X) - min.X + 1;
  Prepare(width > 0 ? static_cast<std::size_t>(width) : 0u);
  if (width <= 0 || max.Y < min.Y) return;
  Scan(min, max, tileChecker);
  Deliver(polygonCallback, pool);
}

void GridIslandFinder::Scan(Integer2 min, Integer2 max, const std::function<bool(Integer2)>& tileChecker) {
  const std::int64_t minX = min.X, maxX = max.X, minY = min.Y, maxY = max.Y;
  auto at = [](std::int64_t x, std::int64_t y) {
    return Integer2(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  };
  for (std::int64_t y = minY; y <= maxY; ++y) {
    std::shared_ptr<IslandHolder> run;
    for (std::int64_t x = minX; x <= maxX; ++x) {
      const auto i = static_cast<std::size_t>(x - minX);
      QuadLines& slot = _currentRow[i];
      if (!tileChecker(at(x, y))) {
        // After the swap the slot can still hold a record from two rows below, whose lines the
        // neighbours would take for current ones.
        slot = QuadLines{};
        run = nullptr;
        continue;
      }
      QuadLines r;
      SideFlags flags = SideFlags::None;
      // Neighbours outside min..max count as empty, so islands are closed off at the edge of the
      // area. tileChecker is asked about the same tile several times and must answer alike
      // throughout a search.
      if (x + 1 <= maxX && tileChecker(at(x + 1, y))) flags |= SideFlags::Right;
      if (y + 1 <= maxY && tileChecker(at(x, y + 1))) flags |= SideFlags::Top;
      if (x - 1 >= minX && tileChecker(at(x - 1, y))) flags |= SideFlags::Left;
      if (y - 1 >= minY && tileChecker(at(x, y - 1))) flags |= SideFlags::Bottom;
      r.SideFlags = flags;
      const bool hasLeft = Has(flags, SideFlags::Left);
      const bool hasRight = Has(flags, SideFlags::Right);
      // Records that exist only where the steps below consult them.
      QuadLines* const leftRecord = hasLeft ? &_currentRow[i - 1] : nullptr;
      QuadLines* const belowLeft = x - 1 >= minX ? &_bottomRow[i - 1] : nullptr;
      QuadLines* const belowRight = x + 1 <= maxX ? &_bottomRow[i + 1] : nullptr;

      if (Has(flags, SideFlags::Bottom)) {
        QuadLines& b = _bottomRow[i];
        // Island.
        if (!run) {
          run = b.Island;
        } else if (run->Item != b.Island->Item) {
          // The run joins two islands that were separate so far. Its list is appended to the one
          // below, whose first line stays first, as Deliver starts the outer ring there. For a U
          // shape, the left arm's list [a] and the right arm's [b] become [b, a].
          const std::shared_ptr<LineList> merged = run->Item;  // R
          const std::shared_ptr<LineList> into = b.Island->Item;  // B
          into->AddRange(*merged);
          run->Item = into;
          merged->Clear();
          for (auto& record : _bottomRow)
            if (record.Island && record.Island->Item == merged) record.Island = run;
          for (std::size_t k = 0; k < i; ++k)
            if (_currentRow[k].Island && _currentRow[k].Island->Item == merged) _currentRow[k].Island = run;
          _islandCache.Return(merged);
          // Without this, Prepare would return the same list to the pool a second time.
          std::erase(_usedIslands, merged);
        }
        r.Island = run;
        // Left side.
        if (!hasLeft) {
          if (b.Left) {
            r.Left = b.Left;
            // A left line runs downward, so growth upward moves its start; a right line runs
            // upward and keeps its start.
            r.Left->Start.Y = static_cast<std::int32_t>(y);
          } else {
            r.Left = NewLine(at(x, y));
            if (belowLeft && belowLeft->Top) {
              // The tile below has a left neighbour, so this is an inner corner: the left line
              // ends there and the neighbour's top goes on from column x.
              Link(r.Left, belowLeft->Top);
              belowLeft->Top->Start.X = static_cast<std::int32_t>(x);
            }
          }
        }
        // Right side.
        if (!hasRight) {
          if (b.Right) {
            r.Right = b.Right;
          } else {
            r.Right = NewLine(at(x, y - 1));
            if (belowRight && belowRight->Top) Link(belowRight->Top, r.Right);
            // A right side that begins above a filled tile may border a hole, so it is listed as a
            // candidate. In a 3 x 3 block from (0, 0) with an empty middle, tile (0, 1) lists such
            // a line, and its ring has the starts (0, 0), (0, 2), (2, 2), (2, 0).
            run->Item->Add(r.Right);
          }
        }
      } else {
        if (!run) run = NewIsland();
        r.Island = run;
        if (!hasLeft) {
          r.Left = NewLine(at(x, y));
          run->Item->Add(r.Left);
        }
        if (!hasRight) r.Right = NewLine(at(x, y));
      }

      // Top side.
      if (!Has(flags, SideFlags::Top)) {
        if (leftRecord && leftRecord->Top) {
          r.Top = leftRecord->Top;
          r.Top->Start.X = static_cast<std::int32_t>(x);
        } else {
          r.Top = NewLine(at(x, y));
          // Without a left side here, the tile up and to the left is filled, and its new right
          // line is linked to this top in the next row.
          if (r.Left) Link(r.Top, r.Left);
        }
        if (r.Right) Link(r.Right, r.Top);
      }

      // Bottom side.
      if (!Has(flags, SideFlags::Bottom)) {
        if (leftRecord && leftRecord->Bottom) {
          r.Bottom = leftRecord->Bottom;
        } else if (r.Left) {
          r.Bottom = NewLine(at(x, y));
          Link(r.Left, r.Bottom);
        } else {
          r.Bottom = NewLine(at(x - 1, y));
          if (belowLeft && belowLeft->Right) Link(belowLeft->Right, r.Bottom);
        }
        if (r.Right) {
          Link(r.Bottom, r.Right);
        } else if (belowRight && belowRight->Left) {
          Link(r.Bottom, belowRight->Left);
          belowRight->Left->Start.Y = static_cast<std::int32_t>(y);
        }
      }

      slot = std::move(r);
    }
    std::swap(_currentRow, _bottomRow);
  }
}

void GridIslandFinder::Deliver(ActionCallback<std::shared_ptr<GridPolygon>>& polygonCallback, GridShapePool& pool) {
  // The ring walks are bounded by the number of lines of the search.
  const std::int64_t maxOuterSteps = static_cast<std::int64_t>(_usedLines.Count) + 1;
  std::unordered_map<const GridLine*, std::int32_t> order;
  // A copy: the callback cannot change the list, but be independent of it.
  const std::vector<std::shared_ptr<LineList>> islands = _usedIslands;
  for (const auto& list : islands) {
    if (list->Count == 0) continue;
    GridLine* const outer = (*list)[0];
    std::shared_ptr<GridPolygon> polygon = pool.GetPolygon();
    polygon->SetIsClockwise(false);
    polygon->AddPoint(outer->Start);
    std::int64_t steps = 0;
    for (GridLine* l = outer->Next(); l != nullptr && l != outer && steps < maxOuterSteps; l = l->Next(), ++steps)
      polygon->AddPoint(l->Start);

    order.clear();
    for (std::int32_t k = 0; k < list->Count; ++k) order.emplace((*list)[k], k);
    std::vector<GridLine*> ring;
    for (std::int32_t k = 1; k < list->Count; ++k) {
      GridLine* const candidate = (*list)[k];
      ring.clear();
      ring.push_back(candidate);
      bool closed = false;
      bool hole = true;
      GridLine* l = candidate->Next();
      for (std::int32_t step = 0; step < kMaxHoleSteps && l != nullptr; ++step, l = l->Next()) {
        if (l == candidate) {
          closed = true;
          break;
        }
        ring.push_back(l);
      }
      if (!closed) hole = false;
      for (const GridLine* member : ring) {
        if (!hole) break;
        const auto found = order.find(member);
        // A ring counts once, from its lowest listed line: if entries 1 and 2 lie on one ring, the
        // walk from 2 meets entry 1 and is dropped. A ring through outer is the border itself.
        if (member == outer || (found != order.end() && found->second < k)) hole = false;
      }
      if (!hole) continue;
      std::shared_ptr<GridShape> shape = pool.GetShape();
      shape->SetIsClockwise(true);
      for (const GridLine* member : ring) shape->AddPoint(member->Start);
      polygon->AddHole(shape);
    }

    try {
      polygonCallback.Invoke(polygon);
    } catch (...) {
      // The polygon is disposed whether the callback returns or throws, so the callback may use it
      // only during the call.
      polygon->Dispose();
      throw;
    }
    polygon->Dispose();
  }
}

}  // namespace Quarn::Grid

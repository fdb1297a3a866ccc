#pragma once
// The rules of a number drum, shared by every activity that answers on one
// (the drum activity and its children, and the activities that build a
// drum of their own): the numbering of a reset, the number a wrapped cell
// takes, the cells as the scroll's number references, and building the
// cells on a carousel.
#include <cstdint>
#include <functional>
#include <vector>

#include "appservices/numbers/simple_numbers.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/runtime/event.h"

namespace Halcyra::App::Classroom::Activities::Drum {

using Cell = Halcyra::Gamelib::Numbers::LightableTextNumber;
using Cells = std::vector<Eng::Handle<Cell>>;

// A drum's listeners while its activity is active: the scroll's move and
// end and the layout's wrapping of a cell, each calling the activity's
// handler only while the activity exists.
class Listeners {
 public:
  template <class A, class OnScroll, class OnEnd, class OnPosition>
  void Listen(UI2D::Scroll2D* scroll, UI2D::HorizontalLoopLayoutGroup2D* layout, Eng::Handle<A> self,
              OnScroll onScroll, OnEnd onEnd, OnPosition onPosition) {
    Dispose();
    if (scroll) {
      _scroll = scroll->OnScroll.AddListener([self, onScroll] {
        if (self) ((*self).*onScroll)();
      });
      _endScroll = scroll->OnEndScroll.AddListener([self, onEnd](int child) {
        if (self) ((*self).*onEnd)(child);
      });
    }
    if (layout)
      _position = layout->OnPositionChanged.Subscribe([self, onPosition](int child, bool left) {
        if (self) ((*self).*onPosition)(child, left);
      });
  }
  void Dispose() {
    for (auto* listener : {&_scroll, &_endScroll, &_position}) {
      if (*listener) (*listener)->Dispose();
      listener->reset();
    }
  }

 private:
  System::SubscriptionPtr _scroll, _endScroll, _position;
};

// i + 1 when the answer is 1; otherwise maxNumber for cell 0 and i for the
// others (three cells read 1, 2, 3 or max, 1, 2).
std::int32_t StartNumber(std::int32_t cell, std::int32_t answer, std::int32_t maxNumber);
// A cell that wrapped to the left end goes cellsCount down the loop
// 1 .. maxNumber, one that wrapped to the right end cellsCount up; a
// multiple of maxNumber reads maxNumber. Callers apply it only while there
// are fewer cells than numbers.
std::int32_t WrappedNumber(std::int32_t number, bool left, std::int32_t cellsCount, std::int32_t maxNumber);
// Applies a wrap to the cell at `child` (ignored outside the cells, or with
// as many cells as numbers).
void Wrap(const Cells& cells, int child, bool left, std::int32_t maxNumber);
// The cell at `child`'s number, or none outside the cells.
std::optional<std::int32_t> NumberAt(const Cells& cells, int child);

std::vector<UI2D::Scroll2D::NumberRef> Refs(const Cells& cells);
// A tap on a cell: brings the cell to the middle and returns the number it
// showed when tapped. The move recentres the carousel at once, which can
// wrap cells (on a watching device whose content still lags the pupil's,
// the tapped one too), so the number is read before it.
std::int32_t Select(UI2D::Scroll2D* scroll, const Cell& cell);
// Turns the drum to the number, the shorter way round.
void MoveToNumber(UI2D::Scroll2D* scroll, const UI2D::HorizontalLoopLayoutGroup2D* layout, const Cells& cells,
                  std::int32_t maxNumber, std::int32_t number);

// The world points of a drag of the drum that brings `target` to the middle
// the shorter way round the loop (numbers grow to the right, so the content
// moves left to bring a larger one in): from the scroll's rest point, a
// point every half unit. What a child's hand does; the tests and the lesson
// demo's scripted child use it.
std::vector<Eng::Vector3> DragPath(const UI2D::Scroll2D& scroll, const UI2D::HorizontalLoopLayoutGroup2D& layout,
                                   const Cells& cells, std::int32_t maxNumber, std::int32_t target);
// The number of the cell nearest the scroll's rest point (-1 for none).
std::int32_t CentredNumber(const UI2D::Scroll2D& scroll, const Cells& cells);

// Builds `count` cells on the carousel from the template (reusing those
// there), numbered for `answer`, each tap going to `onClick` (replacing any
// earlier handler). With keepButtonsOut, online, each cell's button goes
// to the activity's NetworkIgnoreSync and is switched off on a watching
// device.
void Build(Level::View::ClassroomActivityBase& activity, UI2D::HorizontalLoopLayoutGroup2D* layout,
           const Eng::SceneObject* cellTemplate, Cells& cells, std::int32_t count, std::int32_t answer,
           std::int32_t maxNumber, const std::function<void(Cell*)>& onClick, bool keepButtonsOut);

}  // namespace Halcyra::App::Classroom::Activities::Drum

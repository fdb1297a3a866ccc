#pragma once
// Test support of the drum activities: what a drum shows and the child's
// gestures on it (a drag that brings a number to the middle, a tap on a
// cell), in world space for the scripted child.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/numbers/simple_numbers.h"
#include "classroom/framework/testing/scripted_child.h"
#include "classroom/framework/widgets/scroll_2d.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::Testing {

using DrumCells = std::vector<Eng::Handle<Halcyra::Gamelib::Numbers::LightableTextNumber>>;

// The cell nearest the drum's rest point (the scroll's own position), or
// none.
inline Eng::Handle<Halcyra::Gamelib::Numbers::LightableTextNumber> CentredCell(const UI2D::Scroll2D& scroll,
                                                                               const DrumCells& cells) {
  const Eng::Vector3 rest = scroll.GetTransform()->Position();
  Eng::Handle<Halcyra::Gamelib::Numbers::LightableTextNumber> best;
  float distance = 0.0f;
  for (const auto& cell : cells) {
    if (!cell) continue;
    const float d = std::fabs(cell->Position().x - rest.x);
    if (!best || d < distance) {
      best = cell;
      distance = d;
    }
  }
  return best;
}

inline std::int32_t CentredNumber(const UI2D::Scroll2D& scroll, const DrumCells& cells) {
  auto cell = CentredCell(scroll, cells);
  return cell ? cell->CurrentNumber() : -1;
}

// The numbers of the cells, in cell order ("10 1 2").
inline std::string DrumText(const DrumCells& cells) {
  std::string text;
  for (const auto& cell : cells) text += (text.empty() ? "" : " ") + std::to_string(cell ? cell->CurrentNumber() : -1);
  return text;
}

// A drag of the drum that brings `target` to the middle: the shorter way
// round the loop 1 .. maxNumber when the drum has fewer cells than
// numbers (numbers grow to the right, so the content moves left to bring a
// larger one in). Points every half unit, from the middle cell.
inline Tests::Classroom::PointerStep DrumDragTo(const UI2D::Scroll2D& scroll,
                                                const UI2D::HorizontalLoopLayoutGroup2D& layout,
                                                const DrumCells& cells, std::int32_t maxNumber,
                                                std::int32_t target) {
  const std::int32_t from = CentredNumber(scroll, cells);
  std::int32_t steps = target - from;
  if (static_cast<std::int32_t>(cells.size()) < maxNumber && maxNumber > 0) {
    while (steps > maxNumber / 2) steps -= maxNumber;
    while (steps < -(maxNumber - 1) / 2) steps += maxNumber;
  }
  const Eng::Vector3 start = scroll.GetTransform()->Position();
  const float distance = -static_cast<float>(steps) * layout.Step();
  std::vector<Eng::Vector3> path{start};
  const int parts = std::max(2, static_cast<int>(std::ceil(std::fabs(distance) / 0.5f)));
  for (int i = 1; i <= parts; ++i) path.push_back(start + Eng::Vector3(distance * i / parts, 0.0f, 0.0f));
  return Tests::Classroom::PointerStep::Drag(std::move(path));
}

// A tap on the cell that shows `number` (none when no cell shows it).
inline std::vector<Tests::Classroom::PointerStep> TapNumber(const DrumCells& cells, std::int32_t number) {
  for (const auto& cell : cells)
    if (cell && cell->CurrentNumber() == number) return {Tests::Classroom::PointerStep::Tap(cell->Position())};
  return {};
}

}  // namespace Halcyra::App::Classroom::Activities::Testing

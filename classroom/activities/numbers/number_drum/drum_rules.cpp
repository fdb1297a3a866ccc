/*
 * Runs a loop of the numbers 1 to maxNumber over a row of cells that can be shorter than the loop.
 * Build places the cells and gives them their starting numbers; after that, Wrap renumbers a cell
 * that the layout carries to the other end. Nothing is stored here: the caller owns the cells, and
 * selecting, centring and drag paths read the numbers those cells hold. Calls for one drum need
 * the same maxNumber, or wrapped cells no longer fit their neighbours.
 */
#include "classroom/activities/numbers/number_drum/drum_rules.h"

#include <algorithm>
#include <cmath>

#include "classroom/framework/widgets/button_2d.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities::Drum {

// Of three cells, cell 1 starts on 2 when the answer is 1 and on 1 otherwise, so it does not begin
// on the answer.
std::int32_t StartNumber(std::int32_t cell, std::int32_t answer, std::int32_t maxNumber) {
  if (answer == 1) return cell + 1;
  return cell == 0 ? maxNumber : cell;
}

std::int32_t WrappedNumber(std::int32_t number, bool left, std::int32_t cellsCount, std::int32_t maxNumber) {
  if (maxNumber < 1) return number;
  // Going left adds maxNumber - cellsCount, which on the loop equals taking cellsCount away. With
  // 10 numbers and 3 cells, 2 wrapped left gives (2 + 7) % 10 = 9, and 9 wrapped right gives 12 %
  // 10 = 2.
  const std::int32_t shift = left ? maxNumber - cellsCount : cellsCount;
  std::int32_t n = (number + shift) % maxNumber;
  if (n < 0) n += maxNumber;
  return n == 0 ? maxNumber : n;
}

void Wrap(const Cells& cells, int child, bool left, std::int32_t maxNumber) {
  const auto count = static_cast<std::int32_t>(cells.size());
  if (count >= maxNumber) return;
  if (child < 0 || child >= count) return;
  const auto& cell = cells[static_cast<std::size_t>(child)];
  if (cell) cell->SetCurrentNumber(WrappedNumber(cell->CurrentNumber(), left, count, maxNumber));
}

std::optional<std::int32_t> NumberAt(const Cells& cells, int child) {
  if (child < 0 || static_cast<std::size_t>(child) >= cells.size()) return std::nullopt;
  const auto& cell = cells[static_cast<std::size_t>(child)];
  if (!cell) return std::nullopt;
  return cell->CurrentNumber();
}

std::vector<UI2D::Scroll2D::NumberRef> Refs(const Cells& cells) {
  std::vector<UI2D::Scroll2D::NumberRef> refs;
  for (const auto& cell : cells) refs.emplace_back(cell);
  return refs;
}

std::int32_t Select(UI2D::Scroll2D* scroll, const Cell& cell) {
  const std::int32_t number = cell.CurrentNumber();
  if (scroll) scroll->MoveToPosition(cell.Position());
  return number;
}

void MoveToNumber(UI2D::Scroll2D* scroll, const UI2D::HorizontalLoopLayoutGroup2D* layout, const Cells& cells,
                  std::int32_t maxNumber, std::int32_t number) {
  if (scroll && layout) scroll->MoveToNumber(Refs(cells), *layout, maxNumber, number);
}

std::int32_t CentredNumber(const UI2D::Scroll2D& scroll, const Cells& cells) {
  const Eng::Vector3 rest = scroll.GetTransform()->Position();
  const Cell* best = nullptr;
  float distance = 0.0f;
  for (const auto& cell : cells) {
    if (!cell) continue;
    const float d = std::fabs(cell->Position().x - rest.x);
    // The strict comparison lets the earlier cell win when two are equally near.
    if (!best || d < distance) {
      best = cell.Get();
      distance = d;
    }
  }
  return best ? best->CurrentNumber() : -1;
}

std::vector<Eng::Vector3> DragPath(const UI2D::Scroll2D& scroll, const UI2D::HorizontalLoopLayoutGroup2D& layout,
                                   const Cells& cells, std::int32_t maxNumber, std::int32_t target) {
  std::int32_t steps = target - CentredNumber(scroll, cells);
  // With 10 numbers on 3 cells, 2 to 9 is 7 steps, more than 5, so it becomes -3. Results stay
  // within -4 to 5. With a cell for each number the steps are left direct.
  if (static_cast<std::int32_t>(cells.size()) < maxNumber && maxNumber > 0) {
    while (steps > maxNumber / 2) steps -= maxNumber;
    while (steps < -(maxNumber - 1) / 2) steps += maxNumber;
  }
  const Eng::Vector3 start = scroll.GetTransform()->Position();
  const float distance = -static_cast<float>(steps) * layout.Step();
  std::vector<Eng::Vector3> path{start};
  // A distance of 1.2 gives ceil(2.4) = 3 parts of 0.4; the minimum of two gives even a zero
  // distance three points.
  const int parts = std::max(2, static_cast<int>(std::ceil(std::fabs(distance) / 0.5f)));
  for (int i = 1; i <= parts; ++i) path.push_back(start + Eng::Vector3(distance * static_cast<float>(i) / static_cast<float>(parts), 0.0f, 0.0f));
  return path;
}

void Build(Level::View::ClassroomActivityBase& activity, UI2D::HorizontalLoopLayoutGroup2D* layout,
           const Eng::SceneObject* cellTemplate, Cells& cells, std::int32_t count, std::int32_t answer,
           std::int32_t maxNumber, const std::function<void(Cell*)>& onClick, bool keepButtonsOut) {
  const std::size_t size = static_cast<std::size_t>(std::max(count, 0));
  // An unchanged size keeps the old handles, so a slot that cannot be filled below retains its
  // earlier cell.
  if (cells.size() != size) cells.assign(size, nullptr);
  if (!layout || !cellTemplate) return;
  for (std::size_t i = 0; i < size; ++i) {
    auto object = layout->AddChild(static_cast<int>(i), *cellTemplate);
    if (!object) continue;
    auto cell = object->GetComponent<Cell>();
    if (!cell) continue;
    cell->SetCurrentNumber(StartNumber(static_cast<std::int32_t>(i), answer, maxNumber));
    cell->OnNumberClick.Assign(onClick);
    if (keepButtonsOut && activity.IsOnline) {
      if (auto button = object->GetComponent<UI2D::Button2D>()) {
        if (activity.NetworkIgnoreSync) activity.NetworkIgnoreSync(Eng::Handle<Eng::Object>(button.Get()));
        if (activity.IsSlave) button->SetEnabled(false);
      }
    }
    cells[i] = cell;
  }
}

}  // namespace Halcyra::App::Classroom::Activities::Drum

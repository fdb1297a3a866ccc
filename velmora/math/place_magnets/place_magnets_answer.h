#pragma once
// The scripted child drags the first magnet of the tray: right, onto the
// first free cell that shows the target number; wrong, onto an ordinary
// cell it has not tried yet (the ordinary cells in row-major order, one per
// mistake so far), so a wrong child runs out of wrong cells and then
// answers right. Once every target cell holds a magnet the child watches
// the board flash.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/place_magnets/velmora_place_magnets_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceMagnets {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPlaceMagnetsController>, VelmoraPlaceMagnetsController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& cells = controller.Cells();
  if (cells.empty()) return std::nullopt;
  if (controller.IsAllAssigned()) return ChildAnswer{{}, "watches the board flash", false};
  if (controller.NotAssignedMagnets().empty()) return ChildAnswer::Wait();
  VelmoraPlaceMagnetsController::CellPtr chosen;
  if (!right) {
    int tried = controller.Mistakes();
    for (const auto& cell : cells)
      if (!cell->IsTarget() && tried-- == 0) {
        chosen = cell;
        break;
      }
  }
  if (!chosen)
    for (const auto& cell : cells)
      if (cell->IsTarget() && !cell->HasAssignedMagnet()) {
        chosen = cell;
        break;
      }
  if (!chosen) return std::nullopt;
  const auto& magnet = controller.NotAssignedMagnets().front();
  const Eng::Vector3 to = chosen->Position();
  return ChildAnswer{{Gesture::DragFromTo(magnet->Position(), Eng::Vector3(to.x, to.y, 0.0f))},
                     "drags a magnet onto the cell with " + std::to_string(chosen->Number()),
                     true};
}

// The activity's place in its family's list.
struct PlaceMagnetsKind {
  using Controller = VelmoraPlaceMagnetsController;
  static void Register(System::ModuleBuilder& module) { RegisterPlaceMagnetsTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceMagnets

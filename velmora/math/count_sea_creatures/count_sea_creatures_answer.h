#pragma once
// The scripted child drags a net into the water: right, the net that holds
// the target number of creatures; wrong, the first net of another count not
// yet opened (when none is left, the right one). While a net is locked (a
// net opening, or one sliding back) the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/count_sea_creatures/velmora_count_sea_creatures_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraCountSeaCreaturesController>, VelmoraCountSeaCreaturesController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& packs = controller.Packs();
  if (packs.empty() || !controller.Hierarchy()->DropZone) return std::nullopt;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the creatures celebrate", false};
  for (const auto& pack : packs)
    if (pack->Locked() && !(pack->Completed() && pack->Released())) return ChildAnswer::Wait();
  VelmoraCountSeaCreaturesController::PackPtr chosen;
  if (!right)
    for (const auto& pack : packs)
      if (!pack->IsTarget() && !pack->Completed()) {
        chosen = pack;
        break;
      }
  if (!chosen) chosen = packs.front();
  if (chosen->Completed()) return ChildAnswer::Wait();
  const auto water = controller.Hierarchy()->DropZone->GetTransform()->Position();
  const auto count = chosen->Hierarchy()->Target();
  return ChildAnswer{{Gesture::DragFromTo(chosen->Position(), Eng::Vector3(water.x, water.y, 0.0f))},
                     "drags the net with " + std::to_string(count) + (count == 1 ? " creature" : " creatures") +
                         " into the water",
                     true};
}

// The activity's place in its family's list.
struct CountSeaCreaturesKind {
  using Controller = VelmoraCountSeaCreaturesController;
  static void Register(System::ModuleBuilder& module) { RegisterCountSeaCreaturesTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::CountSeaCreatures

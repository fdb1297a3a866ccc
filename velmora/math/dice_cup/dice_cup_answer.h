#pragma once
// The scripted child shakes the cup (a drag from its touch area from side to
// side, twelve times over the middle) and then taps a die: right, the first
// target die still tappable; wrong, the first other one (when none is left,
// the answer is right). It waits while the cup is not there yet, while the
// dice are on their way out, and until the die it means has come to rest
// near its place.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraFindNumbersCubesController>, VelmoraFindNumbersCubesController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the other dice go", false};
  if (!controller.AreDiceOut()) {
    const auto& glass = controller.Glass();
    const auto& zone = controller.Hierarchy()->ShakeZone;
    if (!glass || glass->IsFinished() || !zone || !zone->Owner()->ActiveInHierarchy()) return ChildAnswer::Wait();
    const Eng::Vector3 press = zone->GetTransform()->Position();
    std::vector<Eng::Vector3> path{press};
    for (int k = 0; k < 13; ++k) path.push_back(press + Eng::Vector3(k % 2 == 0 ? 0.6f : -0.6f, 0.0f, 0.0f));
    return ChildAnswer{{Gesture::Drag(std::move(path))}, "shakes the cup from side to side", true};
  }
  VelmoraFindNumbersCubesController::ItemPtr die;
  for (const auto& item : controller.Items())
    if (item->IsActive() && item->IsTarget() == right) {
      die = item;
      break;
    }
  if (!die)
    for (const auto& item : controller.Items())
      if (item->IsActive() && item->IsTarget()) {
        die = item;
        break;
      }
  if (!die) return std::nullopt;
  const Eng::Vector3 at = die->Position()->Position();
  const Eng::Vector2 slot = die->SlotPosition();
  if (std::hypot(at.x - slot.x, at.y - slot.y) > 0.15f) return ChildAnswer::Wait();
  return ChildAnswer{{Gesture::Tap(at)}, "taps the die showing " + std::to_string(die->Number()), true};
}

// The activity's place in its family's list.
struct FindNumbersCubesKind {
  using Controller = VelmoraFindNumbersCubesController;
  static void Register(System::ModuleBuilder& module) { RegisterFindNumbersCubesTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes

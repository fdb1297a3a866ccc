#pragma once
// The scripted child turns the sun's beam onto a block and waits for it to
// melt: right, the first target block not melted; wrong, the first other
// block still shown (when none is left, the answer is right). The drag
// starts on the beam's drag zone and moves sideways by the turn wanted
// (10 degrees a world unit); a turn too small to leave the block first
// swings away and back, so the beam leaves the block it rests on and the
// heating starts.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/english/melt_ice/velmora_melt_ice_controller.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(System::TypeTag<VelmoraMeltIceController>,
                                                                             VelmoraMeltIceController& controller,
                                                                             bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& sun = controller.Sun();
  if (!sun || !sun->RayTransform() || !sun->SunHierarchy()->RayHierarchy) return std::nullopt;
  if (controller.IsAllCompleted()) return ChildAnswer{{}, "watches the last block melt", false};
  VelmoraMeltIceController::ItemPtr block;
  for (const auto& item : controller.Items())
    if (item && !item->IsCompleted() && item->IsTarget()) {
      if (!block) block = item;
    }
  if (!right)
    for (const auto& item : controller.Items())
      if (item && !item->IsCompleted() && !item->IsTarget() && !item->IsHidden()) {
        block = item;
        break;
      }
  if (!block) return std::nullopt;
  const std::string which = block->Hierarchy()->Target;
  // The beam rests on the block and heats it: wait.
  if (sun->HeatedItem() == block && !block->IsCompleted()) return ChildAnswer::Wait();
  const auto zone = sun->SunHierarchy()->RayHierarchy->SimpleDraggableBehaviour;
  if (!zone) return std::nullopt;
  const Eng::Vector3 press = zone->GetTransform()->Position();
  const Eng::Vector3 origin = sun->RayTransform()->Position();
  const Eng::Vector3 aim = block->Hierarchy()->Area ? block->Hierarchy()->Area->GetTransform()->Position() : block->Position();
  const float wanted = std::atan2(aim.x - origin.x, origin.y - aim.y) * 57.29578f;
  const float dx = (wanted - sun->Angle()) / VelmoraMeltIceSunController::DegreesPerUnit;
  std::vector<float> stops;
  if (std::fabs(dx) < 1.2f) stops.push_back(dx + (sun->Angle() > 0.0f ? -1.5f : 1.5f));
  stops.push_back(dx);
  std::vector<Eng::Vector3> path{press};
  float from = 0.0f;
  for (float to : stops) {
    for (int k = 1; k <= 10; ++k)
      path.push_back(press + Eng::Vector3(from + (to - from) * static_cast<float>(k) / 10.0f, 0.0f, 0.0f));
    from = to;
  }
  return ChildAnswer{{Gesture::Drag(std::move(path))}, "turns the sun's beam onto the block of " + which, true};
}

// The activity's place in its family's list.
struct MeltIceKind {
  using Controller = VelmoraMeltIceController;
  static void Register(System::ModuleBuilder& module) { RegisterMeltIceTypes(module); }
};

}  // namespace Halcyra::Velmora::English::Activities::MeltIce

#pragma once
// The scripted child taps a mascot where it flies now: right, the first
// mascot in play holding the target number of balloons; wrong, the first
// other one in play (when none is left, the answer is right).
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/pick_balloon/velmora_pick_balloon_controller.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPickBalloonController>, VelmoraPickBalloonController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the jump", false};
  VelmoraPickBalloonController::ItemPtr mascot;
  for (const auto& wanted : {right, true}) {
    for (const auto& item : controller.Items())
      if (item->Target() == wanted && item->IsClickable()) {
        mascot = item;
        break;
      }
    if (mascot) break;
  }
  if (!mascot || !mascot->Hierarchy()->Button) return std::nullopt;
  return ChildAnswer{{Gesture::Tap(mascot->Hierarchy()->Button->GetTransform()->Position())},
                     "taps the mascot with " + std::to_string(mascot->BalloonCount()) + " balloons", true};
}

// The activity's place in its family's list.
struct PickBalloonKind {
  using Controller = VelmoraPickBalloonController;
  static void Register(System::ModuleBuilder& module) { RegisterPickBalloonTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon

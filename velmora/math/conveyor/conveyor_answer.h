#pragma once
// The scripted child chooses fruits and presses the start button: right,
// Target fruits; wrong, one more than Target in the first attempt (a later
// attempt is answered right, so a wrong run ends). It taps the first fruit
// in position order that takes taps (waiting while the fruits appear), then
// presses the start button, and watches the machine until the verdict:
// after the jam it is done, after the garbage it waits for the new fruits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/conveyor/velmora_conveyor_controller.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraConveyorController>, VelmoraConveyorController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.Verdict() > 0) return ChildAnswer{{}, "watches the jar of jam slide out", false};
  if (controller.Started()) return ChildAnswer::Wait();
  const std::int32_t target = controller.ActivityDescription()->Target;
  const std::int32_t wanted = right || controller.Attempt() > 1 ? target : target + 1;
  if (controller.ClickedItems() < wanted) {
    for (const auto& item : controller.Items())
      if (!item->IsClicked() && item->Listens())
        return ChildAnswer{{Gesture::Tap(item->CenterTransform()->Position())},
                           "taps fruit " + std::to_string(controller.ClickedItems() + 1), true};
    // None of them takes taps yet (still appearing), or none is left.
    bool anyLeft = false;
    for (const auto& item : controller.Items()) anyLeft = anyLeft || !item->IsClicked();
    if (anyLeft) return ChildAnswer::Wait();
  }
  const auto& button = controller.Hierarchy()->StartButton;
  if (!button || !controller.StartArmed()) return ChildAnswer::Wait();
  return ChildAnswer{{Gesture::Tap(button->GetTransform()->Position())},
                     "presses the start button with " + std::to_string(controller.ClickedItems()) + " fruits chosen",
                     true};
}

// The activity's place in its family's list.
struct ConveyorKind {
  using Controller = VelmoraConveyorController;
  static void Register(System::ModuleBuilder& module) { RegisterConveyorTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor

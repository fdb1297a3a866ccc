#pragma once
// The scripted child taps a ball machine: right, the machine that holds the
// target number of balls; wrong, the first other machine (in set-up order)
// that still waits (when none is left, the answer is right). While a
// machine fires the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/tennis/velmora_tennis_controller.h"

namespace Halcyra::Velmora::Math::Activities::Tennis {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraTennisController>, VelmoraTennisController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.Loaders().empty()) return std::nullopt;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the racket return the balls", false};
  VelmoraTennisController::LoaderPtr machine;
  for (bool target : {right, true}) {
    for (const auto& loader : controller.Loaders())
      if (loader->IsTarget() == target && !loader->IsCompleted()) {
        machine = loader;
        break;
      }
    if (machine) break;
  }
  if (!machine || !machine->Hierarchy()->LoadButton) return std::nullopt;
  if (controller.IsFiring() || !machine->Listening()) return ChildAnswer::Wait();
  const auto balls = machine->BallsCount();
  return ChildAnswer{{Gesture::Tap(machine->Hierarchy()->LoadButton->GetTransform()->Position())},
                     "taps the ball machine with " + std::to_string(balls) + (balls == 1 ? " ball" : " balls"), true};
}

// The activity's place in its family's list.
struct TennisKind {
  using Controller = VelmoraTennisController;
  static void Register(System::ModuleBuilder& module) { RegisterTennisTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::Tennis

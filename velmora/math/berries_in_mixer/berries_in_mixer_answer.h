#pragma once
// The scripted child tips a bowl with a short drag towards the side it
// faces: right, the bowl of the target number of berries; wrong, the other
// filled bowl, on the first attempt only (after a mistake the child knows
// the answer). While the bowls are locked (a pour, the bowls flying out and
// back) the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraCountBerriesInMixerController>, VelmoraCountBerriesInMixerController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& bowls = controller.Bowls();
  if (bowls.empty()) return std::nullopt;
  for (const auto& bowl : bowls)
    if (bowl->Locked()) return ChildAnswer::Wait();
  VelmoraCountBerriesInMixerController::BowlPtr chosen;
  const bool wantRight = right || controller.Mistakes() > 0;
  for (const auto& bowl : bowls)
    if (!bowl->Berries().empty() && bowl->IsTarget() == wantRight) {
      chosen = bowl;
      break;
    }
  if (!chosen || !chosen->Hierarchy()->Button) return std::nullopt;
  const auto at = chosen->Hierarchy()->Button->GetTransform()->Position();
  const float facing = chosen->Hierarchy()->GetTransform()->LocalScale().x < 0.0f ? -1.0f : 1.0f;
  const auto count = chosen->Berries().size();
  return ChildAnswer{{Gesture::DragFromTo(at, at + Eng::Vector3(facing * 1.0f, 0.0f, 0.0f))},
                     "tips the bowl with " + std::to_string(count) + (count == 1 ? " berry" : " berries") +
                         " into the mixer",
                     !chosen->IsTarget()};
}

// The activity's place in its family's list.
struct CountBerriesInMixerKind {
  using Controller = VelmoraCountBerriesInMixerController;
  static void Register(System::ModuleBuilder& module) { RegisterCountBerriesInMixerTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer

#pragma once
// The scripted child digs in the sandbox: right, it drags the scoop onto
// the first spot still hiding a bucket; wrong, it taps the first dummy not
// yet dug up (when none is left, the answer is right). While the scoop digs
// or comes back the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/sandbox/velmora_find_bucket_in_sandbox_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraFindBucketInSandboxController>, VelmoraFindBucketInSandboxController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& scoop = controller.Scoop();
  if (!scoop || controller.Spots().empty()) return std::nullopt;
  if (controller.IsFinished()) return ChildAnswer{{}, "watches the buckets in their row", false};
  if (scoop->IsBusy() || scoop->Position() != scoop->StartPosition()) return ChildAnswer::Wait();
  VelmoraFindBucketInSandboxController::SpotPtr chosen;
  if (!right)
    for (const auto& spot : controller.Spots())
      if (!spot->IsTarget() && !spot->IsCompleted()) {
        chosen = spot;
        break;
      }
  if (chosen) {
    // A dummy fading out waits for its mistake to be counted.
    return ChildAnswer{{Gesture::Tap(chosen->Position())}, "taps the sand over " + chosen->Name(), true};
  }
  for (const auto& spot : controller.Spots())
    if (spot->IsTarget() && !spot->IsCompleted()) {
      chosen = spot;
      break;
    }
  if (!chosen) return ChildAnswer::Wait();
  const Eng::Vector3 from = scoop->Position();
  const Eng::Vector3 to = chosen->Position();
  return ChildAnswer{{Gesture::DragFromTo(Eng::Vector3(from.x, from.y, 0.0f), Eng::Vector3(to.x, to.y, 0.0f))},
                     "drags the scoop onto the sand over " + chosen->Name(), true};
}

// The activity's place in its family's list.
struct FindBucketInSandboxKind {
  using Controller = VelmoraFindBucketInSandboxController;
  static void Register(System::ModuleBuilder& module) { RegisterFindBucketInSandboxTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::FindBucketInSandbox

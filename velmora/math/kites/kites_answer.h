#pragma once
// The scripted child taps a kite: right, the first kite in set-up order
// that shows the target number and was not tapped; wrong, the first other
// kite not tapped (when none is left, the answer is right).
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/kites/velmora_pick_number_on_kite_controller.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPickNumberOnKiteController>, VelmoraPickNumberOnKiteController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.Finished()) return ChildAnswer{{}, "watches the kites fly off", false};
  VelmoraPickNumberOnKiteController::ItemPtr kite;
  for (bool target : {right, true}) {
    for (const auto& item : controller.Items())
      if (item->Target() == target && !item->Marked() && item->Reacts()) {
        kite = item;
        break;
      }
    if (kite) break;
  }
  if (!kite || !kite->Hierarchy()->Button) return std::nullopt;
  return ChildAnswer{{Gesture::Tap(kite->Hierarchy()->Button->GetTransform()->Position())},
                     "taps the kite with " + std::to_string(kite->Number()), true};
}

// The activity's place in its family's list.
struct KitesKind {
  using Controller = VelmoraPickNumberOnKiteController;
  static void Register(System::ModuleBuilder& module) { RegisterKitesTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::Kites

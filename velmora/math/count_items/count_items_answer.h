#pragma once
// The scripted child taps a picture: right, the first remaining picture
// showing the target number; wrong, the first remaining other picture (when
// none is left, the answer is right).
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/count_items/velmora_count_items_controller.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraCountItemsController>, VelmoraCountItemsController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (!controller.HasRemainingTarget()) return ChildAnswer{{}, "watches the finale", false};
  VelmoraCountItemsController::ItemPtr picture;
  for (const auto& item : controller.Items())
    if (item->IsTarget() == right && item->IsClickable()) {
      picture = item;
      break;
    }
  if (!picture)
    for (const auto& item : controller.Items())
      if (item->IsTarget() && item->IsClickable()) {
        picture = item;
        break;
      }
  if (!picture || !picture->Hierarchy()->Button) return std::nullopt;
  const auto count = picture->Hierarchy()->Count;
  return ChildAnswer{{Gesture::Tap(picture->Hierarchy()->Button->GetTransform()->Position())},
                     "taps the picture with " + std::to_string(count) + " objects", true};
}

// The activity's place in its family's list.
struct CountItemsKind {
  using Controller = VelmoraCountItemsController;
  static void Register(System::ModuleBuilder& module) { RegisterCountItemsTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::CountItems

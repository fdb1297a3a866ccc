#pragma once
// The scripted child drags the first item not yet placed: right, onto the
// place of its number; wrong, onto the first free place of another number,
// until it has made two mistakes (then, or when every free place is its
// own, onto its own place). While an item is held, gliding or showing its
// mistake the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPlaceToRightPositionController>, VelmoraPlaceToRightPositionController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  constexpr int kWrongDrops = 2;
  if (controller.Items().empty() || controller.Places().empty()) return std::nullopt;
  if (controller.IsAllPlacesCompleted()) return ChildAnswer{{}, "watches the items celebrate", false};
  VelmoraPlaceToRightPositionController::ItemPtr item;
  for (const auto& candidate : controller.Items()) {
    if (candidate->Dragging() || candidate->Moving()) return ChildAnswer::Wait();
    if (!item && !candidate->IsCompleted()) item = candidate;
  }
  if (!item) return ChildAnswer::Wait();
  VelmoraPlaceToRightPositionController::PlacePtr place;
  if (!right && controller.Mistakes() < kWrongDrops)
    for (const auto& candidate : controller.Places())
      if (!candidate->IsCompleted() && candidate->Target() != item->Target()) {
        place = candidate;
        break;
      }
  if (!place)
    for (const auto& candidate : controller.Places())
      if (!candidate->IsCompleted() && candidate->Target() == item->Target()) {
        place = candidate;
        break;
      }
  if (!place || !place->AnchorTransform()) return std::nullopt;
  const auto to = place->AnchorTransform()->Position();
  return ChildAnswer{{Gesture::DragFromTo(item->Position(), Eng::Vector3(to.x, to.y, 0.0f))},
                     "drags the " + std::to_string(item->Target()) + " onto the place of " +
                         std::to_string(place->Target()),
                     true};
}

// The activity's place in its family's list.
struct PlaceToRightPositionKind {
  using Controller = VelmoraPlaceToRightPositionController;
  static void Register(System::ModuleBuilder& module) { RegisterPlaceToRightPositionTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition

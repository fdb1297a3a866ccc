#pragma once
// The scripted child plays the flowers as the base kind's places: the
// first item not yet placed onto the flower of its number, or, answering
// wrong, onto another flower until it has made two mistakes; then it
// watches the flowers open and count.
#include <optional>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/place_right_position/place_right_position_answer.h"
#include "velmora/math/place_right_position_flowers/velmora_place_to_right_position_with_flower_controller.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPlaceToRightPositionWithFlowerController>,
    VelmoraPlaceToRightPositionWithFlowerController& controller, bool right) {
  if (!controller.Items().empty() && controller.IsAllPlacesCompleted())
    return Dedoreruz::Velmora::Answers::ChildAnswer{{}, "watches the flowers open and count", false};
  return PlaceToRightPosition::ChildAnswerTo(System::TypeTag<PlaceToRightPosition::VelmoraPlaceToRightPositionController>{},
                                             controller, right);
}

// The activity's place in its family's list.
struct PlaceToRightPositionWithFlowersKind {
  using Controller = VelmoraPlaceToRightPositionWithFlowerController;
  static void Register(System::ModuleBuilder& module) { RegisterPlaceToRightPositionWithFlowerTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPositionWithFlower

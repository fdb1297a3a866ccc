#pragma once
// The scripted child drags animals into UFOs: right, it drags each right
// animal in turn onto the first free UFO's seat; wrong, it first drags a
// wrong animal into a UFO (it shrinks away, a mistake), then the right ones.
// While an animal is on its way or seated but not yet done, the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/english/place_animal_to_ufo/velmora_place_animal_to_ufo_controller.h"

namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPlaceAnimalToUfoController>, VelmoraPlaceAnimalToUfoController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  const auto& animals = controller.Animals();
  if (animals.empty()) return std::nullopt;
  if (controller.IsSolved()) return ChildAnswer{{}, "watches the UFOs fly away", false};
  for (const auto& animal : animals)
    if (animal->AttachedToUfo() && !animal->IsCompleted()) return ChildAnswer::Wait();
  const VelmoraPlaceAnimalToUfoController::Ufo* free = nullptr;
  for (const auto& ufo : controller.Ufos())
    if (!ufo->IsBusy()) {
      free = ufo.get();
      break;
    }
  if (!free) return ChildAnswer::Wait();
  auto drag = [free](const VelmoraPlaceAnimalToUfoController::AnimalPtr& animal, const std::string& what) {
    return ChildAnswer{{Gesture::DragFromTo(animal->Position(), free->Position())}, what, true};
  };
  if (!right && controller.Mistakes() == 0)
    for (const auto& animal : animals)
      if (!animal->IsTarget() && !animal->AttachedToUfo() && !animal->IsHidden())
        return drag(animal, "drags an animal that does not go with the sign into a UFO");
  for (const auto& animal : animals)
    if (animal->IsTarget() && !animal->AttachedToUfo()) return drag(animal, "drags an animal of the sign into a UFO");
  return ChildAnswer::Wait();
}

// The activity's place in its family's list.
struct PlaceAnimalToUfoKind {
  using Controller = VelmoraPlaceAnimalToUfoController;
  static void Register(System::ModuleBuilder& module) { RegisterPlaceAnimalToUfoTypes(module); }
};

}  // namespace Halcyra::Velmora::English::Activities::PlaceAnimalToUfo

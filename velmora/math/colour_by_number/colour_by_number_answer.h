#pragma once
// The scripted child colours the picture. Right: the first unpainted area
// of the selected drop's number, or, when none is left, the drop of the
// first unpainted area's number. Wrong: the first unpainted area of another
// number than the selected drop's, until one mistake more than the activity
// allows is made (then, or when every area left has the drop's number, the
// answer is right). An area is tapped at its hint point, and only where
// that point falls to it.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/colour_by_number/velmora_color_by_number_controller.h"

namespace Halcyra::Velmora::Math::Activities::ColorByNumber {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraColorByNumberController>, VelmoraColorByNumberController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  using ItemPtr = VelmoraColorByNumberController::ItemPtr;
  if (controller.AllPainted()) return ChildAnswer{{}, "watches the finished picture", false};
  const auto& selected = controller.SelectedPainter();
  if (!selected) return std::nullopt;
  // The area a tap at its hint point paints.
  auto reachable = [&controller](const ItemPtr& area) {
    const auto point = area->GetHintClickPosition();
    for (const auto& item : controller.Items())
      if (!item->IsCompleted() && item->Contains(point)) return item == area;
    return false;
  };
  auto tapArea = [&](bool sameNumber) -> std::optional<ChildAnswer> {
    for (const auto& area : controller.Items())
      if (!area->IsCompleted() && (area->Number() == selected->Number()) == sameNumber && reachable(area))
        return ChildAnswer{{Gesture::Tap(area->GetHintClickPosition())},
                           "paints an area of " + std::to_string(area->Number()) + " with the drop of " +
                               std::to_string(selected->Number()),
                           true};
    return std::nullopt;
  };
  if (!right && controller.Mistakes() <= controller.ActivityDescription()->MaxMistakes)
    if (auto wrong = tapArea(false)) return wrong;
  if (auto paint = tapArea(true)) return paint;
  for (const auto& area : controller.Items()) {
    if (area->IsCompleted()) continue;
    for (const auto& painter : controller.Painters())
      if (painter->Number() == area->Number() && painter->Hierarchy()->SimpleDraggableBehaviour)
        return ChildAnswer{
            {Gesture::Tap(painter->Hierarchy()->SimpleDraggableBehaviour->GetTransform()->Position())},
            "takes the drop of " + std::to_string(painter->Number()), true};
    return std::nullopt;
  }
  return std::nullopt;
}

// The activity's place in its family's list.
struct ColorByNumberKind {
  using Controller = VelmoraColorByNumberController;
  static void Register(System::ModuleBuilder& module) { RegisterColorByNumberTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::ColorByNumber

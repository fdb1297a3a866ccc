#pragma once
// The scripted child drags the first free painter and drops it on a
// picture: right, the first mandatory target not yet painted; wrong, the
// first picture that is no target and not yet painted, while fewer than
// two mistakes are made (then it answers right). It waits while any
// painter pours, returns or hops, and watches the finish once every
// mandatory target is painted.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/paint_objects/velmora_paint_objects_controller.h"

namespace Halcyra::Velmora::Math::Activities::PaintObjects {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPaintObjectsController>, VelmoraPaintObjectsController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  constexpr int kWrongPaints = 2;
  if (controller.IsAllTargetObjectsPainted()) return ChildAnswer{{}, "watches the pictures finish", false};
  if (controller.Painters().empty()) return std::nullopt;
  for (const auto& painter : controller.Painters())
    if (painter->IsLocked()) return ChildAnswer::Wait();
  VelmoraPaintObjectsController::ItemPtr chosen;
  if (!right && controller.Mistakes() < kWrongPaints)
    for (const auto& item : controller.Items())
      if (!item->IsTarget() && !item->IsPainted()) {
        chosen = item;
        break;
      }
  if (!chosen)
    for (const auto& item : controller.Items())
      if (item->IsTarget() && item->IsMandatory() && !item->IsPainted()) {
        chosen = item;
        break;
      }
  if (!chosen) return std::nullopt;
  const auto& painter = controller.Painters().front();
  const Eng::Vector3 from = painter->Position();
  const Eng::Vector3 to = chosen->Position();
  return ChildAnswer{{Gesture::DragFromTo(Eng::Vector3(from.x, from.y, 0.0f), Eng::Vector3(to.x, to.y, 0.0f))},
                     std::string("paints the ") + (chosen->IsTarget() ? "right" : "wrong") + " picture " +
                         chosen->Name(),
                     true};
}

// The activity's place in its family's list.
struct PaintObjectsKind {
  using Controller = VelmoraPaintObjectsController;
  static void Register(System::ModuleBuilder& module) { RegisterPaintObjectsTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::PaintObjects

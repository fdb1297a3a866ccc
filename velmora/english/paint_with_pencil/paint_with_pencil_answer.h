#pragma once
// The scripted child drags the selected pencil onto a picture: right, the
// first white picture that goes with the sign; wrong, before any mistake,
// the first white picture that does not (then as right). While a pencil is
// held, painting or flying back, the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/english/paint_with_pencil/velmora_paint_object_with_pencil.h"

namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPaintObjectWithPencilController>, VelmoraPaintObjectWithPencilController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsAllCompleted()) return ChildAnswer{{}, "watches the coloured pictures", false};
  const auto& pencil = controller.SelectedPencil();
  if (!pencil) return std::nullopt;
  if (controller.IsPencilBusy() || !pencil->IsSubscribed()) return ChildAnswer::Wait();
  VelmoraPaintObjectWithPencilController::ItemPtr picture;
  if (!right && controller.Mistakes() == 0)
    for (const auto& item : controller.Items())
      if (item->IsWhite() && !item->IsTarget()) {
        picture = item;
        break;
      }
  if (!picture)
    for (const auto& item : controller.Items())
      if (item->IsWhite() && item->IsTarget()) {
        picture = item;
        break;
      }
  if (!picture) return ChildAnswer::Wait();
  const Eng::Vector2 from = pencil->Position();
  const Eng::Vector3 start(from.x, from.y, pencil->Hierarchy()->GetTransform()->Position().z);
  return ChildAnswer{{Gesture::DragFromTo(start, picture->GetBounds().Center())},
                     "colours the picture of " + picture->Hierarchy()->Target,
                     true};
}

// The activity's place in its family's list.
struct PaintWithPencilKind {
  using Controller = VelmoraPaintObjectWithPencilController;
  static void Register(System::ModuleBuilder& module) { RegisterPaintWithPencilTypes(module); }
};

}  // namespace Halcyra::Velmora::English::Activities::PaintObjectWithPencil

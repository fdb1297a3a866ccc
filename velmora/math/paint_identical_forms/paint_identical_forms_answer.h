#pragma once
// The scripted child drags a pourer with its finger onto a mould: right,
// the first target mould not yet filled; wrong, the first other mould not
// yet filled (any other mould once each is filled) until it has made two
// mistakes, then the right ones. The pourers take turns, one colour after
// another. While a pourer is held, pours or returns, or a fill waits for
// its judgement, the child waits.
#include <optional>
#include <string>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/paint_identical_forms/velmora_paint4_identical_forms_controller.h"

namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms {

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraPaint4IdenticalFormsController>, VelmoraPaint4IdenticalFormsController& controller,
    bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  constexpr int kWrongDrops = 2;
  if (controller.Painters().empty() || controller.Items().empty()) return std::nullopt;
  if (controller.IsFinished()) return ChildAnswer{{}, "watches the moulds open", false};
  for (const auto& painter : controller.Painters())
    if (painter->IsHeld() || painter->IsLocked()) return ChildAnswer::Wait();
  int filled = 0;
  for (const auto& item : controller.Items()) {
    if (item->IsFilling()) return ChildAnswer::Wait();
    if (item->IsPainted()) ++filled;
  }
  const bool target = right || controller.Mistakes() >= kWrongDrops;
  VelmoraPaint4IdenticalFormsController::ItemPtr mould;
  for (const auto& item : controller.Items())
    if (item->IsTarget() == target && !item->IsPainted()) {
      mould = item;
      break;
    }
  if (!mould)
    for (const auto& item : controller.Items())
      if (item->IsTarget() == target) {
        mould = item;
        break;
      }
  if (!mould || !mould->Hierarchy()->FillZone) return std::nullopt;
  const auto& painter =
      controller.Painters()[static_cast<std::size_t>(filled) % controller.Painters().size()];
  const auto from = painter->Position();
  const auto to = mould->Hierarchy()->FillZone->GetTransform()->Position();
  return ChildAnswer{{Gesture::DragFromTo(Eng::Vector3(from.x, from.y, 0.0f), Eng::Vector3(to.x, to.y, 0.0f))},
                     std::string("pours sand of colour ") + std::to_string(painter->ColorIndex()) + " into " +
                         (mould->IsTarget() ? "a target mould" : "another mould"),
                     true};
}

// The activity's place in its family's list.
struct Paint4IdenticalFormsKind {
  using Controller = VelmoraPaint4IdenticalFormsController;
  static void Register(System::ModuleBuilder& module) { RegisterPaint4IdenticalFormsTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::Paint4IdenticalForms

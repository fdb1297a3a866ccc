#pragma once
// The scripted child draws a line: right, from the first free picture
// (dealing order) showing a listed number to the first free picture of
// another group showing the same; wrong, from that picture to the first
// free picture of another group showing another number (after three wrong
// lines, or with no such picture, the answer is right: a wrong line takes
// nothing away, so the child would never end).
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/connect_pairs/velmora_connect_pairs_controller.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

// A line of a few points from one picture to the other.
inline std::vector<Eng::Vector3> LineBetween(const VelmoraConnectPairsItemController& from,
                                             const VelmoraConnectPairsItemController& to) {
  const Eng::Vector3 a = from.Position();
  const Eng::Vector3 b = to.Position();
  return {a, a + (b - a) * 0.25f, a + (b - a) * 0.5f, a + (b - a) * 0.75f, b};
}

constexpr int kWrongLinesBeforeRight = 3;

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraConnectPairsController>, VelmoraConnectPairsController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsAllCompleted()) return ChildAnswer{{}, "watches the heroes cheer", false};
  if (!controller.DrawPath()) return std::nullopt;
  const auto& description = *controller.ActivityDescription();
  const auto& items = controller.Items();
  VelmoraConnectPairsController::ItemPtr from;
  VelmoraConnectPairsController::ItemPtr to;
  for (const auto& a : items) {
    if (a->IsCompleted() || !description.IsTarget(a->Target())) continue;
    for (const auto& b : items)
      if (!b->IsCompleted() && b->Group() != a->Group() && b->Target() == a->Target()) {
        from = a;
        to = b;
        break;
      }
    if (from) break;
  }
  if (!from) return std::nullopt;
  if (!right && controller.Mistakes() < kWrongLinesBeforeRight)
    for (const auto& b : items)
      if (!b->IsCompleted() && b->Group() != from->Group() && b->Target() != from->Target()) {
        to = b;
        break;
      }
  return ChildAnswer{{Gesture::Drag(LineBetween(*from, *to))},
                     "joins the picture of " + std::to_string(from->Target()) + " to the picture of " +
                         std::to_string(to->Target()),
                     true};
}

// The activity's place in its family's list.
struct ConnectPairsKind {
  using Controller = VelmoraConnectPairsController;
  static void Register(System::ModuleBuilder& module) { RegisterConnectPairsTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs

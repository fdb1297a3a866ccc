#pragma once
// The scripted child draws a path from the characters: right, along the
// road (or straight) to the first object of the target count not reached
// yet; wrong, to the first object of another count (when there is none, or
// after three wrong paths, the answer is right: a wrong path takes nothing
// away, so the child would never end). While the characters react it
// waits.
#include <optional>
#include <string>
#include <vector>

#include "velmora/core/answers/partner_answers.h"
#include "velmora/math/find_the_way/velmora_find_the_way_controller.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

// The world points of a path from the start zone to the object: along its
// road when it has one (eleven points), else straight.
inline std::vector<Eng::Vector3> WayTo(const VelmoraFindWayToObjectsController& controller,
                                       const VelmoraFindWayToObjectsItemController& item) {
  std::vector<Eng::Vector3> path;
  const auto& start = controller.Hierarchy()->StartCollider2D;
  if (start) path.push_back(start->GetTransform()->Position());
  if (item.HasPath())
    for (int i = 1; i < 10; ++i) path.push_back(item.PathCurve()->GetPointAt(static_cast<float>(i) / 10.0f));
  path.push_back(item.Position());
  return path;
}

constexpr int kWrongPathsBeforeRight = 3;

inline std::optional<Dedoreruz::Velmora::Answers::ChildAnswer> ChildAnswerTo(
    System::TypeTag<VelmoraFindWayToObjectsController>, VelmoraFindWayToObjectsController& controller, bool right) {
  using Dedoreruz::Velmora::Answers::ChildAnswer;
  using Dedoreruz::Velmora::Answers::Gesture;
  if (controller.IsAllCompleted()) return ChildAnswer{{}, "watches the characters reach the last object", false};
  if (!controller.DrawPath() || !controller.Hierarchy()->StartCollider2D) return std::nullopt;
  if (controller.DrawPath()->IsLocked()) return ChildAnswer::Wait();
  VelmoraFindWayToObjectsController::ItemPtr object;
  if (!right && controller.Mistakes() < kWrongPathsBeforeRight)
    for (const auto& item : controller.Items())
      if (!item->IsTarget()) {
        object = item;
        break;
      }
  if (!object)
    for (const auto& item : controller.Items())
      if (item->IsTarget() && !item->IsCompleted()) {
        object = item;
        break;
      }
  if (!object) return std::nullopt;
  return ChildAnswer{{Gesture::Drag(WayTo(controller, *object))},
                     "draws the way to the object of " + std::to_string(object->Hierarchy()->Count), true};
}

// The activity's place in its family's list.
struct FindTheWayKind {
  using Controller = VelmoraFindWayToObjectsController;
  static void Register(System::ModuleBuilder& module) { RegisterFindTheWayTypes(module); }
};

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects

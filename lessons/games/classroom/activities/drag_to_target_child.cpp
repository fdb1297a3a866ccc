/*
 * Plays the activity from outside, through its public getters and simulated pointer input, so a
 * drop takes the same path as a real one.
 */
#include "lessons/games/classroom/activities/drag_to_target_child.h"

#include "platform/engine/input/input.h"
#include "platform/engine/scene/camera.h"

namespace Lessons::Games::Demo {

std::optional<std::int32_t> DragToTargetChild::Choose(const DragToTargetActivity& activity, bool right) {
  const auto& numbers = activity.TargetNumbers();
  // Comparing the match with right serves both cases: for numbers 1, 5, 2 and piece 5, right picks
  // index 1 and wrong picks index 0.
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if ((numbers[i] == activity.Number()) == right) return static_cast<std::int32_t>(i);
  return std::nullopt;
}

bool DragToTargetChild::DragTo(const DragToTargetActivity& activity, std::int32_t target, int framesPerSegment) {
  const auto& camera = activity.Camera();
  const auto& piece = activity.Piece();
  const auto to = activity.TargetPosition(target);
  if (!camera || !piece || !to) return false;
  const Eng::Vector3 from = camera->WorldToScreenPoint(piece->GetTransform()->Position());
  const Eng::Vector3 middle = camera->WorldToScreenPoint((piece->GetTransform()->Position() + *to) * 0.5f);
  const Eng::Vector3 end = camera->WorldToScreenPoint(*to);
  // Three points make two segments; the drag is only queued when this returns.
  Eng::SimulatedInput::Drag({{from.x, from.y}, {middle.x, middle.y}, {end.x, end.y}}, framesPerSegment, 0);
  return true;
}

}  // namespace Lessons::Games::Demo

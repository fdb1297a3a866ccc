/*
 * Turns a scripted child's world-space gestures into simulated pointer input, projecting each
 * point through the given camera before playing it as pointer 0.
 */
#include "lessons/platform/answers/child_answer.h"

#include "platform/engine/input/input.h"
#include "platform/engine/scene/scene_object.h"

namespace Dedoreruz::Answers {

Gesture Gesture::DragFromTo(Eng::Vector3 from, Eng::Vector3 to) {
  std::vector<Eng::Vector3> path;
  // Nine points, k = 0 to 8, make the eight steps and include both ends.
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return Drag(std::move(path));
}

Eng::Vector3 At(const Eng::Component& component) { return component.Owner()->TransformPtr()->Position(); }

void PlayGesture(const Gesture& gesture, const Eng::Camera& camera, int framesPerSegment) {
  if (gesture.path.empty()) return;
  std::vector<Eng::Vector2> screen;
  for (const auto& point : gesture.path) {
    const Eng::Vector3 p = camera.WorldToScreenPoint(point);
    screen.push_back({p.x, p.y});
  }
  // One point is a tap; two or more form a drag.
  if (screen.size() == 1)
    Eng::SimulatedInput::Tap(screen[0].x, screen[0].y, 0);
  else
    Eng::SimulatedInput::Drag(screen, framesPerSegment, 0);
}

}  // namespace Dedoreruz::Answers

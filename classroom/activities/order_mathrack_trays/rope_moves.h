#pragma once
// How a child sets a rope's left count: a drag of one apple past an end of
// the rope pushes the apples in its way. More apples on the left: the apple
// that becomes the last of the left group goes to the left end; fewer: the
// first apple to leave goes to the right end. Used by the ropes' tests and
// the lesson demo's child.
#include <optional>
#include <utility>
#include <vector>

#include "classroom/framework/abacus/abacus_row.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::App::Classroom::Activities::Ropes {

// A drag path from the apple to a point past the rope's end (nine points).
inline std::optional<std::vector<Eng::Vector3>> MoveToLeftCount(const AbacusRow& row, int count) {
  const auto& items = row.Items();
  const int current = row.GetLeftCount();
  if (count == current || count < 0 || count > static_cast<int>(items.size())) return std::nullopt;
  const int index = count > current ? count - 1 : count;
  const auto& apple = items[static_cast<std::size_t>(index)];
  if (!apple) return std::nullopt;
  const Eng::Vector3 from = apple->Owner()->TransformPtr()->Position();
  const float endX = count > current ? row.GetLeftPosition(0) - 1.5f : row.GetRightPosition(static_cast<int>(items.size()) - 1) + 1.5f;
  const Eng::Vector3 to(endX, from.y, from.z);
  std::vector<Eng::Vector3> path;
  for (int k = 0; k <= 8; ++k) path.push_back(from + (to - from) * (static_cast<float>(k) / 8.0f));
  return path;
}

}  // namespace Halcyra::App::Classroom::Activities::Ropes

#pragma once
// Layer pairs whose colliders pass through each other in the 2-D physics
// step (rigidbody_2d.h); the queries of Physics2D still find both. None is
// ignored until set; the project table's "ignoredLayerCollisions" (pairs of
// its layer names, content/project.json) sets its pairs when the device's
// bodies' world is made.
#include <utility>
#include <vector>

namespace Eng {

struct LayerCollisions2D {
  // Layers are 0 to 31 (ArgumentException otherwise); both ways.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  // False for a layer outside 0 to 31.
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

namespace Content {
// The project table's "ignoredLayerCollisions" as layer numbers, in file
// order (read with the rest of the table, beside its layer names).
const std::vector<std::pair<int, int>>& IgnoredLayerCollisions();
}  // namespace Content

}  // namespace Eng

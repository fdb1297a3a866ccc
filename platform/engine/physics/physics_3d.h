#pragma once
// The least 3-D physics query the application uses: a ray against the 3-D
// box colliders of the loaded scenes (enabled, on objects active in the
// hierarchy, on a layer of the mask). Each box is tested in its own local
// space, so rotation and scale of its transform count. Nothing else of 3-D
// physics (bodies, contacts) exists on a headless device.
#include <limits>

#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/scene/object.h"

namespace Eng {

struct RaycastHit {
  Handle<BoxCollider> collider;
  Vector3 point;
  float distance = 0.0f;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

class Physics {
 public:
  Physics() = delete;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // The nearest box the ray enters within maxDistance (a ray starting
  // inside a box hits it at distance 0); ties go to the box found first in
  // scene order. None without a hit.
  static RaycastHit Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
};

}  // namespace Eng

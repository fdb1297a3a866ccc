#pragma once
// 2-D queries over the device's colliders. Results that tie (the same
// distance) come in collider creation order; a query never finds a disabled
// collider or one on an inactive object. A ray with a zero direction is the
// point query at its origin. The bodies' step is in rigidbody_2d.h.
#include <limits>
#include <vector>

#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/scene/object.h"

namespace Eng {

struct RaycastHit2D {
  Handle<Collider2D> collider;
  Vector2 point;
  Vector2 normal;
  float distance = 0.0f;
  // distance / the query's distance (0 for an unlimited query).
  float fraction = 0.0f;
  explicit operator bool() const { return static_cast<bool>(collider); }
};

struct Physics2D {
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = -1;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static Handle<Collider2D> OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
  static std::vector<Handle<Collider2D>> OverlapPointAll(Vector2 point,
                                                         int layerMask = DefaultRaycastLayers);
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                              int layerMask = DefaultRaycastLayers);
  // Sorted by distance.
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                              float distance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
  // A 3-D ray against the colliders, each in the plane z = its object's
  // world z; distance along the ray. Sorted by distance.
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Infinity,
                                         int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Infinity,
                                                         int layerMask = DefaultRaycastLayers);

  // Every collider taking part, in creation order (for tests and tools).
  static std::vector<Collider2D*> ActiveColliders();

  // The bodies' world (rigidbody_2d.h): gravity (0, 0) until set, and the
  // physics part of a fixed step, run by the device after every fixed
  // step's fixed updates.
  static Vector2 Gravity();
  static void SetGravity(Vector2 gravity);
  static void Simulate(float deltaTime);
};

}  // namespace Eng

/*
 * Keeps a per-device list of the colliders taking part and answers point and ray queries by
 * walking it. RegisterCollider holds the list in instance id order, and the queries take a
 * filtered copy of it, test the colliders' shapes and, for rays, sort the hits by distance. The
 * single-result ray queries return the front of the full sorted result. Physics2DSettings, at the
 * end, swaps the world's gravity while it is enabled.
 */
#include "platform/engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {

// The pointers do not own the colliders, so one must be taken out through RegisterCollider before
// it is freed.
struct ColliderList {
  std::vector<Collider2D*> colliders;  // taking part, by instance id (creation order)
};
ColliderList& List() { return Device::Current().Slot<ColliderList>(); }

// The layer is a bit of the mask: layer 2 gives 1 << 2 = 4, the one bit missing from
// DefaultRaycastLayers.
bool Eligible(const Collider2D* c, int layerMask) {
  return c->IsAlive() && c->IsActiveAndEnabled() && ((1 << c->Owner()->Layer()) & layerMask) != 0;
}

// The sort must be stable: hits arrive in creation order, and equal distances have to keep it.
void SortHits(std::vector<RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    return a.distance < b.distance;
  });
}

}  // namespace

namespace detail {
// The binary search relies on the list staying sorted by id. Registering a present collider or
// removing an absent one changes nothing, so repeated calls do no harm.
void RegisterCollider(Collider2D* collider, bool active) {
  auto& list = List().colliders;
  auto it = std::lower_bound(list.begin(), list.end(), collider, [](Collider2D* a, Collider2D* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
  const bool present = it != list.end() && *it == collider;
  if (active && !present) list.insert(it, collider);
  if (!active && present) list.erase(it);
}
}  // namespace detail

std::vector<Collider2D*> Physics2D::ActiveColliders() {
  std::vector<Collider2D*> out;
  for (Collider2D* c : List().colliders)
    if (Eligible(c, AllLayers)) out.push_back(c);
  return out;
}

// Stops at the first match, which is the earliest created collider and not the nearest in z.
Handle<Collider2D> Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  for (Collider2D* c : ActiveColliders())
    if (Eligible(c, layerMask) && c->OverlapPoint(point)) return Handle<Collider2D>(c);
  return nullptr;
}

std::vector<Handle<Collider2D>> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  std::vector<Handle<Collider2D>> out;
  for (Collider2D* c : ActiveColliders())
    if (Eligible(c, layerMask) && c->OverlapPoint(point)) out.emplace_back(c);
  return out;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
  std::vector<RaycastHit2D> hits;
  // With a unit direction, distances are in world units whatever length the caller passes.
  const Vector2 dir = direction.Normalized();
  // Written as a negation so that NaN counts as unlimited too.
  const bool unlimited = !(distance < Infinity);
  for (Collider2D* c : ActiveColliders()) {
    if (!Eligible(c, layerMask)) continue;
    float d = 0.0f;
    Vector2 normal;
    // Without a direction there is nothing to intersect; d stays 0 and the hit point is the
    // origin.
    if (Vector2::Dot(dir, dir) == 0.0f) {
      if (!c->OverlapPoint(origin)) continue;
    } else if (!c->IntersectRay(origin, dir, distance, d, normal)) {
      continue;
    }
    RaycastHit2D hit;
    hit.collider = Handle<Collider2D>(c);
    hit.point = origin + dir * d;
    hit.normal = normal;
    hit.distance = d;
    // The test for 0 avoids 0 / 0. Otherwise a hit at 2.5 in a query of 10 gives 0.25.
    hit.fraction = unlimited || distance == 0.0f ? 0.0f : d / distance;
    hits.push_back(hit);
  }
  SortHits(hits);
  return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  auto hits = RaycastAll(origin, direction, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance,
                                                           int layerMask) {
  std::vector<RaycastHit2D> hits;
  const Vector3 o = ray.Origin();
  const Vector3 d = ray.Direction();
  const bool unlimited = !(distance < Infinity);
  for (Collider2D* c : ActiveColliders()) {
    if (!Eligible(c, layerMask)) continue;
    const float z = c->Owner()->TransformPtr()->Position().z;
    float t = 0.0f;
    // A ray parallel to the collider planes never crosses one; it can only lie in it, and then t
    // stays 0 and its origin is the point tested.
    if (d.z == 0.0f) {
      if (o.z != z) continue;
    } else {
      // From z = -2 with direction z = 1, the plane z = 1 gives t = 3, and z = -5 gives t = -3,
      // which is behind the ray and dropped below.
      t = (z - o.z) / d.z;
    }
    if (t < 0.0f || t > distance) continue;
    const Vector3 p = o + d * t;
    if (!c->OverlapPoint(Vector2(p.x, p.y))) continue;
    RaycastHit2D hit;
    hit.collider = Handle<Collider2D>(c);
    hit.point = Vector2(p.x, p.y);
    hit.distance = t;
    hit.fraction = unlimited || distance == 0.0f ? 0.0f : t / distance;
    hits.push_back(hit);
  }
  SortHits(hits);
  return hits;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  auto hits = GetRayIntersectionAll(ray, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

void Physics2DSettings::OnEnable() {
  // A second enable must not run on, or _previous would be overwritten with this object's own
  // gravity and the former one lost.
  if (_applied) return;
  _previous = Physics2D::Gravity();
  Physics2D::SetGravity(_gravity);
  _applied = true;
}

void Physics2DSettings::OnDisable() {
  if (!_applied) return;
  Physics2D::SetGravity(_previous);
  _applied = false;
}

}  // namespace Eng

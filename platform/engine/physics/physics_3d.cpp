/*
 * Finds the nearest 3-D box a ray enters by trying the boxes in turn. Raycast takes the ray into a
 * box's local space, where EnterBox can test it against an axis-aligned box, then takes the entry
 * point back to world space to measure and compare distances.
 */
#include "platform/engine/physics/physics_3d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/scene.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {

// The entry parameter of the local ray origin + t * direction into the box
// [lo, hi] (t >= 0), or false.
bool EnterBox(Vector3 origin, Vector3 direction, Vector3 lo, Vector3 hi, float& entry) {
  // Starting at 0 makes a ray that begins inside enter at 0, and rejects a box wholly behind it,
  // whose exit parameter is negative.
  float tMin = 0.0f;
  float tMax = std::numeric_limits<float>::infinity();
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float a[3] = {lo.x, lo.y, lo.z};
  const float b[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      // A ray parallel to these two faces must already lie between them; dividing by 0 could give
      // NaN here.
      if (o[i] < a[i] || o[i] > b[i]) return false;
      continue;
    }
    float t1 = (a[i] - o[i]) / d[i];
    float t2 = (b[i] - o[i]) / d[i];
    // A negative direction meets the high face first.
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside the box only while it is inside all three slabs: the latest entry and the
    // earliest exit count.
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  entry = tMin;
  return true;
}

}  // namespace

RaycastHit Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit best;
  if (Vector3::Dot(ray.Direction(), ray.Direction()) == 0.0f) return best;
  for (const Handle<BoxCollider>& box : FindObjectsOfType<BoxCollider>()) {
    if (!box->IsActiveAndEnabled() || ((1 << box->Owner()->Layer()) & layerMask) == 0) continue;
    const Transform& transform = *box->GetTransform();
    const Vector3 localOrigin = transform.InverseTransformPoint(ray.Origin());
    // Transforming a second point, not the direction, carries rotation and scale along and cancels
    // the translation.
    const Vector3 localTarget = transform.InverseTransformPoint(ray.Origin() + ray.Direction());
    const Vector3 half = box->Size() * 0.5f;
    // The absolute values keep lo below hi when a size is negative.
    const Vector3 lo = box->Center() - Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    const Vector3 hi = box->Center() + Vector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    float entry = 0.0f;
    if (!EnterBox(localOrigin, localTarget - localOrigin, lo, hi, entry)) continue;
    const Vector3 point = transform.TransformPoint(localOrigin + (localTarget - localOrigin) * entry);
    // Measured in world space, since the entry parameter counts in lengths of the ray's direction.
    const float distance = Vector3::Distance(ray.Origin(), point);
    if (distance > maxDistance) continue;
    // Strictly less, so the first box found keeps a tie.
    if (!best || distance < best.distance) {
      best.collider = box;
      best.point = point;
      best.distance = distance;
    }
  }
  return best;
}

}  // namespace Eng

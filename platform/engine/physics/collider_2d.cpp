/*
 * Answers point, bounds and ray questions about 2-D colliders. Each collider type builds its shape
 * in world space through GetWorldShape, from its own fields and the owner's transform, and the
 * shared code then works on that circle or those polygons. The shape is rebuilt on each query, so
 * moving the object or editing a field needs no refresh, at the cost of repeated work. OnEnable
 * and OnDisable report the collider to RegisterCollider.
 */
#include "platform/engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Eng {

namespace detail {
void RegisterCollider(Collider2D* collider, bool active);
}

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Allows a distance of about 1e-6 from the line. The ends themselves get no such slack, except for
// a segment of zero length, which is treated as a point.
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 e = b - a;
  const Vector2 f = p - a;
  const float lengthSq = Vector2::Dot(e, e);
  if (lengthSq == 0.0f) return Vector2::Dot(f, f) <= 1e-12f;
  const float cross = Cross(e, f);
  // cross squared over lengthSq is the squared distance to the line; multiplying out avoids the
  // division.
  if (cross * cross > 1e-12f * lengthSq) return false;
  const float along = Vector2::Dot(f, e);
  return along >= 0.0f && along <= lengthSq;
}

// Even-odd rule with one flag across all paths, so a path inside another cuts a hole.
bool InsidePaths(const std::vector<std::vector<Vector2>>& paths, Vector2 p) {
  bool inside = false;
  for (const auto& path : paths) {
    const std::size_t n = path.size();
    if (n < 2) continue;
    // j trails i by one, starting at the last point, so the closing edge is included.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vector2 a = path[i];
      const Vector2 b = path[j];
      if (OnSegment(p, a, b)) return true;
      // Counts an edge only if its ends lie on different sides of p.y, with an end at exactly p.y
      // counted as below. A shared corner is thus not counted twice, and horizontal edges drop out
      // before the division.
      if ((a.y > p.y) != (b.y > p.y)) {
        const float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
        if (p.x < x) inside = !inside;
      }
    }
  }
  return inside;
}

bool Inside(const detail::WorldShape2D& shape, Vector2 p) {
  if (shape.circle) {
    const Vector2 d = p - shape.center;
    return Vector2::Dot(d, d) <= shape.radius * shape.radius;
  }
  return InsidePaths(shape.paths, p);
}

// The shape lies at local z = 0 and the world z is dropped, so an object tilted out of the plane
// gets a flattened shape.
Vector2 Transformed(const Matrix4x4& m, Vector2 local) {
  const Vector3 w = m.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
  return {w.x, w.y};
}

}  // namespace

void Collider2D::OnEnable() { detail::RegisterCollider(this, true); }
void Collider2D::OnDisable() { detail::RegisterCollider(this, false); }

Eng::Bounds detail::ShapeBounds(const WorldShape2D& shape, Vector3 position) {
  const float z = position.z;
  if (shape.circle) {
    return Eng::Bounds(Vector3(shape.center.x, shape.center.y, z),
                       Vector3(shape.radius * 2.0f, shape.radius * 2.0f, 0.0f));
  }
  bool any = false;
  Eng::Bounds b;
  for (const auto& path : shape.paths) {
    for (Vector2 p : path) {
      const Vector3 q(p.x, p.y, z);
      // The first point starts the box, so that it encloses nothing but points of the shape.
      if (!any) {
        b = Eng::Bounds(q, Vector3());
        any = true;
      } else {
        b.Encapsulate(q);
      }
    }
  }
  if (!any) return Eng::Bounds(position, Vector3());
  return b;
}

Eng::Bounds Collider2D::Bounds() const {
  return detail::ShapeBounds(GetWorldShape(), Owner()->TransformPtr()->Position());
}

bool Collider2D::OverlapPoint(Vector2 point) const { return Inside(GetWorldShape(), point); }

// Returns false without touching distance or normal. direction must have unit length for distance
// to be in world units.
bool Collider2D::IntersectRay(Vector2 origin, Vector2 direction, float maxDistance,
                              float& distance, Vector2& normal) const {
  const auto shape = GetWorldShape();
  // Checked first, so the code below can take the origin to be outside.
  if (Inside(shape, origin)) {
    distance = 0.0f;
    normal = -direction;
    return true;
  }
  if (Vector2::Dot(direction, direction) == 0.0f) return false;
  if (shape.circle) {
    const Vector2 f = origin - shape.center;
    const float b = Vector2::Dot(f, direction);
    const float c = Vector2::Dot(f, f) - shape.radius * shape.radius;
    // Solves t*t + 2*b*t + c = 0. From (-3, 0) along (1, 0) to a unit circle at the origin, b =
    // -3, c = 8 and disc = 1, so t = 3 - 1 = 2, the nearer crossing.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance) return false;
    distance = t;
    normal = (origin + direction * t - shape.center).Normalized();
    return true;
  }
  bool found = false;
  for (const auto& path : shape.paths) {
    const std::size_t n = path.size();
    if (n < 2) continue;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const Vector2 a = path[j];
      const Vector2 e = path[i] - a;
      const float denom = Cross(direction, e);
      // The ray runs parallel to this edge; the neighbouring edges decide.
      if (denom == 0.0f) continue;
      const Vector2 ao = a - origin;
      // t measures along the ray, s from 0 to 1 along the edge. From (-3, 0) along (1, 0), the
      // edge (-1, -1) to (-1, 1) gives t = 2 and s = 0.5.
      const float t = Cross(ao, e) / denom;
      const float s = Cross(ao, direction) / denom;
      if (t < 0.0f || s < 0.0f || s > 1.0f || t > maxDistance) continue;
      if (!found || t < distance) {
        found = true;
        distance = t;
        Vector2 nrm = Vector2(e.y, -e.x).Normalized();
        // Which side the perpendicular points to depends on the winding of the path, so it is
        // turned to face the incoming ray.
        if (Vector2::Dot(nrm, direction) > 0.0f) nrm = -nrm;
        normal = nrm;
      }
    }
  }
  return found;
}

detail::WorldShape2D BoxCollider2D::GetWorldShape() const {
  const Matrix4x4 m = Owner()->TransformPtr()->LocalToWorldMatrix();
  const float hx = _size.x * 0.5f;
  const float hy = _size.y * 0.5f;
  const Vector2 o = _offset;
  detail::WorldShape2D shape;
  // Corners go round the box in order, since consecutive points form the edges. Transforming each
  // one keeps rotation and skew.
  shape.paths.push_back({Transformed(m, Vector2(o.x - hx, o.y - hy)),
                         Transformed(m, Vector2(o.x - hx, o.y + hy)),
                         Transformed(m, Vector2(o.x + hx, o.y + hy)),
                         Transformed(m, Vector2(o.x + hx, o.y - hy))});
  return shape;
}

detail::WorldShape2D CircleCollider2D::GetWorldShape() const {
  const Transform* t = Owner()->TransformPtr();
  const Matrix4x4 m = t->LocalToWorldMatrix();
  const Vector3 scale = t->LossyScale();
  detail::WorldShape2D shape;
  shape.circle = true;
  shape.center = Transformed(m, _offset);
  // A circle stays a circle under uneven scale: radius 0.5 with scale (2, -3) becomes 1.5.
  shape.radius = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  return shape;
}

PolygonCollider2D::PolygonCollider2D() {
  _paths.push_back({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}});
}

void PolygonCollider2D::SetPathCount(int count) {
  if (count < 0) throw System::ArgumentOutOfRangeException("count");
  // Growing adds empty paths, which the queries skip; shrinking drops the last ones.
  _paths.resize(static_cast<std::size_t>(count));
}

// The reference points into _paths, so it may dangle once paths are added or removed.
const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  if (index < 0 || index >= PathCount()) throw System::ArgumentOutOfRangeException("index");
  return _paths[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) throw System::ArgumentOutOfRangeException("index");
  // An index past the end grows the list: index 2 on a single path leaves path 1 empty.
  if (index >= PathCount()) _paths.resize(static_cast<std::size_t>(index) + 1);
  _paths[static_cast<std::size_t>(index)] = std::move(points);
}

detail::WorldShape2D PolygonCollider2D::GetWorldShape() const {
  const Matrix4x4 m = Owner()->TransformPtr()->LocalToWorldMatrix();
  detail::WorldShape2D shape;
  for (const auto& path : _paths) {
    std::vector<Vector2> world;
    world.reserve(path.size());
    // The offset is added in local space, so it rotates and scales with the object.
    for (Vector2 p : path) world.push_back(Transformed(m, p + _offset));
    shape.paths.push_back(std::move(world));
  }
  return shape;
}

}  // namespace Eng

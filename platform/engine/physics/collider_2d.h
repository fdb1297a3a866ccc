#pragma once
// 2-D colliders: shapes in the x-y plane of their transform (position,
// rotation and scale included), found by the point, overlap and ray queries
// of Physics2D and by the event system's 2-D raycaster. A collider takes
// part while it is enabled on an object active in the hierarchy; triggers
// are found like any other collider.
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

namespace detail {
// A collider's shape in world space: a circle, or polygons (paths).
struct WorldShape2D {
  bool circle = false;
  Vector2 center;
  float radius = 0.0f;
  std::vector<std::vector<Vector2>> paths;
};
// The axis-aligned world box of a shape whose object's world position is
// `position` (its z for the box's, and the box itself when there are no
// points).
Eng::Bounds ShapeBounds(const WorldShape2D& shape, Vector3 position);
}  // namespace detail

class Collider2D : public Behaviour {
  SYSTEM_CLASS(Collider2D, "Engine.Collider2D", Behaviour)
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_isTrigger", &Collider2D::_isTrigger)
        .Field("_offset", &Collider2D::_offset);
  }

 public:
  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool value) { _isTrigger = value; }
  Vector2 Offset() const { return _offset; }
  void SetOffset(Vector2 offset) { _offset = offset; }

  // The axis-aligned world box of the shape (z: the object's world z, no depth).
  Eng::Bounds Bounds() const;
  // Whether the world point (x and y) lies inside the shape or on its edge.
  bool OverlapPoint(Vector2 point) const;
  // The shape in world space.
  virtual detail::WorldShape2D GetWorldShape() const = 0;
  // The first crossing of a ray (unit direction) with the shape within
  // maxDistance: distance and outward normal there. A ray that starts inside
  // hits at distance 0 with the normal against its direction.
  bool IntersectRay(Vector2 origin, Vector2 direction, float maxDistance, float& distance,
                    Vector2& normal) const;

  bool _isTrigger = false;
  Vector2 _offset;

 protected:
  Collider2D() { SetReceivesFrameCalls(false); }
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
  SYSTEM_CLASS(BoxCollider2D, "Engine.BoxCollider2D", Collider2D)
  static void Describe(auto& t) { t.Field("_size", &BoxCollider2D::_size); }

 public:
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size) { _size = size; }
  detail::WorldShape2D GetWorldShape() const override;

  Vector2 _size = Vector2::One();
};

// The radius scales by the larger of the object's |x| and |y| world scale.
class CircleCollider2D : public Collider2D {
  SYSTEM_CLASS(CircleCollider2D, "Engine.CircleCollider2D", Collider2D)
  static void Describe(auto& t) { t.Field("_radius", &CircleCollider2D::_radius); }

 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius) { _radius = radius; }
  detail::WorldShape2D GetWorldShape() const override;

  float _radius = 0.5f;
};

// One or more closed paths (even-odd inside); a new collider holds the unit
// square.
class PolygonCollider2D : public Collider2D {
  SYSTEM_CLASS(PolygonCollider2D, "Engine.PolygonCollider2D", Collider2D)
  static void Describe(auto& t) { t.Field("_paths", &PolygonCollider2D::_paths); }

 public:
  PolygonCollider2D();
  int PathCount() const { return static_cast<int>(_paths.size()); }
  void SetPathCount(int count);
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vector2> points);
  // The first path.
  const std::vector<Vector2>& Points() const { return GetPath(0); }
  void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }
  detail::WorldShape2D GetWorldShape() const override;

  std::vector<std::vector<Vector2>> _paths;
};

}  // namespace Eng

#pragma once
// The engine's axis-aligned box: a centre and half-extents. Contains and
// Intersects include the faces. Encapsulate grows the box to hold a point or
// another box. `==` compares centre and extents with Vector3 `==`.
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

struct Bounds {
  SYSTEM_STRUCT(Bounds, "Engine.Bounds")
  static void Describe(auto& t) {
    t.Property("center", &Bounds::Center, &Bounds::SetCenter)
        .Property("size", &Bounds::Size, &Bounds::SetSize);
  }

  constexpr Bounds() = default;
  // From the centre and the full size.
  Bounds(Vector3 center, Vector3 size) : _center(center), _extents(size * 0.5f) {}

  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 v) { _center = v; }
  Vector3 Extents() const { return _extents; }
  void SetExtents(Vector3 v) { _extents = v; }
  Vector3 Size() const { return _extents * 2.0f; }
  void SetSize(Vector3 v) { _extents = v * 0.5f; }
  Vector3 Min() const { return _center - _extents; }
  void SetMin(Vector3 v) { SetMinMax(v, Max()); }
  Vector3 Max() const { return _center + _extents; }
  void SetMax(Vector3 v) { SetMinMax(Min(), v); }

  void SetMinMax(Vector3 min, Vector3 max) {
    _extents = (max - min) * 0.5f;
    _center = min + _extents;
  }
  void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
  void Encapsulate(const Bounds& other) {
    Encapsulate(other._center - other._extents);
    Encapsulate(other._center + other._extents);
  }
  // Grows the size by amount on every axis.
  void Expand(float amount) {
    amount *= 0.5f;
    _extents += Vector3(amount, amount, amount);
  }
  void Expand(Vector3 amount) { _extents += amount * 0.5f; }

  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  // The point of the box nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;
  float SqrDistance(Vector3 point) const;

  friend bool operator==(const Bounds& a, const Bounds& b) {
    return a._center == b._center && a._extents == b._extents;
  }
  friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

 private:
  Vector3 _center;
  Vector3 _extents;
};

}  // namespace Eng

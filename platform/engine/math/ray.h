/*
 * Describes half-lines in 3-D and 2-D as a start and a heading; the constructors and SetDirection
 * both normalise, so a distance along the ray is a true length.
 */
#pragma once
// Rays: an origin and a unit direction (normalised on construction; a
// direction too short to normalise stays zero).
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Eng {

struct Ray {
  Ray() = default;
  Ray(Vector3 origin, Vector3 direction) : _origin(origin), _direction(direction.Normalized()) {}
  Vector3 Origin() const { return _origin; }
  void SetOrigin(Vector3 v) { _origin = v; }
  Vector3 Direction() const { return _direction; }
  void SetDirection(Vector3 v) { _direction = v.Normalized(); }
  // A ray from (1, 0, 0) made with direction (0, 0, 5) stores (0, 0, 1), so distance 2 gives (1,
  // 0, 2). A negative distance lies behind the origin.
  Vector3 GetPoint(float distance) const { return _origin + _direction * distance; }

 private:
  Vector3 _origin;
  Vector3 _direction;
};

struct Ray2D {
  Ray2D() = default;
  Ray2D(Vector2 origin, Vector2 direction) : _origin(origin), _direction(direction.Normalized()) {}
  Vector2 Origin() const { return _origin; }
  void SetOrigin(Vector2 v) { _origin = v; }
  Vector2 Direction() const { return _direction; }
  void SetDirection(Vector2 v) { _direction = v.Normalized(); }
  Vector2 GetPoint(float distance) const { return _origin + _direction * distance; }

 private:
  Vector2 _origin;
  Vector2 _direction;
};

}  // namespace Eng

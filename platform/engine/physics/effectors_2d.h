#pragma once
// What acts on the 2-D bodies besides gravity, applied in the velocity part
// of each physics step (rigidbody_2d.h), to dynamic bodies only:
//
//   ConstantForce2D    on a body's object: its force (world axes) every
//                      step, as AddForce would (force / mass x the step's
//                      time)
//   SurfaceEffector2D  beside a collider: a dynamic body whose colliders
//                      touched one of the effector object's colliders at
//                      the end of the last step moves along world x at the
//                      effector's speed (its x velocity is set to it; its y
//                      velocity is left alone): a belt
//
// A disabled effector, or one on an inactive object, does nothing.
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

class ConstantForce2D : public Behaviour {
  SYSTEM_CLASS(ConstantForce2D, "Engine.ConstantForce2D", Behaviour)
  static void Describe(auto& t) { t.Field("_force", &ConstantForce2D::_force); }

 public:
  ConstantForce2D() { SetReceivesFrameCalls(false); }
  Vector2 Force() const { return _force; }
  void SetForce(Vector2 force) { _force = force; }

  Vector2 _force;
};

class SurfaceEffector2D : public Behaviour {
  SYSTEM_CLASS(SurfaceEffector2D, "Engine.SurfaceEffector2D", Behaviour)
  static void Describe(auto& t) { t.Field("_speed", &SurfaceEffector2D::_speed); }

 public:
  SurfaceEffector2D() { SetReceivesFrameCalls(false); }
  // World units a second along x (negative: towards smaller x).
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  float _speed = 0.0f;
};

}  // namespace Eng

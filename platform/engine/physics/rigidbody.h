#pragma once
// The 3-D rigid body, as a record: the kinematic flag, the velocity and the
// angular velocity are kept and read back. No 3-D physics runs on a headless
// device, so nothing moves a body or its transform.
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

class Rigidbody : public Component {
  SYSTEM_CLASS(Rigidbody, "Engine.Rigidbody", Component)
  static void Describe(auto& t) {
    t.Field("_isKinematic", &Rigidbody::_isKinematic)
        .Field("_velocity", &Rigidbody::_velocity)
        .Field("_angularVelocity", &Rigidbody::_angularVelocity);
  }

 public:
  Rigidbody() { SetReceivesFrameCalls(false); }

  bool IsKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic) { _isKinematic = kinematic; }
  Vector3 Velocity() const { return _velocity; }
  void SetVelocity(Vector3 velocity) { _velocity = velocity; }
  // Radians per second about each axis.
  Vector3 AngularVelocity() const { return _angularVelocity; }
  void SetAngularVelocity(Vector3 velocity) { _angularVelocity = velocity; }

  // Serialised fields.
  bool _isKinematic = false;
  Vector3 _velocity;
  Vector3 _angularVelocity;
};

}  // namespace Eng

#pragma once
// The 2-D rigid body, stepped in the physics part of every fixed step (after
// that step's fixed updates; Physics2D::Simulate is that part).
//
// Body types: Dynamic bodies move by their velocity, pulled by the world's
// gravity times their gravity scale and slowed by their linear drag, and
// are pushed out of the colliders they run into; Kinematic bodies move by
// their velocity only and push dynamic ones; Static bodies never move. A
// body that is not simulated neither moves nor collides.
//
// The body's pose is its object's transform (world x and y, the z angle);
// z is never touched. MovePosition / MoveRotation take effect in the next
// physics step instead of the velocity step, and a body moved that way
// pushes the dynamic bodies in its way without being pushed back.
//
// A step is split into sub-steps (up to 64) so that no body travels more than
// a quarter of its smallest collider width in one, whether by its velocity
// or by a physics move: fast bodies do not pass through what they meet.
//
// Contacts (what the stand-in resolves): a body's colliders are the enabled,
// non-trigger 2-D colliders on its object and below it (down to the next
// body); colliders with no body above them are static. Circles are circles;
// boxes and polygons take part as their world bounding boxes. An overlap is
// pushed out along the axis of least penetration, split between two
// dynamic bodies by their inverse masses, and the approaching part of their
// relative velocity is removed (no bounce, no friction, no rotation from
// contacts). A dynamic body pushed by one that does not give way (static,
// kinematic, moved, or itself pushed so) does not give way either for the
// rest of that sub-step, so a pushed row moves as one. Up to twenty passes
// over the pairs run per sub-step, in collider creation order, until no
// overlap is left. A collider's world shape is worked out once per step and
// again only after its transform has moved (Transform::WorldStamp); a pair
// whose boxes lie apart by more than any rounding could close is passed
// over without the exact test, which could not find an overlap there.
//
// Turning: a dynamic body turns by its angular velocity (degrees a second),
// slowed by its angular drag as the velocity is by the linear drag; torques
// are the only thing that changes it (contacts do not), taking the mass as
// the body's inertia. A body's contacts are the colliders its own overlap or
// touch (closer than 1e-4) once the last physics step is done (ContactCount).
//
// Joints are not solved, and the world's gravity is (0, 0) until set
// (Physics2D::SetGravity), so jointed bodies rest where they are put.
#include <optional>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
// Force: applied over the next physics step (force / mass x the step's time);
// Impulse: the velocity (or angular velocity) changes at once by force / mass.
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
  SYSTEM_CLASS(Rigidbody2D, "Engine.Rigidbody2D", Component)
  static void Describe(auto& t) {
    t.Field("_bodyType", &Rigidbody2D::_bodyType)
        .Field("_simulated", &Rigidbody2D::_simulated)
        .Field("_mass", &Rigidbody2D::_mass)
        .Field("_linearDrag", &Rigidbody2D::_linearDrag)
        .Field("_gravityScale", &Rigidbody2D::_gravityScale)
        .Field("_angularDrag", &Rigidbody2D::_angularDrag)
        .Field("_velocity", &Rigidbody2D::_velocity);
  }

 public:
  Rigidbody2D() { SetReceivesFrameCalls(false); }

  // The object's world x and y, and its z angle in degrees.
  Vector2 Position() const;
  float Rotation() const;
  void MovePosition(Vector2 position);
  void MoveRotation(float angle);
  // The rotation's z angle.
  void MoveRotation(Quaternion rotation);

  RigidbodyType2D BodyType() const { return _bodyType; }
  void SetBodyType(RigidbodyType2D type) { _bodyType = type; }
  // Kinematic, or else dynamic.
  bool IsKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) {
    _bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
  }
  bool Simulated() const { return _simulated; }
  void SetSimulated(bool simulated) { _simulated = simulated; }
  // World units per second.
  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 velocity) { _velocity = velocity; }
  float Mass() const { return _mass; }
  void SetMass(float mass) { _mass = mass; }
  float LinearDrag() const { return _linearDrag; }
  void SetLinearDrag(float drag) { _linearDrag = drag; }
  float GravityScale() const { return _gravityScale; }
  // A force in the body's own axes (turned by its z angle), applied to a
  // dynamic body's velocity in the next physics step (force / mass x the
  // step's time) and then cleared; forces added before one step add up.
  void AddRelativeForce(Vector2 force);
  Vector2 PendingForce() const { return _pendingForce; }
  void ClearPendingForce() {
    _pendingForce = Vector2();
    _pendingTorque = 0.0f;
  }
  void SetGravityScale(float scale) { _gravityScale = scale; }
  // A force in world axes (a dynamic body only; see ForceMode2D).
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  // A torque (a dynamic body only): its impulse adds torque / mass radians a
  // second to the angular velocity.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Degrees a second, counter-clockwise.
  float AngularVelocity() const { return _angularVelocity; }
  void SetAngularVelocity(float velocity) { _angularVelocity = velocity; }
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag) { _angularDrag = drag; }
  float PendingTorque() const { return _pendingTorque; }
  // The colliders of other bodies (or static ones) that this body's
  // colliders overlap or touch after the last physics step (0 before any).
  int ContactCount() const;

  // Applies the pending moves (the physics part of a fixed step); whether
  // there were any.
  bool ApplyPendingMoves();

  // Serialised fields.
  RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
  bool _simulated = true;
  float _mass = 1.0f;
  float _linearDrag = 0.0f;
  float _gravityScale = 1.0f;
  float _angularDrag = 0.05f;
  Vector2 _velocity;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Queue();
  std::optional<Vector2> _pendingPosition;
  std::optional<float> _pendingRotation;
  Vector2 _pendingForce;
  float _pendingTorque = 0.0f;
  float _angularVelocity = 0.0f;
};

}  // namespace Eng

#pragma once
// 2-D rigid bodies and hinge joints, as records: the values are kept and
// read back; bodies are not simulated and joints are not solved here. A body
// can be moved kinematically: MovePosition / MoveRotation take effect in the
// physics part of the next fixed step (after that step's fixed updates),
// where the body's object gets the world x and y (z kept) and the z angle.
#include <optional>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

// The body a joint connects to (values of the physics step join here when
// bodies are simulated).
class Rigidbody2D : public Component {
  SYSTEM_CLASS(Rigidbody2D, "Engine.Rigidbody2D", Component)

 public:
  Rigidbody2D() { SetReceivesFrameCalls(false); }

  // The object's world x and y, and its z angle in degrees.
  Vector2 Position() const;
  float Rotation() const;
  void MovePosition(Vector2 position);
  void MoveRotation(float angle);
  // The rotation's z angle.
  void MoveRotation(Quaternion rotation);

  // Applies the pending moves (the physics part of a fixed step).
  void ApplyPendingMoves();

 private:
  void Queue();
  std::optional<Vector2> _pendingPosition;
  std::optional<float> _pendingRotation;
};

// Holds its object's body to a connected body (none: a fixed point in the
// world) at an anchor in its own space and a connected anchor in the
// connected body's space.
class HingeJoint2D : public Behaviour {
  SYSTEM_CLASS(HingeJoint2D, "Engine.HingeJoint2D", Behaviour)
  static void Describe(auto& t) {
    t.Field("_connectedBody", &HingeJoint2D::_connectedBody)
        .Field("_anchor", &HingeJoint2D::_anchor)
        .Field("_connectedAnchor", &HingeJoint2D::_connectedAnchor)
        .Field("_autoConfigureConnectedAnchor", &HingeJoint2D::_autoConfigureConnectedAnchor);
  }

 public:
  HingeJoint2D() { SetReceivesFrameCalls(false); }

  Handle<Rigidbody2D> ConnectedBody() const { return _connectedBody; }
  void SetConnectedBody(Handle<Rigidbody2D> body) { _connectedBody = std::move(body); }
  Vector2 Anchor() const { return _anchor; }
  void SetAnchor(Vector2 anchor) { _anchor = anchor; }
  Vector2 ConnectedAnchor() const { return _connectedAnchor; }
  void SetConnectedAnchor(Vector2 anchor) { _connectedAnchor = anchor; }
  bool AutoConfigureConnectedAnchor() const { return _autoConfigureConnectedAnchor; }
  void SetAutoConfigureConnectedAnchor(bool value) { _autoConfigureConnectedAnchor = value; }

  // Serialised fields.
  Handle<Rigidbody2D> _connectedBody;
  Vector2 _anchor;
  Vector2 _connectedAnchor;
  bool _autoConfigureConnectedAnchor = true;
};

}  // namespace Eng

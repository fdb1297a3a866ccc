#pragma once
// 2-D rigid bodies and hinge joints, as records: the values are kept and
// read back; bodies are not stepped and joints are not solved here.
#include "platform/engine/component.h"
#include "platform/engine/math/vector2.h"

namespace Engine {

// The body a joint connects to (values of the physics step join here when
// bodies are simulated).
class Rigidbody2D : public Component {
 public:
  Rigidbody2D() { SetReceivesFrameCalls(false); }
};

// Holds its object's body to a connected body (none: a fixed point in the
// world) at an anchor in its own space and a connected anchor in the
// connected body's space.
class HingeJoint2D : public Behaviour {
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

}  // namespace Engine

#pragma once
// Hinge joints, as records: the values are kept and read back; joints are
// not solved by the physics step (rigidbody_2d.h).
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/runtime/described.h"

namespace Eng {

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

#pragma once
// The 3-D box collider, as data: a box of `Size` around `Center` in the
// object's local space. No 3-D physics runs on a headless device.
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

class BoxCollider : public Behaviour {
  SYSTEM_CLASS(BoxCollider, "Engine.BoxCollider", Behaviour)
  static void Describe(auto& t) {
    t.Field("_center", &BoxCollider::_center)
        .Field("_size", &BoxCollider::_size)
        .Field("_isTrigger", &BoxCollider::_isTrigger);
  }

 public:
  BoxCollider() { SetReceivesFrameCalls(false); }
  Vector3 Center() const { return _center; }
  void SetCenter(Vector3 center) { _center = center; }
  Vector3 Size() const { return _size; }
  void SetSize(Vector3 size) { _size = size; }
  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool value) { _isTrigger = value; }

  // Serialised fields.
  Vector3 _center;
  Vector3 _size = Vector3::One();
  bool _isTrigger = false;
};

}  // namespace Eng

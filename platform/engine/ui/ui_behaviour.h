#pragma once
// The base of UI components that hear the UI system's layout notifications.
//
// OnRectTransformDimensionsChange: a rect transform's size changed (its
// anchors or size delta were set, on it or on a stretching ancestor); sent at
// once, from inside the setter, to the awoken UI behaviours of every object
// whose size changed, in pre-order. The parent-change hooks are the
// component's own (OnBeforeTransformParentChanged, OnTransformParentChanged).
// OnDidApplyAnimationProperties and OnCanvasGroupChanged come only from the
// Send functions below: this engine animates no UI properties, and a canvas
// group (canvas_group.h) sends the second when its values change.
#include "platform/engine/scene/scene.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class RectTransform;

class UIBehaviour : public Behaviour {
  SYSTEM_CLASS(UIBehaviour, "Engine.EventSystems.UIBehaviour", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract();
  }

  // Sends to the object's awoken UI behaviours, in component order.
  static void SendRectTransformDimensionsChange(SceneObject& object);
  static void SendDidApplyAnimationProperties(SceneObject& object);
  // Sends to the object's and its descendants' awoken UI behaviours, in
  // pre-order.
  static void SendCanvasGroupChanged(SceneObject& object);

 protected:
  UIBehaviour() = default;
  virtual void OnRectTransformDimensionsChange() {}
  virtual void OnDidApplyAnimationProperties() {}
  virtual void OnCanvasGroupChanged() {}
};

}  // namespace Eng

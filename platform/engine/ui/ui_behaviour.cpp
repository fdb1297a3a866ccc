/*
 * Delivers the UI notifications by calling the matching protected hook on an object's behaviours.
 * The three senders share one loop, which passes over behaviours that have not awoken; only the
 * canvas group sender goes on into the children.
 */
#include "platform/engine/ui/ui_behaviour.h"

#include "platform/engine/device/device.h"

namespace Eng {

namespace {
template <class F>
void ForEachUiBehaviour(SceneObject& object, F&& f) {
  for (const auto& behaviour : object.GetComponents<UIBehaviour>())
    if (behaviour && behaviour->HasAwoken()) f(*behaviour);
}
}  // namespace

// The hooks are protected; this helper reaches them for the senders.
struct UIBehaviourAccess : UIBehaviour {
  // Naming the hook through the derived struct is what grants access to it; the call through the
  // member pointer still dispatches virtually, so overrides run.
  static void Dimensions(UIBehaviour& b) { (b.*(&UIBehaviourAccess::OnRectTransformDimensionsChange))(); }
  static void Animation(UIBehaviour& b) { (b.*(&UIBehaviourAccess::OnDidApplyAnimationProperties))(); }
  static void CanvasGroup(UIBehaviour& b) { (b.*(&UIBehaviourAccess::OnCanvasGroupChanged))(); }
};

void UIBehaviour::SendRectTransformDimensionsChange(SceneObject& object) {
  ForEachUiBehaviour(object, [](UIBehaviour& b) { UIBehaviourAccess::Dimensions(b); });
}

void UIBehaviour::SendDidApplyAnimationProperties(SceneObject& object) {
  ForEachUiBehaviour(object, [](UIBehaviour& b) { UIBehaviourAccess::Animation(b); });
}

void UIBehaviour::SendCanvasGroupChanged(SceneObject& object) {
  ForEachUiBehaviour(object, [](UIBehaviour& b) { UIBehaviourAccess::CanvasGroup(b); });
  // The object's own behaviours hear first, then each child's whole subtree.
  for (Transform* child : object.TransformPtr()->ChildrenRaw())
    if (SceneObject* owner = child->Owner()) SendCanvasGroupChanged(*owner);
}

}  // namespace Eng

#include "platform/engine/ui/canvas_group.h"

#include <algorithm>

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace Eng {

void CanvasGroup::SetAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha == _alpha) return;
  _alpha = alpha;
  Changed();
}

void CanvasGroup::SetInteractable(bool interactable) {
  if (interactable == _interactable) return;
  _interactable = interactable;
  Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
  if (blocks == _blocksRaycasts) return;
  _blocksRaycasts = blocks;
  Changed();
}

void CanvasGroup::Changed() {
  if (SceneObject* object = Owner()) UIBehaviour::SendCanvasGroupChanged(*object);
}

}  // namespace Eng

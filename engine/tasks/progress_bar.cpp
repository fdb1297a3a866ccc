/*
 * Keeps a mask at the fill fraction of a full width that is read once, on awaking, from the
 * owner's rect transform.
 */
#include "engine/tasks/progress_bar.h"

#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine::Tasks {

void ProgressBar::Awake() {
  const auto* rect = dynamic_cast<const Eng::RectTransform*>(Owner()->TransformPtr());
  if (!rect)
    throw System::InvalidCastException(
        "Unable to cast object of type 'Engine.Transform' to type 'Engine.RectTransform'.");
  _barMaskWidth = rect->SizeDelta().x;
}

void ProgressBar::Update() {
  const Eng::Vector2 size = _barMaskTransform->SizeDelta();
  // A fill of 0.25 and a full width of 200 give 50.
  _barMaskTransform->SetSizeDelta(Eng::Vector2(_fillAmount * _barMaskWidth, size.y));
}

}  // namespace Quarn::Engine::Tasks

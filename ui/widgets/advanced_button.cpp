/*
 * Wraps the base button's press handling with visual effects. Start collects the graphics and the
 * moving child once; a press saves the scale and applies the effects, and a release reverses them
 * from that saved scale. Both handlers test IsPressed before they call the base handler, which is
 * what changes it, so a repeated press cannot apply the effects twice.
 */
#include "ui/widgets/advanced_button.h"

#include <algorithm>

#include "platform/engine/scene/scene_object.h"
#include "ui/graphics/sliceable_image.h"

namespace Halcyra::App::Components::UI {

using Eng::Handle;
using Eng::MaskableGraphic;

void AdvancedButton::Start() {
  _baseImage = GetComponent<Eng::Image>();
  for (auto& image : GetComponentsInChildren<Eng::Image>(true))
    _images.emplace_back(static_cast<MaskableGraphic*>(image.Get()));
  for (auto& image : GetComponentsInChildren<Quarn::Engine::UI::SliceableImage>(true))
    _images.emplace_back(static_cast<MaskableGraphic*>(image.Get()));
  // The child searches also find this object's own image, so it is taken out of the list again.
  if (_baseImage) {
    MaskableGraphic* base = _baseImage.Get();
    auto it = std::find_if(_images.begin(), _images.end(), [base](const auto& h) { return h.Get() == base; });
    if (it != _images.end()) _images.erase(it);
  }
  if (!_child && Owner()->TransformPtr()->ChildCount() > 0) _child = Owner()->TransformPtr()->GetChild(0);
}

bool AdvancedButton::IsPrimary(const Eng::PointerEventDataPtr& eventData) {
  return !eventData || eventData->Button() == Eng::InputButton::Left;
}

void AdvancedButton::Tint(Eng::Color color) {
  if (GetTransition() != Transition::ColorTint) return;
  // The fade ignores the time scale and leaves alpha alone.
  for (auto& image : _images)
    if (image) image->CrossFadeColor(color, 0.1f, true, false);
}

void AdvancedButton::OnPointerDown(const Eng::PointerEventDataPtr& eventData) {
  if (!IsInteractable() || !IsPrimary(eventData) || IsPressed()) return;
  if (ButtonShadow) ButtonShadow->SetEnabled(false);
  Eng::Transform* t = Owner()->TransformPtr();
  // Saved before scaling: with a factor of 0.9 a scale of 2 becomes 1.8, and the release puts back
  // 2.
  _defaultScale = t->LocalScale();
  t->SetLocalScale(_defaultScale * ScaleFactor);
  Tint(Colors().pressedColor);
  if (_child && !_childOffsetOnPress.Equals(Eng::Vector3())) _child->SetLocalPosition(_child->LocalPosition() + _childOffsetOnPress);
  Button::OnPointerDown(eventData);
}

void AdvancedButton::OnPointerUp(const Eng::PointerEventDataPtr& eventData) {
  if (!IsInteractable() || !IsPrimary(eventData) || !IsPressed()) return;
  if (ButtonShadow) ButtonShadow->SetEnabled(true);
  Owner()->TransformPtr()->SetLocalScale(_defaultScale);
  Tint(Colors().normalColor);
  if (_child && !_childOffsetOnPress.Equals(Eng::Vector3())) _child->SetLocalPosition(_child->LocalPosition() - _childOffsetOnPress);
  Button::OnPointerUp(eventData);
}

}  // namespace Halcyra::App::Components::UI

#pragma once
// The application's standard button: while pressed it scales by
// ScaleFactor, hides its shadow, tints its child graphics with the colour
// block's pressed colour and nudges its moving part; the release undoes it.
// Views listen to the button's ordinary click event.
//
// A release is handled only while a handled press is pending (the button is
// pressed): a release after an ignored press (a secondary button, a
// non-interactable button) leaves the scale, shadow, tint and moving part
// as they are, instead of restoring a scale that was never saved.
#include <vector>

#include "platform/engine/math/vector3.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_button.h"
#include "platform/engine/ui_graphics.h"

namespace Halcyra::App::Components::UI {

class AdvancedButton : public ::Engine::Button {
 public:
  AdvancedButton() = default;

  void OnPointerDown(const ::Engine::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const ::Engine::PointerEventDataPtr& eventData) override;

  // The graphics tinted on press and release (filled on start).
  const std::vector<::Engine::Handle<::Engine::MaskableGraphic>>& Images() const { return _images; }

  // Serialised fields.
  ::Engine::Handle<::Engine::Shadow> ButtonShadow;
  float ScaleFactor = 1.0f;
  ::Engine::Vector3 _childOffsetOnPress;
  ::Engine::Handle<::Engine::Transform> _child;
  std::vector<::Engine::Handle<::Engine::MaskableGraphic>> _images;
  ::Engine::Handle<::Engine::Image> _baseImage;
  ::Engine::Vector3 _defaultScale;

 protected:
  void Start() override;

 private:
  static bool IsPrimary(const ::Engine::PointerEventDataPtr& eventData);
  void Tint(::Engine::Color color);
};

}  // namespace Halcyra::App::Components::UI

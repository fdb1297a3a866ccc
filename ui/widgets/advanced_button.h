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
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_graphics.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::App::Components::UI {

class AdvancedButton : public Eng::Button {
  SYSTEM_CLASS(AdvancedButton, "Halcyra.App.Components.UI.AdvancedButton", Eng::Button)

 public:
  static void Describe(auto& t) {
    t.Field("ButtonShadow", &AdvancedButton::ButtonShadow)
        .Field("ScaleFactor", &AdvancedButton::ScaleFactor)
        .Field("_childOffsetOnPress", &AdvancedButton::_childOffsetOnPress)
        .Field("_child", &AdvancedButton::_child)
        .Field("_images", &AdvancedButton::_images)
        .Field("_baseImage", &AdvancedButton::_baseImage)
        .Field("_defaultScale", &AdvancedButton::_defaultScale);
  }

  AdvancedButton() = default;

  void OnPointerDown(const Eng::PointerEventDataPtr& eventData) override;
  void OnPointerUp(const Eng::PointerEventDataPtr& eventData) override;

  // The graphics tinted on press and release (filled on start).
  const std::vector<Eng::Handle<Eng::MaskableGraphic>>& Images() const { return _images; }

  // Serialised fields.
  Eng::Handle<Eng::Shadow> ButtonShadow;
  float ScaleFactor = 1.0f;

 protected:
  void Start() override;

 private:
  static bool IsPrimary(const Eng::PointerEventDataPtr& eventData);
  void Tint(Eng::Color color);

  Eng::Vector3 _childOffsetOnPress;
  Eng::Handle<Eng::Transform> _child;
  std::vector<Eng::Handle<Eng::MaskableGraphic>> _images;
  Eng::Handle<Eng::Image> _baseImage;
  Eng::Vector3 _defaultScale;
};

}  // namespace Halcyra::App::Components::UI

#pragma once
// Small components UI templates place to adapt engine UI elements: progress
// bars that size a mask by a fill amount, a float binding that does the
// same, and opacity synchronisers.
#include "platform/engine/ui/canvas_renderer.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/render/rich_text.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_base.h"

namespace Quarn::Engine::UI {

// Grows a mask's height with the fill: height = start + fill x (full - start),
// where the full height is this object's own rect height at awake.
class ProgressBarVertical : public Eng::Behaviour {
  SYSTEM_CLASS(ProgressBarVertical, "Quarn.Engine.UI.ProgressBarVertical", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_barMaskTransform", &ProgressBarVertical::_barMaskTransform)
        .Field("_fillAmountStart", &ProgressBarVertical::_fillAmountStart)
        .Field("FillAmount", &ProgressBarVertical::FillAmount);
  }

  float FillAmount = 0.0f;

  // Reads the full height again from the own rect (after a layout change).
  void UpdateMaskHeightFromCurrent();
  float MaskHeight() const { return _maskHeight; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Handle<Eng::RectTransform> _barMaskTransform;
  float _fillAmountStart = 0.0f;
  float _maskHeight = 0.0f;
};

// Scrolls a raw image's texture by _speed per second and sets the mask's
// width to fill x the full width (this object's own rect width at awake).
class ProgressBarWithAnimatedTexture : public Eng::Behaviour {
  SYSTEM_CLASS(ProgressBarWithAnimatedTexture, "Quarn.Engine.UI.ProgressBarWithAnimatedTexture",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_speed", &ProgressBarWithAnimatedTexture::_speed)
        .Field("_animatedImage", &ProgressBarWithAnimatedTexture::_animatedImage)
        .Field("_barMaskTransform", &ProgressBarWithAnimatedTexture::_barMaskTransform)
        .Field("FillAmount", &ProgressBarWithAnimatedTexture::FillAmount);
  }

  float FillAmount = 0.0f;

  float BarMaskWidth() const { return _barMaskWidth; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  Eng::Vector2 _speed;
  Eng::Handle<Eng::RawImage> _animatedImage;
  Eng::Handle<Eng::RectTransform> _barMaskTransform;
  float _barMaskWidth = 0.0f;
};

// Shows a float property as its own rect's width: value x the width at awake.
class RectTransformSizeDeltaBinding : public UIBinding::Base::BindingBaseOf<float> {
  SYSTEM_CLASS(RectTransformSizeDeltaBinding, "Quarn.Engine.UI.RectTransformSizeDeltaBinding",
               UIBinding::Base::BindingBase)

 public:
  float BarMaskWidth() const { return _barMaskWidth; }

 protected:
  void Awake() override;
  void OnUpdateValue() override;

 private:
  float _barMaskWidth = 0.0f;
  Eng::RectTransform* _rectTransform = nullptr;
};

// Copies the source renderer's alpha to the target on start and every late
// update; nothing while either is unset.
class CanvasRendererAlphaSynchronizer : public Eng::Behaviour {
  SYSTEM_CLASS(CanvasRendererAlphaSynchronizer, "Quarn.Engine.UI.CanvasRendererAlphaSynchronizer",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_targetCanvasRenderer", &CanvasRendererAlphaSynchronizer::_targetCanvasRenderer)
        .Field("_sourceCanvasRenderer", &CanvasRendererAlphaSynchronizer::_sourceCanvasRenderer);
  }

 protected:
  void Start() override { Sync(); }
  void LateUpdate() override { Sync(); }

 private:
  void Sync();

  Eng::Handle<Eng::CanvasRenderer> _targetCanvasRenderer;
  Eng::Handle<Eng::CanvasRenderer> _sourceCanvasRenderer;
};

// Copies a canvas renderer's alpha to a rich-text label, as above.
class RichTextAlphaSynchroniser : public Eng::Behaviour {
  SYSTEM_CLASS(RichTextAlphaSynchroniser, "Quarn.Engine.UI.RichTextAlphaSynchroniser",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_target", &RichTextAlphaSynchroniser::_target)
        .Field("_source", &RichTextAlphaSynchroniser::_source);
  }

 protected:
  void Start() override { Sync(); }
  void LateUpdate() override { Sync(); }

 private:
  void Sync();

  Eng::Handle<Eng::RichTextLabel> _target;
  Eng::Handle<Eng::CanvasRenderer> _source;
};

// On a pointer click on its object: the first active canvas on the
// dropdown's object or below it (the opened option list's) takes the
// sorting layer named sortingLayerName, so the list is drawn above the rest
// of the UI. Placed after the dropdown on the object, it hears the click
// after the dropdown opened its list. The dropdown is fetched on awake.
class RichText_DropdownFixLayer : public Eng::Behaviour, public Eng::IPointerClickHandler {
  SYSTEM_CLASS(RichText_DropdownFixLayer, "Quarn.Engine.UI.RichText_DropdownFixLayer", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("sortingLayerName", &RichText_DropdownFixLayer::sortingLayerName)
        .Field("_dropdown", &RichText_DropdownFixLayer::_dropdown);
  }

  RichText_DropdownFixLayer() { SetReceivesFrameCalls(false); }
  void OnPointerClick(const Eng::PointerEventDataPtr& eventData) override;

  std::string sortingLayerName = "UI";

 protected:
  void Awake() override;

 private:
  Eng::Handle<Eng::RichTextDropdown> _dropdown;
};

// On start its object becomes the event system's selection and the
// rich-text input field on it is activated (keyboard focus, on-screen
// keyboard).
class RichTextActivateInputField : public Eng::Behaviour {
  SYSTEM_CLASS(RichTextActivateInputField, "Quarn.Engine.UI.RichTextActivateInputField",
               Eng::Behaviour)

 protected:
  void Start() override;
};

namespace detail {
void RegisterAdapterTypes(System::ModuleBuilder& module);
}

}  // namespace Quarn::Engine::UI

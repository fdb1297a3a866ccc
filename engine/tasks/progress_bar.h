#pragma once
// Shows a fraction as the width of a mask: the mask's width is the fill
// amount times the full width, the width this component's own rect
// transform has when it awakes. The fill is set by whoever drives the bar.
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Engine::Tasks {

class ProgressBar : public Eng::Behaviour {
  SYSTEM_CLASS(ProgressBar, "Quarn.Engine.Tasks.ProgressBar", Eng::Behaviour)

 public:
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float value) { _fillAmount = value; }
  // The full width taken on creation.
  float BarMaskWidth() const { return _barMaskWidth; }

  static void Describe(auto& t) {
    t.Field("_barMaskTransform", &ProgressBar::_barMaskTransform)
        .Field("_fillAmount", &ProgressBar::_fillAmount);
  }

 protected:
  // The full width = the size delta x of the own rect transform; an
  // InvalidCastException when the object has a plain transform.
  void Awake() override;
  // The mask's size delta becomes (FillAmount * full width, its height).
  void Update() override;

 private:
  Eng::Handle<Eng::RectTransform> _barMaskTransform;
  float _fillAmount = 0.0f;
  float _barMaskWidth = 0.0f;
};

}  // namespace Quarn::Engine::Tasks

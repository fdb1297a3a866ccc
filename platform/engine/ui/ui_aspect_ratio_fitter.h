#pragma once
// Keeps a rect transform at an aspect ratio (width / height), by its mode:
// WidthControlsHeight sets the height from the width, HeightControlsWidth
// the width from the height, FitInParent makes the largest rect of that
// ratio inside the parent's rect and EnvelopeParent the smallest that
// covers it (both centred, anchored to the parent's corners); None leaves
// the rect alone. The rect is updated when the ratio or the mode changes,
// on enable, and when the rect or the parent's rect is resized.
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/ui/ui_behaviour.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class AspectRatioFitter : public UIBehaviour {
  SYSTEM_CLASS(AspectRatioFitter, "Engine.UI.AspectRatioFitter", UIBehaviour)

 public:
  enum class AspectMode {
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4,
  };

  static void Describe(auto& t) {
    t.Field("_aspectMode", &AspectRatioFitter::_aspectMode)
        .Field("_aspectRatio", &AspectRatioFitter::_aspectRatio);
  }

  AspectRatioFitter() { SetReceivesFrameCalls(false); }

  AspectRatioFitter::AspectMode GetAspectMode() const { return _aspectMode; }
  void SetAspectMode(AspectRatioFitter::AspectMode mode);
  float AspectRatio() const { return _aspectRatio; }
  void SetAspectRatio(float ratio);

 protected:
  void OnEnable() override { UpdateRect(); }
  void OnRectTransformDimensionsChange() override { UpdateRect(); }
  void OnTransformParentChanged() override { UpdateRect(); }

 private:
  void UpdateRect();

  AspectRatioFitter::AspectMode _aspectMode = AspectRatioFitter::AspectMode::None;
  float _aspectRatio = 1.0f;
  bool _updating = false;
};

}  // namespace Eng

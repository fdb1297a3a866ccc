#pragma once
// The canvas scaler of a UI root: it sizes the canvas on its object from the
// screen. In ScaleWithScreenSize mode (the default) the canvas's scale
// factor is 2^lerp(log2(W / rw), log2(H / rh), match), with W x H the
// screen in pixels, rw x rh the reference resolution and match the
// width-or-height weight (0: width, 1: height); in ConstantPixelSize mode it
// is the scaler's own scale factor; in ConstantPhysicalSize mode the screen
// density over 96 dpi. A root rect transform on the same object (one without
// a parent) is then sized to the screen divided by the factor.
//
// The scaler applies its settings when it is enabled, whenever one of them
// changes, and every late update (so a changed screen size is followed).
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class CanvasScaler : public Behaviour {
  SYSTEM_CLASS(CanvasScaler, "Engine.UI.CanvasScaler", Behaviour)

 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };

  static void Describe(auto& t) {
    t.Field("m_UiScaleMode", &CanvasScaler::m_UiScaleMode)
        .Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight)
        .Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor);
  }

  CanvasScaler() = default;

  ScaleMode UiScaleMode() const { return m_UiScaleMode; }
  void SetUiScaleMode(ScaleMode mode);
  Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vector2 value);
  float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float value);
  float ScaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(float value);

  // The factor the current settings give for the current screen.
  float ComputeScaleFactor() const;
  // Applies the settings to the canvas (and root rect) on this object now.
  void Handle();

  // Serialised fields.
  ScaleMode m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 m_ReferenceResolution{800.0f, 600.0f};
  float m_MatchWidthOrHeight = 0.0f;
  float m_ScaleFactor = 1.0f;

 protected:
  void OnEnable() override { Handle(); }
  void LateUpdate() override { Handle(); }
};

namespace detail {
void RegisterCanvasScalerTypes(System::ModuleBuilder& module);
}

}  // namespace Eng

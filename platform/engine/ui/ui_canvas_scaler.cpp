/*
 * Derives a scale factor from the settings and the screen and applies it to the canvas and the
 * root rect. Each setter stores its value and, on an active scaler, runs Handle at once; an
 * inactive one only stores it, and OnEnable applies it later.
 */
#include "platform/engine/ui/ui_canvas_scaler.h"

#include <cmath>

#include "platform/engine/device/screen.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/canvas.h"

namespace Eng {

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
  m_UiScaleMode = mode;
  if (IsActiveAndEnabled()) Handle();
}

void CanvasScaler::SetReferenceResolution(Vector2 value) {
  m_ReferenceResolution = value;
  if (IsActiveAndEnabled()) Handle();
}

void CanvasScaler::SetMatchWidthOrHeight(float value) {
  m_MatchWidthOrHeight = value;
  if (IsActiveAndEnabled()) Handle();
}

void CanvasScaler::SetScaleFactor(float value) {
  m_ScaleFactor = value;
  if (IsActiveAndEnabled()) Handle();
}

float CanvasScaler::ComputeScaleFactor() const {
  switch (m_UiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      return m_ScaleFactor;
    case ScaleMode::ConstantPhysicalSize:
      return Screen::Dpi() / 96.0f;
    case ScaleMode::ScaleWithScreenSize:
      break;
  }
  // A reference side of zero or less has no usable ratio or logarithm, so the canvas stays
  // unscaled.
  if (m_ReferenceResolution.x <= 0.0f || m_ReferenceResolution.y <= 0.0f) return 1.0f;
  const double logWidth = std::log2(static_cast<double>(Screen::Width()) / m_ReferenceResolution.x);
  const double logHeight = std::log2(static_cast<double>(Screen::Height()) / m_ReferenceResolution.y);
  const double match = m_MatchWidthOrHeight;
  // Blending the logarithms gives a weighted geometric mean: ratios of 2 and 1 at match 0.5 give
  // 2^0.5, about 1.414, not 1.5.
  return static_cast<float>(std::exp2(logWidth + (logHeight - logWidth) * match));
}

void CanvasScaler::Handle() {
  SceneObject* owner = Owner();
  if (!owner) return;
  const float factor = ComputeScaleFactor();
  if (auto canvas = owner->GetComponent<Canvas>()) canvas->SetScaleFactor(factor);
  auto* rect = dynamic_cast<RectTransform*>(owner->TransformPtr());
  // A rect with a parent is left alone, and the test on the factor keeps a zero, negative or NaN
  // value out of the divisions below.
  if (rect && !rect->ParentPtr() && factor > 0.0f) {
    const Vector2 size(static_cast<float>(Screen::Width()) / factor,
                       static_cast<float>(Screen::Height()) / factor);
    // Handle runs every late update, so an unchanged size is not written again.
    if (!rect->SizeDelta().Equals(size)) rect->SetSizeDelta(size);
  }
}

namespace detail {

void RegisterCanvasScalerTypes(System::ModuleBuilder& module) {
  // A new scale mode needs an entry here as well as in the enum.
  module.Enum<CanvasScaler::ScaleMode>(
      "Engine.UI.CanvasScaler+ScaleMode",
      {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
       {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
       {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}});
  module.Types<CanvasScaler>();
}

}  // namespace detail

}  // namespace Eng

/*
 * Sizes one rect transform from an aspect ratio. Both setters ignore an unchanged value and
 * otherwise call UpdateRect, which the enable, resize and parent-change hooks call too. Resizing
 * the rect notifies this component again from inside the setter, so a flag held for the whole
 * update turns that nested call away.
 */
#include "platform/engine/ui/ui_aspect_ratio_fitter.h"

#include "platform/engine/scene/scene_object.h"

namespace Eng {

void AspectRatioFitter::SetAspectMode(AspectMode mode) {
  if (_aspectMode == mode) return;
  _aspectMode = mode;
  UpdateRect();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
  if (_aspectRatio == ratio) return;
  _aspectRatio = ratio;
  UpdateRect();
}

void AspectRatioFitter::UpdateRect() {
  if (_updating || !IsActiveAndEnabled() || !Owner()) return;
  auto* rect = dynamic_cast<RectTransform*>(Owner()->TransformPtr());
  if (!rect || _aspectRatio <= 0.0f) return;
  _updating = true;
  // Clears the flag on every way out of the switch, the early returns included.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{_updating};
  switch (_aspectMode) {
    case AspectMode::None:
      return;
    case AspectMode::WidthControlsHeight:
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->Rect().Width() / _aspectRatio);
      return;
    case AspectMode::HeightControlsWidth:
      rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->Rect().Height() * _aspectRatio);
      return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      Vector2 parentSize(0.0f, 0.0f);
      if (auto* parent = dynamic_cast<RectTransform*>(rect->ParentPtr())) {
        const Eng::Rect r = parent->Rect();
        parentSize = Vector2(r.Width(), r.Height());
      }
      // With the anchors at the parent's corners, the size delta is the difference from the
      // parent's size.
      rect->SetAnchorMin({0.0f, 0.0f});
      rect->SetAnchorMax({1.0f, 1.0f});
      rect->SetAnchoredPosition({0.0f, 0.0f});
      Vector2 sizeDelta(0.0f, 0.0f);
      // For a 200 x 100 parent and ratio 1 this is true: FitInParent takes x = 100 - 200 = -100,
      // giving 100 x 100, and EnvelopeParent y = 200 - 100 = 100, giving 200 x 200.
      const bool wider = parentSize.y * _aspectRatio < parentSize.x;
      if (wider != (_aspectMode == AspectMode::FitInParent))
        sizeDelta.y = parentSize.x / _aspectRatio - parentSize.y;
      else
        sizeDelta.x = parentSize.y * _aspectRatio - parentSize.x;
      rect->SetSizeDelta(sizeDelta);
      return;
    }
  }
}

}  // namespace Eng

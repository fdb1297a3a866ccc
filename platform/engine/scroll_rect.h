#pragma once
// A scroll view: a content rect transform moved inside a viewport. Only the
// placement is kept: the normalized position (0 left/bottom, 1 right/top)
// reads and places the content against the viewport; nothing drags, slides,
// clamps or lays out here.
//
// Both boxes are taken in the viewport's local space: the view is the
// viewport's rect, the content the box of its world corners. Content
// smaller than the view on an axis counts as the view's size, grown away
// from its pivot. Per axis, with C the content box and V the view box:
//   read:  (V.min - C.min) / (C.size - V.size), or, when the content is no
//          larger than the view, 1 when V.min > C.min, else 0;
//   write: the content's anchored position moves by
//          (V.min - value * (C.size - V.size)) - C.min (a move of 0.01 or
//          less is skipped).
// The viewport is the set one, else the scroll view's own rect transform;
// without either, or without content, reads give 0 and writes do nothing.
#include "platform/engine/component.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/rect_transform.h"

namespace Engine {

class ScrollRect : public Behaviour {
 public:
  ScrollRect() { SetReceivesFrameCalls(false); }

  Handle<RectTransform> Content() const { return _content; }
  void SetContent(Handle<RectTransform> content) { _content = std::move(content); }
  Handle<RectTransform> Viewport() const { return _viewport; }
  void SetViewport(Handle<RectTransform> viewport) { _viewport = std::move(viewport); }

  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
  // x first, then y.
  void SetNormalizedPosition(Vector2 value);
  float HorizontalNormalizedPosition() const { return GetNormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float VerticalNormalizedPosition() const { return GetNormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // Serialised fields.
  Handle<RectTransform> _content;
  Handle<RectTransform> _viewport;

 private:
  // The viewport to measure against, or null.
  const RectTransform* ViewRect() const;
  // The view and content boxes in the viewport's space; false without both.
  bool GetBounds(Bounds& view, Bounds& content) const;
  float GetNormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
};

}  // namespace Engine

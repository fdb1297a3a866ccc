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
//
// Dragging: the scroll view is a drag target of the event system (begin,
// drag, end) for the left button. From the drag's start, the content's
// anchored position follows the pointer's move in the viewport's local
// plane, on the enabled axes (`m_Horizontal`, `m_Vertical`); the move is
// neither clamped nor elastic and leaves no inertia when the drag ends.
// Other components on the same object receive the same drag events.
#include "platform/engine/scene/component.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/runtime/type_registry.h"

namespace Eng {

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  SYSTEM_CLASS(ScrollRect, "Engine.ScrollRect", Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_content", &ScrollRect::_content)
        .Field("_viewport", &ScrollRect::_viewport)
        .Field("m_Horizontal", &ScrollRect::m_Horizontal)
        .Field("m_Vertical", &ScrollRect::m_Vertical);
  }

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

  // The viewport measured against: the set one, else the own rect transform.
  RectTransform* ViewportRect() const { return const_cast<RectTransform*>(ViewRect()); }

  bool Horizontal() const { return m_Horizontal; }
  void SetHorizontal(bool value) { m_Horizontal = value; }
  bool Vertical() const { return m_Vertical; }
  void SetVertical(bool value) { m_Vertical = value; }
  bool IsDragging() const { return _dragging; }

  void OnBeginDrag(const PointerEventDataPtr& eventData) override;
  void OnDrag(const PointerEventDataPtr& eventData) override;
  void OnEndDrag(const PointerEventDataPtr& eventData) override;

  // Serialised fields.
  Handle<RectTransform> _content;
  Handle<RectTransform> _viewport;
  bool m_Horizontal = true;
  bool m_Vertical = true;

 private:
  // The viewport to measure against, or null.
  const RectTransform* ViewRect() const;
  // The view and content boxes in the viewport's space; false without both.
  bool GetBounds(Bounds& view, Bounds& content) const;
  float GetNormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);

  bool _dragging = false;
  Vector2 _pointerStartLocal;
  Vector2 _contentStartPosition;
};

}  // namespace Eng

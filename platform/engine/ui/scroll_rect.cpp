/*
 * Converts between a content transform's placement and a normalized scroll position, and moves the
 * content with a left-button drag. Reads and writes both go through GetBounds, which expresses the
 * view and the content as boxes in the viewport's local space. Dragging keeps its own state:
 * OnBeginDrag stores the starting pointer and content positions, OnDrag places the content
 * relative to them, and OnEndDrag clears the flag.
 */
#include "platform/engine/ui/scroll_rect.h"

#include <cmath>

#include "platform/engine/scene/scene_object.h"

namespace Eng {

namespace {
float Axis(Vector3 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

const RectTransform* ScrollRect::ViewRect() const {
  if (_viewport) return _viewport.Get();
  // The cast gives null when the owner's transform is not a RectTransform; callers check for that.
  return dynamic_cast<const RectTransform*>(Owner()->TransformPtr());
}

bool ScrollRect::GetBounds(Bounds& view, Bounds& content) const {
  const RectTransform* viewRect = ViewRect();
  if (!viewRect || !_content) return false;
  const Eng::Rect r = viewRect->Rect();
  view = Bounds(Vector3(r.Center().x, r.Center().y, 0.0f), Vector3(r.Width(), r.Height(), 0.0f));

  const auto corners = _content->GetWorldCorners();
  // Starts the box at a real corner rather than at zero, which would wrongly pull the origin into
  // it. Taking the minimum and maximum of the corners also covers rotated content.
  Vector3 lo = viewRect->InverseTransformPoint(corners[0]);
  Vector3 hi = lo;
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const Vector3 p = viewRect->InverseTransformPoint(corners[i]);
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  Vector3 size = hi - lo;
  Vector3 center = lo + size * 0.5f;
  // Content smaller than the view counts as the view's size, grown away
  // from its pivot.
  const Vector2 pivot = _content->Pivot();
  const Vector3 excess = view.Size() - size;
  // With a view of 100 and content from 0 to 60, the excess is 40. Pivot 0 moves the center from
  // 30 to 50, giving 0 to 100; pivot 1 moves it to 10, giving -40 to 60. The edge at the pivot
  // stays put.
  if (excess.x > 0.0f) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view.Size().x;
  }
  if (excess.y > 0.0f) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view.Size().y;
  }
  content = Bounds(center, size);
  return true;
}

float ScrollRect::GetNormalizedPosition(int axis) const {
  Bounds view, content;
  if (!GetBounds(view, content)) return 0.0f;
  const float contentSize = Axis(content.Size(), axis);
  const float viewSize = Axis(view.Size(), axis);
  const float viewMin = Axis(view.Min(), axis);
  const float contentMin = Axis(content.Min(), axis);
  // Also keeps the division below away from a zero or negative denominator.
  if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
  return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  Bounds view, content;
  if (!GetBounds(view, content)) return;
  const float hiddenLength = Axis(content.Size(), axis) - Axis(view.Size(), axis);
  // With a view from 0 to 100 and content from -50 to 150, value 1 wants the content's minimum at
  // -100, so the anchored position moves by -50. When nothing is hidden, every value just aligns
  // the minimum edges.
  const float contentMinPosition = Axis(view.Min(), axis) - value * hiddenLength;
  Vector2 anchored = _content->AnchoredPosition();
  float& component = axis == 0 ? anchored.x : anchored.y;
  const float target = component + contentMinPosition - Axis(content.Min(), axis);
  if (std::fabs(component - target) <= 0.01f) return;
  component = target;
  _content->SetAnchoredPosition(anchored);
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  // Measures the boxes again, so it starts from the anchored position the x step has already
  // written.
  SetNormalizedPosition(value.y, 1);
}

void ScrollRect::OnBeginDrag(const PointerEventDataPtr& eventData) {
  const RectTransform* view = ViewRect();
  if (eventData->Button() != InputButton::Left || !view || !_content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData->Position(),
                                                               eventData->PressEventCamera(), local))
    return;
  _pointerStartLocal = local;
  _contentStartPosition = _content->AnchoredPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventDataPtr& eventData) {
  const RectTransform* view = ViewRect();
  if (!_dragging || eventData->Button() != InputButton::Left || !view || !_content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData->Position(),
                                                               eventData->PressEventCamera(), local))
    return;
  // Computed from the drag's start, not the previous event, so rounding does not build up and
  // skipped events lose nothing.
  Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
  Vector2 current = _content->AnchoredPosition();
  // A disabled axis keeps its current value, not the starting one, so changes made elsewhere
  // during the drag survive.
  if (!m_Horizontal) position.x = current.x;
  if (!m_Vertical) position.y = current.y;
  if (position.x != current.x || position.y != current.y) _content->SetAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventDataPtr& eventData) {
  // Releasing another button must not end a left-button drag in progress.
  if (eventData->Button() != InputButton::Left) return;
  _dragging = false;
}

}  // namespace Eng

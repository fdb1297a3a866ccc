/*
 * Places a rectangle relative to its parent rectangle: size and reference point are computed on
 * demand from anchors, pivot and size delta, while the position itself lives in the base
 * transform. Changing any of those four layout values goes through one routine that keeps anchored
 * positions across the rect subtree and then reports size changes. The offset, edge and fixed-size
 * setters are built on these basic setters. The utility functions at the end convert between
 * screen, world and local points, with or without a camera.
 */
#include "platform/engine/scene/rect_transform.h"

#include "platform/engine/ui/ui_behaviour.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/engine/scene/camera.h"
#include "platform/engine/math/ray.h"

namespace Eng {

namespace {
RectTransform* AsRect(Transform* t) { return dynamic_cast<RectTransform*>(t); }

// This element and every rect transform below it through rect parents, in
// pre-order, with their anchored positions.
void CollectAnchored(RectTransform* rect, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  out.emplace_back(rect, rect->AnchoredPosition());
  for (Transform* child : rect->ChildrenRaw())
    if (RectTransform* r = AsRect(child)) CollectAnchored(r, out);
}
}  // namespace

void RectTransform::ParentFrame(Vector2& size, Vector2& pivot) const {
  if (const RectTransform* parent = AsRect(ParentPtr())) {
    size = parent->Size();
    pivot = parent->_pivot;
  } else {
    size = Vector2();
    pivot = Vector2();
  }
}

// The point, in the parent's local space, from which the anchored position is measured: this
// element's pivot fraction applied between the two anchors. With a parent 200 wide and pivot 0.5,
// anchors 0.25 and 0.75 and own pivot 0, x is -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
  Vector2 ps, pp;
  ParentFrame(ps, pp);
  return {-pp.x * ps.x + ps.x * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
          -pp.y * ps.y + ps.y * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y)};
}

// The span between the anchors plus the size delta: anchors 0 and 1 in a parent 200 wide with a
// delta of -20 give 180. Without a rect parent the size is the delta alone.
Vector2 RectTransform::Size() const {
  Vector2 ps, pp;
  ParentFrame(ps, pp);
  return {(_anchorMax.x - _anchorMin.x) * ps.x + _sizeDelta.x,
          (_anchorMax.y - _anchorMin.y) * ps.y + _sizeDelta.y};
}

Vector2 RectTransform::AnchoredPosition() const {
  const Vector3 local = LocalPosition();
  const Vector2 reference = AnchorReference();
  // The value last set reads back exactly while nothing moved the element.
  if (_anchoredSet && local.x == _anchoredLocal.x && local.y == _anchoredLocal.y &&
      reference.x == _anchoredReference.x && reference.y == _anchoredReference.y)
    return _anchored;
  return {local.x - reference.x, local.y - reference.y};
}

// Stores the value with the position and reference it produced, since adding and then subtracting
// the reference in floats may not return the same number. A later move or layout change makes the
// getter compute again.
void RectTransform::SetAnchoredPosition(Vector2 value) {
  const Vector3 local = LocalPosition();
  const Vector2 reference = AnchorReference();
  const Vector2 placed{reference.x + value.x, reference.y + value.y};
  SetLocalPosition(Vector3(placed.x, placed.y, local.z));
  _anchoredSet = true;
  _anchored = value;
  _anchoredLocal = placed;
  _anchoredReference = reference;
}

Vector3 RectTransform::AnchoredPosition3D() const {
  const Vector2 a = AnchoredPosition();
  return {a.x, a.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
  SetAnchoredPosition(Vector2(value.x, value.y));
  const Vector3 local = LocalPosition();
  // Only z changes here, so the x and y remembered by the call above still match and the anchored
  // value reads back exactly.
  SetLocalPosition(Vector3(local.x, local.y, value.z));
}

// Positions and sizes of the whole subtree must be captured before the change runs, because a
// descendant's size and reference follow from its ancestors' layout. Reapplying the anchored
// positions afterwards recomputes each local position against the new reference.
template <class F>
void RectTransform::ChangeLayout(F&& change) {
  std::vector<std::pair<RectTransform*, Vector2>> kept;
  CollectAnchored(this, kept);
  std::vector<Vector2> sizes;
  sizes.reserve(kept.size());
  for (auto& entry : kept) sizes.push_back(entry.first->Size());
  change();
  for (auto& [rect, anchored] : kept) rect->SetAnchoredPosition(anchored);
  MarkChanged();
  // Each element whose size changed hears it (UI behaviours), in pre-order.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Vector2 now = kept[i].first->Size();
    if (now.x != sizes[i].x || now.y != sizes[i].y)
      if (SceneObject* owner = kept[i].first->Owner()) UIBehaviour::SendRectTransformDimensionsChange(*owner);
  }
}

void RectTransform::SetAnchorMin(Vector2 value) {
  ChangeLayout([&] { _anchorMin = value; });
}

void RectTransform::SetAnchorMax(Vector2 value) {
  ChangeLayout([&] { _anchorMax = value; });
}

// The anchored position stays, so with both anchors together the box shifts around it: at width
// 100, going from pivot 0.5 to 0 moves its span from -50..50 to 0..100.
void RectTransform::SetPivot(Vector2 value) {
  ChangeLayout([&] { _pivot = value; });
}

void RectTransform::SetSizeDelta(Vector2 value) {
  ChangeLayout([&] { _sizeDelta = value; });
}

Vector2 RectTransform::OffsetMin() const {
  const Vector2 a = AnchoredPosition();
  return {a.x - _sizeDelta.x * _pivot.x, a.y - _sizeDelta.y * _pivot.y};
}

// Moves the minimum corner and leaves the maximum one in place. With pivot 0.5, width delta 100
// and position 0, raising the x offset from -50 to -40 gives delta 90 and position 5, so the
// maximum offset is still 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 a = AnchoredPosition();
  const Vector2 delta{value.x - (a.x - _sizeDelta.x * _pivot.x),
                      value.y - (a.y - _sizeDelta.y * _pivot.y)};
  SetSizeDelta(Vector2(_sizeDelta.x - delta.x, _sizeDelta.y - delta.y));
  SetAnchoredPosition(
      Vector2(a.x + delta.x * (1.0f - _pivot.x), a.y + delta.y * (1.0f - _pivot.y)));
}

Vector2 RectTransform::OffsetMax() const {
  const Vector2 a = AnchoredPosition();
  return {a.x + _sizeDelta.x * (1.0f - _pivot.x), a.y + _sizeDelta.y * (1.0f - _pivot.y)};
}

// The mirror case, holding the minimum corner: raising x from 50 to 60 with the same start gives
// delta 110 and position 5, and the minimum offset remains -50.
void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 a = AnchoredPosition();
  const Vector2 delta{value.x - (a.x + _sizeDelta.x * (1.0f - _pivot.x)),
                      value.y - (a.y + _sizeDelta.y * (1.0f - _pivot.y))};
  SetSizeDelta(Vector2(_sizeDelta.x + delta.x, _sizeDelta.y + delta.y));
  SetAnchoredPosition(Vector2(a.x + delta.x * _pivot.x, a.y + delta.y * _pivot.y));
}

// Local space has its origin at the pivot, so width 100 with pivot 0.25 spans -25 to 75.
Eng::Rect RectTransform::Rect() const {
  const Vector2 size = Size();
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  Vector2 ps, pp;
  ParentFrame(ps, pp);
  Vector2 sizeDelta = _sizeDelta;
  // Solves Size() for the delta: a wanted width of 150 under a parent 200 wide with anchors 0 and
  // 1 needs -50.
  sizeDelta[i] = size - ps[i] * (_anchorMax[i] - _anchorMin[i]);
  SetSizeDelta(sizeDelta);
}

// Putting both anchors on the chosen edge removes the stretch on that axis, so the delta equals
// the size. For the right edge with inset 10, size 100 and pivot 0.5 the position is -60, a span
// of -110 to -10 from that edge. Each setter call can send its own size notification.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool isMax = edge == Edge::Top || edge == Edge::Right;
  const float anchorValue = isMax ? 1.0f : 0.0f;
  Vector2 anchor = _anchorMin;
  anchor[axis] = anchorValue;
  SetAnchorMin(anchor);
  anchor = _anchorMax;
  anchor[axis] = anchorValue;
  SetAnchorMax(anchor);
  Vector2 sizeDelta = _sizeDelta;
  sizeDelta[axis] = size;
  SetSizeDelta(sizeDelta);
  Vector2 position = AnchoredPosition();
  position[axis] = isMax ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
  SetAnchoredPosition(position);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Eng::Rect r = Rect();
  return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f),
          Vector3(r.XMax(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  for (Vector3& c : corners) c = TransformPoint(c);
  return corners;
}

// Writes the fields directly, so these assignments reposition no descendants and send no
// notifications. The remembered anchored value is copied too, and counts only while local position
// and reference match it.
void RectTransform::CopyLocalValuesFrom(const Transform& other) {
  Transform::CopyLocalValuesFrom(other);
  if (const auto* rect = dynamic_cast<const RectTransform*>(&other)) {
    _anchorMin = rect->_anchorMin;
    _anchorMax = rect->_anchorMax;
    _pivot = rect->_pivot;
    _sizeDelta = rect->_sizeDelta;
    _anchoredSet = rect->_anchoredSet;
    _anchored = rect->_anchored;
    _anchoredLocal = rect->_anchoredLocal;
    _anchoredReference = rect->_anchoredReference;
  }
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Transform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
  worldPoint = Vector3();
  if (!camera) {
    worldPoint = Vector3(screenPoint.x, screenPoint.y, 0.0f);
    return true;
  }
  const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
  // The normal's sign does not matter, as it enters both the numerator and the denominator of the
  // distance.
  const Vector3 normal = rect.Rotation() * Vector3::Back();
  const float denominator = Vector3::Dot(ray.Direction(), normal);
  if (std::fabs(denominator) < 1e-6f) return false;
  const float distance = Vector3::Dot(rect.Position() - ray.Origin(), normal) / denominator;
  // Written as a negated comparison so that a NaN distance is rejected along with a plane behind
  // the ray's origin.
  if (!(distance >= 0.0f)) return false;
  worldPoint = ray.GetPoint(distance);
  return true;
}

// On failure the result stays zero; on success the local z is dropped.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Transform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
  localPoint = Vector2();
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 local = rect.InverseTransformPoint(world);
  localPoint = Vector2(local.x, local.y);
  return true;
}

// Depth is discarded; without a camera, world x and y serve as screen coordinates, matching the
// reverse conversion.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (!camera) return Vector2(worldPoint.x, worldPoint.y);
  const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
  return Vector2(screen.x, screen.y);
}

}  // namespace Eng

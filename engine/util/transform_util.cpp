/*
 * Small stateless helpers that read a transform's current values, change part of them and write
 * the result back, or carry points between coordinate spaces. The corner functions turn a local
 * rectangle into world points, and GetWorldRect is built on them. The three projection functions
 * at the end share one path: world point to screen point by one camera, then screen point to a
 * local point in a rectangle by a camera chosen from the canvas. They differ in how that second
 * camera is picked and in which space the answer is given.
 */
#include "engine/util/transform_util.h"

#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::Handle;
using Eng::Rect;
using Eng::SceneObject;
using Eng::Vector2;
using Eng::Vector3;

// The vector is a snapshot in index order, so a caller may reparent or remove children while
// looping over it without shifting the entries still to come.
std::vector<Handle<Eng::Transform>> TransformUtil::GetChildren(const Transform* transform) {
  if (!Eng::IsAlive(transform)) throw System::ArgumentNullException("transform");
  std::vector<Handle<Transform>> children;
  const int count = transform->ChildCount();
  children.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) children.push_back(transform->GetChild(i));
  return children;
}

Handle<SceneObject> TransformUtil::GetChild(const Transform& transform, const std::string& name) {
  for (Transform* child : transform.ChildrenRaw())
    if (child->Name() == name) return child->GetSceneObject();
  return nullptr;
}

// Works in world space: under a rotated parent, changing world x alone can change more than one
// local coordinate. SetLocalX leaves the other local ones as they were.
void TransformUtil::SetX(Transform& transform, float x) {
  Vector3 p = transform.Position();
  transform.SetPosition(Vector3(x, p.y, p.z));
}
void TransformUtil::SetY(Transform& transform, float y) {
  Vector3 p = transform.Position();
  transform.SetPosition(Vector3(p.x, y, p.z));
}
void TransformUtil::SetZ(Transform& transform, float z) {
  Vector3 p = transform.Position();
  transform.SetPosition(Vector3(p.x, p.y, z));
}
// The value is relative to the parent: under an unrotated, unscaled parent at x = 10, a local x of
// 2 puts the transform at world x = 12.
void TransformUtil::SetLocalX(Transform& transform, float x) {
  Vector3 p = transform.LocalPosition();
  transform.SetLocalPosition(Vector3(x, p.y, p.z));
}
void TransformUtil::SetLocalY(Transform& transform, float y) {
  Vector3 p = transform.LocalPosition();
  transform.SetLocalPosition(Vector3(p.x, y, p.z));
}
void TransformUtil::SetLocalZ(Transform& transform, float z) {
  Vector3 p = transform.LocalPosition();
  transform.SetLocalPosition(Vector3(p.x, p.y, z));
}
void TransformUtil::SetLocalYZ(Transform& transform, float y, float z) {
  Vector3 p = transform.LocalPosition();
  transform.SetLocalPosition(Vector3(p.x, y, z));
}
// Only x is replaced, so the scale may become uneven; a negative x mirrors the element, which can
// turn the width from GetWorldRect negative.
void TransformUtil::SetLocalScaleX(Transform& transform, float x) {
  Vector3 s = transform.LocalScale();
  transform.SetLocalScale(Vector3(x, s.y, s.z));
}

Vector3 RectTransformUtil::GetWorldBottomLeft(const RectTransform& rectTransform) {
  const Rect r = rectTransform.Rect();
  return rectTransform.LocalToWorldMatrix().MultiplyPoint(Vector3(r.X(), r.Y(), 0.0f));
}

// For a local rect with x = -50, y = -25, width 100 and height 50, the point sent through the
// matrix is (50, 25, 0).
Vector3 RectTransformUtil::GetWorldTopRight(const RectTransform& rectTransform) {
  const Rect r = rectTransform.Rect();
  return rectTransform.LocalToWorldMatrix().MultiplyPoint(
      Vector3(r.X() + r.Width(), r.Y() + r.Height(), 0.0f));
}

// Corners at (10, 20) and (110, 70) give a 100 by 50 rectangle at (10, 20); z is dropped. Turned
// by 180 degrees about its centre, the element swaps its corners and yields -100 by -50.
Rect RectTransformUtil::GetWorldRect(const RectTransform& rectTransform) {
  const Vector3 min = GetWorldBottomLeft(rectTransform);
  const Vector3 max = GetWorldTopRight(rectTransform);
  return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

void RectTransformUtil::SetOffsetMaxY(RectTransform& transform, float y) {
  transform.SetOffsetMax(Vector2(transform.OffsetMax().x, y));
}

void RectTransformUtil::SetAnchorPosX(RectTransform& source, float value) {
  source.SetAnchoredPosition(Vector2(value, source.AnchoredPosition().y));
}

void RectTransformUtil::SetAnchor(RectTransform& source, AnchorPresets allign, float offsetX,
                                  float offsetY) {
  source.SetAnchoredPosition(Vector2(offsetX, offsetY));
  // Anchors are fractions of the parent, 0 at the left or bottom and 1 at the right or top. Equal
  // min and max pin the element to a point, as {0.5, 1} twice does for TopCenter; where they
  // differ, it stretches along that axis, as {0, 1} to {1, 1} does across the top.
  auto set = [&source](Vector2 min, Vector2 max) {
    source.SetAnchorMin(min);
    source.SetAnchorMax(max);
  };
  switch (allign) {
    case AnchorPresets::TopLeft: set({0, 1}, {0, 1}); break;
    case AnchorPresets::TopCenter: set({0.5f, 1}, {0.5f, 1}); break;
    case AnchorPresets::TopRight: set({1, 1}, {1, 1}); break;
    case AnchorPresets::MiddleLeft: set({0, 0.5f}, {0, 0.5f}); break;
    case AnchorPresets::MiddleCenter: set({0.5f, 0.5f}, {0.5f, 0.5f}); break;
    case AnchorPresets::MiddleRight: set({1, 0.5f}, {1, 0.5f}); break;
    case AnchorPresets::BottomLeft: set({0, 0}, {0, 0}); break;
    case AnchorPresets::BottonCenter: set({0.5f, 0}, {0.5f, 0}); break;
    case AnchorPresets::BottomRight: set({1, 0}, {1, 0}); break;
    case AnchorPresets::VertStretchLeft: set({0, 0}, {0, 1}); break;
    case AnchorPresets::VertStretchRight: set({1, 0}, {1, 1}); break;
    case AnchorPresets::VertStretchCenter: set({0.5f, 0}, {0.5f, 1}); break;
    case AnchorPresets::HorStretchTop: set({0, 1}, {1, 1}); break;
    case AnchorPresets::HorStretchMiddle: set({0, 0.5f}, {1, 0.5f}); break;
    case AnchorPresets::HorStretchBottom: set({0, 0}, {1, 0}); break;
    case AnchorPresets::StretchAll: set({0, 0}, {1, 1}); break;
    default: break;  // BottomStretch and undefined values: anchors unchanged
  }
}

// Writes the pivot alone and leaves the anchors to SetAnchor, so aligning an element by the same
// corner in both senses takes both calls.
void RectTransformUtil::SetPivot(RectTransform& source, PivotPresets preset) {
  switch (preset) {
    case PivotPresets::TopLeft: source.SetPivot({0, 1}); break;
    case PivotPresets::TopCenter: source.SetPivot({0.5f, 1}); break;
    case PivotPresets::TopRight: source.SetPivot({1, 1}); break;
    case PivotPresets::MiddleLeft: source.SetPivot({0, 0.5f}); break;
    case PivotPresets::MiddleCenter: source.SetPivot({0.5f, 0.5f}); break;
    case PivotPresets::MiddleRight: source.SetPivot({1, 0.5f}); break;
    case PivotPresets::BottomLeft: source.SetPivot({0, 0}); break;
    case PivotPresets::BottomCenter: source.SetPivot({0.5f, 0}); break;
    case PivotPresets::BottomRight: source.SetPivot({1, 0}); break;
    default: break;
  }
}

namespace {
// The cast gives null for a transform that is not a rect transform, and this throws instead of
// handing back a null reference.
const Eng::RectTransform& CanvasRect(const Eng::Canvas& canvas) {
  auto* rect = dynamic_cast<const Eng::RectTransform*>(canvas.Owner()->TransformPtr());
  if (!rect) throw System::NullReferenceException();
  return *rect;
}
Vector2 LocalPoint(const Eng::RectTransform& rect, Vector2 screen, const Eng::Camera* camera) {
  Vector2 local;
  Eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local);
  return local;
}
}  // namespace

Vector3 RectTransformUtil::WorldToLocalRectPos(const Eng::Canvas& parentCanvas,
                                               const RectTransform& parentRect, Vector3 worldPos,
                                               const Eng::Camera* camera) {
  if (!camera) camera = Eng::Camera::Main();
  const Vector2 screen = Eng::RectTransformUtility::WorldToScreenPoint(camera, worldPos);
  // Two cameras are at work: `camera` sees the world point, while the canvas's own camera relates
  // screen points to the rectangle.
  const Vector2 local = LocalPoint(parentRect, screen, parentCanvas.WorldCamera().Get());
  return {local.x, local.y, 0.0f};
}

Vector3 RectTransformUtil::WorldToUISpace(const Eng::Canvas& parentCanvas, Vector3 worldPos,
                                          const Eng::Camera* camera) {
  if (!camera) camera = Eng::Camera::Main();
  const Vector2 screen = Eng::RectTransformUtility::WorldToScreenPoint(camera, worldPos);
  const RectTransform& canvasRect = CanvasRect(parentCanvas);
  const Vector2 local = LocalPoint(canvasRect, screen, parentCanvas.WorldCamera().Get());
  // The local point belongs to the canvas rect's space, so the same rect must convert it back; z =
  // 0 keeps it on that rect's plane.
  return canvasRect.TransformPoint(Vector3(local.x, local.y, 0.0f));
}

Vector2 RectTransformUtil::WorldPointToCanvasLocalRectTransformPoint(Vector3 worldPoint,
                                                                     const Eng::Camera* camera,
                                                                     const Eng::Canvas& canvas,
                                                                     const RectTransform& parentRect) {
  // Unlike the two functions above, this one does not fall back to the main camera: a null camera
  // is passed on as it is.
  const Vector2 screen = Eng::RectTransformUtility::WorldToScreenPoint(camera, worldPoint);
  // The camera that made the screen point is reused only in ScreenSpaceCamera mode; in other modes
  // the second step gets null.
  const Eng::Camera* through =
      canvas.RenderMode() == Eng::RenderMode::ScreenSpaceCamera ? camera : nullptr;
  return LocalPoint(parentRect, screen, through);
}

}  // namespace Quarn::Engine

#pragma once
// Rect transforms: the layout rectangle of a UI element, placed by anchors
// (fractions of the parent's rectangle), a pivot (fraction of its own), an
// anchored position and a size delta. Per axis, with PS the parent rect's
// size and PP its pivot (both 0 when the parent is not a rect transform):
//   size            = (anchorMax - anchorMin) * PS + sizeDelta
//   local position  = -PP * PS + PS * (anchorMin + (anchorMax - anchorMin) * pivot)
//                     + anchoredPosition
//   rect            = (-pivot * size, size)   (x, y, width, height)
//   offsetMin       = anchoredPosition - sizeDelta * pivot
//   offsetMax       = anchoredPosition + sizeDelta * (1 - pivot)
//
// The local position (x, y) of the transform is the stored truth and the
// anchored position is read from it, so moving the object by any transform
// operation moves its anchored position too. Changing the anchors, the
// pivot or the size keeps the element's anchored position (so a new pivot
// moves the element) and keeps the anchored position of every rect
// transform below it. Re-parenting keeps the local position (with
// worldPositionStays false) or the world position, and the anchored
// position is read again against the new parent. Rect-change notifications
// are not sent.
#include <array>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/described.h"

namespace Eng {

class Camera;

class RectTransform : public Transform {
  SYSTEM_CLASS(RectTransform, "Engine.RectTransform", Transform)
  static void Describe(auto& t) {
    t.Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
  }

 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() = default;

  Vector2 AnchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 value);
  Vector2 AnchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 value);
  Vector2 Pivot() const { return _pivot; }
  void SetPivot(Vector2 value);
  Vector2 SizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 value);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);
  // (anchored position, local z).
  Vector3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(Vector3 value);
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 value);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 value);

  // In local units around the pivot.
  Eng::Rect Rect() const;
  // Sets the size along one axis keeping the anchors (the size delta absorbs it).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends of the axis to one parent edge, at `inset` from it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Serialised fields (the position itself is the transform's).
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100.0f, 100.0f};

 protected:
  void CopyLocalValuesFrom(const Transform& other) override;

 private:
  // The parent rect's size and pivot, or zeros.
  void ParentFrame(Vector2& size, Vector2& pivot) const;
  // Where the anchored position is measured from, in the parent's space.
  Vector2 AnchorReference() const;
  Vector2 Size() const;
  // Runs a change of this element's layout values, keeping its own
  // anchored position and those of the rect transforms below.
  template <class F>
  void ChangeLayout(F&& change);

  // The anchored position last set, with the local x, y and reference it
  // gave, so that it reads back exactly until the element moves.
  bool _anchoredSet = false;
  Vector2 _anchored;
  Vector2 _anchoredLocal;
  Vector2 _anchoredReference;
};

// Conversions between screen points and rect transforms.
struct RectTransformUtility {
  // The point of the rect's plane under the screen point, in the rect's
  // local x and y: along the camera's ray through the point, or, with no
  // camera, the screen point (x, y, 0) taken as a world point. False, and
  // a zero output, when the ray misses the plane. Any transform's local
  // x, y plane serves (the plane of a label without a rect transform).
  static bool ScreenPointToLocalPointInRectangle(const Transform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const Transform& rect, Vector2 screenPoint,
                                                 const Camera* camera, Vector3& worldPoint);
  // The camera's screen point of a world point; with no camera its x and y.
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace Eng

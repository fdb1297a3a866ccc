#pragma once
// Helpers over transforms and rect transforms: one coordinate at a time,
// children by index or name, world corners and rectangles of UI elements,
// and the anchor and pivot presets of the layout.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/scene/object.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Engine {

class TransformUtil {
 public:
  TransformUtil() = delete;
  using Transform = Eng::Transform;

  // The direct children by index; a missing or destroyed transform is an
  // argument-null error naming "transform".
  static std::vector<Eng::Handle<Transform>> GetChildren(const Transform* transform);
  static std::vector<Eng::Handle<Transform>> GetChildren(const Eng::Handle<Transform>& transform) {
    return GetChildren(transform.Get());
  }
  // The scene object of the first direct child (index order) with exactly
  // that name; none when there is none.
  static Eng::Handle<Eng::SceneObject> GetChild(const Transform& transform,
                                                          const std::string& name);

  // World position with one coordinate replaced.
  static void SetX(Transform& transform, float x);
  static void SetY(Transform& transform, float y);
  static void SetZ(Transform& transform, float z);
  // Local position with one coordinate replaced.
  static void SetLocalX(Transform& transform, float x);
  static void SetLocalY(Transform& transform, float y);
  static void SetLocalZ(Transform& transform, float z);
  static void SetLocalYZ(Transform& transform, float y, float z);
  static void SetLocalScaleX(Transform& transform, float x);
};

class RectTransformUtil {
 public:
  RectTransformUtil() = delete;
  using RectTransform = Eng::RectTransform;

  enum class AnchorPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottonCenter = 7,
    BottomRight = 8,
    BottomStretch = 9,
    VertStretchLeft = 10,
    VertStretchRight = 11,
    VertStretchCenter = 12,
    HorStretchTop = 13,
    HorStretchMiddle = 14,
    HorStretchBottom = 15,
    StretchAll = 16,
  };
  enum class PivotPresets : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
  };

  // The rect's local (x, y, 0), and (x + width, y + height, 0), through the
  // element's local-to-world matrix.
  static Eng::Vector3 GetWorldBottomLeft(const RectTransform& rectTransform);
  static Eng::Vector3 GetWorldTopRight(const RectTransform& rectTransform);
  // From the two corners above as they are (a rotated or mirrored element
  // may give a negative width or height).
  static Eng::Rect GetWorldRect(const RectTransform& rectTransform);

  static void SetOffsetMaxY(RectTransform& transform, float y);
  static void SetAnchorPosX(RectTransform& source, float value = 0.0f);
  // Anchored position = (offsetX, offsetY), then the preset's anchors;
  // BottomStretch and values outside the presets set no anchors.
  static void SetAnchor(RectTransform& source, AnchorPresets allign, float offsetX = 0.0f,
                        float offsetY = 0.0f);
  // The preset's pivot (the element moves around it); other values change nothing.
  static void SetPivot(RectTransform& source, PivotPresets preset);

  // World point to a local point of parentRect: the screen point of
  // worldPos by `camera` (none: the main camera), then the local point in
  // parentRect through the canvas's world camera; (x, y, 0). A point that
  // cannot be projected gives (0, 0, 0).
  static Eng::Vector3 WorldToLocalRectPos(const Eng::Canvas& parentCanvas,
                                               const RectTransform& parentRect,
                                               Eng::Vector3 worldPos,
                                               const Eng::Camera* camera = nullptr);
  // The same into the canvas's own rect transform, then back through the
  // canvas's transform: a world position on the canvas plane.
  static Eng::Vector3 WorldToUISpace(const Eng::Canvas& parentCanvas,
                                          Eng::Vector3 worldPos,
                                          const Eng::Camera* camera = nullptr);
  // The local point in parentRect of worldPoint's screen point by camera,
  // passing the camera only for a screen-space-camera canvas.
  static Eng::Vector2 WorldPointToCanvasLocalRectTransformPoint(
      Eng::Vector3 worldPoint, const Eng::Camera* camera, const Eng::Canvas& canvas,
      const RectTransform& parentRect);
};

}  // namespace Quarn::Engine

#pragma once
// Camera helpers: orthographic view sizes and bounds, framing a camera on
// a box, perspective distance formulas, a camera's pose record, the screen
// box of a world box; screen to viewport coordinates; a point inside a box
// collider; making a callback the only run-time listener of an event.
// Sizes are in world units; screen sizes are the device screen's pixels,
// converted to float before dividing; field of view is vertical, degrees.
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/device/engine_event.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace Quarn::Engine {

// A camera's pose: its transform's local-to-world matrix and its field of view.
struct CameraMatrixData {
  Eng::Matrix4x4 TransformMatrix;
  float Fov = 0.0f;
};

class CameraUtil {
 public:
  CameraUtil() = delete;
  using Camera = Eng::Camera;
  using Vector2 = Eng::Vector2;
  using Vector3 = Eng::Vector3;
  using Bounds = Eng::Bounds;

  // (2 size aspect, 2 size); a missing or destroyed camera is an
  // argument-null error naming "camera".
  static Vector2 GetOrthographicSize(const Camera* camera);
  static float GetOrthographicWidth(const Camera& camera);
  // Centred on the camera, size (2 size aspect, 2 size, 0); same null rule.
  static Bounds GetOrthographicBounds(const Camera* camera);
  // The camera x at which the view's left edge is at x.
  static float GetAlignedPositionXMin(const Camera& camera, float x);
  // Size from the height; centred on the box (z kept); the width follows the aspect.
  static void SetBounds(Camera& camera, Vector2 bottomLeft, Vector2 topRight);
  // The world x of the viewport point at the depth of (camera x, camera y, posZ).
  static float ViewportPointToWorld(const Camera& camera, float viewportX, float viewportY, float posZ);
  // The screen-space box (x, y pixels, z depth) of the eight corners of b.
  static Bounds ScreenRectangle(const Bounds& b, const Camera& camera);
  static CameraMatrixData GetSettings(const Camera& camera);
  // World position and rotation from the matrix (scale ignored), then the field of view.
  static void SetSettings(Camera& camera, const CameraMatrixData& matrixData);

  // tan(fov / 2) zDepth: half the height seen at that depth.
  static float CalculateOrthoSize(float fieldOfView, float zDepth);
  static float CalculateViewHalfWidthSize(float fieldOfView, float zDepth);
  static float CalculateFrustrumWidth(float fieldOfView, float zDepth);
  static float CalculateZDistanceForOrtho(float fieldOfView, float orthoSize);
  static float CalculateZDistanceForHalfWidth(float fieldOfView, float frustrumWidth);
};

class InputUtil {
 public:
  InputUtil() = delete;
  // (x / screen width, y / screen height).
  static Eng::Vector2 ScreenToViewPosition(Eng::Vector2 value);
};

class ColliderUtil {
 public:
  ColliderUtil() = delete;
  // The point in the box's local space lies within its centre and size on
  // every axis, faces included (tested x, y, z).
  static bool IsInsideBounds(const Eng::BoxCollider& box, Eng::Vector3 worldPos);
};

class EngineEventUtil {
 public:
  EngineEventUtil() = delete;
  // Removes every run-time listener (configured ones stay), then adds the callback.
  template <class... Args, class F>
  static void SetExclusiveCallback(Eng::EngineEvent<Args...>& engineEvent, F&& callback) {
    engineEvent.RemoveAllListeners();
    engineEvent.AddListener(std::forward<F>(callback));
  }
};

}  // namespace Quarn::Engine

#pragma once
// Cameras: where a device looks from, and the conversions between screen
// pixels, viewport coordinates (0..1 over the camera's viewport rect) and
// world space. A camera looks along its transform's forward axis; its
// transform's scale is ignored.
//
// Orthographic (the activities' cameras), with W, H the pixel size, s the
// orthographic size (half the view height) and a the aspect:
//   viewport -> world: position + R * ((vx - 0.5) * 2 * s * a, (vy - 0.5) * 2 * s, z)
//   world -> viewport: the inverse, z = the distance along the forward axis.
// Perspective: the same with s replaced by z * tan(fov / 2) at depth z.
// A screen point's ray starts on the near plane and runs forward
// (orthographic) or away from the camera's position (perspective).
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/described.h"

namespace Eng {

class Camera : public Behaviour {
  SYSTEM_CLASS(Camera, "Engine.Camera", Behaviour)
  static void Describe(auto& t) {
    t.Field("_orthographic", &Camera::_orthographic)
        .Field("_orthographicSize", &Camera::_orthographicSize)
        .Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_nearClipPlane", &Camera::_nearClipPlane)
        .Field("_farClipPlane", &Camera::_farClipPlane)
        .Field("_rect", &Camera::_rect)
        .Field("_depth", &Camera::_depth)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_aspect", &Camera::_aspect);
  }

 public:
  // The tag that marks the main camera.
  static constexpr const char* kMainCameraTag = "MainCamera";

  Camera() { SetReceivesFrameCalls(false); }

  // The first enabled camera on an active object tagged "MainCamera", or
  // none (callers fall back to the origin).
  static Camera* Main();
  // Every enabled camera on an active object, in the order they were enabled.
  static std::vector<Camera*> AllCameras();

  bool Orthographic() const { return _orthographic; }
  void SetOrthographic(bool value) { _orthographic = value; }
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float value) { _orthographicSize = value; }
  // Degrees, vertical.
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float value) { _fieldOfView = value; }
  float NearClipPlane() const { return _nearClipPlane; }
  void SetNearClipPlane(float value) { _nearClipPlane = value; }
  float FarClipPlane() const { return _farClipPlane; }
  void SetFarClipPlane(float value) { _farClipPlane = value; }
  // The viewport rect in screen fractions (default 0, 0, 1, 1).
  Eng::Rect Rect() const { return _rect; }
  void SetRect(Eng::Rect rect) { _rect = rect; }
  // The viewport rect in pixels of the device's screen.
  Eng::Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;
  // Pixel width / pixel height, unless set.
  float Aspect() const;
  void SetAspect(float aspect) { _aspect = aspect; }
  void ResetAspect() { _aspect = 0.0f; }
  // Cameras of higher depth are on top (their hits rank first).
  float Depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  // The layers this camera renders (and its raycasters can hit).
  int CullingMask() const { return _cullingMask; }
  void SetCullingMask(int mask) { _cullingMask = mask; }

  Vector3 ScreenToViewportPoint(Vector3 position) const;
  Vector3 ViewportToScreenPoint(Vector3 position) const;
  Vector3 ViewportToWorldPoint(Vector3 position) const;
  Vector3 WorldToViewportPoint(Vector3 position) const;
  // z of the argument is the depth along the forward axis.
  Vector3 ScreenToWorldPoint(Vector3 position) const;
  // z of the result is the depth along the forward axis.
  Vector3 WorldToScreenPoint(Vector3 position) const;
  Ray ScreenPointToRay(Vector3 position) const;
  Ray ViewportPointToRay(Vector3 position) const;

  // Whether a world box on the given layer is in view: the layer is in the
  // culling mask and the box is not wholly outside one of the planes of the
  // view volume (near, far and the four sides; the viewport rect is the
  // camera's whole view). Tested on the box's corners in camera space, so
  // a box near a corner of the volume may count as seen.
  bool Sees(const Bounds& worldBounds, int layer) const;

  // Serialised fields.
  bool _orthographic = true;
  float _orthographicSize = 5.0f;
  float _fieldOfView = 60.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  Eng::Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
  float _depth = 0.0f;
  int _cullingMask = -1;
  float _aspect = 0.0f;  // 0: from the pixel size

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half the view height at a depth.
  float HalfHeightAt(float depth) const;
};

}  // namespace Eng

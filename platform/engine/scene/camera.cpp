/*
 * Keeps a per-device list of enabled cameras and converts points between screen pixels, viewport
 * fractions and world space. OnEnable and OnDisable edit the list; the static look-ups read it.
 * Screen conversions pass through viewport coordinates: the pixel rect handles one half, the
 * transform and the half height at a depth the other. Results are worked out from the current
 * screen size, transform and fields on each call, so there is no cached matrix to refresh.
 */
#include "platform/engine/scene/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/transform.h"

namespace Eng {

namespace {
struct CameraList {
  std::vector<Camera*> cameras;  // enabled on active objects, in enable order
};
CameraList& List() { return Device::Current().Slot<CameraList>(); }
}  // namespace

void Camera::OnEnable() {
  auto& list = List().cameras;
  // Listing a camera twice would make AllCameras return it twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
  auto& list = List().cameras;
  // The remaining cameras keep their order; one that is enabled again goes to the back, which can
  // change which camera Main picks.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::Main() {
  for (Camera* camera : List().cameras)
    if (camera->IsAlive() && camera->IsActiveAndEnabled() && camera->CompareTag(kMainCameraTag))
      return camera;
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* camera : List().cameras)
    if (camera->IsAlive() && camera->IsActiveAndEnabled()) out.push_back(camera);
  return out;
}

Eng::Rect Camera::PixelRect() const {
  const float w = static_cast<float>(Screen::Width());
  const float h = static_cast<float>(Screen::Height());
  return {_rect.X() * w, _rect.Y() * h, _rect.Width() * w, _rect.Height() * h};
}

// The cast drops the fraction: a rect 333.5 pixels wide reports 333.
int Camera::PixelWidth() const { return static_cast<int>(PixelRect().Width()); }
int Camera::PixelHeight() const { return static_cast<int>(PixelRect().Height()); }

float Camera::Aspect() const {
  if (_aspect > 0.0f) return _aspect;
  const Eng::Rect px = PixelRect();
  // A rect with no height gives 1 instead of a division by zero.
  return px.Height() > 0.0f ? px.Width() / px.Height() : 1.0f;
}

float Camera::HalfHeightAt(float depth) const {
  if (_orthographic) return _orthographicSize;
  // For a field of view of 60 the half angle is 30 degrees, so depth 10 gives about 5.77.
  const double halfAngle = static_cast<double>(_fieldOfView) * 0.5 * 3.14159265358979323846 / 180.0;
  return depth * static_cast<float>(std::tan(halfAngle));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  const Eng::Rect px = PixelRect();
  return {(p.x - px.X()) / px.Width(), (p.y - px.Y()) / px.Height(), p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  const Eng::Rect px = PixelRect();
  return {v.x * px.Width() + px.X(), v.y * px.Height() + px.Y(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const float s = HalfHeightAt(v.z);
  const float a = Aspect();
  // 0.5 is the view's centre. With s = 5 and a = 2, viewport (1, 0.5) becomes local (10, 0).
  const Vector3 local((v.x - 0.5f) * 2.0f * s * a, (v.y - 0.5f) * 2.0f * s, v.z);
  const Transform* t = Owner()->TransformPtr();
  return t->Position() + t->Rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
  const Transform* t = Owner()->TransformPtr();
  // The position is subtracted before the rotation is undone, the reverse of ViewportToWorldPoint.
  const Vector3 local = Quaternion::Inverse(t->Rotation()) * (p - t->Position());
  const float s = HalfHeightAt(local.z);
  const float a = Aspect();
  // In perspective the half height is zero at the camera's own depth; the centre stands in for a
  // division by zero.
  if (s == 0.0f) return {0.5f, 0.5f, local.z};
  return {local.x / (2.0f * s * a) + 0.5f, local.y / (2.0f * s) + 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(p));
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
  return ViewportToScreenPoint(WorldToViewportPoint(p));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Transform* t = Owner()->TransformPtr();
  // The z passed in is ignored: the near plane sets the starting depth.
  const Vector3 origin = ViewportToWorldPoint(Vector3(v.x, v.y, _nearClipPlane));
  if (_orthographic) return Ray(origin, t->Forward());
  return Ray(origin, origin - t->Position());
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

bool Camera::Sees(const Bounds& worldBounds, int layer) const {
  // The range is tested first because shifting by a negative count or by more than 31 is
  // undefined. A mask of -1 admits all 32 layers.
  if (layer < 0 || layer > 31 || (_cullingMask & (1 << layer)) == 0) return false;
  const Transform* t = Owner()->TransformPtr();
  const Quaternion toCamera = Quaternion::Inverse(t->Rotation());
  const Vector3 min = worldBounds.Min();
  const Vector3 max = worldBounds.Max();
  Vector3 lo, hi;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: i = 5 takes max x, min y and max z.
    const Vector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    const Vector3 local = toCamera * (corner - t->Position());
    lo = i == 0 ? local : Vector3::Min(lo, local);
    hi = i == 0 ? local : Vector3::Max(hi, local);
  }
  if (hi.z < _nearClipPlane || lo.z > _farClipPlane) return false;
  const float a = Aspect();
  if (_orthographic) {
    const float h = _orthographicSize;
    const float w = h * a;
    return !(lo.x > w || hi.x < -w || lo.y > h || hi.y < -h);
  }
  // The side planes x = +-kx * z and y = +-ky * z: a box is outside one
  // when even its nearest corner lies beyond it.
  const float ky = HalfHeightAt(1.0f);
  const float kx = ky * a;
  // The far side hi.z is used because the view is widest there. With kx = 1 and lo.x = 3, a box
  // reaching z = 2 is outside (3 - 2 > 0), but one reaching z = 4 is kept.
  return !(lo.x - kx * hi.z > 0.0f || hi.x + kx * hi.z < 0.0f || lo.y - ky * hi.z > 0.0f ||
           hi.y + ky * hi.z < 0.0f);
}

}  // namespace Eng

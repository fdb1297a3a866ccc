/*
 * Measures what a camera sees and writes framings and poses back to it. The orthographic helpers
 * start from the camera's own size, which is half the view height, and its own aspect. The
 * perspective formulas touch no camera: they take angle and depth as arguments, share one
 * half-angle tangent, and get the aspect from the device screen where a width is involved.
 * Functions taking a camera pointer go through one liveness check, while those taking a reference
 * leave that to the caller.
 */
#include "engine/util/camera_util.h"

#include <cmath>

#include "engine/geometry/matrix_util.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Engine {

using Eng::Bounds;
using Eng::Vector2;
using Eng::Vector3;

namespace {
const Eng::Camera& Require(const Eng::Camera* camera) {
  if (!Eng::IsAlive(camera)) throw System::ArgumentNullException("camera");
  return *camera;
}
// tan(fieldOfView * 0.5 * Deg2Rad), the tangent in double rounded once.
float HalfTan(float fieldOfView) {
  // A field of view of 60 gives 30 degrees, about 0.5236 radians, and a tangent of about 0.57735.
  const float angle = fieldOfView * 0.5f * Eng::EngineMath::Deg2Rad;
  return static_cast<float>(std::tan(static_cast<double>(angle)));
}
float ScreenWidth() { return static_cast<float>(Eng::Screen::Width()); }
float ScreenHeight() { return static_cast<float>(Eng::Screen::Height()); }
}  // namespace

Vector2 CameraUtil::GetOrthographicSize(const Camera* camera) {
  const Camera& c = Require(camera);
  const float size = c.OrthographicSize();
  return {2.0f * size * c.Aspect(), 2.0f * size};
}

float CameraUtil::GetOrthographicWidth(const Camera& camera) {
  return 2.0f * camera.OrthographicSize() * camera.Aspect();
}

Bounds CameraUtil::GetOrthographicBounds(const Camera* camera) {
  const Camera& c = Require(camera);
  const float size = c.OrthographicSize();
  return Bounds(c.GetTransform()->Position(), Vector3(2.0f * size * c.Aspect(), 2.0f * size, 0.0f));
}

float CameraUtil::GetAlignedPositionXMin(const Camera& camera, float x) {
  return x + GetOrthographicWidth(camera) * 0.5f;
}

void CameraUtil::SetBounds(Camera& camera, Vector2 bottomLeft, Vector2 topRight) {
  // Half the box height is the orthographic size: from y -5 to 5 it is 5, which also serves below
  // as the distance from the bottom edge to the centre.
  const float size = (topRight.y - bottomLeft.y) * 0.5f;
  camera.SetOrthographicSize(size);
  auto transform = camera.GetTransform();
  const float z = transform->Position().z;
  transform->SetPosition(
      Vector3(bottomLeft.x + (topRight.x - bottomLeft.x) * 0.5f, bottomLeft.y + size, z));
}

float CameraUtil::ViewportPointToWorld(const Camera& camera, float viewportX, float viewportY,
                                       float posZ) {
  const Vector3 position = camera.GetTransform()->Position();
  // ViewportToWorldPoint wants a depth from the camera, not a world z, so posZ is projected first.
  // With the camera at z -10 looking along +z, posZ 0 becomes depth 10.
  const float depth = camera.WorldToViewportPoint(Vector3(position.x, position.y, posZ)).z;
  return camera.ViewportToWorldPoint(Vector3(viewportX, viewportY, depth)).x;
}

Bounds CameraUtil::ScreenRectangle(const Bounds& b, const Camera& camera) {
  const Vector3 min = b.Min();
  const Vector3 max = b.Max();
  // Starts at a real projected corner, because a default box would pull the screen origin into the
  // result.
  Bounds result(camera.WorldToScreenPoint(min), Vector3());
  // The bits of i pick max or min per axis: 5 (binary 101) takes max x, min y, max z. Corner 0 is
  // already in.
  for (int i = 1; i < 8; ++i)
    result.Encapsulate(camera.WorldToScreenPoint(
        Vector3((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z)));
  return result;
}

CameraMatrixData CameraUtil::GetSettings(const Camera& camera) {
  return {camera.GetTransform()->LocalToWorldMatrix(), camera.FieldOfView()};
}

void CameraUtil::SetSettings(Camera& camera, const CameraMatrixData& matrixData) {
  auto transform = camera.GetTransform();
  transform->SetPosition(MatrixUtil::Position(matrixData.TransformMatrix));
  transform->SetRotation(MatrixUtil::Rotation(matrixData.TransformMatrix));
  camera.SetFieldOfView(matrixData.Fov);
}

float CameraUtil::CalculateOrthoSize(float fieldOfView, float zDepth) {
  return HalfTan(fieldOfView) * zDepth;
}

float CameraUtil::CalculateViewHalfWidthSize(float fieldOfView, float zDepth) {
  return HalfTan(fieldOfView) * zDepth * (ScreenWidth() / ScreenHeight());
}

float CameraUtil::CalculateFrustrumWidth(float fieldOfView, float zDepth) {
  return 2.0f * CalculateViewHalfWidthSize(fieldOfView, zDepth);
}

float CameraUtil::CalculateZDistanceForOrtho(float fieldOfView, float orthoSize) {
  return orthoSize / HalfTan(fieldOfView);
}

float CameraUtil::CalculateZDistanceForHalfWidth(float fieldOfView, float frustrumWidth) {
  // Inverts CalculateFrustrumWidth, so it expects the full width. On a 1600 x 1000 screen, width
  // 16 gives half height 0.625 * 16 * 0.5 = 5, then distance 5 / 0.57735, about 8.66 at 60
  // degrees.
  return (ScreenHeight() / ScreenWidth()) * frustrumWidth * 0.5f / HalfTan(fieldOfView);
}

Vector2 InputUtil::ScreenToViewPosition(Vector2 value) {
  return {value.x / ScreenWidth(), value.y / ScreenHeight()};
}

bool ColliderUtil::IsInsideBounds(const Eng::BoxCollider& box, Vector3 worldPos) {
  const Vector3 p = box.GetTransform()->InverseTransformPoint(worldPos);
  const Vector3 size = box.Size();
  const Vector3 center = box.Center();
  for (int axis = 0; axis < 3; ++axis) {
    // Shifts the box to run from 0 to size: with size 2 and centre 1, local x 2 gives 2 + 1 - 1 =
    // 2, on the far face.
    const float v = p[axis] + size[axis] / 2.0f - center[axis];
    // Written as a negated range test so that a NaN coordinate counts as outside.
    if (!(v >= 0.0f && v <= size[axis])) return false;
  }
  return true;
}

}  // namespace Quarn::Engine

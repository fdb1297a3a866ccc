/*
 * Shifts layers by a share of a camera's movement and wraps an object through a vertical area.
 * Both layer classes keep the last camera position, take it afresh when enabled, and pass it in
 * late update to one shared step that applies the difference and stores the new position. They
 * differ in where the camera comes from: the current main camera, or the one given to Init.
 */
#include "engine/behaviours/parallax.h"

#include <algorithm>

#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace {

// Moves the layer by the camera's movement since `previous` and remembers
// the camera's position.
void Follow(Eng::Transform& layer, const Eng::Camera& camera, Eng::Vector3& previous, float factorX,
            float factorY) {
  const Eng::Vector3 now = camera.Owner()->TransformPtr()->Position();
  const Eng::Vector3 d{now.x - previous.x, now.y - previous.y, now.z - previous.z};
  const Eng::Vector3 p = layer.Position();
  layer.SetPosition({p.x + d.x * factorX, p.y + d.y * factorY, p.z + d.z});
  previous = now;
}

}  // namespace

namespace Halcyra::Lib::Util {

void ParallaxLayer::OnEnable() {
  if (auto* camera = Eng::Camera::Main()) _prevCameraPosition = camera->Owner()->TransformPtr()->Position();
}

// Late update runs after the updates, so camera movement made in those counts in the same frame.
void ParallaxLayer::LateUpdate() {
  if (auto* camera = Eng::Camera::Main())
    Follow(*Owner()->TransformPtr(), *camera, _prevCameraPosition, ParallaxFactorX, ParallaxFactorY);
}

void EndlessVerticalMoveArea::Update() {
  if (!Area) return;
  const auto corners = Area->GetWorldCorners();
  float lo = corners[0].y;
  float hi = corners[0].y;
  for (const auto& corner : corners) {
    lo = std::min(lo, corner.y);
    hi = std::max(hi, corner.y);
  }
  auto* t = Owner()->TransformPtr();
  const Eng::Vector3 p = t->Position();
  // With an area from -5 to 5, y 6.5 becomes -3.5 and y -7 becomes 3. A frame shifts by one area
  // height at most, so an object far outside takes several frames.
  if (p.y > hi)
    t->SetPosition({p.x, lo + (p.y - hi), p.z});
  else if (p.y < lo)
    t->SetPosition({p.x, hi - (lo - p.y), p.z});
}

}  // namespace Halcyra::Lib::Util

namespace Halcyra::Calypto::Components {

void ParallaxLayerComponent::Init(Eng::Camera* targetCamera) {
  _targetCamera = targetCamera;
  if (_targetCamera) _prevCameraPosition = _targetCamera->Owner()->TransformPtr()->Position();
}

void ParallaxLayerComponent::OnEnable() {
  if (_targetCamera) _prevCameraPosition = _targetCamera->Owner()->TransformPtr()->Position();
}

void ParallaxLayerComponent::LateUpdate() {
  if (_targetCamera)
    Follow(*Owner()->TransformPtr(), *_targetCamera, _prevCameraPosition, ParallaxFactorX, ParallaxFactorY);
}

}  // namespace Halcyra::Calypto::Components

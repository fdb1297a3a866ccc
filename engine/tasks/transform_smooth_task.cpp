/*
 * Drives one progress value with SmoothDamp and turns it into the rotation, position and scale of
 * a transform. _onStart resets the spring and records the start pose, in local or world space as
 * _isLocal says, so it must run before Update. Scale is local in both modes.
 */
#include "engine/tasks/transform_smooth_task.h"

#include "platform/engine/device/engine_time.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/transform.h"

namespace Vimo {

using Eng::EngineMath;

void TransformSmoothTask::_onStart() {
  _velocity = 0;
  Task::_onStart();
  _current = 0;
  Eng::Transform& t = *_transform;
  _startRotation = _isLocal ? t.LocalRotation() : t.Rotation();
  _startPosition = _isLocal ? t.LocalPosition() : t.Position();
  _startScale = t.LocalScale();
}

void TransformSmoothTask::Update() {
  Eng::Transform& t = *_transform;
  // The damping step has to come before the velocity test: _onStart leaves _velocity at 0, so
  // testing first would land on the targets in the very first update.
  _current = EngineMath::SmoothDamp(_current, 1.0f, _velocity, _smoothTime, EngineMath::Infinity,
                                    Eng::Time::DeltaTime());
  if (_velocity < kLandingVelocity) {
    if (_applyRotation) {
      if (_isLocal) t.SetLocalRotation(_endRotation);
      else t.SetRotation(_endRotation);
    }
    if (_applyPosition) {
      if (_isLocal) t.SetLocalPosition(_targetPosition);
      else t.SetPosition(_targetPosition);
    }
    if (_applyScale) t.SetLocalScale(_targetScale);
    Stop(false);
    return;
  }
  const float k = EngineMath::Clamp01(_current);
  if (_applyRotation) {
    const Eng::Quaternion rotation = Eng::Quaternion::Lerp(_startRotation, _endRotation, _current);
    if (_isLocal) t.SetLocalRotation(rotation);
    else t.SetRotation(rotation);
  }
  if (_applyPosition) {
    const Eng::Vector3 position = _startPosition + (_targetPosition - _startPosition) * k;
    if (_isLocal) t.SetLocalPosition(position);
    else t.SetPosition(position);
  }
  if (_applyScale) t.SetLocalScale(_startScale + (_targetScale - _startScale) * k);
}

}  // namespace Vimo

#pragma once
// Moves, turns and scales a transform toward targets with a critically
// damped spring on its progress (0 to 1): each step interpolates from the
// start values by the progress; once the spring's velocity falls below
// 0.00001 the targets are applied exactly and the task stops. Its target is
// the transform, so TaskHelper::ExecuteTypeExclusive cancels a running
// smoothing of the same transform first.
#include "engine/tasks/task.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace Vimo {

class TransformSmoothTask : public Task,
                            public virtual ITransformTask,
                            public virtual ITargetableTask {
  SYSTEM_CLASS(TransformSmoothTask, "Vimo.TransformSmoothTask", Task, ITransformTask,
               ITargetableTask)

 public:
  static constexpr float kLandingVelocity = 0.00001f;

  Eng::Handle<Eng::Transform> Transform() const final { return _transform; }
  void SetTransform(Eng::Handle<Eng::Transform> transform) final {
    _transform = std::move(transform);
  }
  TaskContext TaskTarget() const final { return TaskContext(_transform); }
  Eng::Handle<TransformSmoothTask> With(Eng::Handle<Eng::Transform> transform) {
    _transform = std::move(transform);
    return Eng::Handle<TransformSmoothTask>(this);
  }

  Eng::Quaternion TargetRotation() const { return _endRotation; }
  void SetTargetRotation(Eng::Quaternion rotation) { _endRotation = rotation; }
  Eng::Vector3 TargetPosition() const { return _targetPosition; }
  void SetTargetPosition(Eng::Vector3 position) { _targetPosition = position; }
  Eng::Vector3 TargetScale() const { return _targetScale; }
  void SetTargetScale(Eng::Vector3 scale) { _targetScale = scale; }
  bool ApplyPosition() const { return _applyPosition; }
  void SetApplyPosition(bool apply) { _applyPosition = apply; }
  bool ApplyRotation() const { return _applyRotation; }
  void SetApplyRotation(bool apply) { _applyRotation = apply; }
  bool ApplyScale() const { return _applyScale; }
  void SetApplyScale(bool apply) { _applyScale = apply; }
  float SmoothTime() const { return _smoothTime; }
  void SetSmoothTime(float time) { _smoothTime = time; }
  bool IsLocal() const { return _isLocal; }
  void SetIsLocal(bool local) { _isLocal = local; }
  // Progress from 0 to 1.
  float Current() const { return _current; }
  float Velocity() const { return _velocity; }

  void Update() override;

  // The serialised settings.
  static void Describe(auto& t) {
    t.Field("_transform", &TransformSmoothTask::_transform)
        .Field("_endRotation", &TransformSmoothTask::_endRotation)
        .Field("_targetPosition", &TransformSmoothTask::_targetPosition)
        .Field("_targetScale", &TransformSmoothTask::_targetScale)
        .Field("_applyPosition", &TransformSmoothTask::_applyPosition)
        .Field("_applyRotation", &TransformSmoothTask::_applyRotation)
        .Field("_applyScale", &TransformSmoothTask::_applyScale)
        .Field("_smoothTime", &TransformSmoothTask::_smoothTime)
        .Field("_isLocal", &TransformSmoothTask::_isLocal);
  }

 protected:
  void _onStart() override;

 private:
  float _velocity = 0;
  Eng::Handle<Eng::Transform> _transform;
  Eng::Quaternion _startRotation;
  Eng::Quaternion _endRotation;
  Eng::Vector3 _startPosition;
  Eng::Vector3 _targetPosition;
  Eng::Vector3 _startScale;
  Eng::Vector3 _targetScale;
  bool _applyPosition = false;
  bool _applyRotation = false;
  bool _applyScale = false;
  float _smoothTime = 0;
  bool _isLocal = false;
  float _current = 0;
};

}  // namespace Vimo

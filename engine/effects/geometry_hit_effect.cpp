// Core numeric headers first (see docs/ARCHITECTURE.md, include order).
#include "core/numeric/random_util.h"
#include "engine/effects/geometry_hit_effect.h"

#include "engine/tasks/task_helper.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Engine::Effects {

using Eng::Quaternion;
using Eng::Vector3;

void GeometryHitEffect::Emit(Vector3 position, std::optional<Quaternion> rotation,
                             const Vimo::TaskContext& context,
                             const EffectTaskCallback& effectTaskCallback) {
  ComponentPool(*this, _resourcePool);
  const Quaternion turn = rotation.value_or(Quaternion::Identity());
  if (Duration == 0.0f) {
    _emitGeometry(position, turn);
    return;
  }
  // The fountain gets its template, place and duration before Execute, because its steps read
  // them. The context and the callback go to the fountain; the pieces it bursts get neither.
  auto fountain = Vimo::Task::New<FountainGeometryEffectTask>(true);
  fountain->SetGeometryHitEffect(Eng::Handle<GeometryHitEffect>(this));
  fountain->Position = position;
  fountain->Rotation = turn;
  fountain->SetDuration(Duration);
  Vimo::TaskHelper::Execute(fountain, nullptr, context);
  if (effectTaskCallback) effectTaskCallback(Vimo::TaskRef(fountain));
}

void GeometryHitEffect::_emitGeometry(Vector3 position, Quaternion rotation) {
  (void)rotation;
  const std::int32_t count = Eng::Random::Range(SpawnMin, SpawnMax);
  if (count <= 0) return;
  auto& pool = ComponentPool(*this, _resourcePool);
  for (std::int32_t i = 0; i < count; ++i) {
    Eng::Handle<GeometryHitEffect> piece = pool->Get();
    Eng::Transform* transform = piece->Owner()->TransformPtr();
    transform->SetPosition(position + Quarn::RandomUtil::RandomEllipsoid(Ellipsoid) +
                           Vector3(0.0f, 1.0f, 0.0f));
    // Integer arguments leave out the upper end, so each part is -1 or 0. (-1, 0, 0, -1)
    // normalises to about (-0.71, 0, 0, -0.71), and one draw in sixteen is all zero.
    Quaternion turn;
    turn.x = static_cast<float>(Eng::Random::Range(-1, 1));
    turn.y = static_cast<float>(Eng::Random::Range(-1, 1));
    turn.z = static_cast<float>(Eng::Random::Range(-1, 1));
    turn.w = static_cast<float>(Eng::Random::Range(-1, 1));
    transform->SetRotation(Quaternion::Normalize(turn));
    // The factor applies to the piece's InitialScale, not its current scale, so reuse does not add
    // up: a coefficient of 0.2 always gives 0.8 to 1.2 times the original.
    const float r = Eng::Random::Range(-ScaleRandomCoef, ScaleRandomCoef);
    transform->SetLocalScale(piece->InitialScale * (1.0f + r));
    // Activation resets the piece's clock and state through OnEnable, so it comes before the start
    // below.
    piece->Owner()->SetActive(true);
    Vector3 velocity;
    Vector3 angularVelocity;
    Quarn::RandomUtil::RandomRange(Velocity, VelocityRandom, velocity);
    Quarn::RandomUtil::RandomRange(AngularVelocity, AngularVelocityRandom, angularVelocity);
    if (piece->RigidBody) {
      // A reused piece may still be kinematic from its last sinking, so this is undone before the
      // velocities are set.
      piece->RigidBody->SetIsKinematic(false);
      piece->RigidBody->SetVelocity(velocity);
      piece->RigidBody->SetAngularVelocity(angularVelocity);
    }
    Vimo::TaskHelper::Execute(piece);
  }
}

void GeometryHitEffect::Awake() {
  VisualEffect::Awake();
  InitialScale = Owner()->TransformPtr()->LocalScale();
  RigidBody = GetComponent<Eng::Rigidbody>();
  if (!RigidBody) RigidBody = Owner()->AddComponent<Eng::Rigidbody>();
}

void GeometryHitEffect::OnEnable() {
  _sleepTimeElapsed = 0.0f;
  _state = _State::Falling;
}

void GeometryHitEffect::TaskStep() {
  Eng::Transform* transform = Owner()->TransformPtr();
  const Vector3 position = transform->Position();
  float y = position.y;
  _sleepTimeElapsed += Eng::Time::DeltaTime();
  if (_sleepTimeElapsed >= DestroyTime) {
    Stop(false);
    return;
  }
  if (_state == _State::Falling) {
    // The clock runs on from activation. With SleepTime 1 and steps of 0.25 s, step 4 reaches
    // exactly 1 and still falls, step 5 switches and step 6 is the first to sink.
    if (_sleepTimeElapsed > SleepTime) {
      _state = _State::Disappearing;
      if (RigidBody) RigidBody->SetIsKinematic(true);
    }
  } else {
    y -= DisappearVelocity;
    transform->SetPosition(Vector3(position.x, y, position.z));
  }
  // This uses the height after sinking. From 0 at 0.2 per step the piece passes -0.4 and stops at
  // -0.6, in its third sinking step.
  if (y < -0.5f) Stop(false);
}

void GeometryHitEffect::FountainGeometryEffectTask::_onStart() {
  DurationTask::_onStart();
  // The task is pooled, so time left from an earlier run must not count.
  _elapsedEmmision = 0.0f;
}

void GeometryHitEffect::FountainGeometryEffectTask::_updateStep() {
  Effects::GeometryHitEffect* effect = _geometryHitEffect.Get();
  if (effect) {
    const float delta = effect->EmissionDelta;
    if (delta > 0.0f) {
      // The remainder carries over. With steps of 0.25 s and a spacing of 0.1, the second step
      // bursts twice and keeps 0.05.
      while (_elapsedEmmision > delta) {
        _elapsedEmmision -= delta;
        effect->_emitGeometry(Position, Rotation);
      }
    } else if (_elapsedEmmision > 0.0f) {
      // No positive spacing: one burst per step (never in the first).
      _elapsedEmmision = 0.0f;
      effect->_emitGeometry(Position, Rotation);
    }
  }
  // Time is added after the bursts, so the first step finds 0 and emits nothing.
  _elapsedEmmision += Eng::Time::DeltaTime();
}

}  // namespace Quarn::Engine::Effects

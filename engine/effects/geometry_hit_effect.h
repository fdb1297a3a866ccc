#pragma once
// Debris pieces that fly, fall and sink away: a burst of pooled copies of
// the template, or a fountain of bursts for Duration seconds.
//
// Emitting the template with Duration 0 makes one burst at once (nothing is
// started; the context and the callback are not used); otherwise a pooled
// fountain task (FountainGeometryEffectTask) bursts every EmissionDelta
// seconds of its duration (never in its first step). A fountain whose
// EmissionDelta is 0 or less bursts once per step after its first.
//
// A burst takes n pieces, n drawn from the engine's shared random source in
// [SpawnMin, SpawnMax) (SpawnMin when both are equal; nothing for n <= 0).
// Each piece, in this order of draws: its world position is the emit point
// (a world point) + a random point of Ellipsoid + (0, 1, 0); its world
// rotation is made of four draws in [-1, 1) (normalised: see below); its
// local scale is InitialScale x (1 + r), r in [-ScaleRandomCoef,
// ScaleRandomCoef]; it is activated; its rigid body becomes non-kinematic
// with a velocity in Velocity +- VelocityRandom and an angular velocity in
// AngularVelocity +- AngularVelocityRandom (per axis); then it is started.
// The four rotation draws rarely make a unit quaternion and may make the
// zero quaternion, which no transform can hold: the piece gets the
// normalised rotation (the identity for zero).
//
// A piece's step (no liveness test): its sleep time grows by the frame's
// scaled step; at DestroyTime it stops. Falling: once the sleep time passes
// SleepTime it turns Disappearing and its body kinematic (it does not move
// in that step). Disappearing: it sinks DisappearVelocity per step (not per
// second). It stops once its height is below -0.5. (No 3-D physics runs
// here: the body is a record, so a falling piece stays where it was put.)
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/effects/visual_effect.h"
#include "engine/tasks/composite_tasks.h"
#include "platform/engine/physics/rigidbody.h"

namespace Quarn::Engine::Effects {

class GeometryHitEffect : public VisualEffect {
  SYSTEM_CLASS(GeometryHitEffect, "Quarn.Engine.Effects.GeometryHitEffect", VisualEffect)
  static void Describe(auto& t) {
    t.Field("SpawnMin", &GeometryHitEffect::SpawnMin)
        .Field("SpawnMax", &GeometryHitEffect::SpawnMax)
        .Field("Velocity", &GeometryHitEffect::Velocity)
        .Field("VelocityRandom", &GeometryHitEffect::VelocityRandom)
        .Field("AngularVelocity", &GeometryHitEffect::AngularVelocity)
        .Field("AngularVelocityRandom", &GeometryHitEffect::AngularVelocityRandom)
        .Field("Ellipsoid", &GeometryHitEffect::Ellipsoid)
        .Field("ScaleRandomCoef", &GeometryHitEffect::ScaleRandomCoef)
        .Field("SleepTime", &GeometryHitEffect::SleepTime)
        .Field("DisappearVelocity", &GeometryHitEffect::DisappearVelocity)
        .Field("DestroyTime", &GeometryHitEffect::DestroyTime)
        .Field("Duration", &GeometryHitEffect::Duration)
        .Field("EmissionDelta", &GeometryHitEffect::EmissionDelta);
  }

 public:
  enum class _State : std::int32_t { Falling = 0, Disappearing = 1 };

  // The fountain: a pooled duration task that bursts its template.
  class FountainGeometryEffectTask : public Vimo::DurationTask {
    SYSTEM_CLASS(FountainGeometryEffectTask,
                 "Quarn.Engine.Effects.GeometryHitEffect+FountainGeometryEffectTask",
                 Vimo::DurationTask)

   public:
    Eng::Handle<Effects::GeometryHitEffect> GeometryHitEffect() const {
      return _geometryHitEffect;
    }
    void SetGeometryHitEffect(Eng::Handle<Effects::GeometryHitEffect> effect) {
      _geometryHitEffect = std::move(effect);
    }
    float ElapsedEmission() const { return _elapsedEmmision; }

    Eng::Vector3 Position;
    Eng::Quaternion Rotation = Eng::Quaternion::Identity();

   protected:
    void _onStart() override;
    void _updateStep() override;

   private:
    float _elapsedEmmision = 0.0f;
    Eng::Handle<Effects::GeometryHitEffect> _geometryHitEffect;
  };

  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }
  // The piece's own task step (replaces the base step).
  void TaskStep() override;
  _State PieceState() const { return _state; }
  float SleepTimeElapsed() const { return _sleepTimeElapsed; }

  // Editor-set.
  std::int32_t SpawnMin = 1;
  std::int32_t SpawnMax = 1;
  Eng::Vector3 Velocity;
  Eng::Vector3 VelocityRandom;
  Eng::Vector3 AngularVelocity;
  Eng::Vector3 AngularVelocityRandom;
  Eng::Vector3 Ellipsoid;
  float ScaleRandomCoef = 0.0f;
  float SleepTime = 0.0f;
  float DisappearVelocity = 0.0f;
  float DestroyTime = std::numeric_limits<float>::max();
  float Duration = 0.0f;
  float EmissionDelta = 0.0f;
  // Read on creation.
  Eng::Vector3 InitialScale;
  // Its rigid body (added on creation when missing).
  Eng::Handle<Eng::Rigidbody> RigidBody;

 protected:
  void Awake() override;
  void OnEnable() override;
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  // One burst at a world point (the rotation is not used).
  void _emitGeometry(Eng::Vector3 position, Eng::Quaternion rotation);

  float _sleepTimeElapsed = 0.0f;
  _State _state = _State::Falling;
  std::shared_ptr<Quarn::Pooling::Pool<GeometryHitEffect>> _resourcePool;
};

}  // namespace Quarn::Engine::Effects

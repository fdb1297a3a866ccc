#pragma once
// The kinds of visual effects (the debris burst is in geometry_hit_effect.h).
//
//   AnimationEffect          plays a legacy animation; a soft stop plays its
//                            closing animation and the effect ends when that
//                            is over.
//   AnimatorParticleEffect   ends (when IsAutoStop) once layer 0 of its
//                            animator is past its state's end and not in a
//                            transition, or, without an animator, once none
//                            of its particle systems is alive.
//   ParticleEffect           particle systems run in one of three modes:
//                            until stopped, for a time, or one burst.
//   TemplateEffect           runs until stopped; a soft stop ends it at once.
//   Pelagon::EnablerEffect   runs while a watched object is active.
//
// Copies come from the template's component pool (IsPooled; the enabler
// always) or are fresh engine copies. AnimationEffect, ParticleEffect and
// TemplateEffect place their copies under VisualEffect::ContainerTransform()
// and set the copies' Template; the others leave them where they are made.
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/visual_effect.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/animation/legacy_animation.h"
#include "platform/engine/render/particle_system.h"

namespace Quarn::Engine::Effects {

class AnimationEffect : public VisualEffect {
  SYSTEM_CLASS(AnimationEffect, "Quarn.Engine.Effects.AnimationEffect", VisualEffect)
  static void Describe(auto& t) { t.Field("_endAnimation", &AnimationEffect::_endAnimation); }

 public:
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }
  void OnStart() override;

 protected:
  void Awake() override;
  void _taskUpdate() override;
  void OnStopEffect() override;
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  Eng::Handle<Eng::Animation> _animation;
  bool _isEnding = false;
  std::shared_ptr<Quarn::Pooling::Pool<AnimationEffect>> _resourcePool;
  // The closing animation's name (editor-set).
  std::string _endAnimation;
};

class AnimatorParticleEffect : public VisualEffect {
  SYSTEM_CLASS(AnimatorParticleEffect, "Quarn.Engine.Effects.AnimatorParticleEffect", VisualEffect)
  static void Describe(auto& t) { t.Field("IsAutoStop", &AnimatorParticleEffect::IsAutoStop); }

 public:
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }
  Eng::Handle<Eng::Animator> Animator() const { return _animator; }

  // Editor-set: end by itself (see above).
  bool IsAutoStop = true;

 protected:
  void Awake() override;
  void _taskUpdate() override;
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  std::vector<Eng::Handle<Eng::ParticleSystem>> _particleSystems;
  Eng::Handle<Eng::Animator> _animator;
  std::shared_ptr<Quarn::Pooling::Pool<AnimatorParticleEffect>> _resourcePool;
};

// Emission is switched through the systems' emission flags; a system the
// effect has never switched keeps the flag its template gave it.
//
// Start: not emitting, elapsed 0; the activation then (OnEnable) turns
// emission off when there is a start delay, else starts emitting at once.
// Each step adds the frame's scaled time to the elapsed time, then:
//   - not yet emitting: once elapsed >= _startDelay: emitting, elapsed 0,
//     and emission on (UntilStop, EmitTime) or one burst (EmitOnce);
//   - UntilStop and EmitTime: emission off once elapsed >= _emissionTime
//     (when that is > 0); EmitTime ends once elapsed >= _duration;
//     UntilStop ends once elapsed > 0.1, elapsed >= _duration and no system
//     has a particle left;
//   - EmitOnce: ends once elapsed >= _duration.
// A soft stop turns emission off while emitting. The stop deactivates the
// copy.
class ParticleEffect : public VisualEffect {
  SYSTEM_CLASS(ParticleEffect, "Quarn.Engine.Effects.ParticleEffect", VisualEffect)
  static void Describe(auto& t) {
    t.Field("_emitMode", &ParticleEffect::_emitMode)
        .Field("_emissionTime", &ParticleEffect::_emissionTime)
        .Field("_duration", &ParticleEffect::_duration)
        .Field("_startDelay", &ParticleEffect::_startDelay);
  }

 public:
  static constexpr float MinimumParticlesTimeCheck = 0.1f;
  enum class EmitMode : std::int32_t { UntilStop = 0, EmitTime = 1, EmitOnce = 2 };

  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }
  void OnStart() override;
  void Stop(bool isCancelled) override;
  float ElapsedTime() const { return _elapsedTime; }
  void SetElapsedTime(float value) { _elapsedTime = value; }
  bool IsEmitting() const { return _isEmitting; }
  const std::vector<Eng::Handle<Eng::ParticleSystem>>& ParticleSystems() const {
    return _particleSystems;
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void _taskUpdate() override;
  void OnStopEffect() override;
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  // Only a change is applied to the systems (without clearing them).
  void _setEmit(bool state);
  // Every system emits at once as many particles as it has alive.
  void EmitOnce();
  bool AnyParticleLeft() const;

  std::vector<Eng::Handle<Eng::ParticleSystem>> _particleSystems;
  bool _isEmitting = false;
  float _elapsedTime = 0.0f;
  bool _isParticlesEnabled = false;
  std::shared_ptr<Quarn::Pooling::Pool<ParticleEffect>> _resourcePool;
  // Editor-set.
  EmitMode _emitMode = EmitMode::UntilStop;
  float _emissionTime = 0.0f;
  float _duration = 0.1f;
  float _startDelay = 0.0f;
};

class TemplateEffect : public VisualEffect {
  SYSTEM_CLASS(TemplateEffect, "Quarn.Engine.Effects.TemplateEffect", VisualEffect)

 public:
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }

 protected:
  void OnStopEffect() override { Stop(false); }
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  std::shared_ptr<Quarn::Pooling::Pool<TemplateEffect>> _resourcePool;
};

}  // namespace Quarn::Engine::Effects

namespace Pelagon {

// Runs until its watched object's own active flag is off (a watched object
// that is gone counts as off). Copies always come from the template's pool.
class EnablerEffect : public Quarn::Engine::Effects::VisualEffect {
  SYSTEM_CLASS(EnablerEffect, "Pelagon.EnablerEffect", VisualEffect)
  static void Describe(auto& t) { t.Field("WatchObject", &EnablerEffect::WatchObject); }

 public:
  using EffectTaskCallback = Quarn::Engine::Effects::EffectTaskCallback;
  void Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation = {},
            const Vimo::TaskContext& context = {},
            const EffectTaskCallback& effectTaskCallback = nullptr) override;
  IEffectEmitter& CreateEmitter() override { return *this; }

  // Editor-set; its own scene object when not set.
  Eng::Handle<Eng::SceneObject> WatchObject;

 protected:
  void Awake() override;
  void _taskUpdate() override;
  Eng::Routine _precache() override { return WarmUp(ComponentPool(*this, _resourcePool)->Get()); }

 private:
  std::shared_ptr<Quarn::Pooling::Pool<EnablerEffect>> _resourcePool;
};

}  // namespace Pelagon

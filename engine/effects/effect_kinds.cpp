/*
 * Runs visual effects as copies of a template and decides in which frame a copy is over. Every
 * Emit takes a copy, from a pool or freshly made, and hands it to _executeEffect with the position
 * and a rotation that falls back to identity. Awake looks up the components a copy works with, and
 * OnStart clears what an earlier run of a pooled copy left behind. From then on _taskUpdate checks
 * the end condition and calls Stop(false), while OnStopEffect answers a soft stop by starting a
 * wind-down that a later step completes.
 */
#include "engine/effects/effect_kinds.h"

#include "engine/engine_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"

namespace Quarn::Engine::Effects {

using Eng::Quaternion;

// --- AnimationEffect ---------------------------------------------------------

void AnimationEffect::Emit(Eng::Vector3 position, std::optional<Quaternion> rotation,
                           const Vimo::TaskContext& context,
                           const EffectTaskCallback& effectTaskCallback) {
  auto copy = TakeCopy(*this, IsPooled(), _resourcePool);
  ParentUnderContainer(*copy);
  _executeEffect(copy, position, rotation.value_or(Quaternion::Identity()), context,
                 effectTaskCallback);
}

void AnimationEffect::Awake() {
  VisualEffect::Awake();
  _animation = GetComponent<Eng::Animation>();
}

void AnimationEffect::OnStart() {
  // A pooled copy that ended through its closing animation still has this flag set, and would
  // otherwise end its next run as soon as no animation was playing.
  _isEnding = false;
  VisualEffect::OnStart();
}

void AnimationEffect::_taskUpdate() {
  // The end waits for the closing animation. Without an Animation component, the first step after
  // a soft stop ends the effect.
  if (_isEnding && !(_animation && _animation->IsPlaying())) Stop(false);
}

void AnimationEffect::OnStopEffect() {
  _isEnding = true;
  if (_animation) _animation->Play(_endAnimation);
}

// --- AnimatorParticleEffect --------------------------------------------------

void AnimatorParticleEffect::Emit(Eng::Vector3 position, std::optional<Quaternion> rotation,
                                  const Vimo::TaskContext& context,
                                  const EffectTaskCallback& effectTaskCallback) {
  auto copy = TakeCopy(*this, IsPooled(), _resourcePool);
  _executeEffect(copy, position, rotation.value_or(Quaternion::Identity()), context,
                 effectTaskCallback);
}

void AnimatorParticleEffect::Awake() {
  VisualEffect::Awake();
  _particleSystems = GetComponentsInChildren<Eng::ParticleSystem>(true);
  _animator = GetComponentInChildren<Eng::Animator>(true);
}

void AnimatorParticleEffect::_taskUpdate() {
  if (!IsAutoStop) return;
  if (_animator) {
    // Strictly past the end: a state of length 1 advanced by 0.25 reads 1.0 and goes on, then
    // reads 1.25 and stops. A running transition also holds the end back.
    if (_animator->GetCurrentAnimatorStateInfo(0).NormalizedTime() > 1.0f &&
        !_animator->IsInTransition(0))
      Stop(false);
    // With an animator present the particle systems are not consulted, whatever their state.
    return;
  }
  // One living system keeps the effect going; an empty list, or one with only dead handles, ends
  // it in this step.
  for (const auto& system : _particleSystems)
    if (system && system->IsAlive(false)) return;
  Stop(false);
}

// --- ParticleEffect ----------------------------------------------------------

void ParticleEffect::Emit(Eng::Vector3 position, std::optional<Quaternion> rotation,
                          const Vimo::TaskContext& context,
                          const EffectTaskCallback& effectTaskCallback) {
  auto copy = TakeCopy(*this, IsPooled(), _resourcePool);
  ParentUnderContainer(*copy);
  _executeEffect(copy, position, rotation.value_or(Quaternion::Identity()), context,
                 effectTaskCallback);
}

void ParticleEffect::Awake() {
  VisualEffect::Awake();
  _particleSystems = GetComponentsInChildren<Eng::ParticleSystem>(true);
}

void ParticleEffect::OnStart() {
  // The reset has to come before OnEnable, which with no start delay sets _isEmitting and turns
  // emission on; clearing afterwards would undo that record.
  _isEmitting = false;
  _elapsedTime = 0.0f;
  _isParticlesEnabled = false;
  VisualEffect::OnStart();
}

void ParticleEffect::OnEnable() {
  if (_startDelay > 0.0f) {
    _setEmit(false);
  } else {
    _isEmitting = true;
    _elapsedTime = 0.0f;
    _setEmit(true);
  }
}

void ParticleEffect::_setEmit(bool state) {
  // Judged by the effect's own record, not by the systems' flags. OnStart sets the record to
  // false, so the first switch to true after a start goes through.
  if (state == _isParticlesEnabled) return;
  _isParticlesEnabled = state;
  if (!_particleSystems.empty()) EngineUtil::SetEmitForParticleSystems(_particleSystems, state, false);
}

void ParticleEffect::EmitOnce() { EngineUtil::CallEmit(_particleSystems); }

bool ParticleEffect::AnyParticleLeft() const {
  for (const auto& system : _particleSystems)
    if (system && system->ParticleCount() > 0) return true;
  return false;
}

void ParticleEffect::_taskUpdate() {
  _elapsedTime += Eng::Time::DeltaTime();
  if (!_isEmitting) {
    if (_elapsedTime >= _startDelay) {
      _isEmitting = true;
      // The delay's overshoot is dropped: with a delay of 0.3 and steps of 0.25, emission starts
      // in the second step, at 0.5, and the count restarts from 0. The return below leaves the end
      // checks to the next step.
      _elapsedTime = 0.0f;
      if (_emitMode == EmitMode::EmitOnce)
        EmitOnce();
      else
        _setEmit(true);
    }
    return;
  }
  switch (_emitMode) {
    case EmitMode::UntilStop:
    case EmitMode::EmitTime:
      if (_isParticlesEnabled && _emissionTime > 0.0f && _elapsedTime >= _emissionTime)
        _setEmit(false);
      // EmitTime ends by the clock even with particles alive. UntilStop also needs them gone, and
      // needs the minimum time because with a _duration of 0 the first step could find no particle
      // made yet and end at once.
      if (_emitMode == EmitMode::EmitTime) {
        if (_elapsedTime >= _duration) Stop(false);
      } else if (_elapsedTime > MinimumParticlesTimeCheck && _elapsedTime >= _duration &&
                 !AnyParticleLeft()) {
        Stop(false);
      }
      break;
    case EmitMode::EmitOnce:
      if (_elapsedTime >= _duration) Stop(false);
      break;
  }
}

void ParticleEffect::OnStopEffect() {
  // Only emission is cut here; the effect itself ends in a later _taskUpdate, under its mode's
  // usual conditions.
  if (_isEmitting) _setEmit(false);
}

void ParticleEffect::Stop(bool isCancelled) {
  VisualEffect::Stop(isCancelled);
  // Not while the copy is being destroyed (the sweep takes it away).
  if (IsAlive() && !IsBeingDestroyed()) Owner()->SetActive(false);
}

// --- TemplateEffect ----------------------------------------------------------

void TemplateEffect::Emit(Eng::Vector3 position, std::optional<Quaternion> rotation,
                          const Vimo::TaskContext& context,
                          const EffectTaskCallback& effectTaskCallback) {
  auto copy = TakeCopy(*this, IsPooled(), _resourcePool);
  ParentUnderContainer(*copy);
  _executeEffect(copy, position, rotation.value_or(Quaternion::Identity()), context,
                 effectTaskCallback);
}

}  // namespace Quarn::Engine::Effects

namespace Pelagon {

void EnablerEffect::Emit(Eng::Vector3 position, std::optional<Eng::Quaternion> rotation,
                         const Vimo::TaskContext& context,
                         const EffectTaskCallback& effectTaskCallback) {
  auto copy = ComponentPool(*this, _resourcePool)->Get();
  _executeEffect(copy, position, rotation.value_or(Eng::Quaternion::Identity()), context,
                 effectTaskCallback);
}

void EnablerEffect::Awake() {
  VisualEffect::Awake();
  if (!WatchObject) WatchObject = GetSceneObject();
}

void EnablerEffect::_taskUpdate() {
  // ActiveSelf is the object's own flag, so switching off a parent does not end the effect.
  if (!WatchObject || !WatchObject->ActiveSelf()) Stop(false);
}

}  // namespace Pelagon

/*
 * Simulates particles as ages and lifetimes in integer nanoseconds. Play, Pause and Stop mostly
 * switch the playing, paused and emitting flags, and EngineStep acts on them: it ages and removes
 * particles, emits new ones for the time that passed, and ends playback once emission is over and
 * no particle is left. Emit adds particles directly, whatever the flags say.
 */
#include "platform/engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/device/duration.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/playback_registry.h"
#include "platform/engine/scene/scene_object.h"

namespace Eng {

using Registry = detail::PlaybackRegistry<ParticleSystem, ParticleSystem::kUpdateOrder>;

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // Needs an owner; the path without children does not.
  for (auto& system : Owner()->GetComponentsInChildren<ParticleSystem>(true)) f(*system);
}

void ParticleSystem::Awake() { Registry::Of(OwnerDevice()).items.emplace_back(this); }

void ParticleSystem::OnEnable() {
  // OnDisable cleared the flags, so this starts from time zero instead of resuming.
  if (_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  _particles.clear();
  _playing = false;
  _paused = false;
  _emitting = false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem& s) {
    // A system with no particles yet still counts as alive while it is playing with emission on,
    // paused or not.
    return !s._particles.empty() || (s._playing && s._emitting && s._emissionEnabled);
  };
  if (alive(*this)) return true;
  if (!withChildren) return false;
  for (auto& system : Owner()->GetComponentsInChildren<ParticleSystem>(true))
    if (alive(*system)) return true;
  return false;
}

float ParticleSystem::Time() const { return DeviceClock::ToSeconds(_timeNs); }

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Resuming keeps the clock and the fractional carry; only a start from stopped resets them.
    if (s._paused) {
      s._paused = false;
      return;
    }
    if (s._playing) return;
    s._playing = true;
    s._emitting = true;
    s._timeNs = 0;
    s._emitCarry = 0.0;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
    // Particles that are not cleared live on, since EngineStep ages them even when not playing.
    s._playing = false;
    s._paused = false;
    s._emitting = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s._particles.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    if (s._playing) s._paused = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::AddParticles(int count, float lifetime) {
  const std::int64_t lifetimeNs = DurationToNanos(std::max(0.0f, lifetime));
  // Particles beyond the maximum are dropped and not counted: with 8 alive and a maximum of 10, a
  // count of 5 adds 2.
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < _maxParticles; ++i) {
    _particles.push_back({0, lifetimeNs});
    ++_totalEmitted;
  }
}

void ParticleSystem::Emit(int count) { Emit(ParticleEmitParams{}, count); }

void ParticleSystem::Emit(const ParticleEmitParams& params, int count) {
  // Logs the requested count, even if it is zero or the maximum cuts it short.
  _emitLog.push_back({OwnerDevice().Clock().FrameCount(), count, params});
  if (count > 0) AddParticles(count, params.startLifetime.value_or(_startLifetime));
}

void ParticleSystem::EngineStep(std::int64_t scaledNs, std::int64_t unscaledNs) {
  if (_paused) return;
  std::int64_t dt = _useUnscaledTime ? unscaledNs : scaledNs;
  // Speed 1 skips the floating-point round trip and keeps the step exact.
  if (_simulationSpeed != 1.0f) dt = std::llround(static_cast<double>(dt) * _simulationSpeed);
  if (dt < 0) dt = 0;
  // Ageing comes before emission, so particles added in this step start at age 0.
  for (auto& p : _particles) p.ageNs += dt;
  std::erase_if(_particles, [](const Particle& p) { return p.ageNs >= p.lifetimeNs; });
  if (!_playing) return;

  const std::int64_t before = _timeNs;
  _timeNs += dt;
  const std::int64_t delayNs = DurationToNanos(std::max(0.0f, _startDelay));
  const std::int64_t durationNs = DurationToNanos(std::max(0.0f, _duration));
  if (_emitting) {
    // Emission time within this step: after the delay, and (for a system
    // that does not loop) within its duration.
    std::int64_t from = std::max(before, delayNs);
    std::int64_t to = _timeNs;
    // With a delay of 1 s and a duration of 2 s, emission runs from 1 s to 3 s; a step from 0.5 s
    // to 1.5 s emits for 0.5 s.
    if (!_looping) to = std::min(to, delayNs + durationNs);
    if (to > from && _emissionEnabled && _rateOverTime > 0.0f) {
      _emitCarry += static_cast<double>(_rateOverTime) * static_cast<double>(to - from) /
                    static_cast<double>(DeviceClock::kNanosPerSecond);
      // The fraction carries over: at 10 per second, a 0.25 s step gives 2.5, emits 2 and keeps
      // 0.5, so the next one emits 3.
      const int whole = static_cast<int>(std::floor(_emitCarry));
      _emitCarry -= whole;
      AddParticles(whole, _startLifetime);
    }
    if (!_looping && _timeNs >= delayNs + durationNs) _emitting = false;
  }
  if (!_emitting && _particles.empty()) _playing = false;
}

}  // namespace Eng

#pragma once
// Particle systems as data: nothing is drawn, but the particles are counted.
// A particle is an age and a lifetime; a playing system emits RateOverTime
// particles per second while its emission is enabled (after its start delay,
// for Duration seconds unless it loops), code emits with Emit, and particles
// die when their age reaches their lifetime. Systems step once per frame in
// the Update phase after the animators (order kUpdateOrder), by the scaled
// delta (unscaled with UseUnscaledTime) times the simulation speed.
//
// Every Emit call made by code is recorded (EmitLog), since emit counts are
// observable. Playing on awake starts the system each time it is enabled;
// disabling it (or its object) stops it and clears its particles.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/render/renderer.h"
#include "platform/runtime/described.h"

namespace Eng {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// Overrides for particles emitted by code (absent: the system's start values).
struct ParticleEmitParams {
  std::optional<Vector3> position;
  std::optional<Vector3> velocity;
  std::optional<float> startSize;
  std::optional<float> startLifetime;
  std::optional<Color> startColor;
};

struct ParticleEmitRecord {
  std::int64_t frame = 0;
  int count = 0;
  ParticleEmitParams params;
};

class ParticleSystem : public Behaviour {
  SYSTEM_CLASS(ParticleSystem, "Engine.ParticleSystem", Behaviour)
  static void Describe(auto& t) {
    t.Field("_duration", &ParticleSystem::_duration)
        .Field("_looping", &ParticleSystem::_looping)
        .Field("_playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("_startDelay", &ParticleSystem::_startDelay)
        .Field("_startLifetime", &ParticleSystem::_startLifetime)
        .Field("_startSpeed", &ParticleSystem::_startSpeed)
        .Field("_startSize", &ParticleSystem::_startSize)
        .Field("_startColor", &ParticleSystem::_startColor)
        .Field("_maxParticles", &ParticleSystem::_maxParticles)
        .Field("_simulationSpeed", &ParticleSystem::_simulationSpeed)
        .Field("_useUnscaledTime", &ParticleSystem::_useUnscaledTime)
        .Field("_emissionEnabled", &ParticleSystem::_emissionEnabled)
        .Field("_rateOverTime", &ParticleSystem::_rateOverTime)
        .Field("_textureSheetSpriteCount", &ParticleSystem::_textureSheetSpriteCount)
        .Field("_textureSheetStartFrameMax", &ParticleSystem::_textureSheetStartFrameMax)
        .Field("_trailsColorOverLifetime", &ParticleSystem::_trailsColorOverLifetime);
  }

 public:
  static constexpr int kUpdateOrder = 200;

  ParticleSystem() { SetReceivesFrameCalls(false); }

  // --- main module ---
  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }
  bool Loop() const { return _looping; }
  void SetLoop(bool loop) { _looping = loop; }
  bool PlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool play) { _playOnAwake = play; }
  float StartDelay() const { return _startDelay; }
  void SetStartDelay(float seconds) { _startDelay = seconds; }
  float StartLifetime() const { return _startLifetime; }
  void SetStartLifetime(float seconds) { _startLifetime = seconds; }
  float StartSpeed() const { return _startSpeed; }
  void SetStartSpeed(float speed) { _startSpeed = speed; }
  float StartSize() const { return _startSize; }
  void SetStartSize(float size) { _startSize = size; }
  Color StartColor() const { return _startColor; }
  void SetStartColor(Color color) { _startColor = color; }
  // --- trails module: the colour of the particles' trails over their life ---
  Color TrailsColorOverLifetime() const { return _trailsColorOverLifetime; }
  void SetTrailsColorOverLifetime(Color color) { _trailsColorOverLifetime = color; }
  int MaxParticles() const { return _maxParticles; }
  void SetMaxParticles(int count) { _maxParticles = count; }
  float SimulationSpeed() const { return _simulationSpeed; }
  void SetSimulationSpeed(float speed) { _simulationSpeed = speed; }
  bool UseUnscaledTime() const { return _useUnscaledTime; }
  void SetUseUnscaledTime(bool unscaled) { _useUnscaledTime = unscaled; }

  // --- emission module ---
  bool EmissionEnabled() const { return _emissionEnabled; }
  void SetEmissionEnabled(bool enabled) { _emissionEnabled = enabled; }
  float RateOverTime() const { return _rateOverTime; }
  void SetRateOverTime(float rate) { _rateOverTime = rate; }

  // --- playback ---
  // The sprite-sheet animation: its number of sprites and the upper bound
  // of a particle's start frame, as a fraction of the sheet (kept as data).
  int TextureSheetSpriteCount() const { return _textureSheetSpriteCount; }
  void SetTextureSheetSpriteCount(int count) { _textureSheetSpriteCount = count; }
  float TextureSheetStartFrameMax() const { return _textureSheetStartFrameMax; }
  void SetTextureSheetStartFrameMax(float fraction) { _textureSheetStartFrameMax = fraction; }

  bool IsPlaying() const { return _playing && !_paused; }
  bool IsPaused() const { return _paused; }
  bool IsStopped() const { return !_playing && !_paused && _particles.empty(); }
  // Playing and still within its emission time (or looping).
  bool IsEmitting() const { return _playing && !_paused && _emitting; }
  // Has particles, or will make more (playing, emitting, emission on); with
  // children: or any particle system below it is alive. (Without an
  // argument IsAlive is the engine's liveness test of the component.)
  using Behaviour::IsAlive;
  bool IsAlive(bool withChildren) const;
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  // Seconds since the system started playing.
  float Time() const;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits at once (up to MaxParticles), playing or not.
  void Emit(int count);
  void Emit(const ParticleEmitParams& params, int count);
  const std::vector<ParticleEmitRecord>& EmitLog() const { return _emitLog; }
  // Particles made so far, by code or by emission.
  std::int64_t TotalEmitted() const { return _totalEmitted; }

  // The per-frame step (called by the engine).
  void EngineStep(std::int64_t scaledNs, std::int64_t unscaledNs);

  float _duration = 5.0f;
  bool _looping = true;
  bool _playOnAwake = true;
  float _startDelay = 0.0f;
  float _startLifetime = 5.0f;
  float _startSpeed = 5.0f;
  float _startSize = 1.0f;
  Color _startColor = Color::White();
  int _maxParticles = 1000;
  float _simulationSpeed = 1.0f;
  bool _useUnscaledTime = false;
  bool _emissionEnabled = true;
  float _rateOverTime = 10.0f;
  int _textureSheetSpriteCount = 1;
  float _textureSheetStartFrameMax = 0.0f;
  Color _trailsColorOverLifetime = Color::White();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Particle {
    std::int64_t ageNs = 0;
    std::int64_t lifetimeNs = 0;
  };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void AddParticles(int count, float lifetime);

  std::vector<Particle> _particles;
  std::vector<ParticleEmitRecord> _emitLog;
  std::int64_t _totalEmitted = 0;
  std::int64_t _timeNs = 0;
  double _emitCarry = 0.0;
  bool _playing = false;
  bool _paused = false;
  bool _emitting = false;
};

// The renderer of a particle system (found and excluded by bounds helpers).
class ParticleSystemRenderer : public Renderer {
  SYSTEM_CLASS(ParticleSystemRenderer, "Engine.ParticleSystemRenderer", Renderer)

 public:
  ParticleSystemRenderer() = default;
};

}  // namespace Eng

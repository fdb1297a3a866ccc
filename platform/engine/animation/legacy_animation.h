#pragma once
// The legacy animation component: named clips with lengths, played one at a
// time. A clip plays for its length (for ever when it loops) and then stops;
// an unknown clip plays nothing. Playback steps in the Update phase with the
// animators (order kUpdateOrder), by the scaled delta.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/runtime/described.h"

namespace Eng {

struct LegacyAnimationClip {
  SYSTEM_STRUCT(LegacyAnimationClip, "Engine.LegacyAnimationClip")
  static void Describe(auto& t) {
    t.Field("name", &LegacyAnimationClip::name)
        .Field("length", &LegacyAnimationClip::length)
        .Field("loop", &LegacyAnimationClip::loop);
  }

  std::string name;
  float length = 0.0f;
  bool loop = false;
};

class Animation : public Behaviour {
  SYSTEM_CLASS(Animation, "Engine.Animation", Behaviour)
  static void Describe(auto& t) {
    t.Field("_clip", &Animation::_clip)
        .Field("_playAutomatically", &Animation::_playAutomatically)
        .Field("_clips", &Animation::_clips);
  }

 public:
  static constexpr int kUpdateOrder = 150;

  Animation() { SetReceivesFrameCalls(false); }

  // The default clip (played by Play() and, when PlayAutomatically, on enable).
  const std::string& Clip() const { return _clip; }
  void SetClip(std::string name) { _clip = std::move(name); }
  bool PlayAutomatically() const { return _playAutomatically; }
  void SetPlayAutomatically(bool play) { _playAutomatically = play; }
  const std::vector<LegacyAnimationClip>& Clips() const { return _clips; }
  void AddClip(std::string name, float length, bool loop = false);
  int GetClipCount() const { return static_cast<int>(_clips.size()); }

  // Starts the clip from its beginning; false (nothing plays) for an
  // unknown clip.
  bool Play();
  bool Play(const std::string& name);
  void Stop();
  bool IsPlaying() const { return !_playing.empty(); }
  bool IsPlaying(const std::string& name) const { return !_playing.empty() && _playing == name; }
  // Every Play and Stop: "Play <name>", "Stop".
  const std::vector<std::string>& PlayLog() const { return _playLog; }

  // The per-frame step (called by the engine).
  void EngineStep(std::int64_t scaledNs, std::int64_t unscaledNs);

  std::string _clip;
  bool _playAutomatically = true;
  std::vector<LegacyAnimationClip> _clips;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string _playing;
  std::int64_t _timeNs = 0;
  std::int64_t _lengthNs = 0;
  bool _loop = false;
  std::vector<std::string> _playLog;
};

}  // namespace Eng

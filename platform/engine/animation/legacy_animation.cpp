/*
 * Plays one named clip at a time by adding up nanoseconds. Play copies the clip's length and loop
 * flag into the playback state, and EngineStep advances it. An empty _playing means that nothing
 * plays; Stop, OnDisable and a failed Play all end playback by clearing it.
 */
#include "platform/engine/animation/legacy_animation.h"

#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/duration.h"
#include "platform/engine/device/playback_registry.h"

namespace Eng {

using Registry = detail::PlaybackRegistry<Animation, Animation::kUpdateOrder>;

void Animation::AddClip(std::string name, float length, bool loop) {
  _clips.push_back({std::move(name), length, loop});
}

void Animation::Awake() { Registry::Of(OwnerDevice()).items.emplace_back(this); }

void Animation::OnEnable() {
  if (_playAutomatically && !_clip.empty()) Play();
}

void Animation::OnDisable() { _playing.clear(); }

bool Animation::Play() { return Play(_clip); }

bool Animation::Play(const std::string& name) {
  _playLog.push_back("Play " + name);
  for (const auto& clip : _clips)
    if (clip.name == name) {
      _playing = name;
      _timeNs = 0;
      _lengthNs = DurationToNanos(clip.length);
      _loop = clip.loop;
      return true;
    }
  _playing.clear();
  return false;
}

void Animation::Stop() {
  _playLog.push_back("Stop");
  _playing.clear();
}

void Animation::EngineStep(std::int64_t scaledNs, std::int64_t) {
  if (_playing.empty()) return;
  _timeNs += scaledNs;
  // A 1 s clip stepped twice by 600 ms ends on the second step, at 1200 ms.
  if (!_loop && _timeNs >= _lengthNs) _playing.clear();
}

}  // namespace Eng

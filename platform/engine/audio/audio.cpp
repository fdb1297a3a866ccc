/*
 * Follows the playback of audio sources on the device's clock and logs what they do. A source
 * joins its device's list when enabled and leaves it when disabled, and a hook at each frame begin
 * moves the listed sources on by the frame's time. Clips give the length that decides when
 * playback ends or loops, while mixers hold named values and groups. Positions are kept in whole
 * nanoseconds, so adding up many small frames does not drift.
 */
#include "platform/engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/device/device.h"
#include "platform/engine/device/duration.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/world.h"

namespace Eng {

namespace {

struct AudioState {
  bool hooked = false;
  // These pointers own nothing: a source must be taken out by OnDisable before it is destroyed.
  std::vector<AudioSource*> sources;  // enabled on active objects, in enable order
  std::vector<AudioLogEntry> log;
};

AudioState& State(Device& device) {
  auto& state = device.Slot<AudioState>();
  if (!state.hooked) {
    state.hooked = true;
    // The hook holds a reference to the slot, so the state must stay at one address for as long as
    // the hook can run.
    device.AddPhaseHook(FramePhase::FrameBegin, [&state](Device& d) {
      const std::int64_t dt = d.Clock().DeltaNanos();
      // The loop runs over a copy, and each source is looked up in the live list first, so one
      // that was removed meanwhile is not advanced.
      auto sources = state.sources;
      for (AudioSource* s : sources)
        if (std::find(state.sources.begin(), state.sources.end(), s) != state.sources.end())
          s->Advance(dt);
    });
  }
  return state;
}
AudioState& State() { return State(Device::Current()); }

void Record(const char* kind, const AudioClip* clip, const AudioSource& source, float volume,
            bool loop) {
  // The entry goes to the source's own device, which need not be the current one.
  Device& device = source.OwnerDevice();
  AudioLogEntry e;
  e.kind = kind;
  e.clip = clip ? clip->Name() : std::string();
  e.source = source.Name();
  e.volume = volume;
  e.loop = loop;
  e.time = device.Clock().UnscaledTime();
  e.frame = device.Clock().FrameCount();
  State(device).log.push_back(std::move(e));
}

}  // namespace

// --- clips and mixers ---------------------------------------------------------

Handle<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int channels,
                                    int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  // The comparison is false for negative lengths and for NaN, so both become 0.
  clip->_length = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
  clip->_lengthNs = DurationToNanos(lengthSeconds);
  clip->_channels = channels;
  clip->_frequency = frequency;
  return Handle<AudioClip>(static_cast<AudioClip*>(World::Current().AdoptAsset(clip)));
}

int AudioClip::Samples() const {
  // Counts samples per channel: 0.5 seconds at 44100 gives 22050, whatever the channel count.
  return static_cast<int>(std::llround(static_cast<double>(_length) * _frequency));
}

Handle<AudioMixer> AudioMixer::Create(std::string name,
                                      std::vector<std::pair<std::string, float>> exposedParameters,
                                      std::vector<std::string> groupPaths) {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->SetName(std::move(name));
  mixer->_params = std::move(exposedParameters);
  // The mixer is adopted before its groups are made, because each group keeps a handle to it.
  Handle<AudioMixer> handle(static_cast<AudioMixer*>(World::Current().AdoptAsset(mixer)));
  for (auto& path : groupPaths) {
    auto group = std::make_shared<AudioMixerGroup>();
    const auto slash = path.rfind('/');
    // The name is the last part of the path: "Master/Music/Drums" gives "Drums", and a path
    // without a slash is its own name.
    group->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    group->_path = path;
    group->_mixer = handle;
    handle->_groups.emplace_back(
        static_cast<AudioMixerGroup*>(World::Current().AdoptAsset(group)));
  }
  return handle;
}

// Changes only parameters the mixer was created with; an unknown name adds nothing and gives
// false.
bool AudioMixer::SetFloat(const std::string& name, float value) {
  for (auto& [key, v] : _params) {
    if (key == name) {
      v = value;
      return true;
    }
  }
  return false;
}

// When the name is unknown, `value` is left as the caller set it.
bool AudioMixer::GetFloat(const std::string& name, float& value) const {
  for (auto& [key, v] : _params) {
    if (key == name) {
      value = v;
      return true;
    }
  }
  return false;
}

std::vector<Handle<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
  std::vector<Handle<AudioMixerGroup>> out;
  for (auto& g : _groups) {
    if (!g) continue;
    const std::string& path = g->Path();
    // Matches the full path, the bare name, or a leading part that ends at a slash: "Master/Music"
    // finds "Master/Music/Drums" but not "Master/Musical".
    if (path == subPath || g->Name() == subPath ||
        (path.size() > subPath.size() && path.compare(0, subPath.size(), subPath) == 0 &&
         path[subPath.size()] == '/'))
      out.push_back(g);
  }
  return out;
}

// --- sources ----------------------------------------------------------------------

void AudioSource::OnEnable() {
  auto& sources = State(OwnerDevice()).sources;
  // A source listed twice would be advanced twice in each frame.
  if (std::find(sources.begin(), sources.end(), this) == sources.end()) sources.push_back(this);
}

void AudioSource::OnDisable() {
  auto& sources = State(OwnerDevice()).sources;
  sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
  StopAll("stop");
}

void AudioSource::SetClip(Handle<AudioClip> clip) {
  // Setting the same clip again must not disturb its playback or position.
  if (clip.Get() == _clip.Get()) {
    _clip = std::move(clip);
    return;
  }
  if (_playing || _paused) {
    // Logged before the clip changes, so the entry names the old one. One-shots are left running.
    Record("stop", _clip.Get(), *this, _volume, _loop);
    _playing = false;
    _paused = false;
  }
  _timeNs = 0;
  _delayNs = 0;
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  // NaN is handled apart because clamp's comparisons would let it through.
  _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::Time() const { return NanosToSeconds(_timeNs); }

void AudioSource::SetTime(float seconds) {
  const AudioClip* clip = _clip.Get();
  const std::int64_t length = clip ? clip->LengthNanos() : 0;
  // Written as a negated comparison so that NaN also goes back to the start.
  if (length <= 0 || !(seconds > 0.0f)) {
    _timeNs = 0;
    return;
  }
  // Wraps into the clip: 7.5 seconds in a 3 second clip gives 1.5. The minimum below keeps
  // rounding from reaching the very end.
  const double wrapped = std::fmod(static_cast<double>(seconds), static_cast<double>(clip->Length()));
  _timeNs = std::min<std::int64_t>(DurationToNanos(static_cast<float>(wrapped)), length - 1);
}

// One-shots count by themselves, so a paused source with one left still reports that it is
// playing.
bool AudioSource::IsPlaying() const { return (_playing && !_paused) || !_oneShots.empty(); }

bool AudioSource::CanPlay(const char* what) {
  if (IsActiveAndEnabled()) return true;
  Debug::LogWarning(std::string("Can not ") + what + " a disabled audio source", this);
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  if (!_clip) return;
  _playing = true;
  _paused = false;
  // The position is not reset, so playback starts from the time that was set or paused at; a delay
  // still waiting is dropped.
  _delayNs = 0;
  Record("play", _clip.Get(), *this, _volume, _loop);
}

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!CanPlay("play")) return;
  if (!_clip) return;
  _playing = true;
  _paused = false;
  _delayNs = DurationToNanos(delaySeconds);
  Record("play", _clip.Get(), *this, _volume, _loop);
}

void AudioSource::StopAll(const char* reason) {
  // Taken before the flags are cleared. The position goes back to 0 only if something was under
  // way, so a time set on an idle source survives Stop().
  const bool any = _playing || _paused || !_oneShots.empty();
  if (_playing || _paused) Record(reason, _clip.Get(), *this, _volume, _loop);
  for (auto& shot : _oneShots) Record(reason, shot.clip.Get(), *this, shot.volume, false);
  _oneShots.clear();
  _playing = false;
  _paused = false;
  _delayNs = 0;
  if (any) _timeNs = 0;
}

void AudioSource::Stop() { StopAll("stop"); }

void AudioSource::Pause() {
  // Only the main clip can be paused: a source running nothing but one-shots is left as it is.
  if (!_playing || _paused) return;
  _paused = true;
  Record("pause", _clip.Get(), *this, _volume, _loop);
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  Record("unpause", _clip.Get(), *this, _volume, _loop);
}

void AudioSource::PlayOneShot(Handle<AudioClip> clip, float volumeScale) {
  if (!clip) {
    Debug::LogError("PlayOneShot was called with a null AudioClip.", this);
    return;
  }
  if (!CanPlay("play")) return;
  // The volume is fixed at the start: 0.5 with a scale of 0.5 stays 0.25, even if SetVolume is
  // called later.
  const float volume = _volume * volumeScale;
  _oneShots.push_back({clip, volume, 0});
  Record("oneshot", clip.Get(), *this, volume, false);
}

// Sums the clips' stored bands, weighted by volume. Entries beyond a clip's bands get nothing from
// it, and a muted or paused source gives zeros.
void AudioSource::GetSpectrumData(std::vector<float>& samples, int, FFTWindow) const {
  std::fill(samples.begin(), samples.end(), 0.0f);
  if (_mute || _paused) return;
  auto add = [&samples](const AudioClip* clip, float volume) {
    if (!clip) return;
    const auto& bands = clip->Spectrum();
    const std::size_t n = std::min(samples.size(), bands.size());
    for (std::size_t i = 0; i < n; ++i) samples[i] += bands[i] * volume;
  };
  // A clip still waiting out its delay is not heard yet.
  if (_playing && _delayNs == 0) add(_clip.Get(), _volume);
  for (const auto& shot : _oneShots) add(shot.clip.Get(), shot.volume);
}

void AudioSource::Advance(std::int64_t dtNs) {
  // A pause holds the one-shots still too, not just the main clip.
  if (_paused) return;
  for (auto it = _oneShots.begin(); it != _oneShots.end();) {
    it->elapsedNs += dtNs;
    const AudioClip* clip = it->clip.Get();
    if (!clip || it->elapsedNs >= clip->LengthNanos()) {
      Record("end", clip, *this, it->volume, false);
      it = _oneShots.erase(it);
    } else {
      ++it;
    }
  }
  if (!_playing) return;
  const AudioClip* clip = _clip.Get();
  if (!clip) {
    _playing = false;
    _timeNs = 0;
    return;
  }
  std::int64_t dt = dtNs;
  if (_delayNs > 0) {
    // The delay uses up part of the frame and the clip gets the rest: with 30 ms left and a 50 ms
    // frame, the clip moves 20 ms.
    const std::int64_t used = std::min(_delayNs, dt);
    _delayNs -= used;
    dt -= used;
  }
  _timeNs += dt;
  const std::int64_t length = clip->LengthNanos();
  if (_timeNs < length) return;
  // Looping keeps the overshoot: at length 1000, a time of 1015 becomes 15. The length test avoids
  // dividing by zero, so an empty clip ends even when set to loop.
  if (_loop && length > 0) {
    _timeNs %= length;
    return;
  }
  _playing = false;
  _timeNs = 0;
  Record("end", clip, *this, _volume, _loop);
}

// --- the log ----------------------------------------------------------------------

const std::vector<AudioLogEntry>& AudioLog::Entries() { return State().log; }

std::vector<std::string> AudioLog::Lines() {
  std::vector<std::string> out;
  // Gives lines such as "play click", without volume or time, which makes them easy to compare.
  for (auto& e : State().log) out.push_back(e.kind + " " + e.clip);
  return out;
}

void AudioLog::Clear() { State().log.clear(); }

}  // namespace Eng

#pragma once
// Audio without a sound device: clips are lengths, sources keep their play
// state and time, and the mixer keeps its exposed parameters. Playback
// advances by the unscaled frame delta in the FrameBegin phase, so a source
// whose non-looping clip reaches its end stops being "playing" at the start
// of the frame in which its time passes the clip's length (the frame's
// later phases already see it stopped). Every play, one-shot, stop, end,
// pause and unpause goes to the device's play log (AudioLog), the oracle
// for what a device would have sounded.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/object.h"
#include "platform/runtime/described.h"

namespace Eng {

class AudioMixer;

// A sound as a name and a length (read from content or made in code).
class AudioClip : public Object {
  SYSTEM_CLASS(AudioClip, "Engine.AudioClip", Object)

 public:
  static Handle<AudioClip> Create(std::string name, float lengthSeconds, int channels = 1,
                                  int frequency = 44100);
  float Length() const { return _length; }
  std::int64_t LengthNanos() const { return _lengthNs; }
  int Channels() const { return _channels; }
  int Frequency() const { return _frequency; }
  int Samples() const;
  // What a playing source reports as its frequency spectrum (there is no
  // signal): one level per band, band 0 lowest. Empty (silence) unless set.
  const std::vector<float>& Spectrum() const { return _spectrum; }
  void SetSpectrum(std::vector<float> bands) { _spectrum = std::move(bands); }

  AudioClip() = default;

 private:
  std::vector<float> _spectrum;
  float _length = 0.0f;
  std::int64_t _lengthNs = 0;
  int _channels = 1;
  int _frequency = 44100;
};

class AudioMixerGroup : public Object {
  SYSTEM_CLASS(AudioMixerGroup, "Engine.Audio.AudioMixerGroup", Object)

 public:
  AudioMixerGroup() = default;
  Handle<AudioMixer> Mixer() const { return _mixer; }
  // "Master", "Master/Music", ...
  const std::string& Path() const { return _path; }

 private:
  friend class AudioMixer;
  Handle<AudioMixer> _mixer;
  std::string _path;
};

// Exposed float parameters (decibels for the volumes) and groups.
class AudioMixer : public Object {
  SYSTEM_CLASS(AudioMixer, "Engine.Audio.AudioMixer", Object)

 public:
  static Handle<AudioMixer> Create(std::string name,
                                   std::vector<std::pair<std::string, float>> exposedParameters,
                                   std::vector<std::string> groupPaths = {"Master"});
  // False (and nothing changes) for a parameter that is not exposed.
  bool SetFloat(const std::string& name, float value);
  bool GetFloat(const std::string& name, float& value) const;
  // Groups whose path is the sub-path or lies below it, or whose name is it.
  std::vector<Handle<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
  const std::vector<std::pair<std::string, float>>& ExposedParameters() const { return _params; }

  AudioMixer() = default;

 private:
  std::vector<std::pair<std::string, float>> _params;
  std::vector<Handle<AudioMixerGroup>> _groups;
};

enum class FFTWindow { Rectangular = 0, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

class AudioSource : public Behaviour {
  SYSTEM_CLASS(AudioSource, "Engine.AudioSource", Behaviour)
  static void Describe(auto& t) {
    t.Field("_clip", &AudioSource::_clip)
        .Field("_volume", &AudioSource::_volume)
        .Field("_pitch", &AudioSource::_pitch)
        .Field("_loop", &AudioSource::_loop)
        .Field("_mute", &AudioSource::_mute)
        .Field("_output", &AudioSource::_output);
  }

 public:
  AudioSource() { SetReceivesFrameCalls(false); }

  Handle<AudioClip> Clip() const { return _clip; }
  // Another clip stops what the source plays (one-shots go on).
  void SetClip(Handle<AudioClip> clip);
  // 0..1 (clamped).
  float Volume() const { return _volume; }
  void SetVolume(float volume);
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch) { _pitch = pitch; }
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  // A muted source still plays (its time runs); it is only silent.
  bool Mute() const { return _mute; }
  void SetMute(bool mute) { _mute = mute; }
  Handle<AudioMixerGroup> OutputAudioMixerGroup() const { return _output; }
  void SetOutputAudioMixerGroup(Handle<AudioMixerGroup> group) { _output = std::move(group); }

  // Seconds into the clip; set modulo the clip's length.
  float Time() const;
  void SetTime(float seconds);
  // The clip plays (and is not paused), or a one-shot sounds.
  bool IsPlaying() const;

  // Plays the clip from the current time (0 after a stop or an end; set
  // Time first to start elsewhere). A disabled source, or one on an
  // inactive object, plays nothing and logs a warning.
  void Play();
  void PlayDelayed(float delaySeconds);
  void Stop();
  void Pause();
  void UnPause();
  // Sounds a clip over whatever plays, at volume × volumeScale; the source's
  // clip and volume stay free.
  void PlayOneShot(Handle<AudioClip> clip, float volumeScale = 1.0f);
  int OneShotCount() const { return static_cast<int>(_oneShots.size()); }
  // The spectrum of what sounds: the clip's Spectrum() times the volume
  // while the clip plays (not paused, not waiting for a delayed start),
  // plus that of every one-shot at its volume; bands the clips do not set
  // give 0, and so does a muted or paused source. The channel and window are
  // not modelled.
  void GetSpectrumData(std::vector<float>& samples, int channel, FFTWindow window) const;

  // The FrameBegin step (called by the engine).
  void Advance(std::int64_t dtNs);

  Handle<AudioClip> _clip;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  bool _loop = false;
  bool _mute = false;
  Handle<AudioMixerGroup> _output;

 protected:
  void OnEnable() override;
  // Disabling the source or deactivating its object cuts its sound.
  void OnDisable() override;

 private:
  struct OneShot {
    Handle<AudioClip> clip;
    float volume;
    std::int64_t elapsedNs;
  };
  bool CanPlay(const char* what);
  void StopAll(const char* reason);

  bool _playing = false;
  bool _paused = false;
  std::int64_t _timeNs = 0;
  std::int64_t _delayNs = 0;
  std::vector<OneShot> _oneShots;
};

// The device's record of what was sounded.
struct AudioLogEntry {
  std::string kind;    // "play", "oneshot", "stop", "end", "pause", "unpause"
  std::string clip;    // the clip's name
  std::string source;  // the source's object name
  float volume = 0.0f;
  bool loop = false;
  float time = 0.0f;   // unscaled seconds since start-up
  std::int64_t frame = 0;
};

struct AudioLog {
  static const std::vector<AudioLogEntry>& Entries();
  // "<kind> <clip>" per entry, for tests.
  static std::vector<std::string> Lines();
  static void Clear();
};

}  // namespace Eng

#pragma once
// The persistent sound player (mixer, default source, one-shot pool, music
// source) and the static facade the rest of the program calls.
//
// One-shots: each takes an AudioTask from the player's pool (per device),
// whose source is a child of the player made from the instance template on
// first use and reused afterwards; the task runs on the main task host until
// its Duration has passed or its source stops, then returns to the pool
// (volume reset to 1, object deactivated). A headless player created on
// first use has no editor set-up: missing templates become plain objects
// with an audio source, a missing default source is added to the player's
// own object, and a missing mixer is one with "fxVolume", "musicVolume" and
// "masterVolume" at 0 dB.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pooling/pool.h"
#include "engine/component_singleton.h"
#include "engine/sound/sound.h"
#include "platform/engine/math/vector3.h"

namespace Quarn::Sound {

class SoundPlayer : public ComponentSingleton<SoundPlayer> {
  SYSTEM_CLASS(SoundPlayer, "Quarn.Sound.SoundPlayer", Eng::Behaviour)
  static void Describe(auto& t) {
    t.Field("_mixer", &SoundPlayer::_mixer)
        .Field("_defaultAudioSource", &SoundPlayer::_defaultAudioSource)
        .Field("_defaultAudioInstanceTemplate", &SoundPlayer::_defaultAudioInstanceTemplate)
        .Field("_defaultMusicAudioSourceTemplate", &SoundPlayer::_defaultMusicAudioSourceTemplate)
        .Field("_overallSoundVolume", &SoundPlayer::_overallSoundVolume)
        .Field("_fxVolumeParameterName", &SoundPlayer::_fxVolumeParameterName)
        .Field("_musicVolumeParameterName", &SoundPlayer::_musicVolumeParameterName)
        .Field("_masterVolume", &SoundPlayer::_masterVolume);
  }

 public:
  Eng::Handle<Eng::AudioMixer> AudioMixer() const { return _mixer; }
  Eng::Handle<Eng::AudioSource> DefaultMusicAudioSourceTemplate() const {
    return _defaultMusicAudioSourceTemplate;
  }
  float OverallSoundVolume() const { return _overallSoundVolume; }
  void SetOverallSoundVolume(float volume) { _overallSoundVolume = volume; }

  // The one-shot pool of this device (made when the first player wakes).
  static Pooling::Pool<AudioTask>* AudioTaskPool();

  AudioInfo PlaySound(Sound* sound, Eng::AudioSource* source = nullptr, float time = 0.0f,
                      bool isInstance = false);
  void PlaySound(Eng::AudioClip* clip, Eng::AudioSource* source = nullptr);
  // A one-shot of a sound asset at a position (the main camera's, or the
  // origin, without one).
  AudioInfo PlaySoundInstance(Sound* soundData, std::optional<Eng::Vector3> position,
                              float time, std::optional<float> duration);
  // A one-shot of a clip. Looping when asked, or when the duration is 0 or less.
  AudioInfo PlaySoundInstance(Eng::AudioClip* clip, Eng::Vector3 position,
                              std::optional<float> duration, std::optional<bool> isLopping,
                              std::optional<float> startTime, float volume);
  // Needs a sound (its name names the source): none gives the empty info.
  AudioInfo PlayMusic(Sound* sound, float volume);
  void StopMusic();
  bool IsPlayingMusic() const;
  void SetMusicEnabled(bool isEnabled);
  void SetSoundEnabled(bool isEnabled);
  void ApplySettings(bool isMusicEnabled, bool isSoundEnabled);
  // masterVolume = lerp(-80, 0, clamp01(value)) dB.
  void ApplyMasterVolume(float value);
  Eng::Handle<Eng::AudioSource> MusicAudioSource() const { return _musicAudioSource; }

  // --- shortcuts on the instance ---
  static void Play(Sound* soundData, std::optional<Eng::Vector3> position = std::nullopt);
  static AudioInfo PlayInstance(Sound* soundData, Eng::Transform* transform);
  static AudioInfo PlayInstance(Sound* soundData, Eng::Vector3 position,
                                std::optional<float> duration = std::nullopt);
  static AudioInfo PlayInstance(Eng::AudioClip* clip, Eng::Vector3 position,
                                std::optional<float> duration = std::nullopt,
                                std::optional<bool> isLopping = std::nullopt,
                                std::optional<float> startTime = std::nullopt, float volume = 1.0f);

  // A copy of the music template with no parent, kept across scene loads.
  Eng::Handle<Eng::AudioSource> NewMusicSource();

 protected:
  void OnAwake() override;

 private:
  friend struct SoundUtil;  // plays on the default source
  void OnAudioTaskTaken(AudioTask& task);
  Eng::Handle<Eng::AudioSource> NewInstanceSource();
  void SetMixer(const std::string& name, float decibels);

  bool _isSoundCached = false;
  Eng::Handle<Eng::AudioSource> _musicAudioSource;
  Eng::Handle<Eng::AudioMixer> _mixer;
  Eng::Handle<Eng::AudioSource> _defaultAudioSource;
  Eng::Handle<Eng::AudioSource> _defaultAudioInstanceTemplate;
  Eng::Handle<Eng::AudioSource> _defaultMusicAudioSourceTemplate;
  float _overallSoundVolume = 1.0f;
  std::string _fxVolumeParameterName = "fxVolume";
  std::string _musicVolumeParameterName = "musicVolume";
  std::string _masterVolume = "masterVolume";
};

// One music channel: its own persistent source and the sound last asked for.
struct FlowInfo {
  Eng::Handle<Eng::AudioSource> AudioSource;
  Eng::Handle<Sound> PrevMusic;
};

// The facade: every call goes to SoundPlayer::Instance() (made on first use).
struct SoundUtil {
  static AudioInfo Play(Sound* sound, float time = 0.0f);
  // Sets OverallSoundVolume = volume (it stays for later plays), then plays
  // a one-shot of the sound.
  static AudioInfo PlayInstance(Sound* sound, std::optional<Eng::Vector3> position = std::nullopt,
                                float time = 0.0f, std::optional<float> duration = std::nullopt,
                                float volume = 1.0f);
  // A one-shot of the sound at full volume, nothing when there is none
  // (an activity's template may leave a sound out).
  static void PlayOnce(const Eng::Handle<Sound>& sound);
  static AudioInfo PlayInstance(Eng::AudioClip* clip,
                                std::optional<Eng::Vector3> position = std::nullopt,
                                std::optional<float> duration = std::nullopt, bool isLooping = false,
                                std::optional<float> startTime = std::nullopt);
  // The clip form with the data's clip, loop flag and volume (its Delay is not applied).
  static AudioInfo PlayInstance(const Sound::SoundData& soundData,
                                std::optional<Eng::Vector3> position = std::nullopt,
                                std::optional<float> startTime = std::nullopt);
  static AudioInfo PlayMusic(Sound* sound);
  static void StopMusic();
  // The device's media volume (the headless device answers 10).
  static float DeviceVolume();
  static bool IsDeviceSoundEnabled() { return DeviceVolume() > 0.001f; }

  static std::optional<AudioInfo> PlayFlow(Sound* sound, int index, int volume, bool isLoop);
  static void StopFlow(int channel);
  static void MuteFlow(int channel);
  static void UnmuteFlow(int channel);
  static void SetChannelMute(int channel, bool isMuted);
  static void Activate();
  // The channel list (none before the facade was first used).
  static const std::vector<std::shared_ptr<FlowInfo>>* FlowInfos();

 private:
  static std::shared_ptr<FlowInfo> GetChannel(int index, bool create);
};

}  // namespace Quarn::Sound

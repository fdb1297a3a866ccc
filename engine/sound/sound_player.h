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
 public:
  ::Engine::Handle<::Engine::AudioMixer> _mixer;
  ::Engine::Handle<::Engine::AudioSource> _defaultAudioSource;
  ::Engine::Handle<::Engine::AudioSource> _defaultAudioInstanceTemplate;
  ::Engine::Handle<::Engine::AudioSource> _defaultMusicAudioSourceTemplate;
  float _overallSoundVolume = 1.0f;
  std::string _fxVolumeParameterName = "fxVolume";
  std::string _musicVolumeParameterName = "musicVolume";
  std::string _masterVolume = "masterVolume";

  ::Engine::Handle<::Engine::AudioMixer> AudioMixer() const { return _mixer; }
  ::Engine::Handle<::Engine::AudioSource> DefaultMusicAudioSourceTemplate() const {
    return _defaultMusicAudioSourceTemplate;
  }
  float OverallSoundVolume() const { return _overallSoundVolume; }
  void SetOverallSoundVolume(float volume) { _overallSoundVolume = volume; }

  // The one-shot pool of this device (made when the first player wakes).
  static Pooling::Pool<AudioTask>* AudioTaskPool();

  AudioInfo PlaySound(Sound* sound, ::Engine::AudioSource* source = nullptr, float time = 0.0f,
                      bool isInstance = false);
  void PlaySound(::Engine::AudioClip* clip, ::Engine::AudioSource* source = nullptr);
  // A one-shot of a sound asset at a position (the main camera's, or the
  // origin, without one).
  AudioInfo PlaySoundInstance(Sound* soundData, std::optional<::Engine::Vector3> position,
                              float time, std::optional<float> duration);
  // A one-shot of a clip. Looping when asked, or when the duration is 0 or less.
  AudioInfo PlaySoundInstance(::Engine::AudioClip* clip, ::Engine::Vector3 position,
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
  ::Engine::Handle<::Engine::AudioSource> MusicAudioSource() const { return _musicAudioSource; }

  // --- shortcuts on the instance ---
  static void Play(Sound* soundData, std::optional<::Engine::Vector3> position = std::nullopt);
  static AudioInfo PlayInstance(Sound* soundData, ::Engine::Transform* transform);
  static AudioInfo PlayInstance(Sound* soundData, ::Engine::Vector3 position,
                                std::optional<float> duration = std::nullopt);
  static AudioInfo PlayInstance(::Engine::AudioClip* clip, ::Engine::Vector3 position,
                                std::optional<float> duration = std::nullopt,
                                std::optional<bool> isLopping = std::nullopt,
                                std::optional<float> startTime = std::nullopt, float volume = 1.0f);

  // A copy of the music template with no parent, kept across scene loads.
  ::Engine::Handle<::Engine::AudioSource> NewMusicSource();

 protected:
  void OnAwake() override;

 private:
  void OnAudioTaskTaken(AudioTask& task);
  ::Engine::Handle<::Engine::AudioSource> NewInstanceSource();
  void SetMixer(const std::string& name, float decibels);

  bool _isSoundCached = false;
  ::Engine::Handle<::Engine::AudioSource> _musicAudioSource;
};

// One music channel: its own persistent source and the sound last asked for.
struct FlowInfo {
  ::Engine::Handle<::Engine::AudioSource> AudioSource;
  ::Engine::Handle<Sound> PrevMusic;
};

// The facade: every call goes to SoundPlayer::Instance() (made on first use).
struct SoundUtil {
  static AudioInfo Play(Sound* sound, float time = 0.0f);
  // Sets OverallSoundVolume = volume (it stays for later plays), then plays
  // a one-shot of the sound.
  static AudioInfo PlayInstance(Sound* sound, std::optional<::Engine::Vector3> position = std::nullopt,
                                float time = 0.0f, std::optional<float> duration = std::nullopt,
                                float volume = 1.0f);
  static AudioInfo PlayInstance(::Engine::AudioClip* clip,
                                std::optional<::Engine::Vector3> position = std::nullopt,
                                std::optional<float> duration = std::nullopt, bool isLooping = false,
                                std::optional<float> startTime = std::nullopt);
  // The clip form with the data's clip, loop flag and volume (its Delay is not applied).
  static AudioInfo PlayInstance(const Sound::SoundData& soundData,
                                std::optional<::Engine::Vector3> position = std::nullopt,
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

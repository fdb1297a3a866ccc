#pragma once
// The audio pieces of the app services: background music with cross-fades
// and one-shot sounds that fade in (AudioService), a sound asset that picks
// one clip of a list by name and loads it through an asset loader
// (SoundsSet), the reconnection of an audio source to the application's
// mixer group of the same name (AudioMixerConfig, AudioMixerGroupRecover),
// and the playback audio mode asked for at start-up and on every regained
// focus (SetAudioSessionService, SetupAudioSession).
#include <memory>
#include <string>
#include <vector>

#include "appservices/files/asset_bundles.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_base.h"
#include "engine/assets/asset_reference.h"
#include "engine/assets/data_assets.h"
#include "engine/sound/sound.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/create_asset_menu.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Audio {

class AudioService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AudioService, "Halcyra.Gamelib.Audio.AudioService", Quarn::Service::ServiceBase)

 public:
  struct Settings {
    SYSTEM_STRUCT(Settings, "Halcyra.Gamelib.Audio.AudioService+Settings")

   public:
    static void Describe(auto& t) {
      t.Field("StopTime", &Settings::StopTime)
          .Field("StartTime", &Settings::StartTime)
          .Field("ChangeVolumeTime", &Settings::ChangeVolumeTime);
    }
    float StopTime = 0;          // seconds: the fade-out of stopped music
    float StartTime = 0;         // seconds: the fade-in of a started sound or music
    float ChangeVolumeTime = 0;  // seconds: a volume change of the music playing
  };
  struct Sound {
    SYSTEM_STRUCT(Sound, "Halcyra.Gamelib.Audio.AudioService+Sound")

   public:
    static void Describe(auto& t) {
      t.Field("Clip", &Sound::Clip).Field("Volume", &Sound::Volume).Field("Delay", &Sound::Delay);
    }
    Eng::Handle<Eng::AudioClip> Clip;
    float Volume = 1;
    float Delay = 0;  // seconds since the previous play through the service
  };

  explicit AudioService(Settings settings) : _settings(settings) {}

  // Makes the one clip sound every play goes through.
  void Initialize() override;
  // A playing music with another clip fades out over StopTime while the new
  // one starts; the same clip only fades its volume to the new one over
  // ChangeVolumeTime (it does not restart).
  void PlayMusic(const Sound& music);
  // Fades the music out over StopTime (nothing without music).
  void StopMusic();
  // The music's volume at once (nothing without music).
  void SetMusicVolume(float volume);
  // Plays once from `time`, fading in from 0.01 to the sound's volume over
  // StartTime on unscaled time. Less than the sound's delay since the
  // previous play through the service gives the empty record.
  Quarn::Sound::AudioInfo PlaySound(const Sound& sound, float time);

  const Quarn::Sound::AudioInfo& CurrentMusic() const { return _currentMusic; }

 private:
  Quarn::Sound::AudioInfo Play(const Sound& sound, float time, bool looping);

  Settings _settings;
  Quarn::Sound::AudioInfo _currentMusic;
  Eng::Handle<Quarn::Sound::AudioClipSound> _clipSound;
};

// A sound asset over a list of clip references: plays the one whose path
// ends with SelectedClipName, loaded through Loader.
class SoundsSet : public Quarn::Sound::Sound {
  SYSTEM_CLASS(SoundsSet, "Halcyra.Gamelib.Audio.SoundsSet", Quarn::Sound::Sound)

 public:
  // The empty record when no reference matches, the loader finds no clip,
  // or less than Delay seconds of game time have passed since the last
  // play; else plays on the source (see AudioClipSound) at the set's volume
  // times `volume`, from `time` modulo the clip's length.
  Quarn::Sound::AudioInfo Play(Eng::AudioSource* source, float volume, float time, bool isInstance) override;
  // The first reference whose path ends with the name; none without one.
  const Quarn::Engine::AudioClipReference* GetClipByName(const std::string& clipName) const;

  std::string SelectedClipName;
  std::shared_ptr<AssetBundles::IAssetLoader> Loader;

  static void Describe(auto& t) {
    t.Field("_settings", &SoundsSet::_settings).Field("_clips", &SoundsSet::_clips);
  }

 private:
  SoundSetting _settings;
  std::vector<Quarn::Engine::AudioClipReference> _clips;
  float _lastPlayTime = -1e30f;
};

// The application's mixer groups ("Configs/AudioMixerConfig").
class AudioMixerConfig : public Quarn::Engine::DataAssetSingleton<AudioMixerConfig> {
  SYSTEM_CLASS(AudioMixerConfig, "Halcyra.Gamelib.Audio.AudioMixerConfig", Eng::DataAsset)

 public:
  static constexpr const char* kFileName = "Configs/AudioMixerConfig";
  static void Describe(auto& t) {
    t.Field("Groups", &AudioMixerConfig::Groups)
        .AddAttribute(System::MakeAttribute<Eng::CreateAssetMenuAttribute>(kFileName, kFileName));
  }
  std::vector<Eng::Handle<Eng::AudioMixerGroup>> Groups;
};

// On start, points the audio source on its object at the configuration's
// group of the same name as its current output group (none when no group
// has that name).
class AudioMixerGroupRecover : public Eng::Behaviour {
  SYSTEM_CLASS(AudioMixerGroupRecover, "Halcyra.Gamelib.Audio.AudioMixerGroupRecover", Eng::Behaviour)

 protected:
  void Start() override;
};

}  // namespace Halcyra::Gamelib::Audio

namespace Halcyra::Gamelib {

// The native audio-session plug-in (none on this platform: nothing happens
// and the status is -1).
struct SetupAudioSession {
  static void SetAudioPlaybackMode();
  static int GetMicrophonePermissionStatus();
  static void RequestMicrophonePermission();
};

// Asks for the playback audio mode at Initialize and whenever the
// application regains focus.
class SetAudioSessionService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(SetAudioSessionService, "Halcyra.Gamelib.SetAudioSessionService", Quarn::Service::ServiceBase)

 public:
  SetAudioSessionService() = default;
  void Initialize() override;

 private:
  std::shared_ptr<Core::EngineEventProxy> _engineEventProxy;
};

namespace Audio::detail {
void RegisterAudioTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib

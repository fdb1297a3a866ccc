/*
 * Plays music and single sounds with timed fades, plays a clip chosen by name on a given source,
 * reassigns mixer groups and requests the playback audio mode. Music and single sounds go through
 * one shared clip sound, which Initialize must create first and whose data is rewritten before
 * each play. The kept record of the current music decides whether a request starts music, replaces
 * it or only fades its volume. Sound sets do not use that service: they load their clip through
 * their own loader and keep their own last play time.
 */
#include "appservices/services/audio/audio_services.h"

#include "engine/sound/sound_player.h"
#include "platform/engine/audio/audio_session.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::Audio {

using Quarn::Sound::AudioInfo;

// ---- AudioService ----

void AudioService::Initialize() {
  ServiceBase::Initialize();
  _clipSound = Eng::DataAsset::CreateInstance<Quarn::Sound::AudioClipSound>();
}

AudioInfo AudioService::Play(const Sound& sound, float time, bool looping) {
  if (!_clipSound) throw System::InvalidOperationException("The audio service is not initialized");
  _clipSound->Data.Clip = sound.Clip;
  // Playback begins almost silent and the fade below raises it to the sound's volume. A play
  // refused because of the delay returns a record without a source, so there is nothing to fade.
  _clipSound->Data.Volume = 0.01f;
  _clipSound->Data.Delay = sound.Delay;
  _clipSound->Data.IsLooping = looping;
  AudioInfo info = Quarn::Sound::SoundUtil::PlayInstance(_clipSound.Get(), std::nullopt, time, std::nullopt, 1.0f);
  if (info.Source) Tweening::Fade(info.Source.Get(), sound.Volume, _settings.StartTime)->SetUpdate(true);
  return info;
}

void AudioService::PlayMusic(const Sound& music) {
  if (_currentMusic.IsPlaying()) {
    if (_currentMusic.Clip != music.Clip) {
      // The old music must be stopped before the assignment below overwrites the record, which is
      // what the service stops it through.
      _currentMusic.Stop(_settings.StopTime);
    } else {
      Tweening::Fade(_currentMusic.Source.Get(), music.Volume, _settings.ChangeVolumeTime)->SetUpdate(true);
      return;
    }
  }
  _currentMusic = Play(music, 0.0f, true);
}

void AudioService::StopMusic() {
  if (_currentMusic.IsPlaying()) _currentMusic.Stop(_settings.StopTime);
}

void AudioService::SetMusicVolume(float volume) {
  if (_currentMusic.IsPlaying()) _currentMusic.Source->SetVolume(volume);
}

AudioInfo AudioService::PlaySound(const Sound& sound, float time) { return Play(sound, time, false); }

// ---- SoundsSet ----

const Quarn::Engine::AudioClipReference* SoundsSet::GetClipByName(const std::string& clipName) const {
  // The match is on the end of the path, so "bye.wav" fits "Sounds/Voice/bye.wav" and would also
  // fit "goodbye.wav"; list order decides between them. The size check comes first because the
  // unsigned subtraction would wrap for a name longer than the path.
  for (const auto& reference : _clips) {
    const std::string& path = reference.Path();
    if (path.size() >= clipName.size() && path.compare(path.size() - clipName.size(), clipName.size(), clipName) == 0)
      return &reference;
  }
  return nullptr;
}

AudioInfo SoundsSet::Play(Eng::AudioSource* source, float volume, float time, bool isInstance) {
  const auto* reference = GetClipByName(SelectedClipName);
  if (!reference) return {};
  auto clip = Loader ? Loader->LoadAsset<Eng::AudioClip>(reference->Path()) : nullptr;
  if (!clip) return {};
  const float now = Eng::Time::Elapsed();
  // The delay is tested after the lookup and the load, so a missing clip does not use it up. The
  // initial last play time lies so far in the past that the first play passes.
  if (now - _lastPlayTime < _settings.Delay) return {};
  _lastPlayTime = now;
  Quarn::Sound::Sound::SoundData data;
  data.Clip = clip;
  data.Volume = _settings.Volume;
  data.IsLooping = _settings.IsLooping;
  return Quarn::Sound::AudioClipSound::PlayFromAudioSource(data, source, volume, time, isInstance);
}

// ---- AudioMixerGroupRecover ----

void AudioMixerGroupRecover::Start() {
  auto source = GetSceneObject()->GetComponent<Eng::AudioSource>();
  if (!source) throw System::NullReferenceException();
  auto config = AudioMixerConfig::Instance();
  if (!config) throw System::NullReferenceException();
  const auto current = source->OutputAudioMixerGroup();
  // A source without a group is looked up under the empty name.
  const std::string name = current ? current->Name() : std::string();
  Eng::Handle<Eng::AudioMixerGroup> match;
  for (const auto& group : config->Groups)
    if (group && group->Name() == name) {
      match = group;
      break;
    }
  // With no match the handle is null, which clears the source's group instead of keeping the old
  // one.
  source->SetOutputAudioMixerGroup(match);
}

namespace detail {

void RegisterAudioTypes(System::ModuleBuilder& module) {
  module.Types<AudioService::Settings, AudioService::Sound, AudioService, SoundsSet, AudioMixerConfig,
               AudioMixerGroupRecover, SetAudioSessionService>();
}

}  // namespace detail

}  // namespace Halcyra::Gamelib::Audio

namespace Halcyra::Gamelib {

void SetupAudioSession::SetAudioPlaybackMode() { Eng::AudioSession::SetAudioPlaybackMode(); }
int SetupAudioSession::GetMicrophonePermissionStatus() { return Eng::AudioSession::GetMicrophonePermissionStatus(); }
void SetupAudioSession::RequestMicrophonePermission() { Eng::AudioSession::RequestMicrophonePermission(); }

void SetAudioSessionService::Initialize() {
  ServiceBase::Initialize();
  _engineEventProxy = PermanentServices()->GetService<Core::EngineEventProxy>();
  // AddDisposable ties the subscription to the service, so disposing the service ends it.
  AddDisposable(_engineEventProxy->ApplicationFocused.Subscribe([](bool focused) {
    if (focused) SetupAudioSession::SetAudioPlaybackMode();
  }));
  // The direct call covers start-up, without waiting for a focus event.
  SetupAudioSession::SetAudioPlaybackMode();
}

}  // namespace Halcyra::Gamelib

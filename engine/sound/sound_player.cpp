/*
 * Plays sounds for the current device: one-shots through pooled tasks, music on one lasting
 * source, and numbered flows that own a source each. A facade call that plays something first
 * makes sure the flow list exists, then goes to the player. A pooled play takes a task, places its
 * source, starts the sound, ties the returned info to the task and hands the task to the task
 * host. The player has to wake first, because waking makes the pool; without a pool a pooled play
 * gives the empty info. Pool and flow list belong to the device, while mixer, sources and overall
 * volume belong to the player.
 */
#include "engine/sound/sound_player.h"

#include <algorithm>

#include "engine/tasks/task_helper.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/device/device.h"
#include "platform/engine/math/engine_math.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Quarn::Sound {

using Eng::AudioClip;
using Eng::AudioSource;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector3;
using Quarn::Engine::EngineUtil;

namespace {

// Kept in a slot of the device, so switching the current device switches pool and channels
// together. flowInfos is optional to tell a facade that was not used yet from one with no
// channels.
struct SoundState {
  std::unique_ptr<Pooling::Pool<AudioTask>> audioTaskPool;
  std::optional<std::vector<std::shared_ptr<FlowInfo>>> flowInfos;
};
SoundState& State() { return Eng::Device::Current().Slot<SoundState>(); }

Handle<AudioSource> NewPlainSource(const std::string& name, Eng::Transform* parent) {
  auto object = SceneObject::Create(name);
  if (parent) object->GetTransform()->SetParent(parent, false);
  return object->AddComponent<AudioSource>();
}

}  // namespace

// --- the player ------------------------------------------------------------------------

Pooling::Pool<AudioTask>* SoundPlayer::AudioTaskPool() { return State().audioTaskPool.get(); }

// Keeps what the editor set-up filled in and makes what is missing. The flag lets the body run
// once per player: a second run would replace the pool and drop the idle tasks with their sources.
void SoundPlayer::OnAwake() {
  if (_isSoundCached) return;
  _isSoundCached = true;
  if (!_defaultAudioSource) {
    _defaultAudioSource = GetComponent<AudioSource>();
    if (!_defaultAudioSource) _defaultAudioSource = Owner()->AddComponent<AudioSource>();
  }
  if (!_mixer) {
    _mixer = Eng::AudioMixer::Create(
        "Mixer", {{_fxVolumeParameterName, 0.0f}, {_musicVolumeParameterName, 0.0f}, {_masterVolume, 0.0f}});
  }
  // The callback is stored in the device's pool and may be called after this player is gone, so it
  // holds a handle instead of a bare pointer and falls back to the current instance.
  Handle<SoundPlayer> self(this);
  State().audioTaskPool = std::make_unique<Pooling::Pool<AudioTask>>(
      [](Pooling::Pool<AudioTask>&) { return std::make_shared<AudioTask>(); }, 1, 0,
      [self](Pooling::Pool<AudioTask>&, const std::shared_ptr<AudioTask>& task) {
        auto player = self ? self : SoundPlayer::Instance();
        if (player) player->OnAudioTaskTaken(*task);
      });
}

// Runs for a task taken from the pool. One that has been used before still has its source and is
// left alone, so a source is built on the first take.
void SoundPlayer::OnAudioTaskTaken(AudioTask& task) {
  if (task.AudioSource()) return;
  task.SetSource(NewInstanceSource());
}

Handle<AudioSource> SoundPlayer::NewInstanceSource() {
  if (_defaultAudioInstanceTemplate)
    return EngineUtil::Clone(*_defaultAudioInstanceTemplate, Owner()->TransformPtr(), false);
  return NewPlainSource("AudioInstance", Owner()->TransformPtr());
}

// Each call makes a new object. PlayMusic and GetChannel store the result, which is what limits
// them to one source for the music and one per channel.
Handle<AudioSource> SoundPlayer::NewMusicSource() {
  Handle<AudioSource> source = _defaultMusicAudioSourceTemplate
                                   ? EngineUtil::Clone(*_defaultMusicAudioSourceTemplate)
                                   : NewPlainSource("Music", nullptr);
  if (source) Eng::Object::DontDestroyOnLoad(source->Owner());
  return source;
}

AudioInfo SoundPlayer::PlaySound(Sound* sound, AudioSource* source, float time, bool isInstance) {
  if (!Eng::IsAlive(sound)) return {};
  if (!source) source = _defaultAudioSource.Get();
  return sound->Play(source, OverallSoundVolume(), time, isInstance);
}

// Plays the clip as an overlapping one-shot on the given or default source. The overall volume is
// not applied here, unlike in the form that takes a Sound.
void SoundPlayer::PlaySound(AudioClip* clip, AudioSource* source) {
  if (!source) source = _defaultAudioSource.Get();
  if (!Eng::IsAlive(clip) || !Eng::IsAlive(source)) return;
  if (!source->Owner()->ActiveSelf()) source->Owner()->SetActive(true);
  source->PlayOneShot(Handle<AudioClip>(clip));
}

AudioInfo SoundPlayer::PlaySoundInstance(Sound* soundData, std::optional<Vector3> position,
                                         float time, std::optional<float> duration) {
  if (!Eng::IsAlive(soundData)) return {};
  if (!position) {
    Eng::Camera* main = Eng::Camera::Main();
    position = main ? main->Owner()->TransformPtr()->Position() : Vector3();
  }
  auto* pool = AudioTaskPool();
  if (!pool) return {};
  std::shared_ptr<AudioTask> task = pool->Get();
  // A reused source still stands where its last sound played, so it is moved before the new one
  // starts.
  if (task->Transform) task->Transform->SetPosition(*position);
  AudioInfo info = PlaySound(soundData, task->AudioSource().Get(), time, true);
  // An info without a source means the sound refused to play, for example inside its delay. The
  // task was never started, so nobody else would give it back to the pool.
  if (!info.Source) {
    pool->Return(task);  // nothing played
    return {};
  }
  // A duration of 0 or less is ignored here and the sound keeps its own length; in the clip form
  // below the same value means looping.
  if (duration && *duration > 0.0f) task->Duration = *duration;
  info.SetTask(task);
  Vimo::TaskHelper::Execute(task);
  return info;
}

AudioInfo SoundPlayer::PlaySoundInstance(AudioClip* clip, Vector3 position,
                                         std::optional<float> duration,
                                         std::optional<bool> isLopping,
                                         std::optional<float> startTime, float volume) {
  if (!Eng::IsAlive(clip)) return {};
  auto* pool = AudioTaskPool();
  if (!pool) return {};
  std::shared_ptr<AudioTask> task = pool->Get();
  if (task->Transform) task->Transform->SetPosition(position);
  AudioSource* source = task->AudioSource().Get();
  if (!source) {
    pool->Return(task);
    return {};
  }
  // Going back to the pool deactivated the object, so a reused source has to be switched on before
  // it can play.
  if (!source->Owner()->ActiveSelf()) source->Owner()->SetActive(true);
  source->SetClip(Handle<AudioClip>(clip));
  bool looping = false;
  // The loop flag wins over the duration: true with 1.5 loops and leaves the task's Duration
  // alone. Without the flag, 1.5 plays once and is cut after 1.5 s, 0 loops, and no duration plays
  // the clip once.
  if (isLopping.value_or(false)) {
    looping = true;
  } else if (duration) {
    if (*duration > 0.0f) {
      task->Duration = *duration;
    } else {
      looping = true;
    }
  }
  AudioInfo info(Handle<AudioClip>(clip), Handle<AudioSource>(source), looping);
  info.SetTask(task);
  // Written even when false, because the pooled source may have looped in its last use.
  source->SetLoop(looping);
  source->SetVolume(volume);
  if (startTime) source->SetTime(*startTime);
  source->Play();
  Vimo::TaskHelper::Execute(task);
  return info;
}

// Every piece of music shares one source, made on the first call. The volume comes from the
// caller; the overall sound volume plays no part.
AudioInfo SoundPlayer::PlayMusic(Sound* sound, float volume) {
  if (!Eng::IsAlive(sound)) return {};
  if (!_musicAudioSource) _musicAudioSource = NewMusicSource();
  _musicAudioSource->Owner()->SetName("Music:" + sound->Name());
  return sound->Play(_musicAudioSource.Get(), volume, 0.0f, true);
}

void SoundPlayer::StopMusic() {
  if (_musicAudioSource && _musicAudioSource->IsPlaying()) _musicAudioSource->Stop();
}

bool SoundPlayer::IsPlayingMusic() const {
  return _musicAudioSource && _musicAudioSource->IsPlaying();
}

// The level setters below all end here. Without a mixer the call does nothing.
void SoundPlayer::SetMixer(const std::string& name, float decibels) {
  if (_mixer) _mixer->SetFloat(name, decibels);
}

// Switching off stops nothing: the music runs on at -80 dB, a ten-thousandth of its amplitude, and
// is heard again from its current place when switched on.
void SoundPlayer::SetMusicEnabled(bool isEnabled) {
  SetMixer(_musicVolumeParameterName, isEnabled ? 0.0f : -80.0f);
}
void SoundPlayer::SetSoundEnabled(bool isEnabled) {
  SetMixer(_fxVolumeParameterName, isEnabled ? 0.0f : -80.0f);
}
void SoundPlayer::ApplySettings(bool isMusicEnabled, bool isSoundEnabled) {
  SetMixer(_fxVolumeParameterName, isSoundEnabled ? 0.0f : -80.0f);
  SetMixer(_musicVolumeParameterName, isMusicEnabled ? 0.0f : -80.0f);
}
// The scale is linear in decibels, not in loudness: 0.5 gives -40 dB and 0.25 gives -60 dB. Values
// outside 0 to 1 are clamped first.
void SoundPlayer::ApplyMasterVolume(float value) {
  SetMixer(_masterVolume, Eng::EngineMath::Lerp(-80.0f, 0.0f, Eng::EngineMath::Clamp01(value)));
}

void SoundPlayer::Play(Sound* soundData, std::optional<Vector3> position) {
  Instance()->PlaySoundInstance(soundData, position, 0.0f, std::nullopt);
}
// A null transform plays at the origin. The position is filled in either way, so the fallback to
// the main camera is not reached from here.
AudioInfo SoundPlayer::PlayInstance(Sound* soundData, Eng::Transform* transform) {
  return Instance()->PlaySoundInstance(soundData, transform ? transform->Position() : Vector3(), 0.0f,
                                       std::nullopt);
}
AudioInfo SoundPlayer::PlayInstance(Sound* soundData, Vector3 position, std::optional<float> duration) {
  return Instance()->PlaySoundInstance(soundData, position, 0.0f, duration);
}
AudioInfo SoundPlayer::PlayInstance(AudioClip* clip, Vector3 position, std::optional<float> duration,
                                    std::optional<bool> isLopping, std::optional<float> startTime,
                                    float volume) {
  return Instance()->PlaySoundInstance(clip, position, duration, isLopping, startTime, volume);
}

// --- the facade --------------------------------------------------------------------------

namespace {
// Makes the list on first use. Facade calls run it even when they need no channel, because
// FlowInfos() answers null until the list exists.
std::vector<std::shared_ptr<FlowInfo>>& Flows() {
  auto& flows = State().flowInfos;
  if (!flows) flows.emplace();
  return *flows;
}
}  // namespace

AudioInfo SoundUtil::Play(Sound* sound, float time) {
  Flows();
  auto player = SoundPlayer::Instance();
  return player->PlaySound(sound, player->_defaultAudioSource.Get(), time, false);
}

void SoundUtil::PlayOnce(const Eng::Handle<Sound>& sound) {
  if (sound) PlayInstance(sound.Get());
}

// The volume has to be set before the play, since PlaySound reads it from the player: a sound of
// 0.8 played with 0.5 comes out at 0.4.
AudioInfo SoundUtil::PlayInstance(Sound* sound, std::optional<Vector3> position, float time,
                                  std::optional<float> duration, float volume) {
  Flows();
  auto player = SoundPlayer::Instance();
  player->SetOverallSoundVolume(volume);
  return player->PlaySoundInstance(sound, position, time, duration);
}

// Without a position the clip plays where the player stands, not at the main camera as the Sound
// form does. Its volume is 1 whatever the overall volume is.
AudioInfo SoundUtil::PlayInstance(AudioClip* clip, std::optional<Vector3> position,
                                  std::optional<float> duration, bool isLooping,
                                  std::optional<float> startTime) {
  Flows();
  auto player = SoundPlayer::Instance();
  const Vector3 at = position ? *position : player->Owner()->TransformPtr()->Position();
  return player->PlaySoundInstance(clip, at, duration, isLooping, startTime, 1.0f);
}

AudioInfo SoundUtil::PlayInstance(const Sound::SoundData& soundData, std::optional<Vector3> position,
                                  std::optional<float> startTime) {
  Flows();
  auto player = SoundPlayer::Instance();
  const Vector3 at = position ? *position : player->Owner()->TransformPtr()->Position();
  return player->PlaySoundInstance(soundData.Clip.Get(), at, std::nullopt, soundData.IsLooping,
                                   startTime, soundData.Volume);
}

AudioInfo SoundUtil::PlayMusic(Sound* sound) {
  Flows();
  return SoundPlayer::Instance()->PlayMusic(sound, 1.0f);
}

void SoundUtil::StopMusic() {
  Flows();
  SoundPlayer::Instance()->StopMusic();
}

float SoundUtil::DeviceVolume() { return 10.0f; }

// Finds a channel or, with create, makes it. Index 2 on an empty list grows it to three slots and
// fills the last; slots 0 and 1 stay null, so readers of the list must check each entry. A
// negative index gives null.
std::shared_ptr<FlowInfo> SoundUtil::GetChannel(int index, bool create) {
  if (index < 0) return nullptr;
  auto& flows = Flows();
  if (index < static_cast<int>(flows.size()) && flows[static_cast<std::size_t>(index)])
    return flows[static_cast<std::size_t>(index)];
  if (!create) return nullptr;
  auto info = std::make_shared<FlowInfo>();
  info->AudioSource = SoundPlayer::Instance()->NewMusicSource();
  if (static_cast<int>(flows.size()) < index + 1) flows.resize(static_cast<std::size_t>(index) + 1);
  flows[static_cast<std::size_t>(index)] = info;
  return info;
}

std::optional<AudioInfo> SoundUtil::PlayFlow(Sound* sound, int index, int volume, bool isLoop) {
  if (!Eng::IsAlive(sound)) return std::nullopt;
  auto channel = GetChannel(index, true);
  if (!channel) return std::nullopt;
  AudioSource* source = channel->AudioSource.Get();
  // Asking again for the sound that is still playing leaves it running. Once it has ended, the
  // same request starts it anew.
  if (channel->PrevMusic.Get() == sound && source && source->IsPlaying()) return std::nullopt;
  // Stored before the mute check, so a muted channel remembers the latest request and UnmuteFlow
  // can start it.
  channel->PrevMusic = Handle<Sound>(sound);
  if (!source) return std::nullopt;
  source->SetLoop(isLoop);
  if (source->Mute()) return std::nullopt;  // remembered for UnmuteFlow
  // A non-looping sound played this way overlaps what the source already plays, so the previous
  // sound has to be stopped first.
  source->Stop();
  return sound->Play(source, static_cast<float>(volume), 0.0f, false);
}

// Looks the channel up without creating it, so stopping an unused index makes no source and does
// not grow the list.
void SoundUtil::StopFlow(int channel) {
  auto info = GetChannel(channel, false);
  if (info && info->AudioSource) info->AudioSource->Stop();
}

// Creates the channel if needed, so it can be muted before its first sound; PlayFlow then just
// records what was asked for.
void SoundUtil::MuteFlow(int channel) {
  auto info = GetChannel(channel, true);
  if (!info || !info->AudioSource) return;
  info->AudioSource->Stop();
  info->AudioSource->SetMute(true);
}

// Muting stopped the source, so the remembered sound starts from its beginning instead of
// resuming. A channel that is still playing is not restarted.
void SoundUtil::UnmuteFlow(int channel) {
  auto info = GetChannel(channel, true);
  if (!info || !info->AudioSource) return;
  info->AudioSource->SetMute(false);
  if (!info->AudioSource->IsPlaying() && info->PrevMusic)
    info->PrevMusic->Play(info->AudioSource.Get(), 1.0f, 0.0f, false);
}

void SoundUtil::SetChannelMute(int channel, bool isMuted) {
  if (isMuted) {
    MuteFlow(channel);
  } else {
    UnmuteFlow(channel);
  }
}

// Makes the channel list without creating a player.
void SoundUtil::Activate() { Flows(); }

const std::vector<std::shared_ptr<FlowInfo>>* SoundUtil::FlowInfos() {
  auto& flows = State().flowInfos;
  return flows ? &*flows : nullptr;
}

}  // namespace Quarn::Sound

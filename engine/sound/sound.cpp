/*
 * Plays clips on audio sources and tracks a playback until it ends or is stopped. A sound asset
 * checks its clip and delay, drives the source and returns an AudioInfo; a pooled AudioTask can
 * carry the playback and stops once the source falls silent or its Duration runs out. Handles and
 * fade callbacks keep the task's use number, which grows at each return to the pool, so they
 * cannot stop a later sound on a reused task.
 */
#include "engine/sound/sound.h"

#include <cmath>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Quarn::Sound {

using Eng::AudioSource;
using Eng::Handle;

// --- AudioInfo ------------------------------------------------------------------------

void AudioInfo::SetTask(std::shared_ptr<AudioTask> task) {
  _task = std::move(task);
  _taskUse = _task ? _task->Use() : 0;
}

bool AudioInfo::TaskIsCurrent() const { return _task && _task->Use() == _taskUse; }

bool AudioInfo::IsPlaying() const {
  AudioSource* source = Source.Get();
  if (!source || source->Clip().Get() != Clip.Get()) return false;
  if (_task && !TaskIsCurrent()) return false;  // a stale handle of a reused task
  return source->IsPlaying() || (_task && _task->State() == Vimo::TaskState::Active);
}

void AudioInfo::Stop(float fade) const {
  if (!IsPlaying()) return;
  AudioSource* source = Source.Get();
  if (fade != 0.0f) {
    std::weak_ptr<AudioTask> weak = _task;
    const std::uint64_t use = _taskUse;
    // The tween may finish after this AudioInfo is gone, so the callback captures copies instead
    // of this. A task reused meanwhile has a higher use number and is left alone.
    Tweening::Fade(source, 0.0f, fade)->OnComplete([weak, use] {
      auto task = weak.lock();
      if (task && task->Use() == use) task->Stop(true);
    });
    return;
  }
  source->Stop();
  if (_task) _task->Stop(true);
}

void AudioInfo::Parent(Eng::Transform* transform) const {
  if (AudioSource* source = Source.Get()) source->Owner()->TransformPtr()->SetParent(transform);
}

// --- sounds ----------------------------------------------------------------------------

void Sound::Preload() {
  if (_isPrecached) return;
  _isPrecached = true;
  _preload();
}

AudioInfo AudioClipSound::PlayFromAudioSource(const SoundData& data, AudioSource* source,
                                              float volume, float time, bool isInstance) {
  if (!Eng::IsAlive(source)) return {};
  Eng::SceneObject* object = source->Owner();
  if (!object->ActiveSelf()) object->SetActive(true);
  if (!data.IsLooping && !isInstance) {
    // PlayOneShot is handed the clip directly, but AudioInfo::IsPlaying compares the source's own
    // clip with the handle's, so it must be set here too.
    source->SetClip(data.Clip);
    source->SetLoop(false);
    source->PlayOneShot(data.Clip, data.Volume * volume);
  } else {
    source->SetClip(data.Clip);
    source->SetVolume(data.Volume * volume);
    const float length = data.Clip ? data.Clip->Length() : 0.0f;
    // Wraps the start offset into the clip: 7 s into a 3 s clip starts at 1 s. A missing or
    // zero-length clip starts at 0, since fmod by zero gives NaN.
    source->SetTime(length > 0.0f ? static_cast<float>(std::fmod(static_cast<double>(time),
                                                                 static_cast<double>(length)))
                                  : 0.0f);
    source->Play();
    source->SetLoop(data.IsLooping);
  }
  return AudioInfo(data.Clip, Handle<AudioSource>(source), data.IsLooping);
}

AudioInfo AudioClipSound::Play(AudioSource* source, float volume, float time, bool isInstance) {
  if (!Data.Clip) return {};
  const float now = Eng::Time::Elapsed();
  // With a Delay of 0.5 and a last play at 10.0, a call at 10.25 is refused and one at 10.5 plays.
  // A refusal leaves the stamp alone, so repeated calls do not extend the wait.
  if (now - _lastPlayedTime < Data.Delay) return {};
  _lastPlayedTime = now;
  return PlayFromAudioSource(Data, source, volume, time, isInstance);
}

AudioInfo RandomSound::Play(AudioSource* source, float volume, float time, bool isInstance) {
  if (Sounds.empty()) return {};
  const int index = Eng::Random::Range(0, static_cast<int>(Sounds.size()));
  const SoundData& data = Sounds[static_cast<std::size_t>(index)];
  if (!data.Clip) return {};
  const float now = Eng::Time::Elapsed();
  // The delay is the drawn entry's own, but the stamp is shared by the list: 1 s after a play, an
  // entry with delay 0.5 plays and one with delay 2 is refused, without a redraw.
  if (now - _lastPlayedTime < data.Delay) return {};
  _lastPlayedTime = now;
  return AudioClipSound::PlayFromAudioSource(data, source, volume, time, isInstance);
}

// --- the one-shot task ------------------------------------------------------------------

void AudioTask::SetSource(Handle<Eng::AudioSource> source) {
  _audioSource = std::move(source);
  SetSceneObject(_audioSource ? _audioSource->GetSceneObject() : nullptr);
  if (auto object = SceneObject()) object->SetActive(false);
}

void AudioTask::Update() {
  if (Duration) {
    _elapsedTime += Eng::Time::DeltaTime();
    // With a Duration of 0.25 and frames of 0.1 s, the third update stops the task, even if the
    // source still sounds.
    if (*Duration <= _elapsedTime) Stop(false);
    return;
  }
  if (!_audioSource || !_audioSource->IsPlaying()) Stop(false);
}

void AudioTask::Fade(float fade) {
  if (_isStopping) return;
  _isStopping = true;
  std::weak_ptr<Pooling::Pooled> weak = weak_from_this();
  const std::uint64_t use = _use;
  Tweening::Fade(_audioSource.Get(), 0.0f, fade)->OnComplete([weak, use] {
    auto self = std::dynamic_pointer_cast<AudioTask>(weak.lock());
    if (self && self->_use == use) self->Stop(true);
  });
}

void AudioTask::StopPlayAndClearEndEvent() {
  if (_audioSource && _audioSource->IsPlaying()) _audioSource->Stop();
  ClearEndEvent();
}

void AudioTask::OnDisposed() {
  ++_use;  // every AudioInfo of the ending use is stale from now on
  if (_audioSource) {
    // A fade of the ending use must not reach the source's next sound.
    Tweening::Kill(static_cast<const Eng::Object*>(_audioSource.Get()));
    // Undoes a fade for the next use, after the kill so that no running tween lowers it again.
    _audioSource->SetVolume(1.0f);
  }
  Duration.reset();
  _isStopping = false;
  _elapsedTime = 0.0f;
  ContainerTask::OnDisposed();
}

}  // namespace Quarn::Sound

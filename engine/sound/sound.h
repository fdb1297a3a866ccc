#pragma once
// Sound data assets (what to play), the AudioInfo handle every play returns,
// and the pooled AudioTask that carries a one-shot.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tasks/container_task.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/data_asset.h"

namespace Quarn::Sound {

class AudioTask;

// The handle of one playback: its clip, source, task (for one-shots) and
// loop flag. The empty value has none of them; its IsPlaying is false and
// its Stop does nothing.
struct AudioInfo {
  Eng::Handle<Eng::AudioClip> Clip;
  Eng::Handle<Eng::AudioSource> Source;
  bool IsLooping = false;

  AudioInfo() = default;
  AudioInfo(Eng::Handle<Eng::AudioClip> clip, Eng::Handle<Eng::AudioSource> source,
            bool isLooping)
      : Clip(std::move(clip)), Source(std::move(source)), IsLooping(isLooping) {}

  const std::shared_ptr<AudioTask>& Task() const { return _task; }
  // Also stamps the task's current use: once the task has gone back to its
  // pool (and may carry another sound), this handle no longer reaches it.
  void SetTask(std::shared_ptr<AudioTask> task);

  // False when the source is gone, plays another clip, or its task has been
  // reused since; else the source plays or the task is Active.
  bool IsPlaying() const;
  explicit operator bool() const { return IsPlaying(); }
  // Nothing unless playing. A fade tweens the source's volume to 0 and then
  // cancels the task; no fade stops the source and cancels the task at once.
  void Stop(float fade) const;
  void Parent(Eng::Transform* transform) const;

 private:
  bool TaskIsCurrent() const;
  std::shared_ptr<AudioTask> _task;
  std::uint64_t _taskUse = 0;
};

// Base of the sound assets.
class Sound : public Eng::DataAsset {
  SYSTEM_CLASS(Sound, "Quarn.Sound.Sound", Eng::DataAsset)
  static void Describe(auto& t) { t.Abstract(); }

 public:
  struct SoundData {
    SYSTEM_STRUCT(SoundData, "Quarn.Sound.Sound+SoundData")
    static void Describe(auto& t) {
      t.Field("Clip", &SoundData::Clip)
          .Field("Volume", &SoundData::Volume)
          .Field("Delay", &SoundData::Delay)
          .Field("IsLooping", &SoundData::IsLooping);
    }

    Eng::Handle<Eng::AudioClip> Clip;
    float Volume = 1.0f;
    float Delay = 0.0f;  // seconds between two plays of the asset
    bool IsLooping = false;
  };
  struct SoundSetting {
    SYSTEM_STRUCT(SoundSetting, "Quarn.Sound.Sound+SoundSetting")
    static void Describe(auto& t) {
      t.Field("Volume", &SoundSetting::Volume)
          .Field("Delay", &SoundSetting::Delay)
          .Field("IsLooping", &SoundSetting::IsLooping);
    }

    float Volume = 1.0f;
    float Delay = 0.0f;
    bool IsLooping = false;
  };

  virtual AudioInfo Play(Eng::AudioSource* source, float volume, float time, bool isInstance) = 0;
  // Once per load of the asset.
  void Preload();

  bool _isPrecached = false;

 protected:
  Sound() = default;
  virtual void _preload() {}
};

class AudioClipSound : public Sound {
  SYSTEM_CLASS(AudioClipSound, "Quarn.Sound.AudioClipSound", Sound)
  static void Describe(auto& t) { t.Field("Data", &AudioClipSound::Data); }

 public:
  SoundData Data;
  float _lastPlayedTime = 0.0f;

  // Plays when the clip is set and Data.Delay seconds of game time have
  // passed since the last play (since start-up for the first).
  AudioInfo Play(Eng::AudioSource* source, float volume, float time, bool isInstance) override;

  // Activates the source's object; a non-looping non-instance play is an
  // overlapping one-shot at data volume x volume; anything else sets the
  // clip, volume, time (modulo the length) and loop and plays.
  static AudioInfo PlayFromAudioSource(const SoundData& data, Eng::AudioSource* source,
                                       float volume, float time, bool isInstance);
};

class RandomSound : public Sound {
  SYSTEM_CLASS(RandomSound, "Quarn.Sound.RandomSound", Sound)
  static void Describe(auto& t) { t.Field("Sounds", &RandomSound::Sounds); }

 public:
  std::vector<SoundData> Sounds;
  float _lastPlayedTime = 0.0f;

  // One entry picked by the engine's random generator (one draw), with the
  // clip sound's rule; an empty list plays nothing (and draws nothing).
  AudioInfo Play(Eng::AudioSource* source, float volume, float time, bool isInstance) override;
};

// A pooled one-shot: holds a source's object, runs on the task host while
// the sound plays (or for its Duration), and returns to its pool when it
// stops (its object deactivated, which cuts the sound).
class AudioTask : public Vimo::ContainerTask {
  SYSTEM_CLASS(AudioTask, "Quarn.Sound.AudioTask", Vimo::ContainerTask)

 public:
  std::optional<float> Duration;
  const Eng::Handle<Eng::AudioSource>& AudioSource() const { return _audioSource; }
  bool IsStopping() const { return _isStopping; }
  // Counts the task's returns to its pool (AudioInfo stamps).
  std::uint64_t Use() const { return _use; }

  void SetSource(Eng::Handle<Eng::AudioSource> source);
  // Tweens the volume to 0, then stops as cancelled (once).
  void Fade(float fade);
  void StopPlayAndClearEndEvent();

  void Update() override;

 protected:
  void OnDisposed() override;

 private:
  Eng::Handle<Eng::AudioSource> _audioSource;
  bool _isStopping = false;
  float _elapsedTime = 0.0f;
  std::uint64_t _use = 1;
};

}  // namespace Quarn::Sound

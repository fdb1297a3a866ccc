/*
 * Turns lists of clips into timed playbacks and picks the clips for voice phrases. A playback
 * copies its channel's template, then moves from clip to clip through delayed steps, each of which
 * schedules the next, until it disposes itself or is stopped. The conversation player resolves
 * references through its pack tables, hands the clips to the sound player and remembers the
 * running playback in a small shared state. That state is cleared by the playback's own Disposed
 * event, so a natural end and a stop take the same path.
 */
#include "velmora/core/sound/velmora_sound_player.h"

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora {

using Playback = VelmoraSoundPlayer::SoundPlaybackController;

// ------------------------------------------------------------ playback

Playback::SoundPlaybackController(std::vector<Eng::Handle<Eng::AudioClip>> clips,
                                  Eng::Handle<Eng::SceneObject> templateObject)
    : _clips(std::move(clips)), _template(std::move(templateObject)) {}

// An empty slot has length 0. The index is not checked, so callers must pass one inside the clip
// list.
float Playback::LengthOf(int index) const {
  const auto& clip = _clips[static_cast<std::size_t>(index)];
  return clip ? clip->Length() : 0.0f;
}

// The delay runs on unscaled time. The token has room for one step, and the tween is also owned by
// the playback, so a step does not outlive it.
void Playback::Schedule(float delay, std::function<void()> step) {
  auto tween = Tweening::DelayedCall(delay, std::move(step), true);
  if (auto owned = AddDisposable(tween)) _pendingStep.SetValue(owned);
}

std::shared_ptr<Playback> Playback::Play(bool loop) {
  auto self = std::dynamic_pointer_cast<Playback>(weak_from_this().lock());
  // Nothing to play: the playback is returned unstarted, with no copy made and no step scheduled.
  if (IsDisposed() || _clips.empty() || !_template) return self;
  _loop = loop;
  _currentClipIndex = 0;
  _instance = Eng::Instantiate(*_template);
  // Owning the copy ties it to the playback: disposing the playback destroys the copied object as
  // well.
  AddDisposable(_instance);
  _audioSource = _instance->GetComponentInChildren<Eng::AudioSource>(true);
  if (!_audioSource) throw System::NullReferenceException("The sound template has no audio source.");
  _audioSource->SetClip(_clips[0]);
  // A single looping clip is repeated by the source itself and needs no steps. A longer looping
  // sequence must not loop on the source, or its first clip would repeat under the step timer.
  _audioSource->SetLoop(loop && _clips.size() == 1);
  _audioSource->Play();
  // One clip of 1.0 s without looping ends the playback after 1.1 s. With several clips the same
  // delay leads to the second clip instead. An empty first slot lasts just the gap, 0.1 s.
  if (!loop && _clips.size() == 1) {
    Schedule(LengthOf(0) + Gap, [this] { Dispose(); });
  } else if (_clips.size() > 1) {
    Schedule(LengthOf(0) + Gap, [this] { NextStep(); });
  }
  return self;
}

// With three clips, the step after index 2 gives 3: looping wraps it to 0, while a playback that
// does not loop disposes itself because 3 >= 3.
void Playback::NextStep() {
  ++_currentClipIndex;
  const int count = static_cast<int>(_clips.size());
  if (_loop) {
    _currentClipIndex %= count;
  } else if (_currentClipIndex >= count) {
    Dispose();
    return;
  }
  PlayCurrent();
}

void Playback::PlayCurrent() {
  if (!_audioSource) return;
  const auto& clip = _clips[static_cast<std::size_t>(_currentClipIndex)];
  if (clip) {
    _audioSource->SetClip(clip);
    _audioSource->Play();
  }
  // A clip of 2.0 s leads to the next step after 2.1 s. An empty slot adds neither length nor gap,
  // so the sequence moves on with a delay of 0.
  Schedule(LengthOf(_currentClipIndex) + (clip ? Gap : 0.0f), [this] { NextStep(); });
}

void Playback::SetVolume(float volume, float duration) {
  // Done before anything else, since a fade still running would keep overwriting the new volume.
  _volumeFade.DisposeValue();
  if (!_audioSource) return;
  if (duration > 0) {
    if (auto owned = AddDisposable(Tweening::Fade(_audioSource.Get(), volume, duration))) _volumeFade.SetValue(owned);
  } else {
    _audioSource->SetVolume(volume);
  }
}

void Playback::Stop(float duration) {
  if (IsDisposed()) return;
  // Without a source there is nothing to fade, so even a positive duration ends in immediate
  // disposal.
  if (duration > 0 && _audioSource) {
    SetVolume(0.0f, duration);
    // Placed in the same token as the sequence's pending step. It runs on unscaled time, so a
    // changed time scale does not move the moment of disposal.
    Schedule(duration, [this] { Dispose(); });
  } else {
    Dispose();
  }
}

// ------------------------------------------------------------ sound player

VelmoraSoundPlayer::VelmoraSoundPlayer(std::map<Channel, Eng::Handle<Eng::SceneObject>> templates)
    : _templates(std::move(templates)) {}

VelmoraSoundPlayer::PlaybackPtr VelmoraSoundPlayer::Create(std::vector<Eng::Handle<Eng::AudioClip>> clips,
                                                           Channel channel) {
  auto it = _templates.find(channel);
  // The message carries the channel's number, so a missing Music template reports key '0'.
  if (it == _templates.end())
    throw System::KeyNotFoundException("The given key '" + std::to_string(static_cast<int>(channel)) +
                                       "' was not present in the dictionary.");
  auto playback = std::make_shared<SoundPlaybackController>(std::move(clips), it->second);
  AddDisposable(playback);
  return playback;
}

VelmoraSoundPlayer::PlaybackPtr VelmoraSoundPlayer::Create(Eng::Handle<Eng::AudioClip> clip, Channel channel) {
  return Create(std::vector<Eng::Handle<Eng::AudioClip>>{std::move(clip)}, channel);
}

// ------------------------------------------------------------ conversation player

VelmoraConversationPlayer::VelmoraConversationPlayer(std::shared_ptr<VelmoraSoundPlayer> soundPlayer,
                                                     PackTablePtr firstTable)
    : _soundPlayer(std::move(soundPlayer)) {
  if (firstTable) _tables.push_back(std::move(firstTable));
}

void VelmoraConversationPlayer::Add(PackTablePtr table) {
  if (table) _tables.push_back(std::move(table));
}

// Compares pointers, not contents, and removes one match at most: a table added twice remains
// once.
void VelmoraConversationPlayer::Remove(const PackTablePtr& table) {
  for (auto it = _tables.begin(); it != _tables.end(); ++it)
    if (*it == table) {
      _tables.erase(it);
      return;
    }
}

VelmoraConversationPlayer::PlaybackPtr VelmoraConversationPlayer::Play(std::vector<Eng::Handle<Eng::AudioClip>> clips) {
  // The local pointer keeps the old playback alive while Stop disposes it, because its Disposed
  // handler releases the reference held in _current.
  if (auto current = _current->playback) current->Stop(0);
  _current->playback.reset();
  auto playback = _soundPlayer->Create(std::move(clips), VelmoraSoundPlayer::Channel::Sound);
  std::weak_ptr<Current> state = _current;
  const Playback* identity = playback.get();
  // The handler holds the state weakly and does not use this, so it may run after the conversation
  // player is gone. The raw pointer is only compared, never dereferenced; the comparison keeps an
  // older playback from clearing a newer one. Capturing the playback's shared_ptr here would make
  // it keep itself alive.
  playback->Disposed().Subscribe([state, identity](Quarn::Disposable::IObservableDisposable&) {
    if (auto current = state.lock())
      if (current->playback.get() == identity) current->playback.reset();
  });
  AddDisposable(playback);
  // Stored before Play, so the playback already counts as the current conversation when it starts.
  _current->playback = playback;
  playback->Play(false);
  return playback;
}

VelmoraConversationPlayer::PlaybackPtr VelmoraConversationPlayer::Play(Eng::Handle<Eng::AudioClip> clip) {
  return Play(std::vector<Eng::Handle<Eng::AudioClip>>{std::move(clip)});
}

VelmoraConversationPlayer::PlaybackPtr VelmoraConversationPlayer::Play(const std::vector<ClipReferencePtr>& references) {
  std::vector<Eng::Handle<Eng::AudioClip>> clips;
  clips.reserve(references.size());
  for (const auto& reference : references) {
    Eng::Handle<Eng::AudioClip> clip;
    if (!reference || !TryLoad(*reference, clip))
      Quarn::LogUtil::LogError("Error loading AudioClip ath path " + (reference ? reference->Path() : std::string()));
    // A clip that failed to load is kept as an empty slot, so one missing phrase is logged and
    // passed over while the rest still play.
    clips.push_back(clip);
  }
  return Play(std::move(clips));
}

VelmoraConversationPlayer::PlaybackPtr VelmoraConversationPlayer::Play(const ClipReferencePtr& reference) {
  return Play(std::vector<ClipReferencePtr>{reference});
}

VelmoraConversationPlayer::PlaybackPtr VelmoraConversationPlayer::PlayRandom(
    const std::vector<ClipReferencePtr>& references) {
  const int index = Eng::Random::Range(0, static_cast<std::int32_t>(references.size()));
  // An empty list always ends here, since no index is below a size of 0. With three references, 0
  // to 2 pass.
  if (index < 0 || index >= static_cast<int>(references.size()))
    throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
  return Play(references[static_cast<std::size_t>(index)]);
}

void VelmoraConversationPlayer::StopLast(float) {
  // The conversation stays current during the fade; the Disposed handler clears it at the end.
  if (auto current = _current->playback) current->Stop(0.2f);
}

std::string VelmoraConversationPlayer::LocalizePath(const std::string& path, const std::string& language) {
  if (language == "English") return path;
  auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a language name containing the pattern
    // cannot cause an endless loop. In "/English/English/" the two matches share a slash, so only
    // the first is replaced.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    return text;
  };
  std::string localized = replaceAll(path, "/English/", "/" + language + "/");
  return replaceAll(std::move(localized), "_English.", "_" + language + ".");
}

bool VelmoraConversationPlayer::TryLoad(const Quarn::Engine::AudioClipReference& reference,
                                        Eng::Handle<Eng::AudioClip>& clip) const {
  // Tables are searched from the newest to the oldest, and packs in the order of their table, so
  // the first hit wins. The path is rewritten for each pack's language before the lookup.
  for (auto table = _tables.rbegin(); table != _tables.rend(); ++table) {
    if (!*table) continue;
    for (const auto& [language, pack] : **table) {
      if (!pack) continue;
      const std::string candidate = LocalizePath(reference.Path(), language);
      if (pack->TryLoadAsset<Eng::AudioClip>(candidate, clip)) {
        Quarn::LogUtil::Log("Loaded at path " + candidate);
        return true;
      }
    }
  }
  // Resets the output, so the caller does not go on using a clip from an earlier call.
  clip = nullptr;
  return false;
}

}  // namespace Halcyra::Velmora

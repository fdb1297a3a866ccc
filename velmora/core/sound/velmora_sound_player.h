#pragma once
// The course's own sounds. VelmoraSoundPlayer plays a clip or a sequence of
// clips on one of two channels (a template object with an audio source,
// copied for every playback). VelmoraConversationPlayer plays voice phrases
// resolved through per-language resource packs and keeps at most one
// phrase sequence (the conversation) running.
//
// A sequence plays its clips one after another with 0.1 s between them; a
// playback that does not loop disposes itself 0.1 s after its last clip.
// Those steps run on unscaled time; volume fades on scaled time.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/disposable/disposable_base.h"
#include "core/disposable/disposable_token.h"
#include "engine/assets/asset_reference.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "velmora/core/resources/resource_pack.h"

namespace Halcyra::Velmora {

class VelmoraSoundPlayer : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraSoundPlayer, "Halcyra.Velmora.VelmoraSoundPlayer", Quarn::Disposable::DisposableBase)

 public:
  enum class Channel : std::int32_t { Music = 0, Sound = 1 };

  // One playback of a channel's template.
  class SoundPlaybackController : public Quarn::Disposable::DisposableBase {
    SYSTEM_CLASS(SoundPlaybackController, "Halcyra.Velmora.VelmoraSoundPlayer+SoundPlaybackController",
                 Quarn::Disposable::DisposableBase)

   public:
    // The gap between two clips of a sequence, and after the last one.
    static constexpr float Gap = 0.1f;

    SoundPlaybackController(std::vector<Eng::Handle<Eng::AudioClip>> clips, Eng::Handle<Eng::SceneObject> templateObject);

    // Starts the sequence (copies the template); returns the playback.
    std::shared_ptr<SoundPlaybackController> Play(bool loop);
    // Cancels a running fade; fades over the duration when it is above 0,
    // else sets the volume at once.
    void SetVolume(float volume, float duration);
    // Fades to 0 over the duration and then disposes; at once without one.
    void Stop(float duration);

    const Eng::Handle<Eng::AudioSource>& AudioSource() const { return _audioSource; }
    const Eng::Handle<Eng::SceneObject>& Instance() const { return _instance; }
    int CurrentClipIndex() const { return _currentClipIndex; }
    bool IsLooping() const { return _loop; }

   private:
    void Schedule(float delay, std::function<void()> step);
    void NextStep();
    // Gives the source the clip (an empty slot is skipped to the next step).
    void PlayCurrent();
    float LengthOf(int index) const;

    std::vector<Eng::Handle<Eng::AudioClip>> _clips;
    Eng::Handle<Eng::SceneObject> _template;
    Quarn::Disposable::DisposableToken<> _volumeFade;
    Quarn::Disposable::DisposableToken<> _pendingStep;
    Eng::Handle<Eng::SceneObject> _instance;
    Eng::Handle<Eng::AudioSource> _audioSource;
    int _currentClipIndex = 0;
    bool _loop = false;
  };
  using PlaybackPtr = std::shared_ptr<SoundPlaybackController>;

  explicit VelmoraSoundPlayer(std::map<Channel, Eng::Handle<Eng::SceneObject>> templates);

  // A new playback of the channel's template, owned by the player, not yet
  // playing. A channel without a template is a KeyNotFoundException.
  PlaybackPtr Create(std::vector<Eng::Handle<Eng::AudioClip>> clips, Channel channel);
  PlaybackPtr Create(Eng::Handle<Eng::AudioClip> clip, Channel channel);

 private:
  std::map<Channel, Eng::Handle<Eng::SceneObject>> _templates;
};

class VelmoraConversationPlayer : public Quarn::Disposable::DisposableBase {
  SYSTEM_CLASS(VelmoraConversationPlayer, "Halcyra.Velmora.VelmoraConversationPlayer",
               Quarn::Disposable::DisposableBase)

 public:
  using PackTable = std::vector<std::pair<std::string, std::shared_ptr<IResourcePack>>>;
  using PackTablePtr = std::shared_ptr<PackTable>;
  using PlaybackPtr = VelmoraSoundPlayer::PlaybackPtr;
  using ClipReferencePtr = std::shared_ptr<Quarn::Engine::AudioClipReference>;

  VelmoraConversationPlayer(std::shared_ptr<VelmoraSoundPlayer> soundPlayer, PackTablePtr firstTable);

  void Add(PackTablePtr table);
  void Remove(const PackTablePtr& table);

  // Stops the current conversation at once and plays these clips as the
  // new one, on the Sound channel, without looping.
  PlaybackPtr Play(std::vector<Eng::Handle<Eng::AudioClip>> clips);
  PlaybackPtr Play(Eng::Handle<Eng::AudioClip> clip);
  PlaybackPtr Play(const std::vector<ClipReferencePtr>& references);
  PlaybackPtr Play(const ClipReferencePtr& reference);
  // Play of a reference at a random index of the engine's generator.
  PlaybackPtr PlayRandom(const std::vector<ClipReferencePtr>& references);
  // Stops the current conversation with a 0.2 s fade (whatever the
  // duration asked).
  void StopLast(float duration);
  // The clip of the reference from the packs, last added table first.
  bool TryLoad(const Quarn::Engine::AudioClipReference& reference, Eng::Handle<Eng::AudioClip>& clip) const;

  PlaybackPtr CurrentConversation() const { return _current->playback; }

  // The path of a phrase authored for English, for another language.
  static std::string LocalizePath(const std::string& path, const std::string& language);

 private:
  std::shared_ptr<VelmoraSoundPlayer> _soundPlayer;
  std::vector<PackTablePtr> _tables;
  struct Current {
    PlaybackPtr playback;
  };
  // Shared with the playbacks' Disposed handlers, which may outlive this.
  std::shared_ptr<Current> _current = std::make_shared<Current>();
};

}  // namespace Halcyra::Velmora

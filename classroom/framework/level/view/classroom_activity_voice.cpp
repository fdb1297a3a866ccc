// The voice channel of the classroom activities: one per device, shared by
// every activity instance.
//
// A request names a voice-over asset that the classroom service resolves for
// the current language. It plays at once when nothing plays; interrupts the
// voice now playing (queue emptied, no fade, nobody's callback runs); waits in
// the queue; or is dropped (the clip now playing, or an equal entry already
// queued; repeat requests are always queued). A dropped request plays nothing
// and never calls its callback, except the goodbye after a failure, whose
// callback restarts the activity and so runs at once when nothing can play.
#include <deque>

#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "classroom/framework/services/classroom_service.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/format.h"
#include "platform/runtime/string_util.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Level::View {

namespace {

using Quarn::Sound::AudioInfo;

struct QueueEntry {
  Eng::Handle<Eng::Object> asset;
  PhraseCallback callback;
};

struct VoiceState {
  AudioInfo current;
  std::deque<QueueEntry> queue;
};

VoiceState& Voice() { return Eng::Device::Current().Slot<VoiceState>(); }

// Tells the caller what became of its callback. Missing means it has already run, Played and
// Queued leave it to an end handler, and after PlayedWithoutTask or Dropped nothing will run it.
// PlayedWithoutTask also covers an asset that is neither a Sound nor an AudioClip, where nothing
// started.
enum class Outcome { Missing, Played, PlayedWithoutTask, Queued, Dropped };

void PlayNextInQueue();

// Plays the asset now; `end` runs when its task ends, however it ends.
bool PlaySoundOrClip(const Eng::Handle<Eng::Object>& asset, PhraseCallback end) {
  AudioInfo info;
  if (auto* sound = dynamic_cast<Quarn::Sound::Sound*>(asset.Get())) {
    info = Quarn::Sound::SoundUtil::PlayInstance(sound, std::nullopt, 0.0f, std::nullopt, 1.0f);
  } else if (auto* clip = dynamic_cast<Eng::AudioClip*>(asset.Get())) {
    info = Quarn::Sound::SoundUtil::PlayInstance(clip, std::nullopt, std::nullopt, false, std::nullopt);
  } else {
    return false;
  }
  auto& voice = Voice();
  voice.current = info;
  const auto& task = voice.current.Task();
  if (!task) return false;
  if (end)
    (void)task->End().Subscribe(
        [end](Vimo::ITask&, const Vimo::TaskContext&, bool) { end(); });
  return true;
}

// A voice started directly has only its own callback as end handler, so without this hook nothing
// would take up the first queued entry.
void AttachQueueAdvance() {
  if (const auto& task = Voice().current.Task())
    (void)task->End().Subscribe([](Vimo::ITask&, const Vimo::TaskContext&, bool) { PlayNextInQueue(); });
}

// The end handler of each entry runs the entry's callback and then calls this again, so one end
// leads to the next until the queue is empty.
void PlayNextInQueue() {
  auto& voice = Voice();
  if (voice.queue.empty()) return;
  QueueEntry entry = std::move(voice.queue.front());
  voice.queue.pop_front();
  PhraseCallback callback = entry.callback;
  PlaySoundOrClip(entry.asset, [callback] {
    callback();
    PlayNextInQueue();
  });
}

// Removes the current voice's end handlers (its callbacks never run).
void ClearCurrentEndHandlers() {
  if (const auto& task = Voice().current.Task()) task->ClearEndEvent();
}

Outcome Request(const std::optional<std::string>& assetName, const PhraseCallback& onEnd,
                bool isSoundObject, bool interrupt, bool repeat) {
  Eng::Handle<Eng::Object> asset;
  if (assetName && !assetName->empty())
    asset = ClassroomActivityBase::Service()->LoadLocalizedSound(*assetName, isSoundObject);
  // Checked before anything touches the voice: a missing name or asset leaves the current voice
  // and the queue as they are, even with interrupt set. The callback runs inside this call, so a
  // routine waiting on it still ends.
  if (!asset) {
    onEnd();
    return Outcome::Missing;
  }
  auto& voice = Voice();
  const bool sameClip = voice.current.Clip.Get() != nullptr &&
                        static_cast<Eng::Object*>(voice.current.Clip.Get()) == asset.Get();
  if (!voice.current.IsPlaying())
    return PlaySoundOrClip(asset, onEnd) ? Outcome::Played : Outcome::PlayedWithoutTask;
  if (interrupt) {
    // Checked before the queue is cleared, so interrupting with the clip already playing changes
    // nothing: it goes on, its callback stays and the queue is kept.
    if (sameClip) return Outcome::Dropped;
    voice.queue.clear();
    // Must come before Stop, because stopping ends the task and would run its end handlers: the
    // cut voice's callback and the one that advances the queue.
    ClearCurrentEndHandlers();
    voice.current.Stop(0.0f);
    return PlaySoundOrClip(asset, onEnd) ? Outcome::Played : Outcome::PlayedWithoutTask;
  }
  if (!repeat) {
    if (sameClip) return Outcome::Dropped;
    // Asset and callback must both match. Two waiting requests for classroom_number_2 without
    // callbacks become one entry; with two separate lambdas both stay and both callbacks run.
    for (const auto& entry : voice.queue)
      if (entry.asset.Get() == asset.Get() && entry.callback.Equals(onEnd)) return Outcome::Dropped;
  }
  voice.queue.push_back(QueueEntry{asset, onEnd});
  // Only the entry that makes the queue non-empty adds the hook. With A playing, B is queued at
  // size 1 and hooks onto A; C arrives at size 2 and needs none, since B's own end handler moves
  // on to C.
  if (voice.queue.size() == 1) AttachQueueAdvance();
  return Outcome::Queued;
}

}  // namespace

void ClassroomActivityBase::PlayLocalizedSound(const std::optional<std::string>& assetName,
                                               PhraseCallback onEnd, bool isSoundObject, bool interrupt,
                                               bool repeat) {
  (void)Request(assetName, onEnd, isSoundObject, interrupt, repeat);
}

void ClassroomActivityBase::StopPlayingAllPhrases() {
  auto& voice = Voice();
  voice.queue.clear();
  if (!voice.current.IsPlaying()) return;
  ClearCurrentEndHandlers();
  voice.current.Stop(kVoiceFade);
  // The fading voice is forgotten at once, so IsPlaying is false while it is still audible, and a
  // request made during the fade plays immediately instead of queueing behind it.
  voice.current = AudioInfo();
}

bool ClassroomActivityBase::CurrentAudioInfoIsPlaying() { return Voice().current.IsPlaying(); }

const AudioInfo& ClassroomActivityBase::CurrentAudioInfo() { return Voice().current; }

bool ClassroomActivityBase::IsCurrentPhrase(const std::optional<std::string>& voiceKey) {
  if (!voiceKey || voiceKey->empty()) return false;
  const auto& current = Voice().current;
  if (!current.IsPlaying() || !current.Clip) return false;
  const auto language = Service() ? Service()->LanguageName() : std::nullopt;
  // The key is extended and upper-cased to match the clip's name: count_hint with the language
  // name English is compared as COUNT_HINT_ENGLISH. Without a language name it is compared as
  // COUNT_HINT_, underscore included.
  return current.Clip->Name() == System::ToUpperInvariant(*voiceKey + "_" + language.value_or(std::string()));
}

// Ends once the phrase's callback has run and the pause is over. The name is taken by value
// because the coroutine can outlive the caller's argument. A missing asset still costs one frame,
// as WaitUntil first tests on the next one.
Eng::Routine ClassroomActivityBase::PlayLocalizedSoundRoutine(std::optional<std::string> assetPath,
                                                              PhraseCallback onEnd, bool isSoundObject,
                                                              bool interrupt, float pause, bool repeate) {
  auto done = std::make_shared<bool>(false);
  PlayLocalizedSound(assetPath,
                     [done, onEnd] {
                       onEnd();
                       *done = true;
                     },
                     isSoundObject, interrupt, repeate);
  auto ended = [done] { return *done; };
  co_await WaitUntil(ended);
  if (pause != 0.0f) co_await Eng::Seconds(pause);
}

void ClassroomActivityBase::PlayNumberSound(std::int32_t number, bool interrupt) {
  const auto config = Service()->ActivityConfig();
  const std::string pattern = config ? config->NumberAudioFileNameTemplate() : "classroom_number_{0}";
  PlayLocalizedSound(System::Format(pattern, number), nullptr, false, interrupt, false);
}

Eng::Routine ClassroomActivityBase::PlayNumberSoundRoutine(std::int32_t number, float pause) {
  const auto config = Service()->ActivityConfig();
  const std::string pattern = config ? config->NumberAudioFileNameTemplate() : "classroom_number_{0}";
  co_await PlayLocalizedSoundRoutine(System::Format(pattern, number), nullptr, false, false, pause, false);
}

// --- result and goodbye phrases -------------------------------------------------

void ClassroomActivityBase::PlaySuccessPhrase() {
  auto& voice = Voice();
  if (voice.current.IsPlaying()) {
    ClearCurrentEndHandlers();
    // Unlike in StopPlayingAllPhrases, the fading voice stays current, so a phrase requested
    // during the fade queues behind it.
    voice.current.Stop(kVoiceFade);
  }
  auto self = Self();
  if (!_completedPhrase || _completedPhrase->empty()) {
    _delayedTween = Tweening::DelayedCall(_completedGoodbyePhraseDelayCyr, [self] {
      if (self) self->PlayGoodbyeSuccessPhrase();
    });
  } else if (_completedPhraseDelay == 0.0f) {
    // With no delay the request goes out in this frame; a delayed call, even of zero seconds,
    // would fire only from the next step.
    RequestCompletedPhrase();
  } else {
    _delayedTween = Tweening::DelayedCall(_completedPhraseDelay, [self] {
      if (self) self->RequestCompletedPhrase();
    });
  }
}

void ClassroomActivityBase::RequestCompletedPhrase() {
  auto self = Self();
  // The goodbye hangs on the end callback, so a missing phrase still leads to it. With a phrase of
  // 0.8 s and steps of 0.02 s, the phrase ends at frame 40 and the goodbye starts at frame 61: one
  // step for the delayed call to begin, then 20 for the 0.4 s.
  PlayLocalizedSound(_completedPhrase,
                     [self] {
                       if (!self) return;
                       self->_delayedTween = Tweening::DelayedCall(0.4f, [self] {
                         if (self) self->PlayGoodbyeSuccessPhrase();
                       });
                     },
                     false, false, false);
}

void ClassroomActivityBase::PlayGoodbyeSuccessPhrase() {
  Quarn::Engine::TweenUtil::KillAndClear(_delayedTween);
  // The fade keeps the voice's end handlers: its own callback still runs.
  Voice().current.Stop(kVoiceFade);
  if (_goodbyePhraseSuccess && !_goodbyePhraseSuccess->empty())
    PlayLocalizedSound(_goodbyePhraseSuccess, nullptr, false, false, false);
  else
    PlayLocalizedSound(std::string(kGoodbyeSuccessSound), nullptr, true, false, false);
}

void ClassroomActivityBase::PlayGoodbyeFailurePhrase(Action onEnd) {
  Quarn::Engine::TweenUtil::KillAndClear(_delayedTween);
  Voice().current.Stop(kVoiceFade);
  PhraseCallback callback;
  if (onEnd) callback = PhraseCallback(onEnd);
  // Missing is left out of the check below because Request has already run the callback, and
  // Played and Queued run it later; adding any of them would restart the activity twice.
  const Outcome outcome =
      (_goodbyePhraseFail && !_goodbyePhraseFail->empty())
          ? Request(_goodbyePhraseFail, callback, false, false, false)
          : Request(std::string(kGoodbyeFailureSound), callback, true, false, false);
  // The runner restarts the activity in this callback: a goodbye that cannot
  // play must not leave the child stuck.
  if (outcome == Outcome::Dropped || outcome == Outcome::PlayedWithoutTask) callback();
}

}  // namespace Halcyra::App::Classroom::Level::View

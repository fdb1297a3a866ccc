#pragma once
// The engine component at the root of every classroom activity's scene.
//
// The level runner drives it: Show (a showing begins and ends in
// ResetState(Passed)), then per accept ApplyDescriptors, CheckResult,
// PlayResultPhrase, OnBeforeUpdateResult and UpdateResult(callback); in the
// callback either PlayGoodbyePhrase(restart) and ResetState(Passed) again, or
// Hide and the next activity; CloseAndDestroy at the end. The base keeps the
// task data, the result, the level screen and the descriptor, counts failed
// attempts, decides on welcome and explanation phrases, first play, work on
// mistakes and the tutorial at each reset, ends a run with the mascot's
// success or failure animation, and offers the activities their helpers:
// task properties, mascot triggers and sounds, speech bubbles, help hands,
// waiting routines, a flipping round number and a thrown-away object.
//
// Every activity speaks through one voice channel per device (the voice
// queue, classroom_activity_voice.cpp): a request plays at once, waits behind
// the voice now playing, interrupts it, or is dropped.
//
// Long behaviour is a routine on this component; stopping or destroying the
// component ends it without its remaining steps.
#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "classroom/framework/data/classroom_activity_data.h"
#include "classroom/framework/level/ui/classroom_level_types.h"
#include "classroom/framework/level/view/running_moves.h"
#include "core/network/network_pipe.h"
#include "engine/sound/sound.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/text_alignment.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/routine.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tween.h"

namespace Halcyra::App::Classroom {
class IClassroomService;
}
namespace Halcyra::Lib::Util {
class BaseDraggableObject;
}
namespace Halcyra::Gamelib::UI {
class IUIController;
}
namespace Halcyra::Gamelib::Numbers {
class NumberBase;
}
namespace Halcyra::App::Classroom::Activities {
class ClassroomActivityDescriptor;
class TobbleSounds;
}
namespace Halcyra::App::Classroom::Level::UI {
class ClassroomLevelViewController;
}

namespace Halcyra::App::Classroom::Level::View {

// A callback of the voice queue with the identity the runtime gives a
// delegate: two callbacks are equal when both are none, or when one is a
// copy of the other (or both name the same target and method through Of).
class PhraseCallback {
 public:
  PhraseCallback() = default;
  PhraseCallback(std::nullptr_t) {}  // NOLINT
  template <class F>
    requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, PhraseCallback> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  PhraseCallback(F f) : _action(std::move(f)), _key{nullptr, NextId()} {}  // NOLINT
  // A method of an object: equal to every other callback of that method on
  // that object.
  template <class T>
  static PhraseCallback Of(T* target, void (T::*method)()) {
    PhraseCallback callback;
    callback._action = [target, method] { (target->*method)(); };
    std::uintptr_t id = 0;
    static_assert(sizeof(method) >= sizeof(id));
    std::memcpy(&id, &method, sizeof(id));
    callback._key = System::HandlerKey{target, id};
    return callback;
  }

  explicit operator bool() const { return static_cast<bool>(_action); }
  void operator()() const {
    if (_action) _action();
  }
  bool Equals(const PhraseCallback& other) const { return _key == other._key; }

 private:
  static std::uintptr_t NextId();
  std::function<void()> _action;
  System::HandlerKey _key;
};

class ClassroomActivityBase : public Eng::Behaviour, public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(ClassroomActivityBase, "Halcyra.App.Classroom.Level.View.ClassroomActivityBase",
               Eng::Behaviour)

 public:
  using ResultType = Data::ClassroomActivityResult::ResultType;
  using Descriptor = Activities::ClassroomActivityDescriptor;
  using ViewControllerPtr = std::shared_ptr<Level::UI::ClassroomLevelViewController>;
  using Action = std::function<void()>;
  using Predicate = std::function<bool()>;

  // The drag phase of the activities' own drag packets.
  enum class DragState : std::int32_t { Begin = 1, End = 2, Drag = 3 };

  static constexpr const char* kGoodbyeSuccessSound = "Classroom_goodbye_success";
  static constexpr const char* kGoodbyeFailureSound = "Classroom_goodbye_failure";
  // Fade of a stopped voice.
  static constexpr float kVoiceFade = 0.66f;

  static void Describe(auto& t) {
    t.Field("_camera", &ClassroomActivityBase::_camera)
        .Field("_tobble", &ClassroomActivityBase::_tobble)
        .Field("_tobbleSounds", &ClassroomActivityBase::_tobbleSounds)
        .Field("_helpHand", &ClassroomActivityBase::_helpHand)
        .Field("_movingHelpHand", &ClassroomActivityBase::_movingHelpHand)
        .Method("PlayTobbleInteraction", &ClassroomActivityBase::PlayTobbleInteraction)
        .Property("InteractionState", &ClassroomActivityBase::InteractionState)
        .Property("IsWorkingOnMistakes", &ClassroomActivityBase::IsWorkingOnMistakes)
        .Property("WelcomingPhrase", &ClassroomActivityBase::WelcomingPhrase,
                  &ClassroomActivityBase::SetWelcomingPhrase)
        .Property("TaskExplanationPhrase", &ClassroomActivityBase::TaskExplanationPhrase,
                  &ClassroomActivityBase::SetTaskExplanationPhrase)
        .Property("CompletedPhrase", &ClassroomActivityBase::CompletedPhrase,
                  &ClassroomActivityBase::SetCompletedPhrase)
        .Property("GoodbyePhraseSuccess", &ClassroomActivityBase::GoodbyePhraseSuccess,
                  &ClassroomActivityBase::SetGoodbyePhraseSuccess)
        .Property("GoodbyePhraseFail", &ClassroomActivityBase::GoodbyePhraseFail,
                  &ClassroomActivityBase::SetGoodbyePhraseFail)
        .Property("CompletedPhraseDelay", &ClassroomActivityBase::CompletedPhraseDelay,
                  &ClassroomActivityBase::SetCompletedPhraseDelay)
        .Property("\u0421ompletedGoodbyePhraseDelay",
                  &ClassroomActivityBase::СompletedGoodbyePhraseDelay,
                  &ClassroomActivityBase::SetСompletedGoodbyePhraseDelay,
                  {.access = System::MemberAccess::Protected})
        .Field("IsOnline", &ClassroomActivityBase::IsOnline)
        .Field("IsSlave", &ClassroomActivityBase::IsSlave);
  }

  ClassroomActivityBase();
  ~ClassroomActivityBase() override;

  // --- service accessors (looked up on every use) ---
  static std::shared_ptr<IClassroomService> Service();
  static std::shared_ptr<Halcyra::Gamelib::UI::IUIController> UI();

  // --- state of one showing ---
  const std::shared_ptr<Data::ClassroomActivityData>& Data() const { return _data; }
  const std::shared_ptr<Data::ClassroomActivityResult>& Result() const { return _result; }
  const ViewControllerPtr& ViewController() const { return _viewController; }
  const Eng::Handle<Descriptor>& Config() const { return _config; }
  const Eng::Handle<Eng::Camera>& Camera() const { return _camera; }
  const Eng::Handle<Eng::Animator>& HelpHand() const { return _helpHand; }
  bool IsWorkingOnMistakes() const { return _isWorkingOnMistakes; }

  // --- phrase settings (voice-over asset names and seconds) ---
  const std::optional<std::string>& WelcomingPhrase() const { return _welcomingPhrase; }
  void SetWelcomingPhrase(std::optional<std::string> v) { _welcomingPhrase = std::move(v); }
  const std::optional<std::string>& TaskExplanationPhrase() const { return _taskExplanationPhrase; }
  void SetTaskExplanationPhrase(std::optional<std::string> v) { _taskExplanationPhrase = std::move(v); }
  const std::optional<std::string>& CompletedPhrase() const { return _completedPhrase; }
  void SetCompletedPhrase(std::optional<std::string> v) { _completedPhrase = std::move(v); }
  const std::optional<std::string>& GoodbyePhraseSuccess() const { return _goodbyePhraseSuccess; }
  void SetGoodbyePhraseSuccess(std::optional<std::string> v) { _goodbyePhraseSuccess = std::move(v); }
  const std::optional<std::string>& GoodbyePhraseFail() const { return _goodbyePhraseFail; }
  void SetGoodbyePhraseFail(std::optional<std::string> v) { _goodbyePhraseFail = std::move(v); }
  float CompletedPhraseDelay() const { return _completedPhraseDelay; }
  void SetCompletedPhraseDelay(float v) { _completedPhraseDelay = v; }
  // Filled by some activities; the base never reads it.
  std::optional<float> HelpOnInactivityDelayDuration;

  // --- online role and hooks (filled by the online level runner right after
  // it creates the activity; offline every hook stays empty) ---
  bool IsOnline = false;
  bool IsSlave = false;
  bool IsMaster() const { return IsOnline && !IsSlave; }
  bool IsOfflineOrMaster() const { return !IsOnline || !IsSlave; }
  Action BeforeReset;
  Action AfterReset;
  std::function<std::int32_t(std::function<Eng::Handle<Eng::SceneObject>()>)> NetworkRegisterInstantiate;
  std::function<void(std::int32_t, Eng::Handle<Eng::SceneObject>)> NetworkInstantiateRPC;
  std::function<void(Eng::Handle<Eng::Object>)> NetworkIgnoreSync;
  std::function<void(Eng::Handle<Eng::Object>, bool)> NetworkSetSyncEnabled;
  Action NetworkIncrementObjectId;
  std::function<void(std::any)> NetworkAddToSync;
  // Whether a room actor is the playing device: the one sender whose
  // messages an activity's own pipes obey (the actor the transport names).
  std::function<bool(std::int32_t)> NetworkIsPlayingActor;

  // --- virtual operations, in the order of their slots ---
  virtual void NetworkInstantiateObject(std::int32_t rpcKey, Eng::Handle<Eng::SceneObject> object);
  virtual bool CanBeFailedComplete() const;
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                      const std::shared_ptr<Data::ClassroomActivityData>& data);
  virtual void SetPreviousActivitiesResults(
      const std::vector<std::shared_ptr<Data::ClassroomActivityResult>>& results);
  virtual Eng::Routine OnFirstFail();
  virtual Eng::Routine OnSecondFail();
  virtual Eng::Routine DuringRewindRoutine();
  virtual bool IsTutorialWaitExplanation() const { return true; }
  virtual bool IsTutorialAfterWorkOnMistakes() const { return false; }
  virtual bool IsTutorialRestart() const { return false; }
  virtual std::int32_t MaxTutorialFailureCount() const { return 2; }
  virtual Eng::Routine TutorialCoroutine();
  virtual bool StopTutorialCoroutine();
  virtual void Hide(Action onComplete);
  virtual bool OmitWelcomingAndExplanationsPhrase() const;
  virtual void ResetState(ResultType result);
  virtual void OnFirstPlay();
  // None (an empty routine) unless an activity has one.
  virtual Eng::Routine OnFirstPlayRoutine();
  virtual void ResetStateInternal() {}
  // Every activity judges its current state.
  virtual ResultType CheckResult() = 0;
  // What a person sees of the activity now and what decides its result,
  // as named fields (the playing and a watching device of one lesson have
  // equal digests once the watcher has applied what the player sent): the
  // common fields (the activity's class, its failure counter, every
  // draggable's visibility, point (unless DigestsPointOf says no) and
  // parent, every number shown), then the activity's own (AddStateDigest).
  Dedoreruz::Classroom::StateDigest Digest() const;
  // The activity's own fields of its digest, declared beside it (its
  // selections, texts, counters, what its result reads); none by default.
  virtual void AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const { (void)digest; }
  // Whether the common fields write the draggable's point. A draggable that
  // rides on something moving the whole time (a conveyor) keeps only its
  // visibility and parent there: a watcher shows its point a tick behind.
  virtual bool DigestsPointOf(const Halcyra::Lib::Util::BaseDraggableObject& draggable) const {
    (void)draggable;
    return true;
  }
  // A number the activity animates on each device's own clock and keeps
  // out of the synchroniser (a walkthrough's highlight counting up): its
  // phase at an accept follows each device's timing, not the pupil's
  // input, so it is left out of the common fields. None by default.
  virtual bool IsLocalAnimation(const Halcyra::Gamelib::Numbers::NumberBase& number) const {
    (void)number;
    return false;
  }
  virtual void OnBeforeUpdateResult() {}
  virtual void UpdateResult(Action onComplete);
  virtual Eng::Routine AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete);
  virtual Eng::Routine AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                     Action onComplete);
  virtual void OnShowFAQ();
  virtual void PlayExplanationsPhrase(Action onComplete);
  virtual void OnTaskExplanationCompleted() {}
  virtual void PlayResultPhrase(ResultType result);
  virtual void PlayGoodbyePhrase(Action onEnd);
  virtual std::string InteractionState() const { return "Idle"; }
  virtual void OnCloseAndDestroy() {}

  // --- non-virtual operations ---
  void Show(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
            const std::shared_ptr<Data::ClassroomActivityData>& data);
  // The scene only: BeforeReset, ResetStateInternal, AfterReset.
  void ResetState();
  // Applies the descriptor's level descriptor events in list order.
  void ApplyDescriptors();
  // Counts a failed attempt (the result becomes Failed).
  void OnFailResultBegan();
  void StopWorkOnMistake();
  void CloseAndDestroy();
  Eng::Routine WaitCoroutine(Eng::Routine customWait, Action onComplete);
  // Offline or on the playing device: factory(); on a watching device the
  // object id counter advances instead.
  void InstantiateIfMasterOrOffline(const std::function<void()>& factory);

  // Task properties of Data().Properties: the key as given, then upper case;
  // text values only; defaults when missing, not text or not parsable.
  std::int32_t GetPropertyInt(const std::string& name, std::int32_t defaultValue) const;
  std::optional<std::int32_t> GetPropertyIntNullable(const std::string& name) const;
  // Every item of the comma-separated text, or an empty list when the key is
  // missing or any item is no integer.
  std::vector<std::int32_t> GetPropertyIntArray(const std::string& name) const;
  float GetPropertyFloat(const std::string& name, float defaultValue) const;
  bool GetPropertyBool(const std::string& name, bool defaultValue) const;
  std::optional<std::string> GetProperty(const std::string& name,
                                         std::optional<std::string> defaultValue) const;

  // Mascot helpers (a missing animator, sounds asset or sound is skipped).
  void TobbleHello();
  void TobbleThinking();
  void TobbleNono();
  void TobbleFun();
  void TobbleSad();
  void PlayTobbleFunSound();
  void PlayTobbleSadSound();
  // Bound by the scene (a tap on the mascot).
  void PlayTobbleInteraction();

  void ShowBubbleWithTidInWorldPosition(Eng::Vector3 position, Level::UI::BubbleDirectionType direction,
                                        const std::string& textTid, float finalScale, Action onComplete);
  void ShowBubbleInWorldPosition(Eng::Vector3 position, Level::UI::BubbleDirectionType direction,
                                 const std::string& text, std::optional<Eng::Color> color,
                                 std::optional<Eng::TextAlignmentOptions> alignment, float finalScale,
                                 Action onComplete);
  void ShowRoundNumberWithFlip(Eng::Transform* numberTransform, std::int32_t value, float scaleXInitial,
                               float duration, std::optional<Eng::Color> showedColor);
  void ObjectThrow(Eng::SceneObject* object);

  // --- the voice channel (one per device, shared by every activity) ---
  static void PlayLocalizedSound(const std::optional<std::string>& assetName, PhraseCallback onEnd,
                                 bool isSoundObject, bool interrupt, bool repeat);
  static void StopPlayingAllPhrases();
  static bool CurrentAudioInfoIsPlaying();
  Eng::Routine PlayLocalizedSoundRoutine(std::optional<std::string> assetPath, PhraseCallback onEnd,
                                         bool isSoundObject, bool interrupt, float pause, bool repeate);
  void PlayNumberSound(std::int32_t number, bool interrupt);
  Eng::Routine PlayNumberSoundRoutine(std::int32_t number, float pause);

  // --- help hands ---
  void ShowHelpHand(Eng::Vector3 position, std::optional<float> scale = std::nullopt);
  void StopHelpHand();

  // --- running moves (running_moves.h) ---
  // The moves the activity has running on this device's clock; a reset
  // forgets them (what still runs goes on by itself).
  RunningMoves& Moves() { return _moves; }
  // Every running move lands now, in the order they began. The online
  // lesson calls it on a watcher that catches up with a burst of ticks and
  // on every device before an accept is judged.
  void LandRunningMoves() { _moves.LandAll(); }
  // Starts a routine as a move: it runs as any routine does, and a landing
  // steps it on to its end. The handle reads finished once it has ended,
  // landed or been stopped.
  Eng::RoutineHandle StartMoveRoutine(Eng::Routine routine);

 protected:
  // --- state read by activities ---
  std::int32_t FailureCounter() const { return _failureCounter; }
  float СompletedGoodbyePhraseDelay() const { return _completedGoodbyePhraseDelayCyr; }
  void SetСompletedGoodbyePhraseDelay(float v) { _completedGoodbyePhraseDelayCyr = v; }
  static const Quarn::Sound::AudioInfo& CurrentAudioInfo();
  // Whether the phrase now playing on the voice queue is the voice key's
  // (its clip is the one the classroom service names for the key); false
  // for an empty key or while nothing plays.
  static bool IsCurrentPhrase(const std::optional<std::string>& voiceKey);
  // Whether the child released the primary pointer (offline: this frame; on
  // the playing device the release is also signalled to the others; on a
  // watching device: a signal arrived since the last read).
  bool IsUserActive();

  void PlaySuccessPhrase();
  void PlayGoodbyeFailurePhrase(Action onEnd);

  // --- tutorial, work on mistakes, rewind ---
  void StartTutorialCoroutine();
  Eng::Routine WaitingForPlayerActionRoutine(Predicate predicate, float pause);
  Eng::Routine WaitingForPlayerCorrectActionRoutine();
  Eng::Routine WaitingForPlayerCorrectActionRoutine(Action onUpdate);
  Eng::Routine TryWithoutMeAndRewind(Eng::Routine routine, std::optional<std::string> phrase);
  Eng::Routine RewindEffectRoutine(Eng::Routine routine);

  // --- help hands and waiting routines ---
  Eng::Routine TutorialHelpHandCoroutine(Predicate predicate, Eng::Vector3 position, float startDelay,
                                         float delay, float duration);
  void StartWaitingFaqHelpHand();
  void ResetFaqHelpHand();
  void StopFaqHelpHand();
  void StartWaitingNextHelpHand(float inactivityDuration, float showTime);
  void ResetNextHelpHand(float helpHandDelay);
  void StopNextHelpHand();
  void StopTutorialAndStartWaitingNextHelpHand();
  Eng::Routine TutorialNextHandCoroutine(Predicate predicate);
  void StopMovingHand();
  Eng::Routine WaitMovingHandRoutineOnce(Eng::Vector3 start, Eng::Vector3 end, float duration, float scale);
  Eng::Routine TutorialMovingHandCoroutine(Predicate predicate, Eng::Vector3 start, Eng::Vector3 end,
                                           float startDelay, float delay, float duration, float scale);
  Eng::Routine Wait(float delay, Predicate predicate);
  Eng::Routine WaitActivity(float delay, Predicate predicate, std::function<Eng::Routine()> inactivityRoutine,
                            Action onActivity, float startDelay);
  Eng::Routine WaitActivity(float delay, Predicate predicate, Action onInactivity, Action onActivity,
                            float startDelay);
  void StopWaitActivity();
  Eng::Routine WaitInactivity(float delay, Action onInactivity, Action onActivity);
  Eng::Routine StandardInactivityTutorialCoroutine(std::function<Eng::Routine()> explanationCallback,
                                                   float startExplanationDelay);
  void StopExplanationRoutine();

  void OnDestroy() override;

  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _inputPipe)

  // --- references set on the view template ---
  Eng::Handle<Eng::Camera> _camera;
  Eng::Handle<Eng::Animator> _tobble;
  Eng::Handle<Activities::TobbleSounds> _tobbleSounds;
  Eng::Handle<Eng::Animator> _helpHand;
  Eng::Handle<Eng::SceneObject> _movingHelpHand;

  // The static hand's clone (activities hide or move it themselves).
  Eng::Handle<Eng::Animator> _helpHandClone;
  Eng::Vector3 _helpHandInitialScale;

 private:
  Eng::Handle<ClassroomActivityBase> Self() const;
  Eng::Routine OnFirstPlayStarter();
  Eng::RoutineHandle StartWorkOnMistake();
  Eng::Routine OnFailInternal(Eng::Routine routine, bool lockScreen);
  Eng::Routine TutorialInternalCoroutine();
  void TutorialAfterWorkOnMistakes();
  void PlayGoodbyeSuccessPhrase();
  void RequestCompletedPhrase();
  Eng::Routine FaqHelpHandLoop();
  Eng::Routine NextHelpHandLoop(float inactivityDuration, float showTime);
  Eng::Routine ShowHelpHandFor(Eng::Vector3 position, float duration);
  void StartWaitingMovingHand(Eng::Vector3 start, Eng::Vector3 end, float startDelay, float delay,
                              float duration, float scale);
  Eng::Routine MovingHandLoop(Eng::Vector3 start, Eng::Vector3 end, float startDelay, float delay,
                              float duration, float scale);
  float Now() const;

  std::shared_ptr<Data::ClassroomActivityData> _data;
  std::shared_ptr<Data::ClassroomActivityResult> _result;
  RunningMoves _moves;
  ViewControllerPtr _viewController;
  Eng::Handle<Descriptor> _config;
  std::int32_t _failureCounter = 0;
  bool _activated = false;
  bool _isWorkingOnMistakes = false;
  bool _welcomePlayedInSession = false;
  bool _explanationPhraseCompleted = false;
  Eng::RoutineHandle _workOnMistakeRoutine;
  Tweening::TweenPtr _delayedTween;

  std::optional<std::string> _welcomingPhrase;
  std::optional<std::string> _taskExplanationPhrase;
  std::optional<std::string> _completedPhrase;
  std::optional<std::string> _goodbyePhraseSuccess;
  std::optional<std::string> _goodbyePhraseFail;
  float _completedPhraseDelay = 0.0f;
  float _completedGoodbyePhraseDelayCyr = 0.0f;

  // Online input signal.
  bool _hadInput = false;
  std::shared_ptr<Quarn::Network::SignalPipe<ClassroomActivityBase>> _inputPipe;

  // Tutorial and waiting routines.
  Eng::RoutineHandle _tutorialCoroutine;
  Eng::RoutineHandle _waitActivityCoroutine;
  Eng::RoutineHandle _explanationRoutine;

  // FAQ-button hand.
  Eng::RoutineHandle _waitFaqHelpHandRoutine;
  bool _isWaitingForFaqHelpHand = false;
  bool _isShowingFaqHelpHand = false;
  std::int32_t _showingFaqHelpHandCount = 0;
  float _faqHelpHandDelay = 0.0f;
  float _faqHelpHandStartTime = 0.0f;
  float _faqHelpHandStopTime = 0.0f;
  float _faqHelpHandShowingTime = 0.0f;

  // Next-button hand.
  Eng::RoutineHandle _waitNextHelpHandRoutine;
  bool _isWaitingForNextHelpHand = false;
  bool _isShowingNextHelpHand = false;
  float _nextHelpHandStartTime = 0.0f;
  float _nextHelpHandStopTime = 0.0f;

  // Moving hand.
  Eng::Handle<Eng::SceneObject> _movingHandClone;
  Tweening::TweenPtr _movingHandTween;
  Eng::RoutineHandle _waitMovingHandRoutine;
  bool _isWaitingForMovingHand = false;
};

}  // namespace Halcyra::App::Classroom::Level::View

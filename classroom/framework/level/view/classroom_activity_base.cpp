/*
 * Runs the life of one classroom activity, from being shown through repeated attempts to its
 * removal. Show stores the controller, config and data, activates the object, applies the
 * descriptors and then resets. The reset picks phrases, first play or work on mistakes, and the
 * tutorial from _failureCounter, which OnFailResultBegan raises and Show clears. Moves, flips and
 * throws join _moves, which each reset clears. Callbacks that may run late hold a handle from
 * Self() and test it, because the activity can be destroyed before they fire.
 */
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/level/view/routine_waits.h"

#include <atomic>

#include "appservices/controllers/ui_controller.h"
#include "classroom/framework/activities/level_descriptors.h"
#include "classroom/framework/activities/tobble_sounds.h"
#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/services/classroom_service.h"
#include "core/collections/properties_dictionary_utils.h"
#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/services/service_container.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/scene_rich_text.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Level::View {

namespace {
using Quarn::Sound::SoundUtil;

// A missing sound is ignored, so callers need to check just the sound set, not each sound in it.
void PlayOneShot(const Eng::Handle<Quarn::Sound::Sound>& sound) {
  if (sound) SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}
}  // namespace

// Ids start at 1, so 0 is not handed out in normal use. The atomic add gives different callers
// different ids even across threads. Relaxed order is enough because the number guards no other
// data.
std::uintptr_t PhraseCallback::NextId() {
  static std::atomic<std::uintptr_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

ClassroomActivityBase::ClassroomActivityBase() {
  // The handler just raises _hadInput, which IsUserActive later reads and clears. Signals go to
  // the others, so a sender does not receive its own tap back.
  _inputPipe = Quarn::Network::NetworkPipe<>::CreateForSignal<ClassroomActivityBase>(
      [](ClassroomActivityBase& activity) { activity._hadInput = true; },
      Quarn::Network::SendTarget::Others);
  _faqHelpHandShowingTime = 1.5f;
  _faqHelpHandDelay = 5.0f;
}

ClassroomActivityBase::~ClassroomActivityBase() = default;

std::shared_ptr<IClassroomService> ClassroomActivityBase::Service() {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<IClassroomService>();
}

std::shared_ptr<Halcyra::Gamelib::UI::IUIController> ClassroomActivityBase::UI() {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<Halcyra::Gamelib::UI::IUIController>();
}

// Gives const methods a handle to the non-const activity. Callbacks capture this handle instead of
// the bare pointer, so they can find out that the activity is gone.
Eng::Handle<ClassroomActivityBase> ClassroomActivityBase::Self() const {
  return Eng::Handle<ClassroomActivityBase>(const_cast<ClassroomActivityBase*>(this));
}

float ClassroomActivityBase::Now() const { return Eng::Device::Current().Clock().Time(); }

// --- virtual operations -----------------------------------------------------

void ClassroomActivityBase::NetworkInstantiateObject(std::int32_t rpcKey,
                                                     Eng::Handle<Eng::SceneObject> object) {
  if (NetworkInstantiateRPC) NetworkInstantiateRPC(rpcKey, object);
  if (NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(object));
}

// True from the third failure on, the same point at which OnFailResultBegan sets the tutorial
// video action.
bool ClassroomActivityBase::CanBeFailedComplete() const { return _failureCounter > 2; }

void ClassroomActivityBase::OnShow(const ViewControllerPtr&, const Eng::Handle<Descriptor>&,
                                   const std::shared_ptr<Data::ClassroomActivityData>&) {}

void ClassroomActivityBase::SetPreviousActivitiesResults(
    const std::vector<std::shared_ptr<Data::ClassroomActivityResult>>&) {}

bool ClassroomActivityBase::OmitWelcomingAndExplanationsPhrase() const { return _failureCounter > 0; }

Eng::Routine ClassroomActivityBase::OnFirstPlayRoutine() { return {}; }

// The default OnFirstPlayRoutine returns an empty routine, which is not started. A derived
// activity can override the routine alone and leave starting it to this method.
void ClassroomActivityBase::OnFirstPlay() {
  Eng::Routine routine = OnFirstPlayRoutine();
  if (routine.IsValid()) StartRoutine(std::move(routine));
}

// Both helper routines are stopped before the callback, so whatever it starts next does not run
// beside the old work on mistakes or tutorial.
void ClassroomActivityBase::UpdateResult(Action onComplete) {
  StopWorkOnMistake();
  StopTutorialCoroutine();
  if (onComplete) onComplete();
}

Eng::Routine ClassroomActivityBase::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                            Action onComplete) {
  if (_tobbleSounds) PlayOneShot(_tobbleSounds->HappySound());
  if (animator) animator->SetTrigger("Fun");
  // A trigger does not change the animator's state at once. Waiting first for Idle to end keeps
  // the next check from seeing "not in Fun yet" and finishing too early. The second wait then
  // lasts for the animation itself.
  auto inIdle = [animator] { return Eng::Animator::IsInState(animator.Get(), "Idle", 0); };
  co_await WaitWhile(inIdle);
  auto inFun = [animator] { return Eng::Animator::IsInState(animator.Get(), "Fun", 0); };
  co_await WaitWhile(inFun);
  if (onComplete) onComplete();
}

Eng::Routine ClassroomActivityBase::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                                  Action onComplete) {
  if (_tobbleSounds) PlayOneShot(_tobbleSounds->SadSound());
  if (animator) animator->SetTrigger("Sad");
  auto inIdle = [animator] { return Eng::Animator::IsInState(animator.Get(), "Idle", 0); };
  co_await WaitWhile(inIdle);
  // The trigger is named "Sad" but the state waited for is "Sad_no_cycle". Renaming the state in
  // the animator without changing this string would end the wait at once.
  auto inSad = [animator] { return Eng::Animator::IsInState(animator.Get(), "Sad_no_cycle", 0); };
  co_await WaitWhile(inSad);
  if (onComplete) onComplete();
}

void ClassroomActivityBase::OnShowFAQ() {
  auto self = Self();
  // The popup action runs when the phrase ends, not when it starts. By then the activity may be
  // destroyed or have no action set, so all of these are tested inside the callback.
  PlayExplanationsPhrase([self] {
    if (!self) return;
    const auto& controller = self->_viewController;
    if (controller && controller->OnFAQPopupClickedAction) controller->OnFAQPopupClickedAction();
  });
}

void ClassroomActivityBase::PlayResultPhrase(ResultType result) {
  if (result == ResultType::Completed) PlaySuccessPhrase();
}

void ClassroomActivityBase::PlayGoodbyePhrase(Action onEnd) {
  if (_result && _result->Result == ResultType::Failed) PlayGoodbyeFailurePhrase(std::move(onEnd));
}

void ClassroomActivityBase::Hide(Action onComplete) {
  // The flag pairs Deactivate with the Activate done in Show, so hiding twice deactivates once.
  if (_activated) {
    Deactivate();
    _activated = false;
  }
  if (_viewController) _viewController->HideBubble(nullptr);
  UI()->FadeInAll(std::move(onComplete), true);
}

void ClassroomActivityBase::ResetState(ResultType result) {
  // The result object may not exist yet if a reset comes before Show, so it is created on demand
  // here and in OnFailResultBegan.
  if (!_result) _result = std::make_shared<Data::ClassroomActivityResult>();
  _result->Result = result;
  ResetState();
  // This is decided before the failure counter may be cleared below. After a failure the phrases
  // are therefore skipped even when the service does not allow work on mistakes and the attempt
  // counts as a first play.
  if (!OmitWelcomingAndExplanationsPhrase()) {
    // The welcome plays once in the life of this object, with the explanation chained to its end.
    // Later resets that still want phrases go straight to the explanation.
    if (!_welcomePlayedInSession) {
      _welcomePlayedInSession = true;
      auto self = Self();
      PlayLocalizedSound(_welcomingPhrase,
                         [self] {
                           if (self) self->PlayExplanationsPhrase(nullptr);
                         },
                         false, false, false);
    } else {
      PlayExplanationsPhrase(nullptr);
    }
  }
  // Without work on mistakes, the counter goes back to zero and each attempt is a first play.
  // Otherwise zero failures give a first play and one or more start the work on mistakes. With two
  // failures, the first case ends at 0 and the last keeps 2.
  if (!Service()->CanStartWorkOnMistakes()) {
    _failureCounter = 0;
    OnFirstPlay();
  } else if (_failureCounter < 1) {
    OnFirstPlay();
  } else {
    _workOnMistakeRoutine = StartWorkOnMistake();
  }
  // Any tutorial left from the last attempt is stopped before the choice below, so two cannot run
  // together. With no failures the last condition holds by itself. After one failure the tutorial
  // starts here just if IsTutorialAfterWorkOnMistakes() is false and the limit is not reached.
  StopTutorialCoroutine();
  if (_failureCounter < MaxTutorialFailureCount() && !IsTutorialRestart() &&
      (_failureCounter == 0 || !IsTutorialAfterWorkOnMistakes()))
    StartTutorialCoroutine();
}

// --- non-virtual operations -------------------------------------------------

void ClassroomActivityBase::Show(const ViewControllerPtr& viewController,
                                 const Eng::Handle<Descriptor>& config,
                                 const std::shared_ptr<Data::ClassroomActivityData>& data) {
  // A new show starts with no failures and a fresh result of Passed. Both must be in place before
  // the reset at the end, which reads the counter.
  _failureCounter = 0;
  StopPlayingAllPhrases();
  _config = config;
  _viewController = viewController;
  _result = std::make_shared<Data::ClassroomActivityResult>();
  _result->Result = ResultType::Passed;
  _data = data;
  if (!_activated) {
    Activate();
    _activated = true;
  }
  Owner()->SetActive(true);
  OnShow(viewController, config, data);
  UI()->FadeOutAll(nullptr, true);
  // Descriptors run after OnShow and before the reset, so the first attempt already starts from
  // the settings they applied.
  ApplyDescriptors();
  ResetState(ResultType::Passed);
}

void ClassroomActivityBase::ResetState() {
  // Running moves are cleared before the hooks and the internal reset, so the board is rebuilt
  // without moves from the previous attempt still registered. BeforeReset and AfterReset are
  // optional.
  _moves.Clear();
  if (BeforeReset) BeforeReset();
  ResetStateInternal();
  if (AfterReset) AfterReset();
}

Eng::RoutineHandle ClassroomActivityBase::StartMoveRoutine(Eng::Routine routine) {
  auto move = std::make_shared<RunningMoves::RoutineMove>();
  move->routine = std::move(routine);
  auto self = Self();
  // The move is registered before its driver starts, so it is already known to _moves when the
  // routine begins. The stop callback receives the driver and stops it through this activity,
  // provided the activity still exists.
  _moves.Join(move, [self](const Eng::RoutineHandle& driver) {
    if (self) self->StopRoutine(driver);
  });
  move->driver = StartRoutine(RunningMoves::Drive(move));
  return move->driver;
}

void ClassroomActivityBase::ApplyDescriptors() {
  // A missing config or descriptor list means there is nothing to apply, and empty entries in the
  // list are skipped.
  if (!_config) return;
  const auto events = _config->LevelDescriptors();
  if (!events) return;
  for (const auto& levelEvent : *events)
    if (levelEvent) levelEvent->Invoke(this);
}

void ClassroomActivityBase::OnFailResultBegan() {
  ++_failureCounter;
  if (!_result) _result = std::make_shared<Data::ClassroomActivityResult>();
  _result->Result = ResultType::Failed;
  // The counter was raised above, so going from 2 to 3 is the first time the video action is set.
  // Further failures set it again with the same effect.
  if (_failureCounter >= 3 && _viewController) {
    auto self = Self();
    _viewController->OnPlayTutorialVideoAction = [self] {
      if (self) Service()->OnPlayTutorialVideo(self.Get());
    };
  }
}

void ClassroomActivityBase::StopWorkOnMistake() {
  if (_workOnMistakeRoutine) {
    StopRoutine(_workOnMistakeRoutine);
    // Clearing the handle makes a repeated stop do nothing.
    _workOnMistakeRoutine = {};
  }
}

void ClassroomActivityBase::CloseAndDestroy() {
  StopPlayingAllPhrases();
  Quarn::Engine::TweenUtil::KillAndClear(_delayedTween);
  // The hook for derived classes runs after phrases and the delayed tween have been stopped but
  // before the object is destroyed, so it can still use its members.
  OnCloseAndDestroy();
  Quarn::Engine::EngineUtil::DestroyWithSceneObject(this);
}

Eng::Routine ClassroomActivityBase::WaitCoroutine(Eng::Routine customWait, Action onComplete) {
  // An empty wait is skipped and the callback runs without any delay.
  if (customWait.IsValid()) co_await std::move(customWait);
  if (onComplete) onComplete();
}

void ClassroomActivityBase::InstantiateIfMasterOrOffline(const std::function<void()>& factory) {
  if (IsOfflineOrMaster()) {
    if (factory) factory();
  } else if (NetworkIncrementObjectId) {
    // A device that does not create the object still advances the object id, although the factory
    // is not run there.
    NetworkIncrementObjectId();
  }
}

// Answers once per release and has side effects, so call it once per frame. Offline it is just the
// mouse. Online, a device that is not a slave also signals its release to the others, and a slave
// ignores its own mouse and reports the received signal.
bool ClassroomActivityBase::IsUserActive() {
  const bool released = Eng::Input::GetMouseButtonUp(0);
  if (!IsOnline) return released;
  if (!IsSlave) {
    if (!released) return false;
    Quarn::Network::NetworkSenderUtil::SendSignal(_inputPipe);
    return true;
  }
  const bool hadInput = _hadInput;
  // Reading clears the flag, so a second call in the same frame returns false. Several signals
  // arriving between two calls count as one.
  _hadInput = false;
  return hadInput;
}

// Covers destruction that did not go through CloseAndDestroy, and also ends the moving hand tween,
// which that method leaves running.
void ClassroomActivityBase::OnDestroy() {
  Quarn::Engine::TweenUtil::KillAndClear(_delayedTween);
  Quarn::Engine::TweenUtil::KillAndClear(_movingHandTween);
}

// --- task properties ----------------------------------------------------------

std::int32_t ClassroomActivityBase::GetPropertyInt(const std::string& name,
                                                   std::int32_t defaultValue) const {
  // The default stands in both for a missing property and for text that is not an integer.
  return GetPropertyIntNullable(name).value_or(defaultValue);
}

std::optional<std::int32_t> ClassroomActivityBase::GetPropertyIntNullable(const std::string& name) const {
  const auto text = GetProperty(name, std::nullopt);
  if (!text) return std::nullopt;
  return System::TryParseInt32(*text, System::NumberStyles::Integer);
}

std::vector<std::int32_t> ClassroomActivityBase::GetPropertyIntArray(const std::string& name) const {
  const auto text = GetProperty(name, std::nullopt);
  if (!text) return {};
  std::vector<std::int32_t> out;
  for (const auto& item : System::Split(*text, ',')) {
    const auto value = System::TryParseInt32(item, System::NumberStyles::Integer);
    // One bad item discards the whole list: "1,2,x" gives an empty array, not {1, 2}. Callers
    // therefore cannot tell a malformed list from a missing one.
    if (!value) return {};
    out.push_back(*value);
  }
  return out;
}

float ClassroomActivityBase::GetPropertyFloat(const std::string& name, float defaultValue) const {
  const auto text = GetProperty(name, std::nullopt);
  if (!text) return defaultValue;
  // Text that does not parse falls back to the default, just as a missing property does.
  return System::TryParseSingle(*text).value_or(defaultValue);
}

bool ClassroomActivityBase::GetPropertyBool(const std::string& name, bool defaultValue) const {
  const auto text = GetProperty(name, std::nullopt);
  if (!text) return defaultValue;
  return System::TryParseBool(*text).value_or(defaultValue);
}

std::optional<std::string> ClassroomActivityBase::GetProperty(
    const std::string& name, std::optional<std::string> defaultValue) const {
  if (!_data || !_data->Properties) return defaultValue;
  std::optional<std::string> value;
  // A property that is found is returned as read. The default is used just when there is no data,
  // no property set or no such name.
  if (Quarn::PropertiesDictionaryUtils::TryGetProperty(*_data->Properties, name, value)) return value;
  return defaultValue;
}

// --- mascot -------------------------------------------------------------------

void ClassroomActivityBase::TobbleHello() {
  if (_tobble) _tobble->SetTrigger("Hello");
}

void ClassroomActivityBase::TobbleThinking() {
  // A cosmetic pick: the device's own generator, never the shared one.
  const std::int32_t k = Eng::Device::Current().VisualRandom().Range(1, 3);
  if (_tobble) _tobble->SetTrigger("Thinking_" + std::to_string(k));
}

void ClassroomActivityBase::TobbleNono() {
  // The sound and the animation are independent: either one works when the other is not set.
  if (_tobbleSounds) PlayOneShot(_tobbleSounds->WrongSound());
  if (_tobble) _tobble->SetTrigger("Nonono");
}

void ClassroomActivityBase::TobbleFun() {
  PlayTobbleFunSound();
  if (_tobble) _tobble->SetTrigger("Fun");
}

void ClassroomActivityBase::TobbleSad() {
  PlayTobbleSadSound();
  if (_tobble) _tobble->SetTrigger("Sad");
}

void ClassroomActivityBase::PlayTobbleFunSound() {
  if (_tobbleSounds) PlayOneShot(_tobbleSounds->HappySound());
}

void ClassroomActivityBase::PlayTobbleSadSound() {
  if (_tobbleSounds) PlayOneShot(_tobbleSounds->SadSound());
}

void ClassroomActivityBase::PlayTobbleInteraction() {
  if (!_tobble) return;
  // Taps count just while the mascot is in its interaction state, so repeated taps do not queue
  // triggers on top of an animation already playing.
  if (!_tobble->GetCurrentAnimatorStateInfo(0).IsName(InteractionState())) return;
  // A tap any device can make: the device's own generator, never the shared one.
  const std::int32_t k = Eng::Device::Current().VisualRandom().Range(1, 4);
  if (k == 1)
    _tobble->SetTrigger("Hello");
  else
    _tobble->SetTrigger("Thinking_" + std::to_string(k - 1));
  if (!_tobbleSounds) return;
  const auto& sounds = _tobbleSounds->InteractionSounds();
  // The list comes from data and may be shorter than the gestures. The animation has been
  // triggered by now, so a short list costs just the sound and leaves an error in the log.
  if (static_cast<std::size_t>(k - 1) >= sounds.size()) {
    Quarn::LogUtil::LogError(this, "TobbleSounds has " + std::to_string(sounds.size()) +
                                       " interaction sounds; 3 are needed.");
    return;
  }
  PlayOneShot(sounds[static_cast<std::size_t>(k - 1)]);
}

// --- bubbles, flips, throws -------------------------------------------------

void ClassroomActivityBase::ShowBubbleWithTidInWorldPosition(Eng::Vector3 position,
                                                             Level::UI::BubbleDirectionType direction,
                                                             const std::string& textTid,
                                                             float finalScale, Action onComplete) {
  if (!_viewController) return;
  // Without a camera the position is passed on unchanged, so the caller must then give viewport
  // coordinates.
  const Eng::Vector3 viewport = _camera ? _camera->WorldToViewportPoint(position) : position;
  _viewController->ShowBubbleWithTid(viewport, direction, textTid, finalScale, std::move(onComplete));
}

void ClassroomActivityBase::ShowBubbleInWorldPosition(Eng::Vector3 position,
                                                      Level::UI::BubbleDirectionType direction,
                                                      const std::string& text,
                                                      std::optional<Eng::Color> color,
                                                      std::optional<Eng::TextAlignmentOptions> alignment,
                                                      float finalScale, Action onComplete) {
  if (!_viewController) return;
  const Eng::Vector3 viewport = _camera ? _camera->WorldToViewportPoint(position) : position;
  _viewController->ShowBubble(viewport, direction, text, color, alignment, finalScale,
                              std::move(onComplete));
}

void ClassroomActivityBase::ShowRoundNumberWithFlip(Eng::Transform* numberTransform, std::int32_t value,
                                                    float scaleXInitial, float duration,
                                                    std::optional<Eng::Color> showedColor) {
  if (!numberTransform) return;
  // The callback runs half-way through the flip, when the label may already be destroyed, so it
  // holds a handle and not the bare pointer.
  Eng::Handle<Eng::Transform> transform(numberTransform);
  auto sequence = Tweening::NewSequence();
  // The number is squeezed flat, changed while it cannot be seen, and widened again. A duration of
  // 0.4 gives 0.2 s to each half.
  sequence->Append(Tweening::ScaleX(numberTransform, 0.0f, duration / 2.0f));
  sequence->AppendCallback([transform, value, showedColor] {
    if (!transform) return;
    auto label = transform->GetComponentInChildren<Eng::RichTextLabel>(true);
    if (!label) return;
    // The colour is applied just to scene labels. Any other kind of label still gets its new text.
    if (showedColor)
      if (auto* scene = dynamic_cast<Eng::SceneRichTextLabel*>(label.Get())) scene->SetColor(*showedColor);
    // The value -1 stands for an unknown number and is drawn as a question mark.
    label->SetText(value == -1 ? std::string("?") : std::to_string(value));
  });
  sequence->Append(Tweening::ScaleX(numberTransform, scaleXInitial, duration / 2.0f));
  // The new value shows half-way through the flip.
  _moves.Join(sequence);
}

void ClassroomActivityBase::ObjectThrow(Eng::SceneObject* object) {
  if (!object) return;
  Eng::Handle<Eng::SceneObject> handle(object);
  Eng::Transform* transform = object->TransformPtr();
  Eng::Vector3 end = transform->Position();
  end.y -= 50.0f;
  // The object falls 50 units in 2 s, from a height of 3 to -47. The quadratic ease starts slowly,
  // covering a quarter of the way, 12.5 units, in the first second. It is destroyed at the end,
  // unless something else destroyed it first.
  _moves.Join(Tweening::Move(transform, end, 2.0f)->SetEase(Tweening::Ease::InQuad)->OnComplete([handle] {
    if (handle) Eng::Object::Destroy(handle.Get());
  }));
}

}  // namespace Halcyra::App::Classroom::Level::View

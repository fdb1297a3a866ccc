// The teaching side of the activity base: when the tutorial starts and
// stops, the explanation phrase that marks its start, work on mistakes after
// a failed attempt (a short first-fail reaction, then a locked walk-through),
// the hand-back with its rewind effect, and the waits inside a walk-through.
#include "classroom/framework/config/classroom_activity_config.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "classroom/framework/services/classroom_service.h"

namespace Halcyra::App::Classroom::Level::View {

Eng::Routine ClassroomActivityBase::OnFirstFail() { co_return; }

Eng::Routine ClassroomActivityBase::OnSecondFail() { co_return; }

Eng::Routine ClassroomActivityBase::DuringRewindRoutine() {
  co_await Eng::Seconds(1.0f);
  ResetState();
  co_await Eng::Seconds(1.5f);
}

void ClassroomActivityBase::StartTutorialCoroutine() {
  StopTutorialCoroutine();
  _tutorialCoroutine = StartRoutine(TutorialInternalCoroutine());
}

Eng::Routine ClassroomActivityBase::TutorialInternalCoroutine() {
  if (IsTutorialWaitExplanation() && !OmitWelcomingAndExplanationsPhrase()) {
    _explanationPhraseCompleted = false;
    auto explained = [this] { return _explanationPhraseCompleted; };
    co_await WaitUntil(explained);
  }
  co_await TutorialCoroutine();
}

void ClassroomActivityBase::PlayExplanationsPhrase(Action onComplete) {
  if (IsTutorialRestart() && _failureCounter < MaxTutorialFailureCount()) StartTutorialCoroutine();
  auto self = Self();
  PlayLocalizedSound(_taskExplanationPhrase,
                     [self, onComplete] {
                       if (!self) return;
                       if (onComplete) onComplete();
                       self->_explanationPhraseCompleted = true;
                       self->OnTaskExplanationCompleted();
                     },
                     false, false, false);
}

Eng::RoutineHandle ClassroomActivityBase::StartWorkOnMistake() {
  if (_failureCounter == 1) {
    TobbleHello();
    return StartRoutine(OnFailInternal(OnFirstFail(), false));
  }
  TobbleThinking();
  return StartRoutine(OnFailInternal(OnSecondFail(), true));
}

Eng::Routine ClassroomActivityBase::OnFailInternal(Eng::Routine routine, bool lockScreen) {
  if (lockScreen) _isWorkingOnMistakes = true;
  if (_viewController) _viewController->SetScreenLocked(lockScreen);
  if (lockScreen && _viewController) _viewController->SetControlHidden(true, nullptr);
  if (routine.IsValid()) co_await std::move(routine);
  if (_viewController) _viewController->SetScreenLocked(false);
  if (lockScreen) {
    if (_viewController) _viewController->SetControlHidden(false, nullptr);
    _isWorkingOnMistakes = false;
  }
  TutorialAfterWorkOnMistakes();
}

void ClassroomActivityBase::TutorialAfterWorkOnMistakes() {
  if (_failureCounter < MaxTutorialFailureCount() && !IsTutorialRestart() &&
      IsTutorialAfterWorkOnMistakes())
    _tutorialCoroutine = StartRoutine(TutorialInternalCoroutine());
}

Eng::Routine ClassroomActivityBase::WaitingForPlayerActionRoutine(Predicate predicate, float pause) {
  if (_viewController) _viewController->SetScreenLocked(false);
  co_await WaitWhile(predicate);
  if (_viewController) _viewController->SetScreenLocked(true);
  if (pause > 0.0f) co_await Eng::Seconds(pause);
}

Eng::Routine ClassroomActivityBase::WaitingForPlayerCorrectActionRoutine() {
  auto notSolved = [this] { return CheckResult() != ResultType::Completed; };
  co_await WaitingForPlayerActionRoutine(notSolved, 0.0f);
}

Eng::Routine ClassroomActivityBase::WaitingForPlayerCorrectActionRoutine(Action onUpdate) {
  auto notSolved = [this, onUpdate] {
    if (onUpdate) onUpdate();
    return CheckResult() != ResultType::Completed;
  };
  co_await WaitingForPlayerActionRoutine(notSolved, 0.0f);
}

Eng::Routine ClassroomActivityBase::TryWithoutMeAndRewind(Eng::Routine routine,
                                                          std::optional<std::string> phrase) {
  if (!phrase) {
    const auto config = Service()->ActivityConfig();
    phrase = config ? config->NowTryToSolveItYourselfAudioName()
                    : std::string("classroom_nowTryToSolveItYourself");
  }
  co_await PlayLocalizedSoundRoutine(phrase, nullptr, false, true, 0.0f, false);
  if (routine.IsValid()) co_await RewindEffectRoutine(std::move(routine));
  PlayExplanationsPhrase(nullptr);
}

Eng::Routine ClassroomActivityBase::RewindEffectRoutine(Eng::Routine routine) {
  co_await Eng::Seconds(0.4f);
  Eng::Handle<Eng::SceneObject> effect;
  if (_viewController) {
    const auto config = Service()->ActivityConfig();
    if (config && config->RewindEffect()) effect = _viewController->SetAdditionalEffect(config->RewindEffect());
  }
  if (routine.IsValid()) co_await std::move(routine);
  if (effect) Eng::Object::Destroy(effect.Get());
  co_await Eng::Seconds(0.3f);
}

}  // namespace Halcyra::App::Classroom::Level::View

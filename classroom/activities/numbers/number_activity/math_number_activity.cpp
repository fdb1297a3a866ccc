/*
 * Carries an activity answered with one number from the task to its ending. The task's numbers are
 * read at show, a reset clears the selection, and subclasses set it as the child answers.
 * UpdateResult then compares the two, stops what is running and starts the success or failure
 * ending, which takes the caller's onComplete with it. The gates layer puts its triggers and
 * sounds in front of those same endings. Alongside are helpers that move objects by tween and stop
 * such moves.
 */
#include "classroom/activities/numbers/number_activity/math_number_activity.h"

#include "engine/behaviours/draggable_object.h"
#include "classroom/framework/services/classroom_service.h"
#include "engine/sound/sound_player.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
}  // namespace

// --- MathNumberActivity -------------------------------------------------------------------

void MathNumberActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  // Virtual, so a subclass can read or check more of the task here. The resets in this class do
  // not read it again.
  GetProperties();
}

void MathNumberActivity::GetProperties() {
  _currentNumber = GetPropertyInt("number", 0);
  _maxNumber = GetPropertyInt("maxNumber", 0);
}

void MathNumberActivity::ResetState(ResultType result) { ClassroomActivityBase::ResetState(result); }

void MathNumberActivity::ResetStateInternal() {
  ClassroomActivityBase::ResetStateInternal();
  // -1 differs even from the 0 that a missing "number" gives, so with nothing chosen such a task
  // still counts as failed.
  _selectedNumber = -1;
}

bool MathNumberActivity::IsCompleted() { return _currentNumber == _selectedNumber; }

// Goes through the virtual IsCompleted, as UpdateResult does, so an overridden test changes the
// result and the ending together.
MathNumberActivity::ResultType MathNumberActivity::CheckResult() {
  return IsCompleted() ? ResultType::Completed : ResultType::Failed;
}

void MathNumberActivity::UpdateResult(Action onComplete) {
  // The base gets no callback, because the ending started below is what carries onComplete.
  ClassroomActivityBase::UpdateResult(nullptr);
  // Must come before Complete or Fail: they start their ending as a routine of this same activity,
  // and stopping afterwards would end it too.
  StopAllRoutines();
  if (IsCompleted()) {
    Complete(std::move(onComplete));
  } else {
    OnFailResultBegan();
    Fail(std::move(onComplete));
  }
}

void MathNumberActivity::Complete(Action onComplete) {
  // Written before the routine starts, so the ending already finds the result in place.
  Result()->Result = ResultType::Completed;
  StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
}

void MathNumberActivity::Fail(Action onComplete) {
  Result()->Result = ResultType::Failed;
  // The wrapper can be called even when onComplete is empty, so the ending needs no check for a
  // missing callback.
  StartRoutine(AfterFailedCoroutineWithReset(_tobble, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  }));
}

Eng::Routine MathNumberActivity::Move(Eng::Handle<Eng::Transform> objectTransform, std::int32_t index,
                                      Tweens* moveTweens, Eng::Vector3 endPosition, bool localMove,
                                      Eng::Handle<Sound> putSound, float duration, Action onComplete) {
  // Without a transform nothing moves, but the wait, the sound and onComplete below still happen.
  if (objectTransform) {
    Tweening::TweenPtr tween = localMove ? Tweening::LocalMove(objectTransform.Get(), endPosition, duration)
                                         : Tweening::Move(objectTransform.Get(), endPosition, duration);
    tween->SetEase(Tweening::Ease::InOutCubic);
    if (moveTweens && index >= 0 && static_cast<std::size_t>(index) < moveTweens->size())
      (*moveTweens)[static_cast<std::size_t>(index)] = tween;
    Moves().Join(tween);
  }
  // The wait runs on time, not on the tween. Killing the tween alone would still let the sound and
  // onComplete come, which is why StopMove also stops the routine.
  co_await Eng::Seconds(duration);
  co_await Eng::EndOfFrame{};
  Quarn::Sound::SoundUtil::PlayOnce(putSound);
  if (onComplete) onComplete();
}

bool MathNumberActivity::StopMove(std::int32_t index, const Routines* moveCoroutines, const Tweens* moveTweens,
                                  bool checkCoroutine) {
  auto inside = [index](const auto* array) {
    return array && index >= 0 && static_cast<std::size_t>(index) < array->size();
  };
  // An index outside the array gives an empty handle. Index 5 in arrays of 3 therefore returns
  // false with checkCoroutine and true without it.
  Eng::RoutineHandle routine =
      inside(moveCoroutines) ? (*moveCoroutines)[static_cast<std::size_t>(index)] : Eng::RoutineHandle{};
  Tweening::TweenPtr tween = inside(moveTweens) ? (*moveTweens)[static_cast<std::size_t>(index)] : nullptr;
  return StopMove(routine, tween, checkCoroutine);
}

bool MathNumberActivity::StopMove(Eng::RoutineHandle& moveCoroutine, Tweening::TweenPtr& moveTween,
                                  bool checkCoroutine) {
  if (moveCoroutine) {
    StopRoutine(moveCoroutine);
    moveCoroutine = Eng::RoutineHandle{};
  } else if (checkCoroutine) {
    // Leaves before the tween is touched, so a tween running without a routine goes on when
    // checkCoroutine is set.
    return false;
  }
  if (moveTween && moveTween->IsActive()) moveTween->Kill();
  moveTween = nullptr;
  return true;
}

void MathNumberActivity::RestoreLayers(Halcyra::Lib::Util::BaseDraggableObject* draggableObject) {
  if (!draggableObject) return;
  draggableObject->RestoreLayers();
  draggableObject->RestoreSortingLayers();
}

// --- MathNumberGatesActivity --------------------------------------------------------------

void MathNumberGatesActivity::ResetStateInternal() {
  MathNumberActivity::ResetStateInternal();
  // Calls the gates back from an earlier "Right" or "Wrong". The gates are optional here and in
  // both endings.
  if (_gates) _gates->SetTrigger("Idle");
}

Eng::Routine MathNumberGatesActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                              Action onComplete) {
  // The gates open as soon as this runs, so a subclass with something to show first must do it
  // before calling this version.
  if (_gates) _gates->SetTrigger("Right");
  Quarn::Sound::SoundUtil::PlayOnce(_gatesOpenSound);
  co_await MathNumberActivity::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathNumberGatesActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                                    Action onComplete) {
  if (_gates) _gates->SetTrigger("Wrong");
  Quarn::Sound::SoundUtil::PlayOnce(_gatesTrembleFailSound);
  Eng::Routine afterWrong = AfterGateWrong();
  // An empty routine is not awaited. A real one is finished before the sad ending begins.
  if (afterWrong.IsValid()) co_await std::move(afterWrong);
  co_await MathNumberActivity::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

// With no co_await or co_return this is a plain function, so it returns an empty routine and not
// one that ends at once.
Eng::Routine MathNumberGatesActivity::AfterGateWrong() { return Eng::Routine(); }

bool MathNumberActivity::IsPhrasePlaying(const std::optional<std::string>& key) {
  if (!key || key->empty() || !CurrentAudioInfoIsPlaying()) return false;
  const auto asset = Service()->LoadLocalizedSound(*key, false);
  Eng::Object* clip = asset.Get();
  // The asset may be a sound that holds the clip or the clip itself, so a sound is unwrapped
  // before the comparison.
  if (auto* sound = dynamic_cast<Quarn::Sound::AudioClipSound*>(asset.Get())) clip = sound->Data.Clip.Get();
  // Compares identity, not names. The null test keeps a phrase that did not load from matching an
  // empty current clip.
  return clip && static_cast<Eng::Object*>(CurrentAudioInfo().Clip.Get()) == clip;
}

// Devices on the same task with different choices give different digests, for example 3, 10, 1
// against 3, 10, 3.
void MathNumberActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("number", _currentNumber);
  digest.Add("maxNumber", _maxNumber);
  digest.Add("selected", _selectedNumber);
}

}  // namespace Halcyra::App::Classroom::Activities

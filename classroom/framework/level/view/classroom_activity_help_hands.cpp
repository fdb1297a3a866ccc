// Help hands and the waiting routines of the activity base: a static hand
// over a scene position, hands over the level screen's FAQ and accept (next)
// buttons, a hand that moves across the scene, and the timers that show them
// after a quiet period and hide them again. Times are the engine's scaled
// game time; a limit passes when the time is strictly later.
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/classroom_activity_base.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/engine_util.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Level::View {

using Quarn::Engine::EngineUtil;

// --- static hand ----------------------------------------------------------------

void ClassroomActivityBase::ShowHelpHand(Eng::Vector3 position, std::optional<float> scale) {
  // One clone serves every showing: later calls only reactivate and move it. Without a _helpHand
  // to copy, the call does nothing.
  if (_helpHandClone) {
    _helpHandClone->Owner()->SetActive(true);
  } else {
    if (!_helpHand) return;
    _helpHandClone = EngineUtil::Clone(*_helpHand, Owner()->TransformPtr(), false);
    if (!_helpHandClone) return;
    // Taken once, before any scaling, so factors do not add up: showing at 1.5 and then without a
    // scale returns the hand to its original size.
    _helpHandInitialScale = _helpHandClone->Owner()->TransformPtr()->LocalScale();
  }
  Eng::Transform* transform = _helpHandClone->Owner()->TransformPtr();
  transform->SetPosition(position);
  transform->SetLocalScale(scale ? _helpHandInitialScale * *scale : _helpHandInitialScale);
}

void ClassroomActivityBase::StopHelpHand() {
  if (_helpHandClone) _helpHandClone->Owner()->SetActive(false);
}

// The hide runs only if the wait is completed. When this routine is stopped early the hand stays
// visible, so whoever stops it must also call StopHelpHand.
Eng::Routine ClassroomActivityBase::ShowHelpHandFor(Eng::Vector3 position, float duration) {
  ShowHelpHand(position);
  co_await Eng::Seconds(duration);
  StopHelpHand();
}

// Shows the static hand again and again until the predicate holds, leaving the timing to
// WaitActivity. The delay counts from the moment the hand appears: with startDelay 1, delay 2 and
// duration 0.5 it is visible from about 1 to 1.5 s and from 3 to 3.5 s.
Eng::Routine ClassroomActivityBase::TutorialHelpHandCoroutine(Predicate predicate, Eng::Vector3 position,
                                                              float startDelay, float delay,
                                                              float duration) {
  // The declared type selects the WaitActivity overload that starts a routine and can stop it
  // midway.
  std::function<Eng::Routine()> showHand = [this, position, duration] {
    return ShowHelpHandFor(position, duration);
  };
  // Needed because stopping ShowHelpHandFor during its wait skips the hide at its end.
  Action hideHand = [this] {
    if (_helpHandClone) StopHelpHand();
  };
  co_await WaitActivity(delay, std::move(predicate), showHand, hideHand, startDelay);
}

// --- FAQ-button hand ------------------------------------------------------------

void ClassroomActivityBase::StartWaitingFaqHelpHand() {
  // A second start leaves the running loop, its deadline and its count alone.
  if (_isWaitingForFaqHelpHand) return;
  _isWaitingForFaqHelpHand = true;
  _showingFaqHelpHandCount = 0;
  _isShowingFaqHelpHand = false;
  _waitFaqHelpHandRoutine = StartRoutine(FaqHelpHandLoop());
}

// Alternates a quiet wait and a showing until StopFaqHelpHand stops it. Both deadlines are fields,
// and the conditions read them afresh at each check, so ResetFaqHelpHand can move a deadline while
// the loop is already waiting on it.
Eng::Routine ClassroomActivityBase::FaqHelpHandLoop() {
  for (;;) {
    _faqHelpHandStartTime = Now() + _faqHelpHandDelay;
    auto started = [this] { return Now() > _faqHelpHandStartTime; };
    co_await WaitUntil(started);
    _faqHelpHandStopTime = Now() + _faqHelpHandShowingTime;
    if (_viewController) _viewController->ShowFaqButtonHelpHand(true);
    _isShowingFaqHelpHand = true;
    auto stopped = [this] { return Now() > _faqHelpHandStopTime; };
    co_await WaitUntil(stopped);
    // Counted when the hand hides, so a showing cut short by a reset counts too, but one ended by
    // StopFaqHelpHand does not. TutorialCoroutine reads this count.
    ++_showingFaqHelpHandCount;
    if (_viewController) _viewController->ShowFaqButtonHelpHand(false);
    _isShowingFaqHelpHand = false;
  }
}

void ClassroomActivityBase::ResetFaqHelpHand() {
  if (!_isWaitingForFaqHelpHand) return;
  // A visible hand gets a stop time of 0, which has already passed, so the loop hides it at its
  // next check. A hidden one has its wait begun anew: with a 5 s delay, a reset at 3 s moves the
  // showing to just after 8 s.
  if (_isShowingFaqHelpHand)
    _faqHelpHandStopTime = 0.0f;
  else
    _faqHelpHandStartTime = Now() + _faqHelpHandDelay;
}

void ClassroomActivityBase::StopFaqHelpHand() {
  if (!_isWaitingForFaqHelpHand) return;
  // A stopped loop never reaches its own hide step, so the hand is hidden here if it was showing.
  StopRoutine(_waitFaqHelpHandRoutine);
  _isWaitingForFaqHelpHand = false;
  if (_isShowingFaqHelpHand) {
    if (_viewController) _viewController->ShowFaqButtonHelpHand(false);
    _isShowingFaqHelpHand = false;
  }
}

// --- next-button hand -------------------------------------------------------------

void ClassroomActivityBase::StartWaitingNextHelpHand(float inactivityDuration, float showTime) {
  // A running loop keeps its own durations. The new inactivityDuration only moves the current
  // wait, or cuts the showing short if the hand is visible, and the new showTime has no effect.
  if (_isWaitingForNextHelpHand) {
    ResetNextHelpHand(inactivityDuration);
    return;
  }
  _isWaitingForNextHelpHand = true;
  _isShowingNextHelpHand = false;
  _waitNextHelpHandRoutine = StartRoutine(NextHelpHandLoop(inactivityDuration, showTime));
}

// Works like the FAQ loop, with deadlines in fields so that ResetNextHelpHand can move them, but
// takes its durations as parameters and keeps no count of showings.
Eng::Routine ClassroomActivityBase::NextHelpHandLoop(float inactivityDuration, float showTime) {
  for (;;) {
    _nextHelpHandStartTime = Now() + inactivityDuration;
    auto started = [this] { return Now() > _nextHelpHandStartTime; };
    co_await WaitUntil(started);
    _nextHelpHandStopTime = Now() + showTime;
    if (_viewController) _viewController->ShowNextButtonHelpHand(true);
    _isShowingNextHelpHand = true;
    auto stopped = [this] { return Now() > _nextHelpHandStopTime; };
    co_await WaitUntil(stopped);
    if (_viewController) _viewController->ShowNextButtonHelpHand(false);
    _isShowingNextHelpHand = false;
  }
}

// The delay given here holds for the present wait only; after the next showing the loop goes back
// to its own inactivityDuration.
void ClassroomActivityBase::ResetNextHelpHand(float helpHandDelay) {
  if (!_isWaitingForNextHelpHand) return;
  if (_isShowingNextHelpHand)
    _nextHelpHandStopTime = 0.0f;
  else
    _nextHelpHandStartTime = Now() + helpHandDelay;
}

void ClassroomActivityBase::StopNextHelpHand() {
  if (!_isWaitingForNextHelpHand) return;
  // As with the FAQ hand, the loop may be stopped in the middle of a showing, so the hiding is
  // repeated here.
  StopRoutine(_waitNextHelpHandRoutine);
  _isWaitingForNextHelpHand = false;
  if (_isShowingNextHelpHand) {
    if (_viewController) _viewController->ShowNextButtonHelpHand(false);
    _isShowingNextHelpHand = false;
  }
}

void ClassroomActivityBase::StopTutorialAndStartWaitingNextHelpHand() {
  // Must come first: StopTutorialCoroutine also stops the next-button hand and would end a loop
  // started before it.
  StopTutorialCoroutine();
  StartWaitingNextHelpHand(10.0f, 1.5f);
}

// Does not return by itself; each time the predicate holds, the quiet period starts over or a
// visible hand is hidden. The hand runs in a routine of its own, so ending this one does not end
// the hand, and StopNextHelpHand is needed as well.
Eng::Routine ClassroomActivityBase::TutorialNextHandCoroutine(Predicate predicate) {
  StartWaitingNextHelpHand(10.0f, 1.5f);
  for (;;) {
    co_await WaitUntil(predicate);
    ResetNextHelpHand(10.0f);
  }
}

// --- moving hand --------------------------------------------------------------------

void ClassroomActivityBase::StartWaitingMovingHand(Eng::Vector3 start, Eng::Vector3 end, float startDelay,
                                                   float delay, float duration, float scale) {
  // While a loop exists, another request is dropped together with its positions and times.
  if (_isWaitingForMovingHand) return;
  _isWaitingForMovingHand = true;
  _waitMovingHandRoutine = StartRoutine(MovingHandLoop(start, end, startDelay, delay, duration, scale));
}

Eng::Routine ClassroomActivityBase::MovingHandLoop(Eng::Vector3 start, Eng::Vector3 end, float startDelay,
                                                   float delay, float duration, float scale) {
  co_await Eng::Seconds(startDelay);
  for (;;) {
    // The pass is awaited, so the delay starts after the hand has arrived and been hidden. With
    // duration 1 and delay 1, showings begin a little over 2 s apart.
    co_await WaitMovingHandRoutineOnce(start, end, duration, scale);
    co_await Eng::Seconds(delay);
  }
}

Eng::Routine ClassroomActivityBase::WaitMovingHandRoutineOnce(Eng::Vector3 start, Eng::Vector3 end,
                                                              float duration, float scale) {
  if (_movingHandClone) {
    _movingHandClone->SetActive(true);
  } else if (_movingHelpHand) {
    _movingHandClone = EngineUtil::Clone(*_movingHelpHand, Owner()->TransformPtr(), false);
    // The scale is applied only when the clone is made; later passes reuse the clone at that size,
    // whatever scale they are given.
    if (_movingHandClone) _movingHandClone->TransformPtr()->SetLocalScale(Eng::Vector3(scale, scale, scale));
  }
  // With nothing to clone the pass ends at once, and the loop merely goes on waiting between empty
  // passes.
  if (!_movingHandClone) co_return;
  Eng::Transform* transform = _movingHandClone->TransformPtr();
  transform->SetPosition(start);
  // Kept in a field so that StopMovingHand can end the movement. The in-cubic easing starts
  // slowly: at half the time the hand has covered an eighth of the way.
  _movingHandTween = Tweening::Move(transform, end, duration)->SetEase(Tweening::Ease::InCubic);
  co_await Eng::Seconds(duration);
  co_await Eng::EndOfFrame{};
  // Checked again because the clone may have been destroyed during the waits above.
  if (_movingHandClone) _movingHandClone->SetActive(false);
}

void ClassroomActivityBase::StopMovingHand() {
  // The tween runs apart from the routine, so stopping the routine alone would leave the hand
  // moving. The tween and clone are handled even when no loop is marked as running.
  Quarn::Engine::TweenUtil::KillAndClear(_movingHandTween);
  if (_movingHandClone) _movingHandClone->SetActive(false);
  if (_isWaitingForMovingHand) {
    _isWaitingForMovingHand = false;
    StopRoutine(_waitMovingHandRoutine);
  }
}

// Runs the moving hand until the predicate holds. If a loop was already running, this request's
// positions are ignored, yet its predicate still stops that loop.
Eng::Routine ClassroomActivityBase::TutorialMovingHandCoroutine(Predicate predicate, Eng::Vector3 start,
                                                                Eng::Vector3 end, float startDelay,
                                                                float delay, float duration, float scale) {
  StartWaitingMovingHand(start, end, startDelay, delay, duration, scale);
  co_await WaitUntil(predicate);
  StopMovingHand();
}

// --- the base tutorial and its stop -----------------------------------------------

Eng::Routine ClassroomActivityBase::TutorialCoroutine() {
  StartWaitingFaqHelpHand();
  std::int32_t activityCount = 0;
  auto active = [this] { return IsUserActive(); };
  // Needs three finished showings and three user actions, and looks at both only after an action.
  // If the third action comes during the third showing, the count is still 2, so one more action
  // is needed.
  while (_showingFaqHelpHandCount < 3 || activityCount < 3) {
    co_await WaitUntil(active);
    ResetFaqHelpHand();
    ++activityCount;
  }
  StopFaqHelpHand();
  // This await does not finish; the tutorial goes on with the next-button hand until
  // StopTutorialCoroutine ends it.
  co_await TutorialNextHandCoroutine(active);
}

bool ClassroomActivityBase::StopTutorialCoroutine() {
  // Comes before the check because the next-button hand can run without a tutorial. The other
  // hands are left as they are when there is none.
  StopNextHelpHand();
  if (!_tutorialCoroutine) return false;
  StopRoutine(_tutorialCoroutine);
  // The emptied handle makes a second call return false. The hands are stopped one by one below,
  // since their loops are separate routines.
  _tutorialCoroutine = {};
  StopHelpHand();
  StopFaqHelpHand();
  StopMovingHand();
  return true;
}

// --- waiting routines ------------------------------------------------------------------

Eng::Routine ClassroomActivityBase::Wait(float delay, Predicate predicate) {
  // The end time is fixed at the start. The wait does not report whether time or the predicate
  // ended it, so callers test the predicate again.
  const float endTime = Now() + delay;
  auto over = [this, endTime, predicate] { return Now() > endTime || predicate(); };
  co_await WaitUntil(over);
}

Eng::Routine ClassroomActivityBase::WaitActivity(float delay, Predicate predicate,
                                                 std::function<Eng::Routine()> inactivityRoutine,
                                                 Action onActivity, float startDelay) {
  co_await Wait(startDelay, predicate);
  // If the condition already holds during the start delay, nothing has been shown, so the routine
  // ends without calling onActivity.
  if (predicate()) co_return;
  for (;;) {
    // Started and not awaited, so the delay runs alongside it and the predicate can interrupt it.
    if (inactivityRoutine) _waitActivityCoroutine = StartRoutine(inactivityRoutine());
    co_await Wait(delay, predicate);
    if (predicate()) {
      // Stopped before the callback, so the routine cannot undo what onActivity does, such as
      // hiding a hand.
      StopWaitActivity();
      if (onActivity) onActivity();
      co_return;
    }
  }
}

// The same sequence for a plain callback, which has no routine to stop. With startDelay 0.5 and
// delay 1, onInactivity is called at about 0.5, 1.5 and 2.5 s, until the predicate holds.
Eng::Routine ClassroomActivityBase::WaitActivity(float delay, Predicate predicate, Action onInactivity,
                                                 Action onActivity, float startDelay) {
  co_await Wait(startDelay, predicate);
  if (predicate()) co_return;
  for (;;) {
    if (onInactivity) onInactivity();
    co_await Wait(delay, predicate);
    if (predicate()) {
      if (onActivity) onActivity();
      co_return;
    }
  }
}

void ClassroomActivityBase::StopWaitActivity() {
  if (!_waitActivityCoroutine) return;
  StopRoutine(_waitActivityCoroutine);
  _waitActivityCoroutine = {};
}

Eng::Routine ClassroomActivityBase::WaitInactivity(float delay, Action onInactivity, Action onActivity) {
  float endTime = Now() + delay;
  for (;;) {
    co_await Eng::NextFrame{};
    // Activity is tested before the time, so if both fall in the same frame the routine ends
    // without another onInactivity call.
    if (IsUserActive()) {
      if (onActivity) onActivity();
      co_return;
    }
    if (Now() >= endTime) {
      // Counted from the current frame, not from the old deadline, so a late frame pushes back the
      // following calls too.
      endTime = Now() + delay;
      if (onInactivity) onInactivity();
    }
  }
}

Eng::Routine ClassroomActivityBase::StandardInactivityTutorialCoroutine(
    std::function<Eng::Routine()> explanationCallback, float startExplanationDelay) {
  // User activity is not watched during this first delay; the first explanation starts when it is
  // over. The same delay then separates the repeats.
  co_await Eng::Seconds(startExplanationDelay);
  if (explanationCallback) _explanationRoutine = StartRoutine(explanationCallback());
  co_await WaitInactivity(
      startExplanationDelay,
      [this, explanationCallback] {
        if (explanationCallback) _explanationRoutine = StartRoutine(explanationCallback());
      },
      [this] {
        StopExplanationRoutine();
        if (_tutorialCoroutine) StopRoutine(_tutorialCoroutine);
        _tutorialCoroutine = {};
        StopFaqHelpHand();
        StopMovingHand();
      });
}

void ClassroomActivityBase::StopExplanationRoutine() {
  if (!_explanationRoutine) return;
  StopRoutine(_explanationRoutine);
  // Cleared so that a repeated stop finds nothing to do.
  _explanationRoutine = {};
}

}  // namespace Halcyra::App::Classroom::Level::View

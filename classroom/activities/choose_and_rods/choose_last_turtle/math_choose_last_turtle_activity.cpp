/*
 * Runs a task in which the child drags the turtle with the next number to the end of a row in the
 * river. The river labels are derived from the correct answer, and drags come back through the
 * choice set's callbacks, which switch the shadow, sounds and help hand. On accept, UpdateResult
 * judges the drop point and starts a jump or fall routine that calls onComplete at its end.
 * Animation callbacks speak the numbers during the jump, sharing a counter that UpdateResult sets
 * to zero. The failure routines explain the row, and the second one ends by resetting the task.
 */
#include "classroom/activities/choose_and_rods/choose_last_turtle/math_choose_last_turtle_activity.h"

#include "classroom/activities/choose_and_rods/choice_set_digest.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"

namespace Halcyra::App::Classroom::Activities {

using Quarn::Engine::TweenUtil;
using ThisActivity = MathChooseLastTurtleActivity;

namespace {
void SetLabel(Eng::SceneObject* object, int value) {
  if (!object) return;
  if (auto label = object->GetComponentInChildren<Eng::RichTextLabel>(true)) label->SetText(std::to_string(value));
}

void SetAlpha(Eng::SpriteRenderer* renderer, float alpha) {
  if (!renderer) return;
  Eng::Color c = renderer->Color();
  c.a = alpha;
  renderer->SetColor(c);
}
}  // namespace

ThisActivity::MathChooseLastTurtleActivity() { _maxTutorialFailureCount = 1; }


// Numbers the river so that its last turtle is one below the answer. With three turtles and the
// answer 6, index 0 gives 0 + 6 - 3 = 3, then 4 and 5.
int ThisActivity::GetNumberForTurtleInRiver(int index) const {
  return index + _correctAnswer - static_cast<int>(_turtlesInRiver.size());
}

// --- creation, show and reset ------------------------------------------------------------------

void ThisActivity::Awake() {
  MathChooseVariantActivity::Awake();
  if (_shadowGlow) _shadowGlow->Owner()->SetActive(false);
  if (_mathpath) _mathpath->Owner()->SetActive(false);
  _choiceSet->SetDropPoints({_dropPoint});
  Eng::Handle<ThisActivity> self(this);
  // The callbacks hold a handle and test it before use, so a drag event that arrives after the
  // activity is gone does nothing.
  _choiceSet->InitializeChoices(
      _turtles,
      [self](int index, Choice* turtle) {
        if (self) self->OnTurtleDragStart(index, turtle);
      },
      [self](int index, Choice* turtle) {
        if (self) self->OnTurtlePlaced(index, turtle);
      },
      [self](int index, Choice* turtle) {
        if (self) self->OnTurtleReturned(index, turtle);
      },
      nullptr, 1.0f, true);
}

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  MathChooseVariantActivity::OnShow(viewController, config, data);
  _choiceSet->CorrectAnswer = _correctAnswer;
  const int river = static_cast<int>(_turtlesInRiver.size());
  // The first river turtle carries the answer minus the river's size, which must be at least 1.
  // Three turtles with the answer 3 would start at 0. The problem is only reported, and the task
  // still runs.
  if (_correctAnswer - river < 1)
    ReportTaskData(this, "number", "the river of " + std::to_string(river) + " turtles needs a number above " +
                                       std::to_string(river) + ", not " + std::to_string(_correctAnswer));
}

void ThisActivity::ShowShadow(bool shown) {
  if (_turtleShadow) _turtleShadow->Owner()->SetActive(shown);
}

void ThisActivity::ResetStateInternal() {
  MathChooseVariantActivity::ResetStateInternal();
  MirrorChoiceSet(*this, _choiceSet);
  ShowShadow(true);
  if (_tobble) {
    _tobble->SetInteger("FailIndex", 0);
    _tobble->SetTrigger("idle");
  }
  ResetVariants(*_choiceSet, _turtles, _minNumber, _maxNumber, nullptr);
  for (std::size_t i = 0; i < _turtlesInRiver.size(); ++i)
    SetLabel(_turtlesInRiver[i].Get(), GetNumberForTurtleInRiver(static_cast<int>(i)));
}

// --- drags -------------------------------------------------------------------------------------

void ThisActivity::OnTurtleDragStart(int index, Choice*) {
  // The slot holds the index of the turtle on the drop point, or -1 for none. The shadow returns
  // if the place is empty or its own turtle is being lifted. With turtle 1 placed, dragging turtle
  // 2 leaves it hidden.
  const int onPlace = _choiceSet->PlacedDropPoints.empty() ? -1 : _choiceSet->PlacedDropPoints[0];
  if (onPlace == -1 || onPlace == index) ShowShadow(true);
  Quarn::Sound::SoundUtil::PlayOnce(_turleTake);
  StopNextHelpHand();
}

void ThisActivity::OnTurtlePlaced(int, Choice*) {
  ShowShadow(false);
  Quarn::Sound::SoundUtil::PlayOnce(_turlePut);
  // During work on mistakes a wrong turtle is refused at once, without waiting for an accept. In
  // normal play nothing is given away, and only the timer for the next help hand starts.
  if (IsWorkingOnMistakes()) {
    if (CheckResult() != ResultType::Completed) TobbleNono();
  } else {
    StartWaitingNextHelpHand(10.0f, 1.5f);
  }
}

void ThisActivity::OnTurtleReturned(int, Choice*) {
  StopNextHelpHand();
  Quarn::Sound::SoundUtil::PlayOnce(_turlePut);
  ShowShadow(true);
}

// --- answer and the jump -----------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  // An empty drop point fails as well, because its value matches no answer.
  return _choiceSet->DropPoint1Value() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

void ThisActivity::UpdateResult(Action onComplete) {
  // Routines still running, such as a tutorial, would otherwise go on during the jump.
  StopAllRoutines();
  // The step callback adds this counter to the first river number, so each jump has to start again
  // from zero.
  _soundIndex = 0;
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompletedCoroutineJumpSuccess(_tobble, std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(WaitFailCoroutine(std::move(onComplete)));
  }
}

// Completion waits until the animator reaches Idle_End. The handle is tested on every poll, so an
// animator destroyed midway ends the wait, and with no animator at all onComplete runs
// immediately.
Eng::Routine ThisActivity::AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (animator) {
    animator->SetInteger("FailIndex", 0);
    animator->SetTrigger("Jump");
    std::function<bool()> arrived = [animator] {
      return !animator || animator->GetCurrentAnimatorStateInfo(0).IsName("Idle_End");
    };
    co_await Level::View::WaitUntil(arrived);
  }
  if (onComplete) onComplete();
}

Eng::Routine ThisActivity::WaitFailCoroutine(Action onComplete) {
  auto mascot = _tobble;
  if (mascot) {
    mascot->SetTrigger("Jump");
    // The fall depends on whether something was placed: a wrong turtle gives index 4 and the state
    // Fall_4, an empty place gives 3 and Fall_3. The index and the awaited state name must stay
    // paired, or the wait below would not end.
    const bool placed = _choiceSet->IsValueSelectedForDropPoint(0);
    mascot->SetInteger("FailIndex", placed ? 4 : 3);
    const std::string fall = placed ? "Fall_4" : "Fall_3";
    std::function<bool()> fallen = [mascot, fall] {
      return !mascot || mascot->GetCurrentAnimatorStateInfo(0).IsName(fall);
    };
    co_await Level::View::WaitUntil(fallen);
  }
  co_await Eng::Seconds(2.0f);
  if (ViewController()) ViewController()->HideBubble(nullptr);
  if (onComplete) onComplete();
}

void ThisActivity::TobbleOnTurtleAnimationCallback() {
  Quarn::Sound::SoundUtil::PlayOnce(_stepSound);
  // Counts along with the steps. With the answer 6 and three river turtles, successive calls say
  // 3, 4, 5 and then 6.
  PlayNumberSound(_correctAnswer - static_cast<int>(_turtlesInRiver.size()) + _soundIndex, false);
  ++_soundIndex;
}

void ThisActivity::TobbleOnTurtleFallAnimationCallback() {
  Quarn::Sound::SoundUtil::PlayOnce(_fallSound);
  PlayTobbleSadSound();
}

void ThisActivity::TobbleHappyCallback() {
  PlaySuccessPhrase();
  PlayTobbleFunSound();
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

Eng::Routine ThisActivity::OnFirstFail() {
  co_await Say(_letsLookAtNumbersOnTurtlesAudioName);
  if (_tobble) _tobble->SetTrigger("idle");
  const float d = GetPropertyFloat("turtleHighlightDuration", 2.0f);
  for (std::size_t i = 0; i < _turtlesInRiver.size(); ++i) {
    PlayNumberSound(GetNumberForTurtleInRiver(static_cast<int>(i)), false);
    if (_turtlesInRiver[i]) TweenUtil::PingAndGlowOutline(_turtlesInRiver[i].Get(), 0.1f, d);
    // The pause equals the glow's duration, so the turtles light up one after another as their
    // numbers are spoken.
    co_await Eng::Seconds(d);
  }
  co_await Say(_whatNumberWillBeNextAudioName);
}

Eng::Routine ThisActivity::OnSecondFail() {
  if (_tobble) _tobble->SetTrigger("idle");
  co_await Say(_letsLookAtNumbersOnTurtlesAudioName);
  if (_mathpath) _mathpath->Show();
  co_await Say(_allNumbersGoInOrderAudioName);
  // Reads the same property as the first failure's routine but falls back to 3 seconds instead of
  // 2, so setting the property changes both.
  const float d = GetPropertyFloat("turtleHighlightDuration", 3.0f);
  if (_mathpath) _mathpath->HighlightFromStart(GetNumberForTurtleInRiver(0) - 1);
  for (std::size_t i = 0; i < _turtlesInRiver.size(); ++i) {
    const int number = GetNumberForTurtleInRiver(static_cast<int>(i));
    if (_turtlesInRiver[i]) TweenUtil::PingAndGlowOutline(_turtlesInRiver[i].Get(), 0.1f, d);
    // The path counts its places from 0, hence the number 3 is at place 2.
    if (_mathpath) _mathpath->PingSelectAndHighlight(number - 1, true);
    co_await PlayNumberSoundRoutine(number, 0.0f);
    co_await Eng::Seconds(0.6f);
  }
  co_await Say(_nextNumberInThisOrderIsAudioName);
  if (_mathpath) _mathpath->PingSelectAndHighlight(_correctAnswer - 1, true);
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.0f);
  // The cast turns a negative index into a huge one, so the single bounds check below covers both
  // "no right turtle" and an index past the end.
  const auto right = static_cast<std::size_t>(_choiceSet->CorrectAnswerIndex);
  Eng::Handle<Choice> turtle = right < _turtles.size() ? _turtles[right] : Eng::Handle<Choice>{};
  if (turtle) TweenUtil::GlowOutlineAndStay(static_cast<Eng::Component*>(turtle.Get()), d, 0.4f);
  co_await Eng::Seconds(1.0f);
  PlayLocalizedSound(_nowTryToPlaceCorrectTurtleAudioName, nullptr, false, false, false);
  // The condition says when to keep waiting, so the routine goes on only once the right turtle is
  // in place. Wrong ones are answered meanwhile by OnTurtlePlaced.
  co_await WaitingForPlayerActionRoutine([this] { return _choiceSet->DropPoint1Value() != _correctAnswer; }, 0.0f);
  if (turtle) TweenUtil::DeactivateOutline(turtle->Owner());
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// Clears the path's selection before hiding it, so that the old number isn't still marked when the
// path is next shown, then resets the task for another try.
Eng::Routine ThisActivity::DuringRewindRoutine() {
  if (_mathpath) {
    _mathpath->Select(-1, true);
    _mathpath->Owner()->SetActive(false);
  }
  ResetState();
  ShowShadow(true);
  co_await Eng::Seconds(2.0f);
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialExplanation() {
  for (const auto& turtle : _turtles)
    if (turtle) TweenUtil::PingAndGlowOutline(static_cast<Eng::Component*>(turtle.Get()), 0.1f, 3.0f);
  // Shorter than the turtles' three second glow, so the place to fill lights up before they fade
  // and the two are seen together.
  co_await Eng::Seconds(2.3f);
  if (_shadowGlow) TweenUtil::GlowOutlineAndStay(_shadowGlow.Get(), 2.0f, nullptr, 0.4f);
  co_await Eng::Seconds(3.0f);
  // The glow was started to stay, so it has to be taken away by hand.
  SetAlpha(_shadowGlow.Get(), 0.0f);
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  std::function<Eng::Routine()> explanation = [this] { return TutorialExplanation(); };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

// The tutorial can be cut off at any point of its explanation, so the outlines and the glow it may
// have left on are cleared here, but only if it was really stopped.
bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathChooseVariantActivity::StopTutorialCoroutine();
  if (stopped) {
    for (const auto& turtle : _turtles)
      if (turtle) TweenUtil::DeactivateOutline(turtle->Owner());
    SetAlpha(_shadowGlow.Get(), 0.0f);
  }
  return stopped;
}

// Adds the choice set and the number of active river turtles, so copies that differ in either give
// different digests.
void MathChooseLastTurtleActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, *_choiceSet);
  std::int32_t shown = 0;
  for (const auto& turtle : _turtlesInRiver)
    if (turtle && turtle->ActiveSelf()) ++shown;
  digest.Add("river", shown);
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs an exercise in which numbered boxes are dragged onto stair steps and a mascot then climbs
 * to show the outcome. Awake wires the drag callbacks, and each reset deals the step values out to
 * the boxes at random. The choice set is the shared state: it records which box lies on which
 * step, and the result check, the work on mistakes and the tutorial read it. UpdateResult picks
 * the climb to the top or the climb that ends in a fall, and the finished climb calls the
 * completion callback. Work on mistakes opens one step at a time, then rewinds and resets.
 */
#include "classroom/activities/order_mathrack_trays/move_numbers/math_move_numbers_activity.h"

#include <algorithm>

#include "classroom/framework/level/view/routine_waits.h"
#include "core/collections/array_ext_random.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Level::View::WaitUntil;
using Level::View::WaitWhile;


// A null parent and a missing child both give null, which SetActive ignores, so the two can be
// chained without checks.
Eng::SceneObject* ChildObject(Eng::Transform* parent, const std::string& name) {
  if (!parent) return nullptr;
  auto child = parent->Find(name);
  return child ? child->Owner() : nullptr;
}

void SetActive(Eng::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

using ThisActivity = MathMoveNumbersActivity;

// The choice set exists from construction on, and the methods below dereference it without a null
// check.
ThisActivity::MathMoveNumbersActivity() : _choiceSet(std::make_shared<ChoiceSet>()) {}

// --- creation and task -----------------------------------------------------------------------

void ThisActivity::Awake() {
  MathMoveNumbersBaseActivity::Awake();
  // The start is stored once, before any jump has moved the mascot, so that a reset can put it
  // back there.
  if (Eng::Transform* mascot = Mascot()) _startPoint = mascot->Position();
  std::vector<Eng::Handle<Eng::Transform>> points;
  // A missing step still adds a null entry. Drop point k must stay step k, because StepIsRight
  // uses the same index for both.
  for (const auto& step : _dropPoints) points.push_back(step ? step->GetTransform() : nullptr);
  _choiceSet->SetDropPoints(std::move(points));
  // The callbacks hold a handle and test it before use, since the choice set is shared and could
  // outlive this activity.
  Eng::Handle<ThisActivity> self(this);
  _choiceSet->InitializeChoices(
      _dragBoxes,
      [self](int, Choice*) {
        if (!self) return;
        Quarn::Sound::SoundUtil::PlayOnce(self->_stairsNumberTakeSound);
        self->StopNextHelpHand();
      },
      [self](int choice, Choice*) {
        if (!self) return;
        Quarn::Sound::SoundUtil::PlayOnce(self->_stairsNumberPutSound);
        // The index is negative when the box is on no step. Only during work on mistakes does a
        // wrong step bring a reaction at once; in a normal try the child learns the result from
        // the climb.
        const int on = self->_choiceSet->GetDropPointIndexFromChoiceIndex(choice);
        if (self->IsWorkingOnMistakes() && on >= 0 && !self->StepIsRight(static_cast<std::size_t>(on)))
          self->TobbleNono();
        // With every slot filled in a normal try, the next help hand is scheduled; taking a box up
        // again stops it.
        if (self->_choiceSet->IsAllSlotsSet() && !self->IsWorkingOnMistakes())
          self->StartWaitingNextHelpHand(10.0f, 1.5f);
      },
      [self](int, Choice*) {
        if (!self) return;
        Quarn::Sound::SoundUtil::PlayOnce(self->_stairsNumberPutSound);
        self->StopNextHelpHand();
      },
      nullptr, kCollisionDistance, true);
}

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  MathMoveNumbersBaseActivity::OnShow(viewController, config, data);
  // The default of 0 leaves every box at its home place, as no offset in ResetVariants is both at
  // least 0 and below 0.
  _startDroppedNumbers = GetPropertyInt("startDroppedNumbers", 0);
  _choiceSet->CorrectAnswerIndex = -1;
}

Eng::Transform* ThisActivity::Mascot() const { return _tobble ? _tobble->Owner()->TransformPtr() : nullptr; }

// An index past the end gives null. A negative signed index cast to size_t becomes huge and ends
// up here as null too.
MathMoveNumbersDropPoint* ThisActivity::Step(std::size_t k) const {
  return k < _dropPoints.size() ? _dropPoints[k].Get() : nullptr;
}

// Returns -1 for a box that has no number dealt to it.
std::int32_t ThisActivity::BoxNumber(std::size_t box) const {
  return box < _choiceSet->ChoiceVariants.size() ? _choiceSet->ChoiceVariants[box] : -1;
}

// A step is right when the number of the box lying on it equals the step's own value, say box 8 on
// the step of value 8. A null step counts as not right.
bool ThisActivity::StepIsRight(std::size_t k) const {
  auto* step = Step(k);
  return step && _choiceSet->GetValueInDropPoint(static_cast<int>(k)) == step->Value();
}

// --- reset -----------------------------------------------------------------------------------

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, "stairs", _choiceSet.get(), _dragBoxes);
}

void ThisActivity::ResetStateInternal() {
  MathMoveNumbersBaseActivity::ResetStateInternal();
  MirrorChoiceSet(*this, _choiceSet);
  if (_mathPath) _mathPath->Hide();
  // The jump tween must end before the position is set, or it would go on moving the mascot away
  // from its start.
  TweenUtil::KillAndClear(_tobbleJumpTween);
  if (Eng::Transform* mascot = Mascot()) mascot->SetPosition(_startPoint);
  if (_tobble) _tobble->SetTrigger("Idle");
  ResetVariants(*_choiceSet, _dragBoxes);
}

// Deals the step values to the boxes, hides the help displays, then puts each box either on a step
// or back home. A dealt value leaves the pool, so two boxes share a number only if two steps do.
void ThisActivity::ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& boxes) {
  choiceSet.Reset();
  std::int32_t min = 0;
  std::vector<std::int32_t> pool;
  for (const auto& step : _dropPoints) {
    const std::int32_t v = step ? step->Value() : 0;
    // An empty pool marks the first step, so the minimum starts from a real value: for steps 7, 8,
    // 9 it is 7 and not the initial 0.
    min = pool.empty() ? v : std::min(min, v);
    pool.push_back(v);
  }
  // The list only grows here; entries past the last box are left alone.
  if (choiceSet.ChoiceVariants.size() < boxes.size()) choiceSet.ChoiceVariants.resize(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const std::int32_t number = Quarn::Collections::ArrayExt::RemoveRandom(pool);
    choiceSet.ChoiceVariants[i] = number;
    if (!boxes[i]) continue;
    boxes[i]->SetEnabled(true);
    SetDefaultData(boxes[i].Get(), number);
  }
  for (const auto& step : _dropPoints) {
    if (!step) continue;
    SetActive(step->HelpNumber.Get(), false);
    if (step->CrystalsLayout) SetActive(step->CrystalsLayout->Owner(), false);
    if (step->Number) SetActive(step->Number->Owner(), false);
  }
  SetActive(ChildObject(_box6.Get(), "HelpNumber"), false);
  // The help number hangs under the label's parent, not under the label itself, so the search
  // starts one level up.
  for (const auto& label : _exampleBoxes)
    if (label) SetActive(ChildObject(label->Owner()->TransformPtr()->Parent().Get(), "HelpNumber"), false);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i]) continue;
    // A glide home left from an earlier reset would pull the box away from the place it gets
    // below.
    if (i < choiceSet.Choicetweens.size()) TweenUtil::TryKill(choiceSet.Choicetweens[i]);
    Eng::Transform* t = boxes[i]->Owner()->TransformPtr();
    // The offset from the smallest value serves as a step index, which fits only while step k
    // holds the minimum plus k. With steps 4, 5, 6 and two numbers dropped at the start, the boxes
    // that drew 4 and 5 have offsets 0 and 1 and begin on steps 0 and 1; the box with 6 goes home.
    const std::int32_t offset = choiceSet.ChoiceVariants[i] - min;
    if (offset >= 0 && offset < _startDroppedNumbers && static_cast<std::size_t>(offset) < _dropPoints.size() &&
        _dropPoints[static_cast<std::size_t>(offset)]) {
      t->SetPosition(_dropPoints[static_cast<std::size_t>(offset)]->GetTransform()->Position());
      // The box was moved without a drag, so the slot is filled in by hand. It holds the index of
      // the box, not its number.
      choiceSet.PlacedDropPoints[static_cast<std::size_t>(offset)] = static_cast<int>(i);
    } else if (i < choiceSet.InitialPositions.size() && t->LocalPosition() != choiceSet.InitialPositions[i]) {
      // Only a box away from its home place gets a tween.
      choiceSet.Choicetweens[i] = Tweening::LocalMove(t, choiceSet.InitialPositions[i], kHomeDuration);
    }
  }
}

// --- result ----------------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  // The first step that is not right decides the result; with no steps at all the answer is
  // Completed.
  for (std::size_t k = 0; k < _dropPoints.size(); ++k)
    if (!StepIsRight(k)) return ResultType::Failed;
  return ResultType::Completed;
}

void ThisActivity::UpdateResult(Action onComplete) {
  // The base gets no callback because the climb started below takes onComplete and calls it when
  // the mascot is done.
  MathMoveNumbersBaseActivity::UpdateResult(nullptr);
  // Running routines are stopped before the new climb starts; in the other order the climb would
  // be stopped as well.
  StopAllRoutines();
  StopMovingHand();
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompletedCoroutineJumpSuccess(_tobble, std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(AfterCompletedCoroutineJumpFail(_tobble, std::move(onComplete)));
  }
}

// --- the mascot ------------------------------------------------------------------------------

void ThisActivity::TobbleJumpAnimationCallback() { Quarn::Sound::SoundUtil::PlayOnce(_stairsJumpSound); }

void ThisActivity::TobbleFallAnimationCallback() {
  Quarn::Sound::SoundUtil::PlayOnce(_stairsFallSound);
  PlayTobbleSadSound();
}

void ThisActivity::TobbleFallStepAnimationCallback() { Quarn::Sound::SoundUtil::PlayOnce(_stairsFallStepSound); }

void ThisActivity::TobbleHappyAnimationCallback() { PlayTobbleFunSound(); }

// Moves the mascot in one arc that lasts as long as the current animation state times the factor:
// a state of 0.5 seconds with factor 0.8 gives 0.4. The caller must therefore have waited until
// the state it wants to match is playing.
Eng::Routine ThisActivity::Hop(Eng::Vector3 position, float power, float durationFactor) {
  Eng::Transform* mascot = Mascot();
  if (!mascot) co_return;
  const float length = _tobble->GetCurrentAnimatorStateInfo(0).Length() * durationFactor;
  TweenUtil::KillAndClear(_tobbleJumpTween);
  _tobbleJumpTween = Tweening::Jump(mascot, position, power, 1, length)->SetEase(Tweening::Ease::Linear);
  co_await _tobbleJumpTween->WaitForCompletion();
}

// Triggers the jump, waits for its moving state, hops, reports the landing and then lets the end
// state play out. Without a mascot the callback still runs, so whatever hangs on the landing is
// not lost.
Eng::Routine ThisActivity::JumpTobble(Eng::Vector3 position, Action jumpEndCallback) {
  TweenUtil::KillAndClear(_tobbleJumpTween);
  if (!_tobble) {
    if (jumpEndCallback) jumpEndCallback();
    co_return;
  }
  _tobble->SetTrigger("Jump");
  TobbleJumpAnimationCallback();
  // A mascot that has gone counts as moving, otherwise this wait would have no end.
  std::function<bool()> moving = [this] { return !_tobble || Eng::Animator::IsInState(_tobble.Get(), "Jump_move", 0); };
  co_await WaitUntil(moving);
  co_await Hop(position, 1.0f, 1.0f);
  if (jumpEndCallback) jumpEndCallback();
  // The time test ends the wait after one pass even if the animator stays in the end state.
  std::function<bool()> ending = [this] {
    return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Jump_end", 0) &&
           _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  co_await WaitWhile(ending);
}

// Falls on the spot, with no hop. The flag stays set until the animator has left both Idle and the
// start of the fall, and only then come the sounds.
Eng::Routine ThisActivity::FallTobble() {
  if (!_tobble) co_return;
  _tobble->SetBool("Fall", true);
  std::function<bool()> idle = [this] { return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Idle", 0); };
  co_await WaitWhile(idle);
  std::function<bool()> starting = [this] {
    return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Fall_start", 0);
  };
  co_await WaitWhile(starting);
  _tobble->SetBool("Fall", false);
  TobbleFallAnimationCallback();
  std::function<bool()> ending = [this] {
    return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Fall_end", 0) &&
           _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  co_await WaitWhile(ending);
}

// Tumbles down from step index to the finish point, two steps a hop after the first. From index 5
// the hops go to steps 4, 2 and 0, then to the finish; from index 2 they go to step 1, then to the
// finish. From index 0 the first hop already goes to the finish.
Eng::Routine ThisActivity::FallStepsTobble(std::int32_t index, Eng::Vector3 finishPosition) {
  if (!_tobble) co_return;
  _tobble->SetBool("Fall", true);
  std::function<bool()> idle = [this] { return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Idle", 0); };
  co_await WaitWhile(idle);
  // The first hop starts once a fifth of the current state has played.
  std::function<bool()> early = [this] { return _tobble && _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 0.2f; };
  co_await WaitWhile(early);
  auto standOf = [this](std::int32_t k) {
    auto* step = Step(static_cast<std::size_t>(k));
    return step && step->StandPoint ? step->StandPoint->Position() : Eng::Vector3{};
  };
  co_await Hop(index > 0 ? standOf(index - 1) : finishPosition, 0.3f, 0.8f);
  std::function<bool()> starting = [this] {
    return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Fall_start", 0);
  };
  co_await WaitWhile(starting);
  for (std::int32_t k = index - 3; k >= 0; k -= 2) {
    TobbleFallStepAnimationCallback();
    co_await Hop(standOf(k), 0.8f, 1.0f);
  }
  // For index 0 the first hop has already reached the finish, so a second one is skipped.
  if (index > 0) {
    TobbleFallStepAnimationCallback();
    co_await Hop(finishPosition, 0.8f, 1.0f);
  }
  // The flag stays set through all the hops and is cleared after the last one; the wait below then
  // lasts until the moving state is left.
  _tobble->SetBool("Fall", false);
  std::function<bool()> moving = [this] { return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Fall_move", 0); };
  co_await WaitWhile(moving);
  TobbleFallAnimationCallback();
  std::function<bool()> ending = [this] {
    return _tobble && Eng::Animator::IsInState(_tobble.Get(), "Fall_end", 0) &&
           _tobble->GetCurrentAnimatorStateInfo(0).NormalizedTime() < 1.0f;
  };
  co_await WaitWhile(ending);
}

// The number is spoken even where the object has no help number to show.
void ThisActivity::PingHelpNumber(Eng::Transform* object, std::int32_t number) {
  if (Eng::SceneObject* help = ChildObject(object, "HelpNumber")) {
    help->SetActive(true);
    TweenUtil::PingObject(help, 0.2f);
  }
  PlayNumberSound(number, false);
}

// Climbs the steps in order, then the box of 6, then the example boxes downwards, and names each
// number on landing. A place without a stand point is passed over. The callback comes last, after
// the win animation and one more second.
Eng::Routine ThisActivity::AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator,
                                                              Action onComplete) {
  for (std::size_t k = 0; k < _dropPoints.size(); ++k) {
    auto* step = Step(k);
    if (!step || !step->StandPoint) continue;
    Eng::Handle<MathMoveNumbersDropPoint> handle(step);
    // The landing comes later than this line, so the lambda keeps a handle and tests it instead of
    // holding the raw pointer.
    Action landed = [this, handle] {
      if (handle) PingHelpNumber(handle->Owner()->TransformPtr(), handle->Value());
    };
    co_await JumpTobble(step->StandPoint->Position(), std::move(landed));
  }
  if (_box6) {
    if (auto stand = _box6->Find("StandPoint")) {
      Action landed = [this] {
        if (_box6) PingHelpNumber(_box6.Get(), 6);
      };
      co_await JumpTobble(stand->Position(), std::move(landed));
    }
  }
  // The test compares before it decrements, so the unsigned index stops cleanly at 0. Five example
  // boxes give indexes 4 down to 0, spoken as 5 down to 1.
  for (std::size_t j = _exampleBoxes.size(); j-- > 0;) {
    if (!_exampleBoxes[j]) continue;
    auto parent = _exampleBoxes[j]->Owner()->TransformPtr()->Parent();
    auto stand = parent ? parent->Find("StandPoint") : nullptr;
    if (!stand) continue;
    const auto number = static_cast<std::int32_t>(j) + 1;
    Action landed = [this, parent, number] {
      if (parent) PingHelpNumber(parent.Get(), number);
    };
    co_await JumpTobble(stand->Position(), std::move(landed));
  }
  if (_finishWinPoint) co_await JumpTobble(_finishWinPoint->Position(), nullptr);
  PlaySuccessPhrase();
  if (animator) {
    animator->SetTrigger("Win");
    // This wait gives the trigger time to take the animator out of Idle. Without it the next test
    // could run before Win_end begins and end at once.
    std::function<bool()> idle = [animator] { return animator && Eng::Animator::IsInState(animator.Get(), "Idle", 0); };
    co_await WaitWhile(idle);
    std::function<bool()> winning = [animator] {
      return animator && Eng::Animator::IsInState(animator.Get(), "Win_end", 0);
    };
    co_await WaitWhile(winning);
  }
  co_await Eng::Seconds(1.0f);
  if (onComplete) onComplete();
}

// Climbs up to and including the first wrong step and falls from there; later steps are not
// visited. Right steps on the way are named as in the success climb, while the wrong one stays
// silent.
Eng::Routine ThisActivity::AfterCompletedCoroutineJumpFail(Eng::Handle<Eng::Animator>, Action onComplete) {
  for (std::size_t k = 0; k < _dropPoints.size(); ++k) {
    auto* step = Step(k);
    if (!step) continue;
    // Judged before the jump, so the landing and the choice to fall rest on the same verdict.
    const bool right = StepIsRight(k);
    Eng::Handle<MathMoveNumbersDropPoint> handle(step);
    const Eng::Vector3 stand = step->StandPoint ? step->StandPoint->Position() : step->GetTransform()->Position();
    Action landed = [this, handle, right] {
      if (right && handle) PingHelpNumber(handle->Owner()->TransformPtr(), handle->Value());
    };
    co_await JumpTobble(stand, std::move(landed));
    if (right) continue;
    // A step with a finish point for the fall sends the mascot tumbling down the stairs; any other
    // step makes it fall on the spot.
    if (handle && handle->FinishFallPoint)
      co_await FallStepsTobble(static_cast<std::int32_t>(k), handle->FinishFallPoint->Position());
    else
      co_await FallTobble();
    break;
  }
  if (onComplete) onComplete();
}

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

// An index beyond the example boxes is ignored, so DuringRewind can pass plain step indexes
// without a check.
void ThisActivity::SetExampleMaterial(std::size_t index, const Eng::Handle<Eng::Material>& material) {
  if (index >= _exampleBoxes.size() || !_exampleBoxes[index] || !material) return;
  if (auto renderer = _exampleBoxes[index]->GetComponent<Eng::Renderer>()) renderer->SetSharedMaterial(material);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_letsPlaceNumbersInOrderAudioName); }

// Counts the step's crystals aloud: all but the last appear one by one with 1, 2, 3 and so on,
// then comes the phrase for one more, the last crystal and the step's number. With seven crystals
// the count runs to 6 before the phrase.
Eng::Routine ThisActivity::UpdateCrystalsRoutine(MathMoveNumbersDropPoint* stepPtr, std::int32_t number) {
  Eng::Handle<MathMoveNumbersDropPoint> step(stepPtr);
  if (!step || !step->CrystalsLayout) co_return;
  SetActive(step->CrystalsLayout->Owner(), true);
  const auto crystals = step->Crystals();
  // Below 2 there is nothing to count before the last crystal, so the first one only gets a ping.
  // It is not switched on here and must already be active in the layout.
  if (number < 2) {
    if (!crystals.empty() && crystals[0]) TweenUtil::PingObject(crystals[0]->Owner(), 0.2f);
  } else {
    for (const auto& c : crystals) SetActive(c ? c->Owner() : nullptr, false);
    for (std::size_t j = 0; j + 1 < crystals.size(); ++j) {
      if (crystals[j]) {
        crystals[j]->Owner()->SetActive(true);
        TweenUtil::PingObject(crystals[j]->Owner(), 0.2f);
      }
      co_await PlayNumberSoundRoutine(static_cast<std::int32_t>(j) + 1, 0.0f);
      co_await Eng::Seconds(0.2f);
    }
    co_await Say(_andOneMoreAudioName);
    if (!crystals.empty() && crystals.back()) {
      crystals.back()->Owner()->SetActive(true);
      TweenUtil::PingObject(crystals.back()->Owner(), 0.2f);
    }
    co_await Eng::Seconds(0.2f);
  }
  PlayNumberSound(number, false);
  co_await Eng::Seconds(0.4f);
  // With no crystals the index wraps to the largest size_t and fails the range check, so nothing
  // is highlighted. Four crystals give index 3, the example box that the success climb speaks as
  // 4.
  const std::size_t last = crystals.empty() ? static_cast<std::size_t>(-1) : crystals.size() - 1;
  if (last < _exampleBoxes.size() && _exampleBoxes[last]) {
    SetExampleMaterial(last, _exampleTextHighlightedMaterial);
    TweenUtil::PingObject(_exampleBoxes[last]->Owner(), 0.2f);
  }
  co_await Eng::Seconds(0.2f);
}

// Leads the child through the steps one by one: every drop point is closed first, then each is
// opened alone, held open until it has the right box, and closed again.
Eng::Routine ThisActivity::OnSecondFail() {
  for (auto&& disabled : _choiceSet->DisabledDropPoints) disabled = true;
  co_await Eng::Seconds(0.6f);
  // Without the path display the steps show their own numbers instead, up to the first step that
  // lacks one.
  if (!_mathPath) {
    for (std::size_t k = 0; k < _dropPoints.size(); ++k) {
      auto* step = Step(k);
      if (!step || !step->Number) break;
      step->Number->Owner()->SetActive(true);
      TweenUtil::PingObject(step->Number->Owner(), 0.2f);
      co_await Eng::Seconds(0.2f);
    }
  }
  co_await Say(_lookAtNumbersOrderAudioName);
  if (_mathPath) {
    _mathPath->Show();
    co_await Eng::Seconds(1.0f);
  }
  std::int32_t max = 0;
  for (std::size_t k = 0; k < _dropPoints.size(); ++k)
    if (auto* step = Step(k)) max = k == 0 ? step->Value() : std::max(max, step->Value());
  // Starts below ordinary step values, so the first number does not count as a descent in the test
  // further down.
  std::int32_t previous = -1;
  for (std::size_t k = 0; k < _dropPoints.size(); ++k) {
    Eng::Handle<MathMoveNumbersDropPoint> step(Step(k));
    if (!step) continue;
    const std::int32_t number = step->Value();
    if (step->CrystalsLayout) {
      co_await UpdateCrystalsRoutine(step.Get(), number);
    } else if (_mathPath) {
      _mathPath->PingSelectAndHighlight(number, true);
      co_await PlayNumberSoundRoutine(number, 0.0f);
      if (step->Number) {
        step->Number->Owner()->SetActive(true);
        TweenUtil::PingObject(step->Number->Owner(), 0.2f);
      }
    }
    // A step still right from the last try gets no prompt. For the first three steps the prompt
    // plays at once; from the fourth on it goes through the inactivity wait with 3 seconds.
    if (!StepIsRight(k)) {
      if (k <= 2) {
        PlayLocalizedSound(_letsFindStepWithSameNumberAudioName, nullptr, false, false, false);
      } else {
        co_await WaitInactivity(
            3.0f, [this] { PlayLocalizedSound(_letsFindStepWithSameNumberAudioName, nullptr, false, false, false); },
            nullptr);
      }
    }
    if (k < _choiceSet->DisabledDropPoints.size()) _choiceSet->DisabledDropPoints[k] = false;
    // Read afresh on each check, so a wrong box put on the step does not end the wait.
    std::function<bool()> wrong = [this, k] { return !StepIsRight(k); };
    co_await WaitingForPlayerActionRoutine(wrong, 0.0f);
    co_await Eng::Seconds(0.3f);
    if (step && step->HelpNumber) {
      step->HelpNumber->SetActive(true);
      TweenUtil::PingObject(step->HelpNumber.Get(), 0.2f);
    }
    // Rising steps 7, 8, 9 switch the highlight off only at 9, the largest. Falling steps 9, 8, 7
    // switch it off at each number: 9 is the largest, and 8 and 7 are below the one before.
    if (_mathPath && (number < previous || number == max)) _mathPath->HighlightOff(number);
    if (k < _choiceSet->DisabledDropPoints.size()) _choiceSet->DisabledDropPoints[k] = true;
    // The box now on its right step is locked so that it stays there while the next steps are
    // worked on; DuringRewind unlocks it.
    const int box = _choiceSet->PlacedDropPoints[k];
    if (box >= 0 && static_cast<std::size_t>(box) < _dragBoxes.size() && _dragBoxes[static_cast<std::size_t>(box)])
      _dragBoxes[static_cast<std::size_t>(box)]->SetEnabled(false);
    StopPlayingAllPhrases();
    co_await Eng::Seconds(0.5f);
    previous = number;
  }
  co_await TryWithoutMeAndRewind(DuringRewind(), std::nullopt);
}

// Takes the help away in reverse, from the last step to the first and from the last crystal to the
// first, before the state is reset for a new try.
Eng::Routine ThisActivity::DuringRewind() {
  co_await Eng::Seconds(0.3f);
  for (const auto& box : _dragBoxes)
    if (box) box->SetEnabled(true);
  for (std::size_t k = _dropPoints.size(); k-- > 0;) {
    Eng::Handle<MathMoveNumbersDropPoint> step(Step(k));
    if (!step) continue;
    SetExampleMaterial(k, _exampleTextDefaultMaterial);
    const auto crystals = step->Crystals();
    for (std::size_t j = crystals.size(); j-- > 0;) {
      SetActive(crystals[j] ? crystals[j]->Owner() : nullptr, false);
      co_await Eng::Seconds(0.1f);
    }
    // The layout is hidden first and its crystals are switched on again inside it, so they do not
    // show yet. The next count then finds them active, which the branch for numbers below 2
    // depends on.
    if (step && step->CrystalsLayout) {
      step->CrystalsLayout->Owner()->SetActive(false);
      for (const auto& c : crystals) SetActive(c ? c->Owner() : nullptr, true);
    }
    co_await Eng::Seconds(0.2f);
  }
  if (_mathPath) _mathPath->Hide();
  ResetState();
  co_await Eng::Seconds(2.0f);
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialExplanation() {
  _glowTweens.clear();
  for (std::size_t i = 0; i < _dragBoxes.size() && i < _dropPoints.size(); ++i) {
    // Boxes already lying on a step, such as those placed there by a reset, do not glow.
    if (!_dragBoxes[i] || _choiceSet->GetDropPointIndexFromChoiceIndex(static_cast<int>(i)) >= 0) continue;
    if (auto sprite = _dragBoxes[i]->GetComponentInChildren<Eng::SpriteRenderer>(true))
      _glowTweens.push_back(TweenUtil::GlowOutlineAndStay(sprite.Get(), 2.0f, nullptr, 0.4f));
  }
  co_await Eng::Seconds(1.6f);
  for (const auto& step : _dropPoints) {
    if (!step) continue;
    if (auto sprite = step->GetComponentInChildren<Eng::SpriteRenderer>(true))
      _glowTweens.push_back(TweenUtil::GlowOutlineAndStay(sprite.Get(), 2.0f, nullptr, 0.1f));
  }
  // Set only after both boxes and steps have begun to glow; TutorialCoroutine watches this flag.
  _explanationDone = true;
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  // Cleared first, or the flag from an earlier run would make the condition below true from the
  // start.
  _explanationDone = false;
  std::function<bool()> placedOrExplained = [this] { return _choiceSet->IsAnySlotSet() || _explanationDone; };
  std::function<Eng::Routine()> explanation = [this] { return TutorialExplanation(); };
  co_await WaitActivity(5.0f, placedOrExplained, explanation, Action{}, 5.0f);
  co_await WaitInactivity(
      5.0f,
      [this] {
        // By the time this runs the child may have filled every slot, and then the hand has
        // nothing left to show.
        if (_choiceSet->IsAllSlotsSet()) return;
        if (_dragHandStart && _dragHandTarget)
          StartRoutine(
              WaitMovingHandRoutineOnce(_dragHandStart->Position(), _dragHandTarget->Position(), 1.0f, 0.7f));
      },
      [this] { StopWaitActivity(); });
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathMoveNumbersBaseActivity::StopTutorialCoroutine();
  // The hand is stopped only when the base did stop a tutorial, so otherwise a moving hand is left
  // alone.
  if (stopped) StopMovingHand();
  return stopped;
}

}  // namespace Halcyra::App::Classroom::Activities

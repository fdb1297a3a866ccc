/*
 * Runs a number-ordering task on two ladders, each backed by its own choice set. Awake wires the
 * drag callbacks, and a reset sends the boxes home and deals numbers onto both rows from one
 * shared slot list, which the left row draws and the right row reuses. After that the choice sets
 * hold the child's work, and StepIsRight compares them with RightNumber. The result check, the
 * mascot's run and the work on mistakes all rely on that one comparison. The longer sequences are
 * coroutines that wait on animator states, phrases or the child's next correct drop.
 */
#include "classroom/activities/order_mathrack_trays/move_numbers_5_1/math_move_numbers_5_1.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
using Level::View::WaitUntil;
using Level::View::WaitWhile;


// Accepts null so that callers can pass on the result of CrystalsObject unchecked.
void SetActive(Eng::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

using ThisActivity = MathMoveNumbers5_1;

ThisActivity::MathMoveNumbers5_1()
    : _choiceSetLeft(std::make_shared<ChoiceSet>()), _choiceSetRight(std::make_shared<ChoiceSet>()) {}

// --- creation and task -----------------------------------------------------------------------

void ThisActivity::Awake() {
  MathMoveNumbersBaseActivity::Awake();
  Wire(true);
  Wire(false);
}

// The callbacks hold a handle instead of a bare this and test it before use, because the choice
// set keeps them and may call them later.
void ThisActivity::Wire(bool left) {
  ChoiceSet& set = *Choices(left);
  set.SetDropPoints(Steps(left));
  Eng::Handle<ThisActivity> self(this);
  set.InitializeChoices(
      Boxes(left),
      [self](int, Choice*) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_stairsNumberTakeSound);
      },
      [self, left](int choice, Choice*) {
        if (!self) return;
        Quarn::Sound::SoundUtil::PlayOnce(self->_stairsNumberPutSound);
        // A negative index means the box lies on no step, so it has to be ruled out before the
        // cast to an unsigned index. The mascot reacts to a wrong step only during the work on
        // mistakes; in ordinary play a wrong drop passes without a hint.
        const int on = self->Choices(left)->GetDropPointIndexFromChoiceIndex(choice);
        if (self->IsWorkingOnMistakes() && on >= 0 && !self->StepIsRight(left, static_cast<std::size_t>(on)))
          self->TobbleNono();
        // The help hand is scheduled only when both ladders are full, whether or not the numbers
        // are right.
        if (self->_choiceSetLeft->IsAllSlotsSet() && self->_choiceSetRight->IsAllSlotsSet() &&
            !self->IsWorkingOnMistakes())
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
  _choiceSetLeft->CorrectAnswerIndex = -1;
  // The rows carry the start number and up; the right ladder needs its own
  // numbers among them, or no answer completes the task.
  const auto boxes = static_cast<std::int32_t>(_dragBoxesRight.size());
  // With start number 1 and five boxes the row carries 1 to 5, and all of 5, 4, 3, 2, 1 are found.
  // With start number 2 it carries 2 to 6, so the fifth step's 1 is missing and gets reported.
  // Only the first missing number is reported, and the activity carries on.
  for (std::size_t k = 0; k < _dropPointsRight.size(); ++k) {
    const std::int32_t needed = RightNumber(false, k);
    if (needed >= StartNumber() && needed < StartNumber() + boxes) continue;
    ReportTaskData(this, "number",
                   "the boxes carry " + std::to_string(StartNumber()) + " to " +
                       std::to_string(StartNumber() + boxes - 1) + ", the right ladder needs " +
                       std::to_string(needed));
    break;
  }
}

// Only the left ladder depends on the start number. For k = 1 and start number 1 the left step
// needs 1 + 1 = 2, the right one 5 - 1 = 4.
std::int32_t ThisActivity::RightNumber(bool left, std::size_t k) const {
  return left ? StartNumber() + static_cast<std::int32_t>(k) : kTop - static_cast<std::int32_t>(k);
}

bool ThisActivity::StepIsRight(bool left, std::size_t k) const {
  return Choices(left)->GetValueInDropPoint(static_cast<int>(k)) == RightNumber(left, k);
}

// Gives null when the step is missing or has no child named "Crystals".
Eng::SceneObject* ThisActivity::CrystalsObject(const Eng::Handle<Eng::Transform>& step) {
  if (!step) return nullptr;
  auto crystals = step->Find("Crystals");
  return crystals ? crystals->Owner() : nullptr;
}

// The child order matters to the callers: they count the crystals from the first and treat the
// last one as the "one more". A step without crystals gives an empty list, so test for that before
// using front or back.
std::vector<Eng::Handle<Eng::Transform>> ThisActivity::CrystalsOf(const Eng::Handle<Eng::Transform>& step) {
  std::vector<Eng::Handle<Eng::Transform>> crystals;
  if (Eng::SceneObject* parent = CrystalsObject(step))
    crystals = parent->TransformPtr()->GetChildren();
  return crystals;
}

// --- reset -----------------------------------------------------------------------------------

void ThisActivity::ResetState(ResultType result) {
  MathMoveNumbersBaseActivity::ResetState(result);
  // Both jump routines begin by waiting for the mascot to leave Idle_Start; from another state
  // that wait would end at once.
  if (_tobble) _tobble->SetTrigger("Reset");
}

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  AddChoiceSetDigest(digest, "left", _choiceSetLeft.get(), _dragBoxesLeft);
  AddChoiceSetDigest(digest, "right", _choiceSetRight.get(), _dragBoxesRight);
}

void ThisActivity::ResetStateInternal() {
  MathMoveNumbersBaseActivity::ResetStateInternal();
  // The playing device's drag times decide every tap (the first empty step).
  MirrorChoiceSet(*this, _choiceSetLeft);
  MirrorChoiceSet(*this, _choiceSetRight);
  // This object is in neither list of steps, so ResetVariants does not hide its crystals.
  SetActive(CrystalsObject(_box6), false);
  // The left row must come first, because it draws the slots that the right row reads. In the
  // other order the right row would get the previous round's layout.
  ResetVariants(*_choiceSetLeft, _dragBoxesLeft, StartNumber(), true);
  ResetVariants(*_choiceSetRight, _dragBoxesRight, StartNumber(), false);
}

// Deals start + a to the box at slot h, for a = 0, 1, 2 and so on. With start 1 and slots 2, 0, 4,
// 1, 3 the first box gets 2, the second 4, the third 1, the fourth 5 and the fifth 3. Only a call
// with drawSlots uses random numbers.
void ThisActivity::ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& boxes, std::int32_t start,
                                 bool drawSlots) {
  choiceSet.Reset();
  const auto n = static_cast<std::int32_t>(boxes.size());
  if (drawSlots) _slots.clear();
  // Grows the list only when it is too short, so the write by slot below stays in range.
  if (choiceSet.ChoiceVariants.size() < boxes.size()) choiceSet.ChoiceVariants.resize(boxes.size());
  for (std::int32_t a = 0; a < n; ++a) {
    const auto i = static_cast<std::size_t>(a);
    if (boxes[i]) {
      Eng::Transform* t = boxes[i]->Owner()->TransformPtr();
      if (i < choiceSet.InitialPositions.size() && t->LocalPosition() != choiceSet.InitialPositions[i]) {
        if (i < choiceSet.Choicetweens.size()) TweenUtil::TryKill(choiceSet.Choicetweens[i]);
        choiceSet.Choicetweens[i] = Moves().Join(Tweening::LocalMove(t, choiceSet.InitialPositions[i], kHomeDuration));
      }
    }
    std::int32_t h = 0;
    if (drawSlots) {
      auto used = [this](std::int32_t slot) { return std::find(_slots.begin(), _slots.end(), slot) != _slots.end(); };
      h = Eng::Random::Range(0, n);
      // Bounded: after that many draws the first free slot is taken.
      for (int draw = 1; used(h) && draw < MathChooseVariantActivity::kMaxDraws; ++draw) h = Eng::Random::Range(0, n);
      // Fewer than n slots are taken at this point, so a free one exists. If 0 and 1 are taken and
      // h is 1, h goes through 0 and 1 and stops at 2.
      for (std::int32_t s = 0; used(h) && s < n; ++s) h = s;
      _slots.push_back(h);
    } else {
      // If this row has more boxes than the left one, the extra numbers go to the box at their own
      // index.
      h = a < static_cast<std::int32_t>(_slots.size()) ? _slots[i] : a;
    }
    // If this row is shorter than the left one, a drawn slot can lie past its end; that number is
    // then not dealt.
    if (h < 0 || h >= n) continue;
    const auto slot = static_cast<std::size_t>(h);
    // Also frees boxes that LockBoxOn disabled during the work on mistakes.
    if (boxes[slot]) boxes[slot]->SetEnabled(true);
    SetDefaultData(boxes[slot].Get(), start + a);
    // Must be the same number as the one given to the box above, since lookups by number search
    // this list.
    choiceSet.ChoiceVariants[slot] = start + a;
  }
  for (const auto& step : _dropPointsLeft) SetActive(CrystalsObject(step), false);
  for (const auto& step : _dropPointsRight) SetActive(CrystalsObject(step), false);
}

// --- result ----------------------------------------------------------------------------------

ThisActivity::ResultType ThisActivity::CheckResult() {
  for (bool left : {true, false})
    for (std::size_t k = 0; k < Steps(left).size(); ++k)
      if (!StepIsRight(left, k)) return ResultType::Failed;
  return ResultType::Completed;
}

void ThisActivity::UpdateResult(Action onComplete) {
  // The base gets no callback, because onComplete belongs to the jump routine, which calls it when
  // the mascot's run is over.
  MathMoveNumbersBaseActivity::UpdateResult(nullptr);
  // Has to come before the StartRoutine calls, or it would stop the mascot's run as well.
  StopAllRoutines();
  if (CheckResult() == ResultType::Completed) {
    Result()->Result = ResultType::Completed;
    StartRoutine(AfterCompletedCoroutineJumpSuccess(_tobble, std::move(onComplete)));
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    StartRoutine(AfterCompletedCoroutineJumpFail(_tobble, std::move(onComplete)));
  }
}

void ThisActivity::LomiJumpAnimationCallback() { Quarn::Sound::SoundUtil::PlayOnce(_stairsJumpSound); }

void ThisActivity::TobbleFallAnimationCallback() {
  Quarn::Sound::SoundUtil::PlayOnce(_stairsFallSound);
  PlayTobbleSadSound();
}

void ThisActivity::TobbleFallStepAnimationCallback() { Quarn::Sound::SoundUtil::PlayOnce(_stairsFallStepSound); }

void ThisActivity::TobbleHappyAnimationCallback() { PlayTobbleFunSound(); }

Eng::Routine ThisActivity::AfterCompletedCoroutineJumpSuccess(Eng::Handle<Eng::Animator> animator,
                                                              Action onComplete) {
  if (animator) {
    // No step uses -1, so this clears the index left by an earlier fall.
    animator->SetInteger("FailIndex", -1);
    animator->SetTrigger("Jump");
    std::function<bool()> idle = [animator] { return animator && Eng::Animator::IsInState(animator.Get(), "Idle_Start", 0); };
    co_await WaitWhile(idle);
    // A vanished animator ends this wait, and the one before it, so onComplete is still reached.
    std::function<bool()> done = [animator] { return !animator || Eng::Animator::IsInState(animator.Get(), "Idle_End", 0); };
    co_await WaitUntil(done);
  }
  co_await Eng::Seconds(1.0f);
  if (onComplete) onComplete();
}

// Follows the animator state by state. It waits out the jump of each right step, and at the first
// wrong one sets FailIndex and waits for the fall to begin.
Eng::Routine ThisActivity::AfterCompletedCoroutineJumpFail(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (!animator) {
    if (onComplete) onComplete();
    co_return;
  }
  animator->SetInteger("FailIndex", -1);
  animator->SetTrigger("Jump");
  animator->SetTrigger("Fall");
  std::function<bool()> idle = [animator] { return animator && Eng::Animator::IsInState(animator.Get(), "Idle_Start", 0); };
  // While the mascot still stands in Idle_Start it is not in Jump_1, so without this wait the
  // loop's first wait would end at once and the loop would run ahead of the animation.
  co_await WaitWhile(idle);
  for (bool left : {true, false}) {
    if (!left) {
      std::function<bool()> over = [animator] { return animator && Eng::Animator::IsInState(animator.Get(), "Jump_6", 0); };
      // The same holds between the ladders: the jump over the top must be over before the first
      // downward state is waited on.
      co_await WaitWhile(over);
    }
    for (std::size_t k = 0; k < Steps(left).size(); ++k) {
      // The state names count by position, not by the number on the box: the left ladder runs
      // Jump_1, Jump_2 and up, the right one Jump_down_5, Jump_down_4 and down, whatever the start
      // number is.
      const std::int32_t n = left ? static_cast<std::int32_t>(k) + 1 : kTop - static_cast<std::int32_t>(k);
      if (StepIsRight(left, k)) {
        const std::string state = System::Format(left ? "Jump_{0}" : "Jump_down_{0}", n);
        std::function<bool()> climbing = [animator, state] {
          return animator && Eng::Animator::IsInState(animator.Get(), state, 0);
        };
        co_await WaitWhile(climbing);
        continue;
      }
      // Left steps use their own index and right steps follow after kTop. The third left step
      // gives 2 and the state Fall_3; the second right step gives 1 + 5 = 6 and the state
      // Fall_Right_4.
      animator->SetInteger("FailIndex", static_cast<std::int32_t>(k) + (left ? 0 : kTop));
      const std::string state = System::Format(left ? "Fall_{0}" : "Fall_Right_{0}", n);
      std::function<bool()> fallen = [animator, state] {
        return !animator || Eng::Animator::IsInState(animator.Get(), state, 0);
      };
      co_await WaitUntil(fallen);
      // Called when the fall state is entered, not when it ends.
      if (onComplete) onComplete();
      co_return;
    }
  }
  if (onComplete) onComplete();
}

// --- work on mistakes ------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

void ThisActivity::SetLabelMaterial(const Eng::Handle<Choice>& box, const Eng::Handle<Eng::Material>& material) {
  if (!box || !material) return;
  if (auto label = box->GetComponentInChildren<Eng::RichTextLabel>(true))
    if (auto renderer = label->GetComponent<Eng::Renderer>()) renderer->SetSharedMaterial(material);
}

// Closes a solved step and disables the box on it, so that later drags cannot undo it.
// PlacedDropPoints is indexed by step and holds the box index, negative when the step is empty.
void ThisActivity::LockBoxOn(ChoiceSet& choiceSet, const ChoiceObjects& boxes, std::size_t k) {
  if (k < choiceSet.DisabledDropPoints.size()) choiceSet.DisabledDropPoints[k] = true;
  const int box = k < choiceSet.PlacedDropPoints.size() ? choiceSet.PlacedDropPoints[k] : -1;
  if (box >= 0 && static_cast<std::size_t>(box) < boxes.size() && boxes[static_cast<std::size_t>(box)])
    boxes[static_cast<std::size_t>(box)]->SetEnabled(false);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_letsPlaceNumbersInOrderAudioName); }

// The steps are taken by value because the coroutine outlives many frames and needs its own list.
Eng::Routine ThisActivity::ShowCrystals(std::vector<Eng::Handle<Eng::Transform>> steps) {
  for (const auto& step : steps) {
    Eng::SceneObject* layout = CrystalsObject(step);
    if (!layout) continue;
    layout->SetActive(true);
    const auto crystals = CrystalsOf(step);
    // The crystals are hidden before the first pause; otherwise they would all show with their
    // parent instead of appearing one after another.
    for (const auto& c : crystals) SetActive(c ? c->Owner() : nullptr, false);
    for (std::size_t i = 0; i < crystals.size(); ++i) {
      if (crystals[i]) {
        crystals[i]->Owner()->SetActive(true);
        TweenUtil::BumpAppearObject(crystals[i]->Owner());
      }
      if (i + 1 < crystals.size()) co_await Eng::Seconds(0.1f);
    }
    co_await Eng::Seconds(0.1f);
  }
}

// Hides the single crystals but leaves their parent active; the reset is what switches the parent
// off.
Eng::Routine ThisActivity::HideCrystals(std::vector<Eng::Handle<Eng::Transform>> steps) {
  for (const auto& step : steps) {
    for (const auto& c : CrystalsOf(step)) {
      if (c) {
        c->Owner()->SetActive(false);
        TweenUtil::DeactivateOutline(c->Owner());
      }
      co_await Eng::Seconds(0.1f);
    }
    co_await Eng::Seconds(0.1f);
  }
}

// Teaches the left ladder, then the right one, one step at a time: explain, wait until StepIsRight
// holds, lock the box, go on. The left steps are all closed first and opened in turn, so a box
// cannot be dropped ahead of the explanation.
Eng::Routine ThisActivity::OnSecondFail() {
  for (auto&& disabled : _choiceSetLeft->DisabledDropPoints) disabled = true;
  co_await Eng::Seconds(0.6f);
  co_await Say(_lookAtNumbersOrderAudioName);
  auto withBox6 = _dropPointsLeft;
  withBox6.push_back(_box6);
  co_await ShowCrystals(withBox6);
  co_await Say(_firstLetsBuildLadderToUpAudioName);
  for (std::size_t j = 0; j < _dropPointsLeft.size(); ++j) {
    const std::int32_t number = RightNumber(true, j);
    const auto crystals = CrystalsOf(_dropPointsLeft[j]);
    // The number 1 has no smaller number to count up from, so its single crystal is named
    // directly.
    if (number <= 1) {
      if (!crystals.empty() && crystals[0]) TweenUtil::PingAndOutline(crystals[0]->Owner());
      co_await PlayNumberSoundRoutine(number, 0.0f);
    } else {
      // Counts all crystals but the last. For the number 3 it says 1 and 2, then the "one more"
      // phrase, then 3 at the last crystal, which relies on the step having as many crystals as
      // its number.
      for (std::size_t i = 0; i + 1 < crystals.size(); ++i) {
        if (crystals[i]) TweenUtil::PingAndOutline(crystals[i]->Owner());
        co_await PlayNumberSoundRoutine(static_cast<std::int32_t>(i) + 1, 0.0f);
        co_await Eng::Seconds(0.2f);
      }
      co_await Say(_andOneMoreAudioName);
      if (!crystals.empty() && crystals.back()) TweenUtil::PingAndOutline(crystals.back()->Owner());
      co_await Eng::Seconds(0.2f);
      co_await PlayNumberSoundRoutine(number, 0.0f);
    }
    co_await Eng::Seconds(0.2f);
    // Not awaited, so the child can act while the phrase plays; StopPlayingAllPhrases below cuts
    // it off once the right box is down.
    PlayLocalizedSound(_letsFindStepWithSameNumberAudioName, nullptr, false, false, false);
    if (j < _choiceSetLeft->DisabledDropPoints.size()) _choiceSetLeft->DisabledDropPoints[j] = false;
    std::function<bool()> wrong = [this, j] { return !StepIsRight(true, j); };
    co_await WaitingForPlayerActionRoutine(wrong, 0.0f);
    LockBoxOn(*_choiceSetLeft, _dragBoxesLeft, j);
    StopPlayingAllPhrases();
    co_await Eng::Seconds(0.5f);
  }
  // The crystals of _box6 stay visible, because the first comparison on the right ladder starts
  // from them.
  co_await HideCrystals(_dropPointsLeft);
  co_await ShowCrystals(_dropPointsRight);
  co_await Say(System::Format(_nowLetsCompareAudioNameTemplate, 1));
  // Variant 1 of the phrase was the introduction, so the steps use 2 and up; five steps use 2 to
  // 6.
  std::int32_t counter = 2;
  Eng::Handle<Eng::Transform> previous = _box6;
  for (std::size_t j = 0; j < _dropPointsRight.size(); ++j) {
    const std::int32_t number = RightNumber(false, j);
    co_await Say(System::Format(_nowLetsCompareAudioNameTemplate, counter));
    ++counter;
    const auto above = CrystalsOf(previous);
    // Marks the last crystal of the step above, the one by which the current step is smaller. For
    // the first step that is _box6, afterwards the step just solved.
    if (!above.empty() && above.back()) TweenUtil::PingAndGlowOutlineAndStay(above.back()->Owner(), 0.1f, 2.0f);
    co_await Say(System::Format(_oneLessAudioNameTemplate, number));
    co_await Eng::Seconds(0.2f);
    const auto crystals = CrystalsOf(_dropPointsRight[j]);
    for (std::size_t i = 0; i + 1 < crystals.size(); ++i) {
      SetActive(crystals[i] ? crystals[i]->Owner() : nullptr, true);
      co_await Eng::Seconds(0.1f);
    }
    // The left box is looked up by its number because the row is shuffled. Its label stays
    // highlighted until DuringRewind restores the default material.
    for (std::size_t b = 0; b < _dragBoxesLeft.size(); ++b) {
      if (b >= _choiceSetLeft->ChoiceVariants.size() || _choiceSetLeft->ChoiceVariants[b] != number) continue;
      SetLabelMaterial(_dragBoxesLeft[b], _exampleTextHighlightedMaterial);
      if (auto label = _dragBoxesLeft[b]->GetComponentInChildren<Eng::RichTextLabel>(true))
        TweenUtil::PingObject(label->Owner(), 0.2f);
    }
    co_await PlayNumberSoundRoutine(number, 0.0f);
    co_await Eng::Seconds(0.2f);
    PlayLocalizedSound(_letsFindStepWithSameNumberAudioName, nullptr, false, false, false);
    previous = _dropPointsRight[j];
    std::function<bool()> wrong = [this, j] { return !StepIsRight(false, j); };
    co_await WaitingForPlayerActionRoutine(wrong, 0.0f);
    LockBoxOn(*_choiceSetRight, _dragBoxesRight, j);
    StopPlayingAllPhrases();
    co_await Eng::Seconds(0.5f);
  }
  co_await TryWithoutMeAndRewind(DuringRewind(), std::nullopt);
}

// Takes back what OnSecondFail left on the scene, namely disabled left boxes, crystals, outlines
// and label materials, before the base class does its own part.
Eng::Routine ThisActivity::DuringRewind() {
  co_await Eng::Seconds(0.3f);
  for (const auto& box : _dragBoxesLeft)
    if (box) box->SetEnabled(true);
  co_await HideCrystals(_dropPointsRight);
  co_await Eng::Seconds(0.1f);
  SetActive(CrystalsObject(_box6), false);
  const auto top = CrystalsOf(_box6);
  // HideCrystals never runs for _box6, so the outline from the first comparison has to be removed
  // here.
  if (!top.empty() && top.back()) TweenUtil::DeactivateOutline(top.back()->Owner());
  for (const auto& box : _dragBoxesLeft) {
    SetLabelMaterial(box, _exampleTextDefaultMaterial);
    co_await Eng::Seconds(0.1f);
  }
  co_await MathMoveNumbersBaseActivity::DuringRewindRoutine();
}

// --- tutorial --------------------------------------------------------------------------------

Eng::Routine ThisActivity::TutorialCoroutine() {
  co_await Eng::Seconds(5.0f);
  co_await WaitInactivity(
      5.0f,
      [this] {
        // One full ladder is enough to show that the child understands dragging, so the hand stays
        // away.
        if (_choiceSetLeft->IsAllSlotsSet() || _choiceSetRight->IsAllSlotsSet()) return;
        if (_dragHandStart && _dragHandTarget)
          StartRoutine(
              WaitMovingHandRoutineOnce(_dragHandStart->Position(), _dragHandTarget->Position(), 1.0f, 0.7f));
      },
      nullptr);
}

bool ThisActivity::StopTutorialCoroutine() {
  // The hand moves in a routine of its own, started from the tutorial's callback, so it is stopped
  // separately.
  StopMovingHand();
  return MathMoveNumbersBaseActivity::StopTutorialCoroutine();
}

}  // namespace Halcyra::App::Classroom::Activities

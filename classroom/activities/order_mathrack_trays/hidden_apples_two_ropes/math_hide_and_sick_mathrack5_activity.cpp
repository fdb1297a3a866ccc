/*
 * Judges two ropes of apples by adding their left counts and comparing the sum with the task's
 * number, and runs the hints and reactions around that. OnShow reads the number, a reset refills
 * the ropes and badges, and CheckResult counts the ropes afresh each time, so no running total can
 * go stale. UpdateResult turns the verdict into badges, monkeys, sound and a closing coroutine.
 * The drag handlers attached in Activate only raise _isDrag, which the tutorial polls. The
 * walkthrough after a second mistake polls the ropes through Follow instead, and ends in a rewind
 * that resets everything.
 */
#include "classroom/activities/order_mathrack_trays/hidden_apples_two_ropes/math_hide_and_sick_mathrack5_activity.h"

#include "classroom/activities/order_mathrack_trays/rope_digest.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
}  // namespace

void MathHideAndSickMathrack5Activity::Awake() {
  ClassroomActivityBase::Awake();
  // Taken before a flip can squeeze the badge to zero width. Only the upper badge is measured, and
  // both badges are widened back to this value.
  if (_roundNumberUpper) _scaleXInitial = _roundNumberUpper->LocalScale().x;
}

void MathHideAndSickMathrack5Activity::Activate() {
  // The handler holds a handle and tests it on each event, so a drag that arrives after the
  // activity is gone does nothing.
  Eng::Handle<MathHideAndSickMathrack5Activity> self(this);
  auto handler = [self](AbacusRow* row, Eng::Handle<Eng::Collider2D> apple, Eng::PointerEventDataPtr data) {
    if (self) self->DragHandler(row, std::move(apple), std::move(data));
  };
  for (const auto& row : {_abacusRowUpper, _abacusRowLower}) {
    if (!row) continue;
    _dragSubscriptions.push_back(row->ItemOnBeginDrag.Subscribe(handler));
    _dragSubscriptions.push_back(row->ItemOnEndDrag.Subscribe(handler));
  }
}

void MathHideAndSickMathrack5Activity::Deactivate() {
  for (auto& subscription : _dragSubscriptions)
    if (subscription) subscription->Dispose();
  // Emptying the list keeps a later Activate from piling new subscriptions onto disposed ones.
  _dragSubscriptions.clear();
}

void MathHideAndSickMathrack5Activity::OnShow(const ViewControllerPtr& viewController,
                                              const Eng::Handle<Descriptor>& config,
                                              const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  _correctAnswer = GetPropertyInt("number", 0);
  // Two ropes of ten reach at most 20. A value outside the range is reported but kept, so 21, for
  // example, could not be matched by any split. A missing property reads as 0, which is in range.
  if (_correctAnswer < 0 || _correctAnswer > 2 * kApplesPerRope)
    ReportTaskData(this, "number", std::to_string(_correctAnswer) + " is outside 0..20");
}

void MathHideAndSickMathrack5Activity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  const auto text = [](const Eng::Handle<Eng::SceneRichTextLabel>& label) {
    // "(none)" keeps a missing label distinct from one that shows "?".
    return label ? label->Text() : std::string("(none)");
  };
  digest.Add("number", _correctAnswer);
  Ropes::AddRopeDigest(digest, "upper", _abacusRowUpper.Get());
  Ropes::AddRopeDigest(digest, "lower", _abacusRowLower.Get());
  digest.Add("upper.badge", text(_roundNumberTextUpper));
  digest.Add("lower.badge", text(_roundNumberTextLower));
}

void MathHideAndSickMathrack5Activity::ResetStateInternal() {
  CreateApples();
  for (const auto& label : {_roundNumberTextUpper, _roundNumberTextLower})
    if (label) {
      label->SetColor(_roundNumberDefaultColor);
      label->SetText("?");
    }
  for (const auto& monkey : _monkeys)
    if (monkey) monkey->SetTrigger("Idle");
}

void MathHideAndSickMathrack5Activity::CreateApples() {
  // Both ropes are filled from the same apple list, with 0 on the left and ten in all.
  if (_abacusRowUpper) _abacusRowUpper->SetItems(_apples, 0, kApplesPerRope);
  if (_abacusRowLower) _abacusRowLower->SetItems(_apples, 0, kApplesPerRope);
}

void MathHideAndSickMathrack5Activity::ShowNumberUpper() {
  ShowRoundNumber(_abacusRowUpper ? _abacusRowUpper->GetLeftCount() : 0, _roundNumberUpper, _roundNumberTextUpper);
}

void MathHideAndSickMathrack5Activity::ShowNumberLower() {
  ShowRoundNumber(_abacusRowLower ? _abacusRowLower->GetLeftCount() : 0, _roundNumberLower, _roundNumberTextLower);
}

// Flips the badge like a card: 0.3 s to zero width, text and colour swapped while nothing can be
// seen, then 0.3 s back. The count is fixed at the call, so apples moved during the flip don't
// change the number shown.
void MathHideAndSickMathrack5Activity::ShowRoundNumber(int count, const Eng::Handle<Eng::Transform>& badge,
                                                       const Label& label) {
  PlaySound(_numberFlipClip);
  if (!badge) return;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::ScaleX(badge.Get(), 0.0f, 0.3f));
  const Eng::Color color = _roundNumberActiveColor;
  // Runs 0.3 s later, so the label is held by value and tested again, and the colour is copied
  // beforehand.
  sequence->AppendCallback([label, count, color] {
    if (!label) return;
    label->SetColor(color);
    label->SetText(std::to_string(count));
  });
  sequence->Append(Tweening::ScaleX(badge.Get(), _scaleXInitial, 0.3f));
  Moves().Join(sequence);
}

void MathHideAndSickMathrack5Activity::PlaySound(const Eng::Handle<Quarn::Sound::Sound>& sound) {
  if (sound) Quarn::Sound::SoundUtil::PlayInstance(sound.Get(), std::nullopt, 0.0f, std::nullopt, 1.0f);
}

MathHideAndSickMathrack5Activity::ResultType MathHideAndSickMathrack5Activity::CheckResult() {
  const int u = _abacusRowUpper ? _abacusRowUpper->GetLeftCount() : 0;
  const int l = _abacusRowLower ? _abacusRowLower->GetLeftCount() : 0;
  // Only the sum counts: for 7, both 5 + 2 and 0 + 7 pass. A missing rope counts as 0.
  return u + l == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

void MathHideAndSickMathrack5Activity::UpdateResult(Action onComplete) {
  // The base gets no callback, because onComplete is handed to the closing coroutine below and
  // should run from there.
  ClassroomActivityBase::UpdateResult(nullptr);
  // Has to come before the StartRoutine calls below, or it would stop the closing coroutine as
  // well.
  StopAllRoutines();
  const bool right = CheckResult() == ResultType::Completed;
  if (right) {
    Result()->Result = ResultType::Completed;
    ShowNumberUpper();
    ShowNumberLower();
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
  }
  for (const auto& monkey : _monkeys)
    if (monkey) {
      // Set before the trigger, so that the animator already has the verdict when "Action" fires.
      monkey->SetBool("Right", right);
      monkey->SetTrigger("Action");
    }
  if (_monkeySounds) PlaySound(right ? _monkeySounds->HappySound() : _monkeySounds->SadSound());
  if (right)
    StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
  else
    StartRoutine(AfterFailedCoroutineWithReset(_tobble, std::move(onComplete)));
}

void MathHideAndSickMathrack5Activity::PlayMonkeyInteraction(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(_monkeys.size())) return;
  const auto& monkey = _monkeys[static_cast<std::size_t>(index)];
  // A monkey in the middle of another animation ignores the tap, sound included, so quick taps
  // don't queue up.
  if (!monkey || !Eng::Animator::IsInState(monkey.Get(), "Idle", 0)) return;
  monkey->SetTrigger("Tap");
  if (_monkeySounds) PlaySound(_monkeySounds->InteractionSound());
}

bool MathHideAndSickMathrack5Activity::AnyLeft() const {
  return (_abacusRowUpper && _abacusRowUpper->LeftCount() > 0) || (_abacusRowLower && _abacusRowLower->LeftCount() > 0);
}

Eng::Routine MathHideAndSickMathrack5Activity::TutorialCoroutine() {
  Eng::Vector3 m;
  // m is the midpoint between the badges. The hand travels at that height between two points
  // mirrored about x = 0: m.x = -5 gives a path from 3 to -3.
  if (_roundNumberUpper && _roundNumberLower) m = (_roundNumberUpper->Position() + _roundNumberLower->Position()) * 0.5f;
  const Eng::Vector3 from(-(m.x + 2.0f), m.y, m.z);
  const Eng::Vector3 to(m.x + 2.0f, m.y, m.z);
  // Clears a drag made before the tutorial began, which would otherwise end the first hint at
  // once.
  _isDrag = false;
  for (;;) {
    // With nothing on the left, the hand shows the slide until the child drags or an apple
    // arrives. Once an apple is there, the hint changes to the next button. The choice is made
    // anew on each pass, so sliding every apple back brings the first hint again.
    if (!AnyLeft()) {
      auto stop = [this] { return Quarn::Util::Check(_isDrag) || AnyLeft(); };
      co_await TutorialMovingHandCoroutine(stop, from, to, 5.0f, 5.0f, 3.0f, 0.35f);
      continue;
    }
    auto dragged = [this] { return Quarn::Util::Check(_isDrag); };
    co_await TutorialNextHandCoroutine(dragged);
  }
}

Eng::Routine MathHideAndSickMathrack5Activity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_firstFailExplanationPhrase1, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathHideAndSickMathrack5Activity::PlayPhrase(std::size_t index) {
  // A list shorter than the walkthrough expects gives an empty phrase instead of a read past its
  // end.
  const std::string phrase = index < _secondFailExplanationPhrases.size() ? _secondFailExplanationPhrases[index] : "";
  co_await PlayLocalizedSoundRoutine(phrase, nullptr, false, false, 0.0f, false);
}

Eng::Routine MathHideAndSickMathrack5Activity::PlayNumberPhrase(int number) {
  const std::string phrase = _numberSounds ? _numberSounds->SoundOf(number) : std::string();
  co_await PlayLocalizedSoundRoutine(phrase, nullptr, false, false, 0.0f, false);
}

Eng::SceneObject* MathHideAndSickMathrack5Activity::Apple(const Row& row, int index) const {
  // Null stands for a missing rope, a bad index or an empty entry, so callers test the result
  // before using it.
  if (!row || index < 0 || index >= static_cast<int>(row->Items().size())) return nullptr;
  const auto& item = row->Items()[static_cast<std::size_t>(index)];
  return item ? item->Owner() : nullptr;
}

void MathHideAndSickMathrack5Activity::Ping(const Row& row, int index) {
  PlaySound(_appleOutlineClip);
  if (auto* apple = Apple(row, index)) TweenUtil::PingAndGlowOutlineAndStay(apple, 0.1f, 2.0f);
}

// Compares the rope with the count seen last time and handles each apple in between, so a push of
// several is still counted one by one. Going from 2 to 4 treats apples 2 and 3 and says "3", "4".
// `direction` is the way the child is asked to move: a step that way puts the outline out and
// locks the apple, a step back lights it again.
void MathHideAndSickMathrack5Activity::Follow(const Row& row, int& remembered, const Label& label,
                                              Direction direction) {
  if (!row) return;
  const int c = row->GetLeftCount();
  if (c == remembered) return;
  auto say = [this, &label](int number) {
    if (label) label->SetText(std::to_string(number));
    if (_numberSounds) PlayLocalizedSound(_numberSounds->SoundOf(number), nullptr, false, true, false);
  };
  if (c > remembered) {
    for (int a = remembered; a < c; ++a) {
      if (direction == Direction::Left) {
        if (auto* apple = Apple(row, a)) TweenUtil::DeactivateOutline(apple);
        // Locked once it has arrived, so the child can't pull a counted apple back.
        row->SetDragActive(a, false);
      } else {
        PlaySound(_appleOutlineClip);
        if (auto* apple = Apple(row, a)) TweenUtil::GlowOutlineAndStay(apple, 2.0f, 0.4f);
      }
      say(a + 1);
    }
  } else {
    // Counts down, naming what remains: from 5 to 4 handles apple 4 and says "4".
    for (int a = remembered - 1; a >= c; --a) {
      if (direction == Direction::Left) {
        PlaySound(_appleOutlineClip);
        if (auto* apple = Apple(row, a)) TweenUtil::GlowOutlineAndStay(apple, 2.0f, 0.4f);
      } else if (auto* apple = Apple(row, a)) {
        TweenUtil::DeactivateOutline(apple);
        row->SetDragActive(a, false);
        const Eng::Vector3 p = apple->TransformPtr()->Position();
        // Finishes the slide to the apple's place on the right, changing only x.
        Tweening::Move(apple->TransformPtr(), Eng::Vector3(row->GetRightPosition(a), p.y, p.z), 1.0f)
            ->SetEase(Tweening::Ease::InCubic);
      }
      say(a);
    }
  }
  remembered = c;
}

Eng::Routine MathHideAndSickMathrack5Activity::OnSecondFail() {
  const Row upper = _abacusRowUpper, lower = _abacusRowLower;
  co_await PlayPhrase(0);
  for (int i = 0; i < static_cast<int>(_monkeys.size()); ++i) {
    PlayMonkeyInteraction(i);
    // Monkeys are counted from 1 while the index starts at 0.
    co_await PlayNumberPhrase(i + 1);
  }
  co_await PlayPhrase(1);
  co_await PlayPhrase(2);
  co_await Eng::Seconds(1.0f);
  co_await PlayPhrase(3);

  // Leaves only the upper rope's first five apples movable, so the child can't overshoot the 5 + 0
  // being asked for.
  for (int i = 5; i < kApplesPerRope; ++i)
    if (upper) upper->SetDragActive(i, false);
  for (int i = 0; i < kApplesPerRope; ++i)
    if (lower) lower->SetDragActive(i, false);
  for (int i = 0; i < 5; ++i) {
    Ping(upper, i);
    co_await Eng::Seconds(0.1f);
  }
  ShowNumberUpper();
  ShowNumberLower();

  int r = upper ? upper->GetLeftCount() : 0;
  // The predicate is polled and returns true while there is still waiting to do. `r` is captured
  // by reference and lives in this coroutine's frame, so it keeps its value between polls and for
  // the next step.
  co_await WaitingForPlayerActionRoutine(
      [this, &r] {
        Follow(_abacusRowUpper, r, _roundNumberTextUpper, Direction::Left);
        return r != 5;
      },
      0.0f);
  co_await PlayPhrase(4);
  co_await PlayPhrase(5);
  co_await Eng::Seconds(1.0f);
  co_await PlayPhrase(6);

  // Follow locked apple 4, the fifth, when it arrived, so it has to be released before the child
  // can move it back.
  if (upper) upper->SetDragActive(4, true);
  Ping(upper, 4);
  co_await WaitingForPlayerActionRoutine(
      [this, &r] {
        Follow(_abacusRowUpper, r, _roundNumberTextUpper, Direction::Right);
        return r != 4;
      },
      0.0f);
  co_await PlayPhrase(7);

  // With four left on the upper rope, one apple here makes 4 + 1, the same five split differently.
  if (lower) lower->SetDragActive(0, true);
  Ping(lower, 0);
  int q = lower ? lower->GetLeftCount() : 0;
  co_await WaitingForPlayerActionRoutine(
      [this, &q] {
        Follow(_abacusRowLower, q, _roundNumberTextLower, Direction::Left);
        return q != 1;
      },
      0.0f);
  co_await PlayPhrase(8);

  const std::string last = _secondFailExplanationPhrases.size() > 9 ? _secondFailExplanationPhrases[9] : "";
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), last);
}

Eng::Routine MathHideAndSickMathrack5Activity::DuringRewindRoutine() {
  for (const auto& row : {_abacusRowUpper, _abacusRowLower}) {
    if (!row || row->Items().empty()) continue;
    // Goes from the highest index down, so the apple nearest the gap leaves first and none has to
    // pass another: with four on the left, the order is 3, 2, 1, 0.
    for (int i = row->GetLeftCount() - 1; i >= 0; --i) {
      auto* apple = Apple(row, i);
      auto* first = Apple(row, 0);
      if (apple && first) {
        const Eng::Vector3 p = apple->TransformPtr()->Position();
        // Takes its height from the first apple, which brings one that was let go off the line
        // back onto the rope.
        Tweening::Move(apple->TransformPtr(), Eng::Vector3(row->GetRightPosition(i), first->TransformPtr()->Position().y, p.z),
                       1.0f)
            ->SetEase(Tweening::Ease::InCubic);
      }
      co_await Eng::Seconds(0.5f);
    }
  }
  // The last slide takes 1 s and began 0.5 s ago, so it is over before the reset rebuilds the
  // ropes.
  co_await Eng::Seconds(1.0f);
  ResetState();
}

void MathHideAndSickMathrack5Activity::OnCloseAndDestroy() {
  ClassroomActivityBase::OnCloseAndDestroy();
  if (_abacusRowUpper) _abacusRowUpper->Stop();
  if (_abacusRowLower) _abacusRowLower->Stop();
}

}  // namespace Halcyra::App::Classroom::Activities

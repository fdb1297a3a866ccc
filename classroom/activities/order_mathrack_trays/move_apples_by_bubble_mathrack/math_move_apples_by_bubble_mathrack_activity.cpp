/*
 * Runs a round in which the child moves apples to the left of a row until their count equals the
 * task's number. Left() is the shared measure: the verdict, the badge, the hint and the guided
 * count all read it, and apples are taken from index 0 up. UpdateResult judges once, then either
 * sends the counted apples to the basket or lets them fall, and hands over to the base class last.
 * OnSecondFail counts together with the child, uses the same basket ending and then rewinds.
 */
#include "classroom/activities/order_mathrack_trays/move_apples_by_bubble_mathrack/math_move_apples_by_bubble_mathrack_activity.h"

#include <algorithm>

#include "classroom/activities/order_mathrack_trays/rope_digest.h"
#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/log_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/physics/rigidbody_2d.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;
}  // namespace

void MathMoveApplesByBubbleMathrackActivity::Awake() {
  ClassroomActivityBase::Awake();
  // Read before any flip of the badge, so that ShowRoundNumber can pass on the original width.
  if (_roundNumber) _scaleXInitial = _roundNumber->LocalScale().x;
  if (_abacusRow) {
    Eng::Handle<MathMoveApplesByBubbleMathrackActivity> self(this);
    // The callback holds a handle and tests it, so a count change that arrives when the activity
    // is gone does nothing.
    _abacusRow->LeftCountChanged.Subscribe([self](AbacusRow* row, Quarn::ChangedEventArgument<int> change) {
      if (self) self->AbacusRowOnLeftCountChanged(row, change);
    });
  }
}

void MathMoveApplesByBubbleMathrackActivity::AbacusRowOnLeftCountChanged(AbacusRow*,
                                                                        Quarn::ChangedEventArgument<int> change) {
  // Looks at the new value alone, so going from 3 back to 2 starts the wait as well. While
  // mistakes are worked on, OnSecondFail leads the child instead.
  if (change.NewValue > 0 && !IsWorkingOnMistakes()) StartWaitingNextHelpHand(10.0f, 1.5f);
}

void MathMoveApplesByBubbleMathrackActivity::OnShow(const ViewControllerPtr& viewController,
                                                    const Eng::Handle<Descriptor>& config,
                                                    const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  _correctAnswer = GetPropertyInt("number", 0);
  // The success ending moves n apples to n basket places.
  const int most = std::min<int>(kApples, static_cast<int>(_appleBasketPositions.size()));
  if (_correctAnswer < 0 || _correctAnswer > most)
    ReportTaskData(this, "number", std::to_string(_correctAnswer) + " is outside 0.." + std::to_string(most));
}

void MathMoveApplesByBubbleMathrackActivity::CreateApples() {
  if (!_abacusRow) return;
  _abacusRow->SetItems(_applePrefabs, 0, kApples);
  // On a slave copy the apples' circle colliders are off, so they cannot collide through them
  // there.
  if (IsSlave)
    for (const auto& item : _abacusRow->Items())
      if (item)
        if (auto circle = item->Owner()->GetComponent<Eng::CircleCollider2D>()) circle->SetEnabled(false);
}

void MathMoveApplesByBubbleMathrackActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("number", _correctAnswer);
  Ropes::AddRopeDigest(digest, "rope", _abacusRow.Get());
  // "(none)" keeps a missing label apart from a label whose text is empty.
  digest.Add("badge", _roundNumberText ? _roundNumberText->Text() : std::string("(none)"));
}

void MathMoveApplesByBubbleMathrackActivity::ResetStateInternal() {
  CreateApples();
  if (_roundNumberText) {
    // ShowRoundNumber passes the active colour to the flip, so a new round has to set the colour
    // back as well as the text.
    _roundNumberText->SetColor(_roundNumberDefaultColor);
    _roundNumberText->SetText("?");
  }
}

void MathMoveApplesByBubbleMathrackActivity::ShowBubble() {
  ShowBubbleInWorldPosition(_bubblePoint ? _bubblePoint->Position() : Eng::Vector3{}, Level::UI::BubbleDirectionType::Left,
                            std::to_string(_correctAnswer), std::nullopt, std::nullopt, 1.0f, nullptr);
}

void MathMoveApplesByBubbleMathrackActivity::ShowRoundNumber() {
  if (_roundNumber) ShowRoundNumberWithFlip(_roundNumber.Get(), Left(), _scaleXInitial, 0.6f, _roundNumberActiveColor);
}

MathMoveApplesByBubbleMathrackActivity::ResultType MathMoveApplesByBubbleMathrackActivity::CheckResult() {
  return Left() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

void MathMoveApplesByBubbleMathrackActivity::PlayClip(const Eng::Handle<Eng::AudioClip>& clip) {
  if (clip) Quarn::Sound::SoundUtil::PlayInstance(clip.Get());
}

// Gives null for a missing row, an index outside it or an empty item. Callers may loop freely but
// must test the result.
Eng::SceneObject* MathMoveApplesByBubbleMathrackActivity::Apple(int index) const {
  if (!_abacusRow || index < 0 || index >= static_cast<int>(_abacusRow->Items().size())) return nullptr;
  const auto& item = _abacusRow->Items()[static_cast<std::size_t>(index)];
  return item ? item->Owner() : nullptr;
}

// Starts a fall of 15 units and returns at once. InCubic begins slowly: after half of the second
// the apple has dropped 0.125 of the way, about 1.9 units.
void MathMoveApplesByBubbleMathrackActivity::MoveDown(Eng::SceneObject* apple) {
  if (!apple) return;
  Eng::Vector3 end = apple->TransformPtr()->Position();
  end.y -= 15.0f;
  Tweening::Move(apple->TransformPtr(), end, 1.0f)->SetEase(Tweening::Ease::InCubic);
}

void MathMoveApplesByBubbleMathrackActivity::ThrowApples() {
  if (!_abacusRow) return;
  for (const auto& item : _abacusRow->Items())
    if (item) item->SetEnabled(false);
  // Read once, so the loop's limit cannot shift while the apples are being sent down. Those on the
  // right stay where they are.
  const int left = Left();
  for (int i = 0; i < left; ++i) MoveDown(Apple(i));
}

void MathMoveApplesByBubbleMathrackActivity::UpdateResult(Action onComplete) {
  if (ViewController()) ViewController()->HideBubble(nullptr);
  StopTutorialCoroutine();
  ShowRoundNumber();
  // Judged before the ending moves any apple, and passed on as a value, so the later movement
  // cannot change the verdict.
  const bool right = CheckResult() == ResultType::Completed;
  if (right) {
    Result()->Result = ResultType::Completed;
    if (_animator) _animator->SetTrigger("Fun");
    PlayClip(_monkeyFunClip);
  } else {
    OnFailResultBegan();
    Result()->Result = ResultType::Failed;
    if (_animator) _animator->SetTrigger("Sad");
    PlayClip(_monkeySadClip);
  }
  // The lambda captures nothing and gets its data as parameters, which are copied into the
  // coroutine's frame. Captures would belong to `ending`, which is destroyed when UpdateResult
  // returns, long before the routine finishes.
  auto ending = [](MathMoveApplesByBubbleMathrackActivity* self, bool right, Action onComplete) -> Eng::Routine {
    co_await Eng::Seconds(2.0f);
    if (right) {
      co_await self->AfterCompletedCoroutine();
    } else {
      self->ThrowApples();
      self->PlayClip(self->_appleFallAwayClip);
      co_await Eng::Seconds(0.2f);
    }
    // The qualified name calls the base version; a plain call would enter this override again.
    // onComplete is handed on here, after the ending.
    self->ClassroomActivityBase::UpdateResult(std::move(onComplete));
  };
  StartRoutine(ending(this, right, std::move(onComplete)));
}

Eng::Routine MathMoveApplesByBubbleMathrackActivity::AfterCompletedCoroutine() {
  // Limited to the apples that exist, so the index into RigidBodies() below stays within the row.
  // With 0 the push is skipped, but the sound and the final wait still happen.
  const int n = std::min<int>(_correctAnswer, _abacusRow ? static_cast<int>(_abacusRow->Items().size()) : 0);
  if (_abacusRow && n > 0) {
    const float p = _abacusRow->GetLeftPosition(n);
    float waited = 0.0f;
    for (;;) {
      bool allLeft = true;
      for (int i = 0; i < n; ++i) {
        const auto& body = _abacusRow->RigidBodies()[static_cast<std::size_t>(i)];
        auto* apple = Apple(i);
        if (!apple) continue;
        // The force is added only while the apple moves left more slowly than 1 unit per second,
        // which keeps the push gentle.
        if (body && body->Velocity().x > -1.0f) body->AddRelativeForce(Eng::Vector2(-1.0f, 0.0f));
        if (apple->TransformPtr()->Position().x >= p) {
          allLeft = false;
          // The first apple that is not yet left of p ends the pass. If apple 1 lags, apple 2 gets
          // no push in this frame.
          break;
        }
      }
      if (allLeft) break;
      // A blocked apple would otherwise keep the loop running without end. After the limit the
      // ending goes on from wherever the apples are.
      if (waited >= kPushWait) {
        Quarn::LogUtil::LogWarning(this, "The counted apples did not reach the left within " +
                                             System::Format("{0}", kPushWait) + " s; the ending goes on.");
        break;
      }
      co_await Eng::NextFrame{};
      waited += Eng::Time::DeltaTime();
    }
  }
  PlayClip(_appleFallBagClip);
  for (int i = 0; i < n; ++i) {
    auto* apple = Apple(i);
    if (!apple || i >= static_cast<int>(_appleBasketPositions.size()) || !_appleBasketPositions[static_cast<std::size_t>(i)])
      continue;
    // Physics and collider go off before the tween, or the body could pull against it and bump
    // into other apples on the way.
    if (auto body = apple->GetComponent<Eng::Rigidbody2D>()) body->SetSimulated(false);
    if (auto circle = apple->GetComponent<Eng::CircleCollider2D>()) circle->SetEnabled(false);
    Tweening::Move(apple->TransformPtr(), _appleBasketPositions[static_cast<std::size_t>(i)]->Position(), 1.0f)
        ->SetEase(Tweening::Ease::InOutCubic);
  }
  if (_abacusRow)
    for (const auto& item : _abacusRow->Items())
      if (item) item->SetEnabled(false);
  // The flight takes 1 s, which leaves about 2.5 s to look at the filled basket.
  co_await Eng::Seconds(3.5f);
}

Eng::Routine MathMoveApplesByBubbleMathrackActivity::TutorialCoroutine() {
  auto explanation = [this]() -> Eng::Routine {
    // The inner lambda takes the activity as a parameter, so its frame does not depend on a
    // closure that may be gone when it resumes.
    return [](MathMoveApplesByBubbleMathrackActivity* self) -> Eng::Routine {
      co_await Eng::Seconds(0.2f);
      const int left = self->Left();
      // Index `left` is the first apple not yet counted: with 2 on the left, the hand shows apple
      // 2, the third. When all are on the left there is no hand.
      if (left < static_cast<int>(self->_abacusRow ? self->_abacusRow->Items().size() : 0))
        if (auto* apple = self->Apple(left)) {
          const Eng::Vector3 from = apple->TransformPtr()->Position();
          co_await self->WaitMovingHandRoutineOnce(from, Eng::Vector3(from.x - 4.0f, from.y, from.z), 1.0f, 0.7f);
        }
    }(this);
  };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

bool MathMoveApplesByBubbleMathrackActivity::StopTutorialCoroutine() {
  const bool stopped = ClassroomActivityBase::StopTutorialCoroutine();
  if (stopped) StopMovingHand();
  return stopped;
}

// The single await makes this a coroutine; it adds no help beyond one frame's pause.
Eng::Routine MathMoveApplesByBubbleMathrackActivity::OnFirstFail() { co_await Eng::NextFrame{}; }

Eng::Routine MathMoveApplesByBubbleMathrackActivity::OnSecondFail() {
  const int n = _correctAnswer;
  ShowBubble();
  co_await PlayLocalizedSoundRoutine(_letsCountApplesTogetherAudioName, nullptr, false, false, 0.0f, false);
  if (_abacusRow)
    for (int i = n; i < static_cast<int>(_abacusRow->Items().size()); ++i) {
      // Apples beyond the answer lose their drag trigger and become kinematic before the count
      // starts, so the child cannot add too many.
      if (auto* apple = Apple(i))
        if (auto trigger = apple->GetComponent<Halcyra::Lib::Util::DraggableEventTrigger>())
          Eng::Object::DestroyImmediate(trigger.Get());
      if (const auto& body = _abacusRow->RigidBodies()[static_cast<std::size_t>(i)]) body->SetIsKinematic(true);
    }
  for (int i = 0; i < n; ++i) {
    StopPlayingAllPhrases();
    if (auto* apple = Apple(i)) TweenUtil::GlowOutlineAndStay(apple, 2.0f, 0.4f);
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
    // Apples already on the left are just counted aloud. With 2 there and 3 wanted, the request to
    // move one comes at the third.
    if (Left() < i + 1) PlayLocalizedSound(_nowLetsMoveThatAppleToTheLeftAudioName, nullptr, false, false, false);
    const int want = i + 1;
    // The condition is true as long as the apple is still missing. `want` is copied, so it keeps
    // this step's number.
    co_await WaitingForPlayerActionRoutine([this, want] { return Left() < want; }, 0.0f);
    co_await Eng::Seconds(0.4f);
  }
  ShowRoundNumber();
  PlayLocalizedSound(_excellentThisIsRightNumberOfApplesAudioName, nullptr, false, true, false);
  if (ViewController()) ViewController()->BlinkBubble(6, 5.0f);
  co_await Eng::Seconds(0.7f);
  // The glow stays on until it is switched off, so it is cleared before the apples leave for the
  // basket.
  for (int i = 0; i < n; ++i)
    if (auto* apple = Apple(i)) TweenUtil::DeactivateOutline(apple);
  co_await AfterCompletedCoroutine();
  if (ViewController()) ViewController()->HideBubble(nullptr);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

Eng::Routine MathMoveApplesByBubbleMathrackActivity::DuringRewindRoutine() {
  co_await Eng::Seconds(0.3f);
  if (_abacusRow) {
    for (const auto& item : _abacusRow->Items())
      if (item) item->SetEnabled(false);
    // The counted apples are already in the basket, so the rest fall one after another. With 10
    // apples and the answer 7, three fall in 1.2 s. A negative answer starts at index 0.
    for (int i = std::max(_correctAnswer, 0); i < static_cast<int>(_abacusRow->Items().size()); ++i) {
      MoveDown(Apple(i));
      co_await Eng::Seconds(0.4f);
    }
  }
  co_await ClassroomActivityBase::DuringRewindRoutine();
}

void MathMoveApplesByBubbleMathrackActivity::OnCloseAndDestroy() {
  // The row is stopped while the activity is still whole, before the base class closes it.
  if (_abacusRow) _abacusRow->Stop();
  ClassroomActivityBase::OnCloseAndDestroy();
}

}  // namespace Halcyra::App::Classroom::Activities

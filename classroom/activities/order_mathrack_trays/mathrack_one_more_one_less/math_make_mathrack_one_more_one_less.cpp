/*
 * Runs a counting exercise on two ropes of bananas. The upper rope is filled with the target plus
 * one in a one-less task, or minus one otherwise, and the pupil drags bananas from a basket until
 * the lower rope holds the target. A reset lays out the upper rope and puts one spare at the
 * basket; drags then change the lower slots and their count together, and the check compares that
 * count with the target. Upper hooks, upper bananas, lower slots and help cards are matched by
 * index, so index i stands for the number i + 1 in all of them.
 */
#include "classroom/activities/order_mathrack_trays/mathrack_one_more_one_less/math_make_mathrack_one_more_one_less.h"

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "core/log_util.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Halcyra::Lib::Util::BaseDraggableObject;
using Halcyra::Lib::Util::DraggableObject;
using Level::View::WaitUntil;
using Quarn::Engine::TweenUtil;

// A null object yields the origin, so callers can pass a missing hook without testing it first.
Eng::Vector3 At(const Eng::SceneObject* object) { return object ? object->TransformPtr()->Position() : Eng::Vector3{}; }
}  // namespace

// The x scales are stored before a round number is flipped, because each later flip is given this
// starting scale. The network factory holds a handle rather than a bare this, so a call arriving
// after the activity is gone returns null. Without a network the id is -1.
void MathMakeMathrackOneMoreOneLess::Awake() {
  ClassroomActivityBase::Awake();
  if (_roundNumberUpper) _scaleXInitialUpper = _roundNumberUpper->LocalScale().x;
  if (_roundNumberLower) _scaleXInitialLower = _roundNumberLower->LocalScale().x;
  if (NetworkRegisterInstantiate) {
    Eng::Handle<MathMakeMathrackOneMoreOneLess> self(this);
    _createBananaRPC = NetworkRegisterInstantiate([self]() -> Eng::Handle<Eng::SceneObject> {
      return self ? self->CreateBanana() : nullptr;
    });
  } else {
    _createBananaRPC = -1;
  }
}

void MathMakeMathrackOneMoreOneLess::OnShow(const ViewControllerPtr& viewController,
                                            const Eng::Handle<Descriptor>& config,
                                            const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  // A missing number reads as 0, which falls below the lower bound tested next.
  _correctAnswer = GetPropertyInt("number", 0);
  _isOneLess = GetPropertyBool("oneLess", false);
  // The upper rope shows the number and one; the lower rope holds ten.
  const int upper = _isOneLess ? _correctAnswer + 1 : _correctAnswer - 1;
  // Both ropes limit the number. With ten upper hooks, number 10 in a one-less task needs 11 upper
  // bananas and is reported, with 10 - 1 = 9 as the hook limit; in a one-more task the same number
  // needs only 9 and passes if kSlots allows it.
  if (_correctAnswer < 1 || _correctAnswer > kSlots || upper > static_cast<int>(_hooksUpperRope.size()))
    ReportTaskData(this, "number",
                   std::to_string(_correctAnswer) + (_isOneLess ? " (one less)" : " (one more)") +
                       " does not fit the ropes (1.." + std::to_string(std::min<int>(kSlots, static_cast<int>(_hooksUpperRope.size()) - (_isOneLess ? 1 : -1))) + ")");
}

// Null in gives null out, as does a name that is not found, so calls can be made on empty handles
// and the result tested once.
Eng::SceneObject* MathMakeMathrackOneMoreOneLess::Child(Eng::SceneObject* object, const std::string& name) {
  if (!object) return nullptr;
  auto child = object->TransformPtr()->Find(name);
  return child ? child->Owner() : nullptr;
}

void MathMakeMathrackOneMoreOneLess::PlayClip(const Eng::Handle<Eng::AudioClip>& clip) {
  if (clip) Quarn::Sound::SoundUtil::PlayInstance(clip.Get());
}

// Switches a hook between its free and taken looks. The collider goes off with the free sprite,
// and OnBananaEndDrag skips disabled colliders, so a banana dropped over a taken hook does not
// count as a hit on it.
void MathMakeMathrackOneMoreOneLess::HookOccupied(Eng::SceneObject* hook, bool taken) {
  if (!hook) return;
  if (auto collider = hook->GetComponent<Eng::Collider2D>()) collider->SetEnabled(!taken);
  if (auto* sprite = Child(hook, "Sprite")) sprite->SetActive(!taken);
  if (auto* occupied = Child(hook, "Occupied")) occupied->SetActive(taken);
}

// Dragging is turned off before the throw, so the pupil cannot pick the banana up again while it
// is leaving.
void MathMakeMathrackOneMoreOneLess::BananaThrow(Eng::SceneObject* banana) {
  if (!banana) return;
  if (auto draggable = banana->GetComponent<DraggableObject>()) draggable->SetEnabled(false);
  ObjectThrow(banana);
}

// Gives the lower slot holding this banana, or -1 when it is not hung. The null test matters
// because an empty slot would otherwise compare equal to a null banana.
int MathMakeMathrackOneMoreOneLess::SlotOf(const Eng::SceneObject* banana) const {
  for (int j = 0; j < kSlots; ++j)
    if (_bananasOnRope[static_cast<std::size_t>(j)].Get() == banana && banana) return j;
  return -1;
}

// Clears both ropes and refills the upper one, but makes no new spare for the basket;
// ResetStateInternal does that afterwards.
void MathMakeMathrackOneMoreOneLess::CreateBananas() {
  for (auto& slot : _bananasOnRope)
    if (slot) {
      Eng::SceneObject* banana = slot.Get();
      // The slot is emptied before the throw, so no slot refers to a banana that is on its way
      // out.
      slot = nullptr;
      BananaThrow(banana);
    }
  _bananasOnRopeCount = 0;
  if (_bananaDraggableObject) Eng::Object::Destroy(_bananaDraggableObject->Owner());
  for (auto& banana : _upperBananas)
    if (banana) Eng::Object::Destroy(banana.Get());
  _upperBananas.clear();

  // For number 5 this gives 6 upper bananas in a one-less task and 4 in a one-more task. Number 1
  // in a one-more task gives 0, and the upper hook loops are skipped.
  const int u = _isOneLess ? _correctAnswer + 1 : _correctAnswer - 1;
  if (u > 0) {
    for (int k = 0; k < u && k < static_cast<int>(_hooksUpperRope.size()); ++k) {
      const auto& hook = _hooksUpperRope[static_cast<std::size_t>(k)];
      if (!_bananaPrefab || !hook) continue;
      auto banana = Quarn::Engine::EngineUtil::Clone(*_bananaPrefab, Owner()->TransformPtr(), false);
      banana->SetName(System::Format("Banana on upper rope {0}", k + 1));
      banana->TransformPtr()->SetPosition(At(hook.Get()));
      // Upper bananas come from the same prefab as the draggable ones but are only there to be
      // counted. The drag component is removed at once, so they cannot be dragged even in this
      // frame.
      if (auto draggable = banana->GetComponent<DraggableObject>()) Eng::Object::DestroyImmediate(draggable.Get());
      _upperBananas.push_back(banana);
      HookOccupied(hook.Get(), true);
    }
    // Hooks past the last upper banana are freed, since an earlier round may have filled more of
    // them.
    for (int k = u; k < static_cast<int>(_hooksUpperRope.size()); ++k)
      HookOccupied(_hooksUpperRope[static_cast<std::size_t>(k)].Get(), false);
  }
  for (const auto& hook : _hooksRope)
    if (hook) HookOccupied(hook->Owner(), false);
  if (_roundNumberUpper) ShowRoundNumberWithFlip(_roundNumberUpper.Get(), u, _scaleXInitialUpper, 0.6f, std::nullopt);
}

void MathMakeMathrackOneMoreOneLess::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  const auto badge = [](const Eng::Handle<Eng::Transform>& round) {
    auto label = round ? round->GetComponentInChildren<Eng::RichTextLabel>(true) : nullptr;
    return label ? label->Text() : std::string("(none)");
  };
  digest.Add("number", _correctAnswer);
  digest.Add("oneLess", _isOneLess);
  digest.Add("upper", static_cast<std::int32_t>(_upperBananas.size()));
  std::string slots;
  // One character per lower slot, so gaps stay visible: bananas in slots 0 and 2 only begin the
  // string with B-B.
  for (const auto& slot : _bananasOnRope) slots += slot ? "B" : "-";
  digest.Add("lower", slots);
  digest.Add("hung", _bananasOnRopeCount);
  digest.Add("upper.badge", badge(_roundNumberUpper));
  digest.Add("lower.badge", badge(_roundNumberLower));
}

// CreateBananas runs before the new spare is made, because it destroys the spare it finds. Upper
// bananas are built locally from the task values, so they are kept out of network sync.
void MathMakeMathrackOneMoreOneLess::ResetStateInternal() {
  ClassroomActivityBase::ResetStateInternal();
  _animationCompleted = false;
  CreateBananas();
  if (_bananaDraggableObject) {
    if (NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(_bananaDraggableObject->Owner()));
    Eng::Object::Destroy(_bananaDraggableObject->Owner());
  }
  if (NetworkIgnoreSync)
    for (const auto& banana : _upperBananas)
      if (banana) NetworkIgnoreSync(Eng::Handle<Eng::Object>(banana.Get()));
  InstantiateIfMasterOrOffline([this] { CreateBanana(); });
  // A fresh round passes -1, while a rope emptied by hand passes 0 from OnBananaBeginDrag.
  ShowRoundNumber(-1);
}

// Makes the spare that waits at the basket and wires its drag events. It runs again when a spare
// is picked up, so _bananaDraggableObject refers to the newest spare and not to the banana in the
// pupil's hand.
Eng::Handle<Eng::SceneObject> MathMakeMathrackOneMoreOneLess::CreateBanana() {
  if (!_bananaPrefab) return nullptr;
  auto banana = Quarn::Engine::EngineUtil::Clone(*_bananaPrefab, Owner()->TransformPtr(), false);
  banana->SetName("Banana draggable from Basket");
  if (_bananaInBasket) banana->TransformPtr()->SetPosition(_bananaInBasket->Position());
  // The spare lies unseen over the basket; its sprite is shown once a drag begins, or when
  // OnSecondFail prompts the pupil.
  if (auto* sprite = Child(banana.Get(), "Sprite")) sprite->SetActive(false);
  NetworkInstantiateObject(_createBananaRPC, banana);
  auto draggable = banana->GetComponent<DraggableObject>();
  if (draggable) {
    // The subscriptions live on the banana, which may outlast the activity, so they hold a handle
    // and test it before each call.
    Eng::Handle<MathMakeMathrackOneMoreOneLess> self(this);
    draggable->BeginDrag.Subscribe([self](BaseDraggableObject* d) {
      if (self) self->OnBananaBeginDrag(d);
    });
    draggable->EndDrag.Subscribe([self](BaseDraggableObject* d) {
      if (self) self->OnBananaEndDrag(d);
    });
  }
  _bananaDraggableObject = draggable;
  return banana;
}

void MathMakeMathrackOneMoreOneLess::ShowRoundNumber(std::int32_t value) {
  if (_roundNumberLower) ShowRoundNumberWithFlip(_roundNumberLower.Get(), value, _scaleXInitialLower, 0.6f, std::nullopt);
}

// Slot -1 means the banana comes from the basket: it becomes visible and the master or offline
// side makes the next spare. Otherwise it leaves the lower rope, and its hook, slot and count must
// be released together, or the count would no longer match the filled slots.
void MathMakeMathrackOneMoreOneLess::OnBananaBeginDrag(BaseDraggableObject* draggable) {
  if (!draggable) return;
  Eng::SceneObject* banana = draggable->Owner();
  const int slot = SlotOf(banana);
  if (slot < 0) {
    if (auto* sprite = Child(banana, "Sprite")) sprite->SetActive(true);
    if (IsOfflineOrMaster()) CreateBanana();
  } else {
    if (auto& hook = _hooksRope[static_cast<std::size_t>(slot)]) HookOccupied(hook->Owner(), false);
    _bananasOnRope[static_cast<std::size_t>(slot)] = nullptr;
    --_bananasOnRopeCount;
    ShowRoundNumber(_bananasOnRopeCount);
    if (_bananasOnRopeCount == 0) StopNextHelpHand();
  }
  PlayClip(_fruitTakeClip);
}

// A drop on a free hook hangs the banana in the lowest empty slot, which need not be the hook it
// was dropped on. With slots 0 and 2 filled, a drop on hook 5 moves the banana to slot 1. A drop
// elsewhere throws it away.
void MathMakeMathrackOneMoreOneLess::OnBananaEndDrag(BaseDraggableObject* draggable) {
  if (!draggable) return;
  Eng::Handle<Eng::SceneObject> banana(draggable->Owner());
  const Eng::Vector3 p = At(banana.Get());
  bool onHook = false;
  for (const auto& hook : _hooksRope)
    if (hook && hook->Enabled() && hook->OverlapPoint(Eng::Vector2(p.x, p.y))) {
      onHook = true;
      break;
    }
  int j = -1;
  if (onHook)
    for (int k = 0; k < kSlots && k < static_cast<int>(_hooksRope.size()); ++k)
      if (!_bananasOnRope[static_cast<std::size_t>(k)]) {
        j = k;
        break;
      }
  if (j < 0) {
    // The spare is hidden while the rope is full. If a banana is then taken off and dropped
    // outside, the count is below kSlots again and the spare must come back, or nothing would be
    // left to drag from the basket.
    if (_bananaDraggableObject && _bananasOnRopeCount < kSlots) _bananaDraggableObject->Owner()->SetActive(true);
    BananaThrow(banana.Get());
    return;
  }
  banana->SetName(System::Format("Banana hooked {0}", j));
  // Slot and count are taken now rather than when the move ends, so another banana dropped within
  // those 0.24 seconds gets the next slot instead of the same one.
  _bananasOnRope[static_cast<std::size_t>(j)] = banana;
  ++_bananasOnRopeCount;
  ShowRoundNumber(_bananasOnRopeCount);
  if (!IsWorkingOnMistakes()) StartWaitingNextHelpHand(10.0f, 1.5f);
  if (_bananasOnRopeCount == kSlots && _bananaDraggableObject) _bananaDraggableObject->Owner()->SetActive(false);
  // While working on mistakes, going over the target brings an immediate reaction; in the normal
  // round the pupil learns of it only from the result.
  if (IsWorkingOnMistakes() && _bananasOnRopeCount > _correctAnswer) TobbleNono();
  // Dragging stays off during the move, so the banana cannot be grabbed halfway. The end of the
  // move marks the hook as taken and restores dragging on the master or offline side only. All
  // handles are tested there, since any of the objects may be gone by then.
  draggable->SetEnabled(false);
  PlayClip(_fruitPutClip);
  Eng::Handle<Eng::Collider2D> hook = _hooksRope[static_cast<std::size_t>(j)];
  Eng::Handle<MathMakeMathrackOneMoreOneLess> self(this);
  Eng::Handle<BaseDraggableObject> handle(draggable);
  Moves().Join(Tweening::Move(banana->TransformPtr(), At(hook ? hook->Owner() : nullptr), 0.24f)->OnComplete([self, hook, handle] {
    if (!self) return;
    if (hook) self->HookOccupied(hook->Owner(), true);
    if (handle && self->IsOfflineOrMaster()) handle->SetEnabled(true);
  }));
}

void MathMakeMathrackOneMoreOneLess::OnTaskExplanationCompleted() {
  ClassroomActivityBase::OnTaskExplanationCompleted();
  ShowBubbleWithTidInWorldPosition(_bubblePoint ? _bubblePoint->Position() : Eng::Vector3{},
                                   Level::UI::BubbleDirectionType::Right,
                                   _isOneLess ? "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_Less1"
                                              : "Classroom_Math_Block1_Make_Mathrack_OneMoreOneLess_Activity_More1",
                                   0.6f, nullptr);
}

// Only the number of hung bananas matters; gaps between them do not make the answer wrong.
MathMakeMathrackOneMoreOneLess::ResultType MathMakeMathrackOneMoreOneLess::CheckResult() {
  return _bananasOnRopeCount == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

// The base update first runs without the callback, so onComplete does not fire before the monkey's
// animation ends. A right answer then calls it directly; a wrong one clears the ropes and hands it
// to a second base update.
void MathMakeMathrackOneMoreOneLess::UpdateResult(Action onComplete) {
  ClassroomActivityBase::UpdateResult(nullptr);
  if (ViewController()) ViewController()->HideBubble(nullptr);
  const bool right = CheckResult() == ResultType::Completed;
  if (right) {
    Result()->Result = ResultType::Completed;
    if (_animator) _animator->SetTrigger("Fun");
    PlayClip(_monkeyFunClip);
    TobbleFun();
  } else {
    OnFailResultBegan();
    if (_animator) _animator->SetTrigger("Sad");
    PlayClip(_monkeySadClip);
    TobbleSad();
  }
  // The coroutine takes its values as parameters, not captures. Parameters are kept in the
  // coroutine frame, whereas captures would die with this local lambda when UpdateResult returns,
  // while the routine is still waiting.
  auto ending = [](MathMakeMathrackOneMoreOneLess* self, bool right, Action onComplete) -> Eng::Routine {
    co_await self->WaitForMonkeyAnimation();
    if (right) {
      if (onComplete) onComplete();
      co_return;
    }
    self->CreateBananas();
    self->ClassroomActivityBase::UpdateResult(std::move(onComplete));
  };
  StartRoutine(ending(this, right, std::move(onComplete)));
}

// Checks the flag once per frame and adds up frame time, so an animation that never reports its
// end delays the ending by about kMonkeyAnimationWait seconds instead of blocking it. A flag that
// is already set returns at once.
Eng::Routine MathMakeMathrackOneMoreOneLess::WaitForMonkeyAnimation() {
  float waited = 0.0f;
  while (!_animationCompleted) {
    if (waited >= kMonkeyAnimationWait) {
      Quarn::LogUtil::LogWarning(this, "The monkey's animation did not end within " +
                                           System::Format("{0}", kMonkeyAnimationWait) + " s; the ending goes on.");
      co_return;
    }
    co_await Eng::NextFrame{};
    waited += Eng::Time::DeltaTime();
  }
}

// --- tutorial -------------------------------------------------------------------

Eng::Routine MathMakeMathrackOneMoreOneLess::TutorialCoroutine() {
  co_await Eng::Seconds(5.0f);
  if (_bananasOnRopeCount > 0) co_return;
  if (_outlineRenderer) {
    _outlineRenderer->Owner()->SetActive(true);
    TweenUtil::GlowOutline(_outlineRenderer->GetMaterial().Get(), 2.0f, 0.4f);
  }
  co_await Eng::Seconds(2.0f);
  if (_outlineRenderer) _outlineRenderer->Owner()->SetActive(false);
  if (_basketRoot) {
    std::vector<Eng::SpriteRenderer*> sprites;
    for (const auto& sprite : _basketRoot->GetComponentsInChildren<Eng::SpriteRenderer>(false)) sprites.push_back(sprite.Get());
    TweenUtil::GlowOutlineAndStay(sprites, 2.0f, 0.4f);
  }
  // Checked again because the pupil may have hung a banana during the 2 second wait above.
  if (_bananasOnRopeCount > 0) co_return;
  const Eng::Vector3 from = _basketRoot ? _basketRoot->Position() : Eng::Vector3{};
  const Eng::Vector3 to = _handTarget ? _handTarget->Position() : Eng::Vector3{};
  // The outer lambda is no coroutine; it passes its captures as arguments to the inner one, whose
  // frame keeps them through the waits.
  auto explanation = [this, from, to]() -> Eng::Routine {
    return [](MathMakeMathrackOneMoreOneLess* self, Eng::Vector3 a, Eng::Vector3 b) -> Eng::Routine {
      co_await Eng::Seconds(0.2f);
      co_await self->WaitMovingHandRoutineOnce(a, b, 1.0f, 0.7f);
    }(this, from, to);
  };
  co_await StandardInactivityTutorialCoroutine(explanation, 5.0f);
}

bool MathMakeMathrackOneMoreOneLess::StopTutorialCoroutine() {
  StopExplanationRoutine();
  StopMovingHand();
  const bool stopped = ClassroomActivityBase::StopTutorialCoroutine();
  // A stop can fall between showing and hiding the outline, which would leave it on the screen.
  if (stopped && _outlineRenderer) _outlineRenderer->Owner()->SetActive(false);
  return stopped;
}

// --- work on mistakes -----------------------------------------------------------

Eng::Routine MathMakeMathrackOneMoreOneLess::OnFirstFail() {
  co_await Eng::Seconds(1.0f);
  // A copy is walked because the routine pauses inside the loops, and CreateBananas could clear
  // the member vector meanwhile. With 3 bananas and the default duration this takes 1 + 0.9 + 4 +
  // 0.9 = 6.8 seconds.
  const std::vector<Banana> bananas = _upperBananas;
  for (const auto& banana : bananas) {
    if (banana) TweenUtil::PingAndOutline(banana.Get());
    co_await Eng::Seconds(0.3f);
  }
  co_await Eng::Seconds(GetPropertyFloat("bananaHighlightDuration", 4.0f));
  for (const auto& banana : bananas) {
    if (auto* outline = Child(banana.Get(), "Outline")) outline->SetActive(false);
    co_await Eng::Seconds(0.3f);
  }
}

// Out-of-range indexes are ignored, which also covers -1 cast to size_t, since it wraps to a very
// large value.
void MathMakeMathrackOneMoreOneLess::SelectHelpCard(std::size_t index) {
  if (index >= _helpNumbers.size() || !_helpNumbers[index]) return;
  Eng::SceneObject* card = _helpNumbers[index].Get();
  if (auto* selected = Child(card, "Selected")) {
    selected->SetActive(true);
    TweenUtil::PingObject(selected, 0.2f);
  }
  if (auto* notSelected = Child(card, "NotSelected")) notSelected->SetActive(false);
}

// Lays cards 1 to the target over the upper hooks, all unselected at first. For target 5 in a
// one-more task, card 5 sits on the empty hook after the 4 bananas; in a one-less task the sixth
// banana gets no card.
Eng::Routine MathMakeMathrackOneMoreOneLess::ShowMathpath() {
  for (int i = 0; i < _correctAnswer && i < static_cast<int>(_hooksUpperRope.size()); ++i) {
    if (!_numberPrefab || !_hooksUpperRope[static_cast<std::size_t>(i)]) continue;
    auto card = Quarn::Engine::EngineUtil::Clone(*_numberPrefab, Owner()->TransformPtr(), false);
    card->TransformPtr()->SetPosition(At(_hooksUpperRope[static_cast<std::size_t>(i)].Get()));
    _helpNumbers.push_back(card);
    for (const char* name : {"Selected", "NotSelected"})
      if (auto* child = Child(card.Get(), name)) {
        child->SetActive(std::string(name) == "NotSelected");
        if (auto label = child->GetComponentInChildren<Eng::RichTextLabel>(true)) label->SetText(std::to_string(i + 1));
      }
    co_await Eng::Seconds(0.2f);
  }
}

// Leads the pupil through the answer one banana at a time, marks the place where the ropes differ,
// then takes everything down and resets.
Eng::Routine MathMakeMathrackOneMoreOneLess::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_letsCountBananaTogetherAudioName, nullptr, false, false, 0.0f, false);
  co_await ShowMathpath();
  const int n = _correctAnswer;
  // Counts the steps that have a matching upper banana. Target 5 gives 5 steps in a one-less task;
  // in a one-more task it gives 4, and the fifth banana follows as a separate step.
  const int h = _isOneLess ? n : n - 1;
  auto hookAt = [](const std::vector<Eng::Handle<Eng::SceneObject>>& hooks, int i) -> Eng::SceneObject* {
    return i >= 0 && i < static_cast<int>(hooks.size()) ? hooks[static_cast<std::size_t>(i)].Get() : nullptr;
  };
  auto lowerHook = [this](int i) -> Eng::SceneObject* {
    return i >= 0 && i < static_cast<int>(_hooksRope.size()) && _hooksRope[static_cast<std::size_t>(i)]
               ? _hooksRope[static_cast<std::size_t>(i)]->Owner()
               : nullptr;
  };
  // Picking up a spare replaces _bananaDraggableObject, so hiding the sprite after a step affects
  // the new spare in the basket and not the banana just hung.
  auto showBasket = [this](bool show) {
    if (_bananaDraggableObject)
      if (auto* sprite = Child(_bananaDraggableObject->Owner(), "Sprite")) sprite->SetActive(show);
  };
  for (int i = 0; i < h; ++i) {
    if (i < static_cast<int>(_upperBananas.size()) && _upperBananas[static_cast<std::size_t>(i)])
      TweenUtil::PingAndOutline(_upperBananas[static_cast<std::size_t>(i)].Get());
    SelectHelpCard(static_cast<std::size_t>(i));
    PlayNumberSound(i + 1, true);
    PlayLocalizedSound(_letsHangBananaOnLowerRopeAudioName, nullptr, false, false, false);
    if (auto* hook = hookAt(_hooksUpperRope, i)) TweenUtil::PingObject(hook, 0.2f);
    showBasket(true);
    const int want = i + 1;
    // The step is tied to the total on the rope, not to a given slot, so taking a banana off
    // raises the number still to be hung.
    co_await WaitingForPlayerActionRoutine([this, want] { return _bananasOnRopeCount < want; }, 0.0f);
    showBasket(false);
    co_await Eng::Seconds(0.4f);
  }
  if (!_isOneLess) {
    Eng::Handle<Eng::SceneObject> marker;
    if (_bananaPlacePrefab) {
      marker = Quarn::Engine::EngineUtil::Clone(*_bananaPlacePrefab, Owner()->TransformPtr(), false);
      marker->TransformPtr()->SetPosition(At(lowerHook(n - 1)));
    }
    // With target 1 nothing was counted before, so the words about one more are left out.
    if (h >= 1) co_await PlayLocalizedSoundRoutine(_andOneMoreAudioName, nullptr, false, true, 0.0f, false);
    SelectHelpCard(static_cast<std::size_t>(n - 1));
    PlayNumberSound(n, false);
    PlayLocalizedSound(_letsHangBananaOnLowerRopeAudioName, nullptr, false, false, false);
    if (auto* hook = lowerHook(n - 1)) TweenUtil::PingObject(hook, 0.2f);
    if (marker) TweenUtil::PingObject(marker.Get(), 0.2f);
    showBasket(true);
    co_await WaitingForPlayerActionRoutine([this, n] { return _bananasOnRopeCount < n; }, 0.0f);
    showBasket(false);
    if (marker) Eng::Object::Destroy(marker.Get());
  }
  Eng::Handle<Eng::SceneObject> cross;
  if (_crossPlacePrefab) {
    cross = Quarn::Engine::EngineUtil::Clone(*_crossPlacePrefab, Owner()->TransformPtr(), false);
    // The cross marks the empty place opposite the extra banana. For target 5 it goes on the sixth
    // lower hook in a one-less task and on the fifth upper hook in a one-more task.
    cross->TransformPtr()->SetPosition(At(_isOneLess ? lowerHook(n) : hookAt(_hooksUpperRope, n - 1)));
    TweenUtil::PingObject(cross.Get(), 0.2f);
  }
  if (_isOneLess)
    co_await PlayLocalizedSoundRoutine(System::Format(_someNumberIsOneLessThanAudioNameTemplate, n), nullptr, false,
                                       true, 0.0f, false);
  else if (n >= 2)
    co_await PlayLocalizedSoundRoutine(System::Format(_someNumberIsOneMoreThanAudioNameTemplate, n), nullptr, false,
                                       true, 0.0f, false);
  // Undoes the steps from the last number to the first, about 0.7 seconds each: outline, card and
  // lower banana with the same index go together. Self and the cross are parameters, so they stay
  // in the coroutine frame.
  auto rewind = [](MathMakeMathrackOneMoreOneLess* self, Eng::Handle<Eng::SceneObject> crossMarker) -> Eng::Routine {
    if (crossMarker) self->ObjectThrow(crossMarker.Get());
    co_await Eng::Seconds(0.1f);
    for (int k = static_cast<int>(self->_helpNumbers.size()) - 1; k >= 0; --k) {
      co_await Eng::Seconds(0.1f);
      if (k < static_cast<int>(self->_upperBananas.size()))
        if (auto* outline = Child(self->_upperBananas[static_cast<std::size_t>(k)].Get(), "Outline")) outline->SetActive(false);
      if (auto& card = self->_helpNumbers[static_cast<std::size_t>(k)]) self->ObjectThrow(card.Get());
      if (k < kSlots)
        if (auto banana = self->_bananasOnRope[static_cast<std::size_t>(k)]) {
          self->_bananasOnRope[static_cast<std::size_t>(k)] = nullptr;
          self->BananaThrow(banana.Get());
          if (k < static_cast<int>(self->_hooksRope.size()) && self->_hooksRope[static_cast<std::size_t>(k)])
            self->HookOccupied(self->_hooksRope[static_cast<std::size_t>(k)]->Owner(), false);
        }
      co_await Eng::Seconds(0.6f);
    }
    // The loop empties slots without touching the count, so it is set to zero here, before the
    // reset begins a new round.
    self->_bananasOnRopeCount = 0;
    self->_helpNumbers.clear();
    self->ResetState();
  };
  co_await TryWithoutMeAndRewind(rewind(this, cross), std::nullopt);
}

}  // namespace Halcyra::App::Classroom::Activities

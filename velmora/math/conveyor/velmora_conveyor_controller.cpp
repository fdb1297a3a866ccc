/*
 * Runs the conveyor activity from the scene's set-up through repeated attempts to the verdict.
 * Tapped fruits go to a bee to be coloured, and the first tap arms the start button. The press
 * locks the fruits and begins a loop between AllowNearest, which lets one fruit in, and
 * HandleEnteredInMachine, which counts it. When the count is over, DoWork judges the number
 * chosen, then either finishes the activity or leads to Restart, which builds new fruits in the
 * same scene. The steps share the chosen and entered counters, and delayed callbacks hold a weak
 * reference to _alive so they do nothing once the controller is disposed.
 */
#include "velmora/math/conveyor/velmora_conveyor_controller.h"

#include <algorithm>
#include <utility>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

// ------------------------------------------------------------ state

void VelmoraConveyorActivityState::Start() {
  _controller = StartMathActivity<VelmoraConveyorController>(*this, "VelmoraConveyorActivity");
}

// ------------------------------------------------------------ controller

std::int32_t VelmoraConveyorController::NumberId() {
  // The function-local static is computed on the first call and reused afterwards; the other
  // parameter ids work the same way.
  static const std::int32_t hash = Eng::Animator::StringToHash("Number");
  return hash;
}
std::int32_t VelmoraConveyorController::GateOpenId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("GateOpen");
  return hash;
}
std::int32_t VelmoraConveyorController::ButtonId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Button");
  return hash;
}
std::int32_t VelmoraConveyorController::SpeedId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Speed");
  return hash;
}
std::int32_t VelmoraConveyorController::WorkId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Work");
  return hash;
}
std::int32_t VelmoraConveyorController::LampGreenId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("LampGreen");
  return hash;
}
std::int32_t VelmoraConveyorController::LampRedId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("LampRed");
  return hash;
}

VelmoraConveyorController::VelmoraConveyorController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The conveyor object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  // Registered before the clean-up below, which still needs the instance's components when it
  // runs.
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraConveyorHierarchy>();
  if (!_hierarchy) throw System::NullReferenceException("The conveyor object template has no VelmoraConveyorHierarchy.");
  // Disposed before the scene: the hint, the start button's handler, the
  // fruits and the bees.
  AddDisposable([this] {
    // Expires the weak references held by delayed steps and the button handler, so one that still
    // fires returns before touching the members released below.
    _alive.reset();
    DisposeHint();
    if (_startSubscription) _startSubscription->Dispose();
    _startSubscription = nullptr;
    DisposeItems();
    for (const auto& bee : _bees) bee->Dispose();
    _bees.clear();
  });
}

// CreateItems uses shared_from_this, which works only once a shared pointer owns the controller,
// so the attempt is built here and not in the constructor. The two network hooks are optional and
// bracket the whole set-up.
void VelmoraConveyorController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateBees();
  CreateItems();
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(NumberId(), ActivityDescription()->Target);
  PlayIntroConversation();
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraConveyorController::CreateBees() {
  std::int32_t index = 0;
  for (const auto& bee : _hierarchy->Bees) {
    // The index advances past empty slots too, so each bee is given the number of its place in
    // Bees.
    if (bee) _bees.push_back(std::make_shared<VelmoraConveyorBeeController>(bee, index));
    ++index;
  }
}

// Builds one attempt, both at set-up and on each restart. It appends to _items, so the earlier
// fruits must be disposed first, and it needs at least one set in Fruits.
void VelmoraConveyorController::CreateItems() {
  ++_attempt;
  _verdict = 0;
  _started = false;
  const auto& sets = _hierarchy->Fruits;
  // The upper bound is exclusive: with 3 sets the draw gives 0, 1 or 2. It comes before the fruits
  // are built because all of them are copies from this one set.
  _selectedFruitIndex = Eng::Random::Range(0, static_cast<std::int32_t>(sets.size()));
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::dynamic_pointer_cast<Quarn::Disposable::DisposableBase>(shared_from_this())));
  const auto& set = sets[static_cast<std::size_t>(_selectedFruitIndex)];
  for (const auto& position : _hierarchy->Positions) {
    if (!set.Hierarchy || !position) continue;
    const auto& source = *set.Hierarchy->GetSceneObject();
    auto fruit = Eng::Instantiate(source, source.GetTransform()->Parent().Get());
    // The template is switched off at the end of the first attempt, and a copy of an inactive
    // object starts inactive, so without this the fruits of a restart would not appear.
    fruit->SetActive(true);
    auto hierarchy = fruit->GetComponent<VelmoraConveyorItemHierarchy>();
    if (!hierarchy) {
      Eng::Object::Destroy(fruit.Get());
      continue;
    }
    auto item = std::make_shared<VelmoraConveyorItemController>(hierarchy, position->Position());
    item->AddDisposable(item->Clicked().Subscribe([this](VelmoraConveyorItemController& clicked) {
      HandleItemClicked(clicked);
    }));
    item->AddDisposable(item->Dropped().Subscribe([this] { HandleDropped(); }));
    // The handler is kept by the item's own event, so capturing a shared pointer would make the
    // item own itself and never be freed.
    std::weak_ptr<VelmoraConveyorItemController> weak = item;
    item->AddDisposable(item->EnteredInMachine().Subscribe([this, weak](VelmoraConveyorItemController&) {
      if (auto entered = weak.lock()) HandleEnteredInMachine(entered);
    }));
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
    _items.push_back(item);
  }
  // Hides the templates of every set, not just the drawn one, and only after the copying is done.
  for (const auto& each : sets)
    if (each.Hierarchy) each.Hierarchy->GetSceneObject()->SetActive(false);
  // Must be zero before StartTutorial, which reads it to choose between a fruit and the start
  // button.
  _clickedItems = 0;
  StartTutorial(HintDelay);
}

// Turns the reference passed by an event into the owning pointer by comparing addresses. Gives
// null for a fruit that is not in the current attempt.
VelmoraConveyorController::ItemPtr VelmoraConveyorController::Find(const VelmoraConveyorItemController& item) const {
  for (const auto& each : _items)
    if (each.get() == &item) return each;
  return nullptr;
}

void VelmoraConveyorController::HandleItemClicked(VelmoraConveyorItemController& item) {
  auto fruit = Find(item);
  if (!fruit) return;
  const float middle = _hierarchy->MiddleOfTree ? _hierarchy->MiddleOfTree->Position().x : 0.0f;
  // The comparison is strict, so a fruit exactly on the middle line goes to the second bee.
  // Without a MiddleOfTree the line is at x = 0.
  const std::size_t beeIndex = fruit->Position().x < middle ? 0 : 1;
  if (beeIndex < _bees.size()) _bees[beeIndex]->AddTarget(fruit);
  // The increment stands first in the condition, so every choice is counted, while only the first
  // one (old value 0) subscribes to the button.
  if (_clickedItems++ == 0 && _hierarchy->StartButton && !_started) {
    std::weak_ptr<bool> alive = _alive;
    _startSubscription =
        _hierarchy->StartButton->PointerClicked.Subscribe([this, alive](const Eng::PointerEventDataPtr& e) {
          if (!alive.expired()) HandleConveyorPointerClicked(e);
        });
  }
  // Runs after the count has risen: with Target 3, the third choice already moves the hint to the
  // start button.
  StartTutorial(HintDelay);
}

void VelmoraConveyorController::HandleConveyorPointerClicked(const Eng::PointerEventDataPtr& e) {
  // Only the button's own event is held back by this flag; a direct call to OnHandlePointerClick
  // does not check it.
  if (_isClickDisabled) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerClick(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraConveyorController::OnHandlePointerClick(Eng::Vector3 position) {
  // One press per attempt, however often it is replayed (a restart
  // registers this controller again).
  if (_started) return;
  // Set before Raise, so a listener that calls back into this method is stopped by the guard
  // above.
  _started = true;
  _click.Raise(position);
  DisposeHint();
  if (const auto& animator = _hierarchy->Animator) {
    animator->SetBool(GateOpenId(), true);
    animator->SetBool(ButtonId(), true);
  }
  PlayOnce(_hierarchy->PressOnButtonAudioClip);
  SetConveyorSpeed(1.0f);
  if (_startSubscription) _startSubscription->Dispose();
  _startSubscription = nullptr;
  if (const auto& door = _hierarchy->DoorTransform)
    AddDisposable(Tweening::TweenPtr(
        Tweening::Move(door.Get(), Eng::Vector3(0.0f, DoorLift, 0.0f), DoorDuration)->SetRelative()->SetUpdate(true)));
  // The count compares entries with _clickedItems, so choosing has to end before the first fruit
  // is let in.
  for (const auto& item : _items) item->Lock();
  AllowNearest();
}

// Runs a step after a delay, owned by the controller. The _alive check lets callers capture a
// plain this. The last argument makes the delay ignore the time scale.
void VelmoraConveyorController::Later(float delay, std::function<void()> step) {
  std::weak_ptr<bool> alive = _alive;
  AddDisposable(Tweening::DelayedCall(
      delay,
      [alive, step = std::move(step)] {
        if (!alive.expired()) step();
      },
      true));
}

// Lets in at most one fruit per call; the next call comes from the count, once the fruit has been
// dealt with. If no chosen fruit is in the zone yet, it tries again after WaitStep.
void VelmoraConveyorController::AllowNearest() {
  ItemPtr nearest;
  const auto& zone = _hierarchy->EnterZone;
  for (const auto& item : _items) {
    if (!item->IsClicked() || item->IsInMachine() || !zone) continue;
    const Eng::Vector3 centre = item->CenterTransform()->Position();
    if (!zone->OverlapPoint(Eng::Vector2(centre.x, centre.y))) continue;
    // The smallest x counts as nearest: of fruits at 2.1 and 1.4, the one at 1.4 goes first. On a
    // tie the earlier one in the list stays.
    if (!nearest || centre.x < nearest->CenterTransform()->Position().x) nearest = item;
  }
  if (nearest) {
    nearest->AllowEnterInGate();
    return;
  }
  Later(WaitStep, [this] { AllowNearest(); });
}

void VelmoraConveyorController::HandleDropped() { PlayOnce(_hierarchy->FruitFallAudioClip); }

void VelmoraConveyorController::HandleEnteredInMachine(const ItemPtr& currentItem) {
  // One fruit is counted at a time. A fruit that arrives during another's second comes back every
  // 0.1 s until its turn, and the captured copy of the pointer keeps it alive meanwhile.
  if (_busy) {
    Later(WaitStep, [this, currentItem] { HandleEnteredInMachine(currentItem); });
    return;
  }
  _busy = true;
  ++_enteredItems;
  SetConveyorSpeed(0.0f);
  SpeakNumber(_enteredItems);
  const std::int32_t target = ActivityDescription()->Target;
  // With Target 3, entries 1 to 3 light green and entry 4 lights red.
  if (const auto& animator = _hierarchy->Animator)
    animator->SetTrigger(_enteredItems > target ? LampRedId() : LampGreenId());
  Later(CountDuration, [this, target] {
    // Cleared before the next fruit is let in, or that fruit would be kept waiting.
    _busy = false;
    if (_enteredItems < _clickedItems) {
      SetConveyorSpeed(1.0f);
      AllowNearest();
      return;
    }
    // Covers both the exact number and too many; DoWork tells them apart.
    if (_clickedItems >= target) {
      DoWork();
      return;
    }
    // Too few: the machine counts on to the target in red, 1 s apart.
    SetConveyorSpeed(0.0f);
    // With Target 4 and 2 fruits entered, this speaks 3 at once and 4 a second later, and the
    // verdict follows after one more second.
    auto sequence = Tweening::NewSequence();
    std::weak_ptr<bool> alive = _alive;
    for (std::int32_t number = _enteredItems + 1; number <= target; ++number) {
      sequence->AppendCallback([this, alive, number] {
        if (alive.expired()) return;
        SpeakNumber(number);
        if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(LampRedId());
      });
      sequence->AppendInterval(CountDuration);
    }
    sequence->AppendCallback([this, alive] {
      if (!alive.expired()) DoWork();
    });
    sequence->SetUpdate(true);
    AddDisposable(Tweening::TweenPtr(sequence));
  });
}

void VelmoraConveyorController::DoWork() {
  const auto& animator = _hierarchy->Animator;
  if (animator) animator->SetBool(GateOpenId(), false);
  SetConveyorSpeed(0.0f);
  for (const auto& item : _items) item->Hide();
  // Judged by the fruits chosen, not by _enteredItems or the numbers spoken, since the machine may
  // have counted on to the target by itself.
  const bool right = _clickedItems == ActivityDescription()->Target;
  _verdict = right ? 1 : -1;
  if (!right) AddMistake();
  if (animator) animator->SetBool(WorkId(), true);
  PlayOnce(right ? _hierarchy->MakeJamAudioClip : _hierarchy->GarbageAudioClip);
  Later(WorkDuration, [this, right] {
    if (const auto& machine = _hierarchy->Animator) {
      machine->SetBool(WorkId(), false);
      machine->SetBool(ButtonId(), false);
      machine->SetBool(GateOpenId(), true);
      // Written straight to the animator because SetConveyorSpeed would also play the belt sound,
      // which is stopped next. The belt surface is already at 0 from the start of DoWork.
      machine->SetFloat(SpeedId(), 0.0f);
    }
    if (_hierarchy->ConveyorWorksAudioSource) _hierarchy->ConveyorWorksAudioSource->Stop();
    const auto& common = VelmoraDescription()->Common;
    if (!right) {
      // Both delays start when the work ends, so from the start of DoWork the garbage comes at 2.5
      // s and the restart at 6 s.
      Later(GarbageDelay, [this] {
        if (_hierarchy->VomitedFx) _hierarchy->VomitedFx->Play();
      });
      Later(RestartDelay, [this] { Restart(); });
      PlayHeroesAnimation(false);
      // A wrong-answer phrase, then the task again.
      std::vector<AudioClipReferencePtr> phrases;
      // Pick gives null for an empty list, in which case only the task is repeated.
      if (const auto& wrong = Pick(common->WrongAnswers)) phrases.push_back(wrong);
      const auto& intro = ActivityDescription()->IntroConversation;
      if (!intro.empty() && intro.front()) phrases.push_back(intro.front());
      if (!phrases.empty()) {
        _lastPhrase = phrases.front()->Name();
        if (auto playback = ConversationPlayer()->Play(phrases)) AddDisposable(playback);
      }
      return;
    }
    InvokeReadyToComplete();
    if (_hierarchy->Animator) _hierarchy->Animator->SetTrigger(LampGreenId());
    const auto& sets = _hierarchy->Fruits;
    if (_selectedFruitIndex >= 0 && static_cast<std::size_t>(_selectedFruitIndex) < sets.size())
      if (const auto& pot = sets[static_cast<std::size_t>(_selectedFruitIndex)].Pot) {
        auto transform = pot->GetTransform();
        const Eng::Vector3 at = transform->Position();
        // The jar is placed at x = -5 and slides to -5 + 6 = 1, keeping its y and z. The activity
        // completes when this slide ends, not when the phrase does.
        transform->SetPosition(Eng::Vector3(PotStartX, at.y, at.z));
        SetConveyorSpeed(BackwardsSpeed);
        std::weak_ptr<bool> alive = _alive;
        AddDisposable(Tweening::TweenPtr(Tweening::MoveX(transform.Get(), PotStartX + PotTravel, PotDuration)
                                             ->SetEase(Tweening::Ease::Linear)
                                             ->SetUpdate(true)
                                             ->OnComplete([this, alive] {
                                               if (!alive.expired()) InvokeCompleted();
                                             })));
      }
    if (const auto& phrase = Pick(common->RightAnswers)) {
      _lastPhrase = phrase->Name();
      if (auto playback = ConversationPlayer()->Play(phrase)) AddDisposable(playback);
    }
    PlayHeroesAnimation(true);
  });
}

// Returns the counters, gate and belt to their starting state, then replaces the fruits. The old
// ones go first because CreateItems adds to the list.
void VelmoraConveyorController::Restart() {
  _clickedItems = 0;
  _enteredItems = 0;
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(GateOpenId(), false);
  SetConveyorSpeed(0.0f);
  DisposeItems();
  CreateItems();
}

void VelmoraConveyorController::DisposeItems() {
  // The list is emptied before any fruit is disposed, so code reached from a Dispose finds no
  // half-disposed fruits in _items. The clear is there because a moved-from vector has no
  // guaranteed content.
  auto items = std::move(_items);
  _items.clear();
  for (const auto& item : items) item->Dispose();
}

// Keeps the animation and the belt surface in step. BeltFactor is negative, so speed 1 gives the
// surface -2, and the jar's -0.4 gives 0.8 the other way.
void VelmoraConveyorController::SetConveyorSpeed(float speed) {
  if (_hierarchy->ConveyorWorksAudioSource) _hierarchy->ConveyorWorksAudioSource->Play();
  if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(SpeedId(), speed);
  if (_hierarchy->SurfaceEffector2D) _hierarchy->SurfaceEffector2D->SetSpeed(speed * BeltFactor);
}

void VelmoraConveyorController::DisposeHint() {
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintTarget = -1;
}

// Replaces any running hint, so each choice starts the waiting time again. If nothing can be
// pointed at, no hand is made and _hintTarget stays -1.
void VelmoraConveyorController::StartTutorial(float delay) {
  DisposeHint();
  Eng::Transform* target = nullptr;
  std::int32_t targetIndex = -1;
  if (_clickedItems < ActivityDescription()->Target) {
    // The fruits not chosen, ordered by a key each (drawn in list order).
    std::vector<std::pair<float, std::size_t>> keyed;
    // Draws one key for each unchosen fruit, so the number of draws depends on how many are left.
    // If fruits 0, 2 and 3 get 0.7, 0.2 and 0.5, the hand points at fruit 2.
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (!_items[i]->IsClicked()) keyed.emplace_back(Eng::Random::Value(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!keyed.empty()) {
      targetIndex = static_cast<std::int32_t>(keyed.front().second);
      target = _items[keyed.front().second]->CenterTransform();
    }
  } else if (_hierarchy->StartButton) {
    targetIndex = -2;
    target = _hierarchy->StartButton->GetTransform().Get();
  }
  if (!target) return;
  _tutorialHand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  _hintTarget = targetIndex;
  _tutorialHand->Show(target, delay);
}

void VelmoraConveyorController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // Recorded even when there is no AudioSource to play it; a missing clip is not recorded.
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

void VelmoraConveyorController::SpeakNumber(std::int32_t number) {
  _spoken.push_back(number);
  if (auto playback = PlayNumberConversation(number)) AddDisposable(playback);
}

// Returns a reference into the given list, or to a shared null when the list is empty, so it must
// not be kept longer than the list. An empty list takes no draw from the generator, which matters
// for the draw order.
const AudioClipReferencePtr& VelmoraConveyorController::Pick(const std::vector<AudioClipReferencePtr>& phrases) {
  static const AudioClipReferencePtr none;
  if (phrases.empty()) return none;
  return phrases[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(phrases.size())))];
}

void VelmoraConveyorController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("attempt", _attempt);
  digest.Add("fruitSet", _selectedFruitIndex);
  // Each fruit's flags are nested under its index in _items. A skipped position adds no entry, so
  // that index can be lower than the position's.
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest fruit;
    fruit.Add("chosen", _items[i]->IsClicked());
    fruit.Add("locked", _items[i]->IsLocked());
    digest.AddAll("fruit[" + std::to_string(i) + "]", fruit);
  }
  digest.Add("chosen", _clickedItems);
  digest.Add("armed", StartArmed());
  digest.Add("started", _started);
  digest.Add("verdict", _verdict);
  digest.Add("hint", _hintTarget);
  digest.Add("phrase", _lastPhrase);
}

// Lists the component and description types together with the controllers and the state, so a new
// class of this activity has to be added here to be registered with them.
void RegisterConveyorTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraConveyorActivity, VelmoraConveyorItemSet, VelmoraConveyorItemHierarchy,
               VelmoraConveyorBeeHierarchy, VelmoraConveyorHierarchy, VelmoraConveyorItemController,
               VelmoraConveyorBeeController, VelmoraConveyorController, VelmoraConveyorActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor

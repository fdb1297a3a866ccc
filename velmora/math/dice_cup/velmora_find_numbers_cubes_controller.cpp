/*
 * Runs the dice activity from setup to completion. OnInit deals numbers and slots to the dice,
 * makes the cup and delays its start. The cup's finish leads through HandleShakeFinished to
 * LetDiceOut, which enables the dice, and a selected die comes back through HandleSelected until
 * no active target is left. _diceOut and _solved mark the two one-way steps and stop them from
 * running twice. AddStateDigest reports the state that the dice, the cup and the controller have
 * reached.
 */
#include "velmora/math/dice_cup/velmora_find_numbers_cubes_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes {

namespace {

// The list in the order of one key per entry from the engine's generator
// (drawn in list order; equal keys keep their order).
template <class T>
std::vector<T> Shuffled(const std::vector<T>& list) {
  // Sorts pairs of key and index, so the entries themselves need no ordering. Keys 0.7, 0.2, 0.5
  // for A, B, C give B, C, A. A call draws one value per entry, null handles included.
  std::vector<std::pair<float, std::size_t>> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(Eng::Random::Value(), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(list.size());
  for (const auto& key : keys) out.push_back(list[key.second]);
  return out;
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraFindNumbersCubesActivityState::Start() {
  _controller = StartMathActivity<VelmoraFindNumbersCubesController>(*this, "VelmoraFindNumbersCubesActivity");
}

// ------------------------------------------------------------ controller

VelmoraFindNumbersCubesController::VelmoraFindNumbersCubesController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The dice cup object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  // Later methods use _hierarchy without a check, so a template that lacks it is refused here.
  _hierarchy = _instance->GetComponent<VelmoraFindNumbersCubesHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The dice cup object template has no VelmoraFindNumbersCubesHierarchy.");
  // The hand and the pending release go with the controller (before the
  // dice and the cup).
  AddDisposable([this] {
    DisposeHint();
    // The delayed call captures this and is held only in the field, not by AddDisposable, so it
    // has to be killed here or it could run on a destroyed controller.
    if (_diceOutCall) _diceOutCall->Kill();
    _diceOutCall = nullptr;
  });
}

void VelmoraFindNumbersCubesController::OnInit() {
  // The getter returns a callback that may be empty, hence the test and the second pair of
  // brackets. CreateItems and CreateGlass register their controllers, so both stay between the two
  // reset callbacks.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  PlayIntroConversation();
  if (_hierarchy->ShakeZone) _hierarchy->ShakeZone->Owner()->SetActive(false);
  // The cup's items are registered now, beside the dice's, on every device:
  // registered when the cup comes (on each device's own clock), a watching
  // device behind would meet the pupil's first shakes before it had them
  // and drop them.
  CreateGlass();
  // Only the cup's start waits; the cup itself already exists. AddDisposable ties the pending call
  // to the controller's life.
  AddDisposable(Tweening::DelayedCall(DragZoneDelay, [this] { EnableDragZone(); }, true));
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraFindNumbersCubesController::CreateItems() {
  const auto& description = ActivityDescription();
  const std::int32_t target = description->TargetNumber;
  // The three shuffles draw from one generator in this order, so swapping them or adding a draw
  // between them changes the deal for a given seed.
  const auto dice = Shuffled(_hierarchy->Items);
  const auto slots = Shuffled(_hierarchy->Slots);
  _otherNumbers = Shuffled(VelmoraActivityHelper::GetOtherNumbers(description->MaxNumber, {0, target}));
  for (std::size_t i = 0; i < dice.size(); ++i) {
    if (!dice[i]) continue;
    VelmoraFindNumbersCubesItemController::Setup setup;
    setup.hierarchy = dice[i];
    // The dice are already shuffled, so taking the first TargetCount positions picks the target
    // dice at random.
    const bool mustBeTarget = static_cast<std::int32_t>(i) < description->TargetCount;
    if (!mustBeTarget && _otherNumbers.empty())
      Quarn::LogUtil::LogError("[VelmoraFindNumbersCubesActivity] " + description->Name() +
                               ": no number other than the target up to MaxNumber; the die shows the target.");
    // With no other number to show, the die becomes a real target and must be tapped like the
    // rest.
    setup.isTarget = mustBeTarget || _otherNumbers.empty();
    // The index wraps when there are more dice than numbers. With TargetCount 2 and _otherNumbers
    // 5, 2, 4, the dice at i = 2, 3, 4 get 4, 5 and 2.
    setup.number = setup.isTarget ? target : _otherNumbers[i % _otherNumbers.size()];
    const auto& sprites = _hierarchy->Sprites;
    // A number outside 1..size leaves the face unset instead of reading past the list: with six
    // sprites, 6 takes entry 5 and 7 takes none.
    if (setup.number >= 1 && static_cast<std::size_t>(setup.number) <= sprites.size())
      setup.face = sprites[static_cast<std::size_t>(setup.number - 1)];
    if (i < slots.size() && slots[i]) {
      const auto at = slots[i]->Position();
      setup.slot = Eng::Vector2(at.x, at.y);
      // The index is looked up in the template's own order, not the shuffled one, so it names the
      // same slot whatever the shuffle gave.
      const auto found = std::find(_hierarchy->Slots.begin(), _hierarchy->Slots.end(), slots[i]);
      setup.slotIndex = static_cast<std::int32_t>(found - _hierarchy->Slots.begin());
    } else {
      // A template with fewer slots than dice: the die rests where it is.
      const auto at = dice[i]->GetTransform()->Position();
      setup.slot = Eng::Vector2(at.x, at.y);
    }
    setup.sound = _hierarchy->CubeSound;
    setup.shortSounds = _hierarchy->CubeShortSounds;
    auto item = AddDisposable(std::make_shared<VelmoraFindNumbersCubesItemController>(std::move(setup)));
    item->SetBeforeFirstTap([this] { BeforeFirstTap(); });
    AddDisposable(item->Selected().Subscribe(
        [this](VelmoraFindNumbersCubesItemController& selected) { HandleSelected(selected); }));
    _items.push_back(item);
    // std::any matches only the exact type stored, so the cast to the base pointer fixes the type
    // that the receiver has to ask for.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
  }
}

void VelmoraFindNumbersCubesController::EnableDragZone() {
  if (!_glass || _glassStarted) return;
  _glassStarted = true;
  _glass->Start();
}

void VelmoraFindNumbersCubesController::CreateGlass() {
  // Without a touch area no cup is made, as its constructor throws on a null zone. _glass then
  // stays null, which is why its users test it.
  if (_glass || !_hierarchy->ShakeZone) return;
  GlassShakerController::Setup setup;
  setup.animator = _hierarchy->GlassAnimator;
  setup.zone = _hierarchy->ShakeZone;
  setup.dragHand = _hierarchy->DragTutorialHand;
  setup.followers = _hierarchy->GlassFollowers;
  setup.sound = _hierarchy->CubeSound;
  setup.shortSounds = _hierarchy->CubeShortSounds;
  setup.camera = VelmoraContext()->Camera();
  _glass = AddDisposable(std::make_shared<GlassShakerController>(std::move(setup)));
  AddDisposable(_glass->ShakeFinished().Subscribe([this] { HandleShakeFinished(); }));
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_glass)));
}

void VelmoraFindNumbersCubesController::HandleShakeFinished() {
  PlayOneShot(_hierarchy->CubesDrop);
  // The drop sound plays in any case, but a release that is done or already pending is not
  // scheduled again.
  if (_diceOut || _diceOutCall) return;
  _diceOutCall = Tweening::DelayedCall(DiceOutDelay, [this] { LetDiceOut(); }, true);
}

void VelmoraFindNumbersCubesController::LetDiceOut() {
  if (_diceOut) return;
  _diceOut = true;
  _diceOutCall = nullptr;
  if (auto playback = ConversationPlayer()->Play(ActivityDescription()->FindNumberConversation))
    AddDisposable(playback);
  PlayOneShot(_hierarchy->CubeSpringSound);
  for (const auto& item : _items) item->SetEnabled();
}

void VelmoraFindNumbersCubesController::BeforeFirstTap() {
  if (_diceOut) return;
  // A replayed tap came before this device let the dice out: catch up.
  if (_glass && !_glass->IsFinished()) _glass->FinishShake();
  // FinishShake above raises ShakeFinished, whose handler schedules the delayed release. Killing
  // that call after it lets the dice out now instead of after DiceOutDelay.
  if (_diceOutCall) _diceOutCall->Kill();
  LetDiceOut();
}

void VelmoraFindNumbersCubesController::PlayOneShot(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // The name is recorded even when there is no source to play the clip.
  _lastSound = clip->Name();
  if (_hierarchy->CubeSound) _hierarchy->CubeSound->PlayOneShot(clip);
}

void VelmoraFindNumbersCubesController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase is returned, _lastPhrase keeps the earlier name.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraFindNumbersCubesController::PlayReaction(const std::string& trigger) {
  _lastReaction = trigger;
  PlayHeroesAnimation(trigger);
}

void VelmoraFindNumbersCubesController::DisposeHint() {
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintItem = nullptr;
}

void VelmoraFindNumbersCubesController::HandleSelected(VelmoraFindNumbersCubesItemController& item) {
  // Taps that arrive between the solution and the completion call change nothing.
  if (_solved) return;
  PlayOneShot(_hierarchy->CubeClickSound);
  item.EnableGlow();
  const auto& common = VelmoraDescription()->Common;
  if (!item.IsTarget()) {
    PlayReaction(VelmoraHeroController::WrongAnswer1);
    PlayPhrase(common->WrongAnswers);
    StartTutorial(0.0f);
    return;
  }
  // Counts on a tapped die no longer being active when Selected reaches this point; otherwise the
  // last target would still be found here and the activity would not be solved.
  const bool targetsLeft =
      std::any_of(_items.begin(), _items.end(), [](const ItemPtr& die) { return die->IsTarget() && die->IsActive(); });
  if (targetsLeft) {
    PlayReaction(VelmoraHeroController::RightAnswerShort);
    return;
  }
  // Set before the other dice are hidden and the completion is announced. InvokeReadyToComplete
  // runs at once, InvokeCompleted only after CompleteDelay.
  _solved = true;
  DisposeHint();
  for (const auto& die : _items)
    if (!die->IsTarget()) die->Hide();
  PlayReaction(VelmoraHeroController::RightAnswer1);
  PlayPhrase(common->RightAnswers);
  InvokeReadyToComplete();
  AddDisposable(Tweening::DelayedCall(CompleteDelay, [this] { InvokeCompleted(); }, true));
}

void VelmoraFindNumbersCubesController::StartTutorial(float delay) {
  DisposeHint();
  // Shuffles all the dice and takes the first active one, so the number of draws does not depend
  // on how many are still active. If none is, the old hint is gone and no new one appears.
  const auto order = Shuffled(_items);
  ItemPtr chosen;
  for (const auto& die : order)
    if (die->IsActive()) {
      chosen = die;
      break;
    }
  if (!chosen) return;
  _tutorialHand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  _hintItem = chosen;
  _tutorialHand->Show(chosen->Position(), delay);
}

// Compares pointers, not numbers, so two dice that show the same number stay distinct. A null or
// unknown item gives -1, the third die gives 2.
int VelmoraFindNumbersCubesController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  const auto found = std::find(_items.begin(), _items.end(), item);
  return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

// Dice are keyed by their place in _items, which is the shuffled order of creation. Rattles and
// the last sound are left out, as the choice of rattle differs between devices.
void VelmoraFindNumbersCubesController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& die = _items[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("number", die->Number());
    entry.Add("target", die->IsTarget());
    entry.Add("slot", die->SlotIndex());
    entry.Add("tapped", die->IsTapped());
    entry.Add("hiding", die->IsHiding());
    digest.AddAll("die[" + std::to_string(i) + "]", entry);
  }
  // The cup's input (nothing before the cup is made).
  digest.Add("crossings", _glass ? _glass->Counter() : 0);
  // Uses the offset asked, since the animated one depends on how far this device's tween has run.
  digest.Add("offset", _glass ? _glass->TargetPosition() : 0.0f);
  // The hint goes in as an index because a pointer value means nothing on another device; -1
  // stands for no hint.
  digest.Add("hint", IndexOf(_hintItem));
  digest.Add("phrase", _lastPhrase);
  digest.Add("reaction", _lastReaction);
  digest.Add("solved", _solved);
}

void RegisterFindNumbersCubesTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraFindNumbersCubesActivity, VelmoraFindNumbersCubesItemHierarchy, VelmoraFindNumbersCubesHierarchy,
               VelmoraFindNumbersCubesItemController, GlassShakerController, VelmoraFindNumbersCubesController,
               VelmoraFindNumbersCubesActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumbersCubes

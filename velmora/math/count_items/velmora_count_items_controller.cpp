/*
 * Plays the picture-tapping round from building the picture set to completion. OnInit wraps the
 * pictures in items held in two lists: _all keeps its order for indices and the digest, while
 * _items loses a picture when it is tapped. An item's Selected event leads to HandleItemSelected,
 * which judges the tap by what is left in _items and drives the animator, heroes, sounds and hint.
 * Hints draw from the engine's shared generator, so changing the number or order of draws shifts
 * the later ones and sets the devices of a lesson apart.
 */
#include "velmora/math/count_items/velmora_count_items_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "engine/animation/animator_state_behaviours.h"
#include "engine/util/extensions.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::CountItems {

namespace Ext = Halcyra::Lib::Extensions::Extensions;

// ------------------------------------------------------------ state

void VelmoraCountItemsActivityState::Start() {
  _controller = StartMathActivity<VelmoraCountItemsController>(*this, "VelmoraCountItemsActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

std::int32_t VelmoraCountItemsController::RightAnswer() {
  static const std::int32_t hash = Eng::Animator::StringToHash("RightAnswer");
  return hash;
}
std::int32_t VelmoraCountItemsController::WrongAnswer() {
  static const std::int32_t hash = Eng::Animator::StringToHash("WrongAnswer");
  return hash;
}
std::int32_t VelmoraCountItemsController::Finale() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Finale");
  return hash;
}
std::int32_t VelmoraCountItemsController::ObjectsCount() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Objects_count");
  return hash;
}

VelmoraCountItemsController::VelmoraCountItemsController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The count-items object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraCountItemsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The count-items object template has no VelmoraCountItemsHierarchy.");
  // The hand goes with the controller (disposed before the items).
  AddDisposable([this] {
    if (_tutorialHand) _tutorialHand->Dispose();
    _tutorialHand = nullptr;
    _hintItem = nullptr;
  });
}

bool VelmoraCountItemsController::HasRemainingTarget() const {
  return std::any_of(_items.begin(), _items.end(), [](const ItemPtr& item) { return item->IsTarget(); });
}

// The items must exist before StartTutorial, which picks from _items, and they are handed to the
// synchroniser between the two reset callbacks.
void VelmoraCountItemsController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(ObjectsCount(), ActivityDescription()->TargetNumber);
  PlayIntroConversation();
  StartTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraCountItemsController::CreateItems() {
  const std::int32_t target = ActivityDescription()->TargetNumber;
  const auto& animator = _hierarchy->Animator;
  for (const auto& hierarchy : _hierarchy->Items) {
    if (!hierarchy) continue;
    // Right or wrong is fixed here: with TargetNumber 3, pictures of Count 2, 3 and 3 give one
    // wrong item and two right ones.
    auto item = AddDisposable(std::make_shared<VelmoraCountItemsItemController>(hierarchy, hierarchy->Count == target));
    if (hierarchy->RecoverActiveAfterAnimation && animator) {
      // The reactor's handler holds the item weakly, so a late animation event neither keeps the
      // item alive nor touches a dead one.
      std::weak_ptr<VelmoraCountItemsItemController> weak = item;
      for (const auto& reactor : animator->GetBehaviours<Halcyra::Lib::Animation::AnimatorStateReactorBehaviour>())
        if (reactor->Tag() == hierarchy->RecoverActiveTag)
          AddDisposable(reactor->InRange.Subscribe([weak](const Eng::AnimatorStateInfo&) {
            if (auto locked = weak.lock()) locked->Unblock();
          }));
    }
    AddDisposable(item->Selected().Subscribe(
        [this](VelmoraCountItemsItemController& selected) { HandleItemSelected(selected); }));
    _items.push_back(item);
    _all.push_back(item);
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
  }
}

void VelmoraCountItemsController::PlayTap(const Eng::Handle<Eng::AudioClip>& clip) {
  // The name is recorded even when no audio source can play the clip; a null clip leaves it empty.
  _lastTapSound = clip ? clip->Name() : std::string();
  if (_hierarchy->TapSound && clip) _hierarchy->TapSound->PlayOneShot(clip);
}

void VelmoraCountItemsController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraCountItemsController::SetGuardedTrigger(std::int32_t id) {
  if (_hierarchy->Animator) Ext::TrySetTrigger(*_hierarchy->Animator, id);
}

// The tapped picture leaves _items before anything is judged, so HasRemainingTarget sees only what
// is left and the next hint cannot point at it. With two right pictures, the first tap finds one
// left and play goes on; the second finds none and starts the finale.
void VelmoraCountItemsController::HandleItemSelected(VelmoraCountItemsItemController& item) {
  auto found = std::find_if(_items.begin(), _items.end(), [&item](const ItemPtr& p) { return p.get() == &item; });
  // A picture made tappable again by its animation is not put back in _items, so a second tap on
  // it finds nothing to erase.
  if (found != _items.end()) _items.erase(found);
  const auto& animator = _hierarchy->Animator;
  if (animator) animator->SetTrigger(item.AnimationTriggerName());
  const auto& common = VelmoraDescription()->Common;
  if (!item.IsTarget()) {
    PlayTap(_hierarchy->TapWrong);
    SetGuardedTrigger(WrongAnswer());
    PlayHeroesAnimation(false);
    PlayPhrase(common->WrongAnswers);
    // The hint is chosen before the mistake is counted.
    StartTutorial(HintDelayAfterMistake);
    // StartTutorial has compared the run of mistakes as it stood before this tap. With a limit of
    // 2, the first two wrong taps in a row see 0 and 1, and the third sees 2 and gets a right
    // picture.
    AddMistake();
    return;
  }
  if (HasRemainingTarget()) {
    PlayTap(_hierarchy->TapCorrect);
    SetGuardedTrigger(RightAnswer());
    PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
    PlayPhrase(common->RightAnswers);
    StartTutorial(HintDelayAfterRight);
    // Reset only after the hint is chosen, so a right tap that ends a long run of mistakes still
    // gets a hint at a right picture.
    ResetContinuousMistakes();
    return;
  }
  PlayTap(_hierarchy->TapCorrect);
  // Only wrong pictures can be in the list here, as HasRemainingTarget has just failed.
  for (const auto& remaining : _items) remaining->BlockButton(true);
  PlayFinishAnimation();
  PlayHeroesAnimation(true);
  PlayPhrase(common->RightAnswers);
  InvokeReadyToComplete();
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintItem = nullptr;
}

// Chains two timers, the second created when the first fires: with NextLevelTimeout 2 the
// completion comes 2.5 s after the last right tap. It does not depend on the animator, so a set
// without one completes too.
void VelmoraCountItemsController::PlayFinishAnimation() {
  AddDisposable(Tweening::DelayedCall(
      FinaleDelay,
      [this] {
        if (_hierarchy->Animator) Ext::TrySetBool(*_hierarchy->Animator, Finale(), true);
        AddDisposable(Tweening::DelayedCall(ActivityDescription()->NextLevelTimeout, [this] { InvokeCompleted(); }, true));
      },
      true));
}

// Drops the old hand first, so at most one is held. Below the mistake limit the pick may be a
// wrong picture; from the limit on it is a right one.
void VelmoraCountItemsController::StartTutorial(float delay) {
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintItem = nullptr;
  ItemPtr chosen;
  if (ContinuousMistakes() < ActivityDescription()->ContinuousMistakesBeforeShowCorrectAnswer) {
    if (!_items.empty())
      chosen = _items[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(_items.size())))];
  } else {
    // The remaining right pictures ordered by a random key each (drawn in
    // list order), the first taken.
    std::vector<std::pair<float, ItemPtr>> targets;
    // Takes one draw per remaining right picture, not one in all. Keys 0.7, 0.2 and 0.5 choose the
    // second.
    for (const auto& item : _items)
      if (item->IsTarget()) targets.emplace_back(Eng::Random::Value(), item);
    // Being stable, the sort leaves equal keys in list order, so a tie is settled alike on each
    // device.
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (!targets.empty()) chosen = targets.front().second;
  }
  // Nothing to point at: no hand.
  if (!chosen) return;
  _tutorialHand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  _hintItem = chosen;
  _tutorialHand->Show(chosen->HintTransform(), delay);
}

// Searches _all, so an index does not shift as pictures are tapped: the third stays 2 after the
// first is gone.
int VelmoraCountItemsController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  const auto found = std::find(_all.begin(), _all.end(), item);
  return found == _all.end() ? -1 : static_cast<int>(found - _all.begin());
}

void VelmoraCountItemsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _all.size(); ++i) {
    const auto& item = _all[i];
    Dedoreruz::Classroom::StateDigest picture;
    picture.Add("target", item->IsTarget());
    // Tapped means gone from _items, so a recovered picture can be both tapped and clickable.
    picture.Add("tapped", std::find(_items.begin(), _items.end(), item) == _items.end());
    picture.Add("clickable", item->IsClickable());
    const auto& button = item->Hierarchy()->Button;
    picture.Add("enabled", button ? button->Enabled() : false);
    digest.AddAll("picture[" + std::to_string(i) + "]", picture);
  }
  digest.Add("hint", IndexOf(_hintItem));
  digest.Add("tapSound", _lastTapSound);
  digest.Add("phrase", _lastPhrase);
  std::string animation;
  if (_hierarchy->Animator)
    for (const auto& entry : _hierarchy->Animator->History())
      if (entry.rfind("Set", 0) == 0) animation = entry;
  digest.Add("animation", animation);
}

void RegisterCountItemsTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraCountItemsActivity, VelmoraCountItemsItemHierarchy, VelmoraCountItemsHierarchy,
               VelmoraCountItemsItemController, VelmoraCountItemsController, VelmoraCountItemsActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::CountItems

/*
 * Builds one round of kites from a template, judges each tapped kite, and ends the round when
 * enough target kites have been tapped. CreateItems fills _items, the tap handler copies right
 * kites into _rightItems, and Finished compares that second list with the description's target
 * count. The hint is worked out afresh from the kites' marks, so a kite has to be marked before
 * StartTutorial is called. _hintItem and _tutorialHand are set and cleared as a pair.
 */
#include "velmora/math/kites/velmora_pick_number_on_kite_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::Kites {

// ------------------------------------------------------------ state

void VelmoraPickNumberOnKiteActivityState::Start() {
  _controller = StartMathActivity<VelmoraPickNumberOnKiteController>(*this, "VelmoraPickNumberOnKiteActivity");
}

// ------------------------------------------------------------ controller

VelmoraPickNumberOnKiteController::VelmoraPickNumberOnKiteController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The kites object template is missing.");
  _activitySceneObject = Eng::Instantiate(*objectTemplate);
  AddDisposable(_activitySceneObject);
  _hierarchy = _activitySceneObject->GetComponent<VelmoraPickNumberOnKiteHierarchy>();
  // Later methods use _hierarchy without checking it, so a template lacking the component is
  // refused here.
  if (!_hierarchy)
    throw System::NullReferenceException("The kites object template has no VelmoraPickNumberOnKiteHierarchy.");
  // Without a mascot in the template _pimbo stays null, which is why the tap handler tests it
  // before playing an animation.
  if (_hierarchy->Pimbo) _pimbo = std::make_shared<VelmoraHeroController>(_hierarchy->Pimbo);
  // The hand goes with the controller (disposed before the kites).
  AddDisposable([this] { DisposeHint(); });
}

bool VelmoraPickNumberOnKiteController::Finished() const {
  // A missing description counts as zero targets, and zero never counts as finished; without the
  // count > 0 test an empty round would pass as 0 >= 0.
  const auto count = ActivityDescription() ? ActivityDescription()->CountTargetNumbers : 0;
  return count > 0 && static_cast<std::int32_t>(_rightItems.size()) >= count;
}

void VelmoraPickNumberOnKiteController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  // Kites come before the hint because StartTutorial searches _items. If CreateItems refuses the
  // description, _items stays empty and no hand appears, but the intro still plays.
  CreateItems();
  StartTutorial();
  PlayIntroConversation();
  if (NetworkAfterReset()) NetworkAfterReset()();
}

bool VelmoraPickNumberOnKiteController::CanBePlayed(std::size_t kites) const {
  const auto& description = ActivityDescription();
  const auto count = description->CountTargetNumbers;
  std::string fault;
  // Zero and negative counts are caught first, because the casts to size_t below would turn a
  // negative count into a huge one. The last test matters only with kites to spare: 5 kites with 3
  // targets leave 2 that need another number, while 3 kites with 3 targets need none.
  if (count < 1)
    fault = "asks for no target kite";
  else if (kites < static_cast<std::size_t>(count))
    fault = System::Format("asks for {0} target kites but its template has {1} kites", count, kites);
  else if (kites > static_cast<std::size_t>(count) &&
           VelmoraActivityHelper::GetOtherNumbers(description->MaxNumber, {description->TargetNumber}).empty())
    fault = System::Format("has no number other than {0} up to {1} for its other kites", description->TargetNumber,
                           description->MaxNumber);
  if (fault.empty()) return true;
  Quarn::LogUtil::LogError("[VelmoraPickNumberOnKiteActivity] " + description->Name() + " " + fault +
                           "; no kite is shown.");
  return false;
}

void VelmoraPickNumberOnKiteController::CreateItems() {
  const auto& description = ActivityDescription();
  const auto found = _activitySceneObject->GetComponentsInChildren<VelmoraNumberOnKiteHierarchy>(true);
  if (!CanBePlayed(found.size())) return;
  // A random float per kite, drawn in the order the kites were found.
  std::vector<std::pair<float, Eng::Handle<VelmoraNumberOnKiteHierarchy>>> keyed;
  keyed.reserve(found.size());
  for (const auto& hierarchy : found) keyed.emplace_back(Eng::Random::Value(), hierarchy);
  // Only the random keys are compared, and the stable sort keeps kites with equal keys in the
  // order they were found, so equal draws give equal orders on each device.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto others = VelmoraActivityHelper::GetOtherNumbers(description->MaxNumber, {description->TargetNumber});
  const auto count = static_cast<std::size_t>(description->CountTargetNumbers);
  _items.reserve(keyed.size());
  _rightItems.reserve(count);
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    // CanBePlayed has ensured that count is at least 1 and no more than the number of kites. With
    // 5 kites and a count of 2, shuffled places 0 and 1 are targets and 2 to 4 each draw a number.
    // Draws are independent, so two wrong kites may show the same number.
    const bool target = i < count;
    const std::int32_t number =
        target ? description->TargetNumber
               : others[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(others.size())))];
    auto kite = std::make_shared<VelmoraNumberOnKiteController>(keyed[i].second, number, target);
    AddDisposable(kite->Selected().Subscribe(
        [this](VelmoraNumberOnKiteController& selected) { HandleNumberOnKiteSelected(selected); }));
    AddDisposable(kite->FlyAwayStarted().Subscribe([this] { HandleFlyAwayStarted(); }));
    _items.push_back(kite);
    // The kite is cast to its base before going into std::any, since any_cast matches the exact
    // stored type and a receiver asking for the base pointer would not find the derived one.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(kite)));
    AddDisposable(kite);
  }
}

void VelmoraPickNumberOnKiteController::PlaySound(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip || !SoundPlayer()) return;
  if (auto playback = SoundPlayer()->Create(clip, VelmoraSoundPlayer::Channel::Sound)) {
    AddDisposable(playback);
    playback->Play(false);
  }
}

void VelmoraPickNumberOnKiteController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase name comes back, _lastPhrase keeps the previous one.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

// Clearing both pointers lets this run repeatedly, and the digest then reports the hint as -1.
void VelmoraPickNumberOnKiteController::DisposeHint() {
  if (_tutorialHand) _tutorialHand->Dispose();
  _tutorialHand = nullptr;
  _hintItem = nullptr;
}

void VelmoraPickNumberOnKiteController::StartTutorial() {
  DisposeHint();
  // The search restarts from the front each time. With targets at 0, 1 and 2, tapping 1 first
  // leaves the hint on 0, and tapping 0 next moves it to 2. Either way a new hand is made and its
  // delay begins again.
  const auto next = std::find_if(_items.begin(), _items.end(),
                                 [](const ItemPtr& kite) { return kite->Target() && !kite->Marked(); });
  // Nothing left to point at: no hand.
  if (next == _items.end()) return;
  _hintItem = *next;
  _tutorialHand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  AddDisposable(_tutorialHand);
  _tutorialHand->Show(_hintItem->Position(), HintDelay);
}

void VelmoraPickNumberOnKiteController::HandleNumberOnKiteSelected(VelmoraNumberOnKiteController& kite) {
  Eng::Debug::Log(System::Format("[VelmoraPickNumberOnKite] Target: {0}", kite.Target() ? "True" : "False"));
  const auto& common = VelmoraDescription()->Common;
  if (!kite.Target()) {
    _lastTapSound = _hierarchy->IncorrectKiteSound ? _hierarchy->IncorrectKiteSound->Name() : std::string();
    PlaySound(_hierarchy->IncorrectKiteSound);
    PlayHeroesAnimation(std::string(VelmoraHeroController::WrongAnswer1));
    if (_pimbo) _pimbo->PlayAnimation(VelmoraHeroController::WrongAnswer1);
    PlayPhrase(common->WrongAnswers);
    kite.Mark();
    StartTutorial();
    AddMistake();
    return;
  }
  _lastTapSound = _hierarchy->CorrectKiteSound ? _hierarchy->CorrectKiteSound->Name() : std::string();
  PlaySound(_hierarchy->CorrectKiteSound);
  kite.Mark();
  // The event passes a plain reference, so the kite is looked up by address to get the shared
  // pointer that _rightItems holds. It must be added before Finished is asked, or the last target
  // would not end the round.
  const auto found = std::find_if(_items.begin(), _items.end(), [&kite](const ItemPtr& p) { return p.get() == &kite; });
  if (found != _items.end()) _rightItems.push_back(*found);
  if (!Finished()) {
    StartTutorial();
    return;
  }
  PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswer1));
  DisposeHint();
  PlayFinishAndComplete();
  PlayPhrase(common->RightAnswers);
  // Readiness is announced within the last tap itself, whereas InvokeCompleted waits for the
  // delayed call set up in PlayFinishAndComplete.
  InvokeReadyToComplete();
}

void VelmoraPickNumberOnKiteController::HandleFlyAwayStarted() { PlaySound(_hierarchy->FlyAwaySound); }

void VelmoraPickNumberOnKiteController::PlayFinishAndComplete() {
  for (const auto& kite : _items) {
    // Subscribers are cleared before FlyAway is called, so these departures do not reach
    // HandleFlyAwayStarted and its sound. Marked kites are not sent off here: the right ones
    // gather below and the wrong ones were sent off by their own tap.
    kite->FlyAwayStarted().Clear();
    // A kite leaving after the last right one can no longer be a mistake.
    kite->StopReacting();
    if (!kite->Marked()) kite->FlyAway(0.0f);
  }
  const auto n = _rightItems.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Three right kites get 0, 120 and 240 degrees. Dividing as floats keeps fractions, so seven
    // kites are about 51.43 degrees apart.
    const float degrees = 360.0f / static_cast<float>(n) * static_cast<float>(i);
    const auto& kite = _rightItems[i];
    kite->MoveToCenter(degrees, _hierarchy->FinalPaths, i == 0 ? _hierarchy->Pimbo : nullptr);
    if (i == 0) AddDisposable(kite->PimboOnKite().Subscribe([this] { PlaySound(_hierarchy->PimboFly); }));
  }
  PlaySound(_hierarchy->FlyTogetherSound);
  // The callback uses this controller, so the pending call is put among its disposables.
  AddDisposable(Tweening::DelayedCall(CompleteDelay, [this] { InvokeCompleted(); }, true));
}

// Gives the place in the shuffled order, or -1 for null or a kite not in _items. Digests from two
// devices can compare such places, which pointers would not allow.
int VelmoraPickNumberOnKiteController::IndexOf(const VelmoraNumberOnKiteController* item) const {
  if (!item) return -1;
  const auto found = std::find_if(_items.begin(), _items.end(), [item](const ItemPtr& p) { return p.get() == item; });
  return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

void VelmoraPickNumberOnKiteController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& kite = _items[i];
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("number", kite->Number());
    entry.Add("text", kite->Hierarchy()->Text ? kite->Hierarchy()->Text->Text() : std::string());
    entry.Add("target", kite->Target());
    entry.Add("marked", kite->Marked());
    entry.Add("reacts", kite->Reacts());
    const auto& animator = kite->Hierarchy()->Animator;
    entry.Add("color", animator ? animator->GetInteger(VelmoraNumberOnKiteController::ColorId()) : 0);
    entry.Add("selection", animator ? animator->GetInteger(VelmoraNumberOnKiteController::SelectionId()) : 0);
    digest.AddAll("kite[" + std::to_string(i) + "]", entry);
  }
  std::string order;
  // Taps on kites 2, 0 and 1 give "2 0 1"; before any right tap the string is empty.
  for (const auto& kite : _rightItems) order += (order.empty() ? "" : " ") + std::to_string(IndexOf(kite.get()));
  digest.Add("rightOrder", order);
  digest.Add("hint", IndexOf(_hintItem.get()));
  digest.Add("tapSound", _lastTapSound);
  digest.Add("phrase", _lastPhrase);
}

void RegisterKitesTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPickNumberOnKiteActivity, VelmoraNumberOnKiteHierarchy, VelmoraPickNumberOnKiteHierarchy,
               VelmoraNumberOnKiteController, VelmoraPickNumberOnKiteController,
               VelmoraPickNumberOnKiteActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::Kites

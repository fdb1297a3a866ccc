/*
 * Runs one round of the activity: puts the template's mascots on the path in random order, judges
 * each tap and steers the hint, the phrases and the completion. Control arrives through events: a
 * mascot's Selected leads to HandlePimboSelected, and a target's JumpCompleted ends the activity.
 * Mascots still in play are in _items, which shrinks with the taps, while _all and _templateOrder
 * keep matching entries for the digest. Hints are drawn from _items, so a tapped mascot has to
 * leave that list before a new hint starts.
 */
#include "velmora/math/pick_balloon/velmora_pick_balloon_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"

namespace Halcyra::Velmora::Math::Activities::PickBalloon {

// ------------------------------------------------------------ state

void VelmoraPickBalloonActivityState::Start() {
  _controller = StartMathActivity<VelmoraPickBalloonController>(*this, "VelmoraPickBalloonActivity");
}

// ------------------------------------------------------------ controller

VelmoraPickBalloonController::VelmoraPickBalloonController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The pick-the-balloon object template is missing.");
  _activitySceneObject = Eng::Instantiate(*objectTemplate);
  AddDisposable(_activitySceneObject);
  _hierarchy = _activitySceneObject->GetComponent<VelmoraPickBalloonHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The pick-the-balloon object template has no VelmoraPickBalloonHierarchy.");
  // The hand goes with the controller (disposed before the mascots).
  AddDisposable([this] { DisposeHint(); });
}

void VelmoraPickBalloonController::OnInit() {
  // The mascots are registered for mirroring inside CreateItems, so that call has to stay between
  // the two reset callbacks. Either callback may be unset.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  CreateItems();
  PlayIntroConversation();
  // No hint yet: the first one follows the first wrong tap.
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraPickBalloonController::CreateItems() {
  const auto& hierarchies = _hierarchy->PimboOnBalloonItems;
  // The random order: one key per mascot in template order, sorted
  // ascending, ties kept in template order.
  std::vector<std::pair<std::int32_t, std::size_t>> keyed;
  keyed.reserve(hierarchies.size());
  // A key is drawn for null entries too, so the number of draws depends only on the list's length.
  // Keys 700, 20, 700 give the template order 1, 0, 2.
  for (std::size_t i = 0; i < hierarchies.size(); ++i) keyed.emplace_back(Eng::Random::Range(0, 1000), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  const std::int32_t target = ActivityDescription()->TargetNumber;
  const std::size_t n = keyed.size();
  _items.reserve(n);
  _all.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& hierarchy = hierarchies[keyed[i].second];
    // A null entry still counts in n and keeps its slot, leaving a gap on the path: with four
    // entries and the third one null, the offsets are 0, 0.25 and 0.75.
    if (!hierarchy) continue;
    auto item = std::make_shared<VelmoraPimboOnBalloonsController>(
        hierarchy, static_cast<std::int32_t>(hierarchy->Balloons.size()) == target);
    AddDisposable(item->Selected().Subscribe(
        [this](VelmoraPimboOnBalloonsController& selected) { HandlePimboSelected(selected); }));
    // Completion hangs on the jump's end, and only a target is ever made to jump.
    if (item->Target()) AddDisposable(item->JumpCompleted().Subscribe([this] { InvokeCompleted(); }));
    item->MoveByTrajectory(_hierarchy->FlightTrajectory, static_cast<float>(i) / static_cast<float>(n));
    _items.push_back(item);
    _all.push_back(item);
    // Pushed in step with _all, because AddStateDigest reads both with the same index.
    _templateOrder.push_back(keyed[i].second);
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
    AddDisposable(item);
  }
}

void VelmoraPickBalloonController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase was played, the previous name stays.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraPickBalloonController::HandlePimboSelected(VelmoraPimboOnBalloonsController& item) {
  Quarn::LogUtil::Log("Clicked");
  // The event hands over a reference, so the list entry is found by address.
  const auto found =
      std::find_if(_items.begin(), _items.end(), [&item](const ItemPtr& p) { return p.get() == &item; });
  // A mascot is answered once: one already gone (a replay arriving after it
  // left) is not judged again.
  if (found == _items.end()) return;
  // The reference stays valid after the erase, since _all still shares ownership of the mascot.
  _items.erase(found);
  const auto& common = VelmoraDescription()->Common;
  if (!item.Target()) {
    item.FlyAway(WrongFlyAway);
    PlayHeroesAnimation(std::string(VelmoraHeroController::WrongAnswer1));
    PlayPhrase(common->WrongAnswers);
    StartTutorial();
    AddMistake();
    return;
  }
  _solved = true;
  // The tapped mascot has already left the list, so this loop cannot send it away with the others.
  for (const auto& other : _items) other->FlyAway(OthersFlyAway);
  PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswer1));
  PlayPhrase(common->RightAnswers);
  item.Jump(_hierarchy->Trampoline);
  DisposeHint();
  InvokeReadyToComplete();
}

void VelmoraPickBalloonController::DisposeHint() {
  // The member is emptied before Dispose, so the hand's Disposed handler finds no match and
  // returns. With no hand running, the call does no harm.
  if (auto hand = std::exchange(_tutorialHand, nullptr)) hand->Dispose();
  _hintItem = nullptr;
}

void VelmoraPickBalloonController::StartTutorial() {
  DisposeHint();
  // No mascot left to point at: no hand (and no draw).
  if (_items.empty()) return;
  auto hand = std::make_shared<Hand>(_hierarchy->TutorialHand);
  const auto& chosen =
      _items[static_cast<std::size_t>(Eng::Random::Range(0, static_cast<std::int32_t>(_items.size())))];
  // Kept only for comparison. Capturing the shared pointer in the hand's own handler could keep
  // the hand alive through itself.
  const Hand* identity = hand.get();
  hand->Disposed().Subscribe([this, identity](Quarn::Disposable::IObservableDisposable&) {
    // A replaced hand that is disposed late must not wipe out its successor.
    if (_tutorialHand.get() != identity) return;
    _tutorialHand = nullptr;
    _hintItem = nullptr;
  });
  // Both members are set before Show, so a disposal from then on finds the matching hand and
  // clears them.
  _tutorialHand = hand;
  _hintItem = chosen;
  AddDisposable(hand);
  hand->Show(chosen->HintTransform(), HintDelay);
}

int VelmoraPickBalloonController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  // Searched in _all rather than _items, so a mascot's index does not shift as others leave. A
  // null item gives -1, which is how the digest shows that there is no hint.
  const auto found = std::find(_all.begin(), _all.end(), item);
  return found == _all.end() ? -1 : static_cast<int>(found - _all.begin());
}

void VelmoraPickBalloonController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  // Indexed by the numeric value of CurrentPhase, so the order here must follow the enumerators,
  // and a new phase needs an entry.
  static const char* const phases[] = {"flying", "flying away", "jumping"};
  for (std::size_t i = 0; i < _all.size(); ++i) {
    const auto& item = _all[i];
    Dedoreruz::Classroom::StateDigest mascot;
    mascot.Add("template", static_cast<int>(_templateOrder[i]));
    mascot.Add("target", item->Target());
    mascot.Add("balloons", static_cast<int>(item->BalloonCount()));
    std::string colours;
    // The separator goes before each colour except the first, as in "3,4,1".
    for (const auto colour : item->Colours()) colours += (colours.empty() ? "" : ",") + std::to_string(colour);
    mascot.Add("colours", colours);
    mascot.Add("phase", std::string(phases[static_cast<int>(item->CurrentPhase())]));
    mascot.Add("clickable", item->IsClickable());
    digest.AddAll("mascot[" + std::to_string(i) + "]", mascot);
  }
  digest.Add("hint", IndexOf(_hintItem));
  digest.Add("phrase", _lastPhrase);
  digest.Add("solved", _solved);
}

void RegisterPickBalloonTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraPickBalloonActivity, VelmoraBalloonHierarchy, VelmoraPimboOnBalloonHierarchy,
               VelmoraTrampolineHierarchy, VelmoraPickBalloonHierarchy, VelmoraPimboOnBalloonsController,
               VelmoraPickBalloonController, VelmoraPickBalloonActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::PickBalloon

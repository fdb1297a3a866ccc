/*
 * Runs one round of the connect-pairs game: it deals pictures into random slots, follows the drawn
 * line and judges it when it ends. The line drawer's three events drive the play, and the pair
 * stored in the line's own state carries the two pictures from the begin handler through the draw
 * handler to the end handler. Pictures are dealt once, before the first hint, because hints, hit
 * tests and the finish test all walk the same list of dealt pictures. A right line completes both
 * pictures and either leads to the finish or starts a new hint; a wrong one counts a mistake,
 * which can make the next hint show a real answer.
 */
#include "velmora/math/connect_pairs/velmora_connect_pairs_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::ConnectPairs {

// With an empty Targets list this is false for every number, so no line could be judged right.
bool VelmoraConnectPairsActivity::IsTarget(std::int32_t number) const {
  return std::find(Targets.begin(), Targets.end(), number) != Targets.end();
}

// ------------------------------------------------------------ state

void VelmoraConnectPairsActivityState::Start() {
  _controller = StartMathActivity<VelmoraConnectPairsController>(
      *this, "VelmoraConnectPairsActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

VelmoraConnectPairsController::VelmoraConnectPairsController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The connect-pairs object template is missing.");
  // The round plays on a copy, and the hierarchy is read from that copy, so hiding pictures later
  // does not touch the template.
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraConnectionPairsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The connect-pairs object template has no VelmoraConnectionPairsHierarchy.");
  // The hint goes with the controller (disposed before the pictures).
  AddDisposable([this] { DisposeTutorial(); });
}

// Looks only at dealt pictures: a listed number that got no slot does not hold up the finish, and
// neither does an open distractor.
bool VelmoraConnectPairsController::IsAllCompleted() const {
  const auto& description = *ActivityDescription();
  return std::none_of(_items.begin(), _items.end(), [&description](const ItemPtr& item) {
    return !item->IsCompleted() && description.IsTarget(item->Target());
  });
}

void VelmoraConnectPairsController::OnInit() {
  // The network hooks are optional, so each is tested before its call; the before and after hooks
  // enclose the whole setup.
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  // The line drawer is the one synchronised part, registered before the
  // pictures are dealt.
  _drawPathController =
      AddDisposable(std::make_shared<DrawPathController>(_hierarchy->DrawPath, VelmoraContext()->Camera()));
  // The handlers capture this, so their subscriptions are handed to the controller to be disposed
  // with it.
  AddDisposable(
      _drawPathController->BeginDraw.Subscribe([this](const DrawPathController::StatePtr& s) { HandleBeginDraw(s); }));
  AddDisposable(_drawPathController->Draw.Subscribe([this](const DrawPathController::StatePtr& s) { HandleDraw(s); }));
  AddDisposable(
      _drawPathController->EndDraw.Subscribe([this](const DrawPathController::StatePtr& s) { HandleEndDraw(s); }));
  // std::any gives its value back only under the exact stored type, so the cast to the base
  // pointer decides what the receiver has to ask for.
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_drawPathController)));
  CreateItems();
  PlayIntroConversation();
  // Must follow CreateItems, since the hint picks its two pictures from the dealt ones.
  PlayTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraConnectPairsController::CreateItems() {
  const auto& description = *ActivityDescription();
  // A missing group is skipped but keeps its index, so the later groups still match their own
  // GroupSettings entry.
  for (std::size_t g = 0; g < _hierarchy->Groups.size(); ++g) {
    const auto& group = _hierarchy->Groups[g];
    if (!group) continue;
    // The numbers the group offers (none without settings).
    const std::vector<std::int32_t> none;
    const auto& offered = g < description.GroupSettings.size() ? description.GroupSettings[g].Items : none;
    const auto isOffered = [&offered](const Eng::Handle<VelmoraConnectionPairsItemHierarchy>& item) {
      return item && std::find(offered.begin(), offered.end(), item->Target()) != offered.end();
    };
    // The slots in the order of a random key each, drawn in slot order.
    std::vector<std::pair<float, Eng::Handle<VelmoraConnectionPairsPlaceHierarchy>>> places;
    places.reserve(group->Places.size());
    // One key is drawn per slot, even for a slot that stays empty, so the number of random draws
    // depends only on the slot count.
    for (const auto& place : group->Places) places.emplace_back(Eng::Random::Value(), place);
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& pictures = group->Items;
    std::size_t k = 0;
    const auto hide = [&pictures](std::size_t i) {
      if (pictures[i]) pictures[i]->GetSceneObject()->SetActive(false);
    };
    // Pictures keep their list order and only the slots are shuffled. With pictures 2, 5, 3,
    // offered numbers 2 and 3, and slot keys 0.7 and 0.1, picture 2 goes to the second slot, 5 is
    // hidden and 3 goes to the first slot.
    for (const auto& [key, place] : places) {
      while (k < pictures.size() && !isOffered(pictures[k])) hide(k++);
      // A group that offers fewer pictures than it has slots leaves the
      // rest of its slots empty.
      if (k == pictures.size() || !place) break;
      auto item = AddDisposable(
          std::make_shared<VelmoraConnectPairsItemController>(pictures[k], place, static_cast<std::int32_t>(g)));
      AddDisposable(item->Completed().Subscribe([this](VelmoraConnectPairsItemController&) { HandleItemCompleted(); }));
      _items.push_back(item);
      ++k;
    }
    // Pictures left over once the slots are used up are hidden too, offered or not.
    for (; k < pictures.size(); ++k) hide(k);
  }
}

void VelmoraConnectPairsController::HandleBeginDraw(const DrawPathController::StatePtr& state) {
  DisposeTutorial();
  // Where hit areas overlap, the picture dealt first wins.
  for (const auto& item : _items)
    if (item->HasPoint(state->CurrentPosition)) {
      // The second picture starts as null; HandleDraw fills it in while the line moves.
      state->AssignedItem = std::make_shared<DrawPathPair>(DrawPathPair{item, nullptr});
      item->SetSelected(true);
      return;
    }
  // Drawn on, judged wrong at its end.
  state->Interrupted = true;
}

// Keeps the pair's second picture equal to what lies under the finger now. Pictures of the
// starting group are ignored, and moving off a picture into empty space clears it again.
void VelmoraConnectPairsController::HandleDraw(const DrawPathController::StatePtr& state) {
  if (state->Interrupted || !state->AssignedItem) return;
  auto& pair = *state->AssignedItem;
  ItemPtr under;
  for (const auto& item : _items)
    if (item != pair.From && item->Group() != pair.From->Group() && item->HasPoint(state->CurrentPosition)) {
      under = item;
      break;
    }
  // Also covers null against null, so the highlight changes only when the picture under the finger
  // does.
  if (under == pair.To) return;
  if (pair.To) pair.To->SetSelected(false);
  if (under) under->SetSelected(true);
  pair.To = under;
}

void VelmoraConnectPairsController::HandleEndDraw(const DrawPathController::StatePtr& state) {
  _drawPathController->DestroyPath();
  ++_judgedLines;
  const auto& description = *ActivityDescription();
  const auto& common = VelmoraDescription()->Common;
  if (!state->Interrupted) {
    // Takes the final position into account before judging, so the line counts by where it ended
    // and not by the last move seen.
    HandleDraw(state);
    const auto& pair = state->AssignedItem;
    // Equal numbers are not enough: joining 4 to 4 is still a mistake when 4 is not listed in
    // Targets.
    if (pair && pair->From && pair->To && pair->From->Target() == pair->To->Target() &&
        description.IsTarget(pair->From->Target())) {
      ++_rightLines;
      pair->From->SetCompleted();
      pair->To->SetCompleted();
      if (IsAllCompleted()) {
        // Locks the drawer so that no new line is started during the wait before completion.
        _drawPathController->SetLocked(true);
        PlayPhrase(common->RightAnswers);
        PlayHeroesAnimation(true);
        PlayFinishAnimation();
      } else {
        PlayHeroesAnimation(std::string(VelmoraHeroController::RightAnswerShort));
        PlayTutorial(HintDelayAfterRight);
      }
      return;
    }
  }
  // A line begun outside every picture has no pair, so there may be no highlight to clear.
  if (const auto& pair = state->AssignedItem) {
    if (pair->From) pair->From->SetSelected(false);
    if (pair->To) pair->To->SetSelected(false);
  }
  // Marks lines that ended on a wrong or no picture as well, which the state digest then reports
  // as broken.
  state->Interrupted = true;
  PlayHeroesAnimation(false);
  PlayPhrase(common->WrongAnswers);
  // Comes before PlayTutorial, which reads the mistake count to choose the kind of hint.
  AddMistake();
  PlayTutorial(HintDelayAfterWrong);
  _hierarchy->OnWrongPath.Invoke();
}

// On the last line the first picture completes while its partner is still open, so the test fails
// then and passes for the second.
void VelmoraConnectPairsController::HandleItemCompleted() {
  // While the line's second picture completes, before the finish.
  if (!IsAllCompleted()) return;
  _hierarchy->OnCompleted.Invoke();
  InvokeReadyToComplete();
}

void VelmoraConnectPairsController::PlayFinishAnimation() {
  InvokeReadyToComplete();
  // The delayed call captures this and is therefore owned by the controller, so it is dropped if
  // the activity is disposed during the wait.
  AddDisposable(Tweening::DelayedCall(ActivityDescription()->NextLevelTimeout, [this] { InvokeCompleted(); }, true));
}

void VelmoraConnectPairsController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase name comes back, the previous one is kept.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

void VelmoraConnectPairsController::DisposeTutorial() {
  _tutorial.DisposeValue();
  _hintFrom = nullptr;
  _hintTo = nullptr;
}

// Replaces the current hint. Until the mistakes reach MistakesBeforeRightHint the hand only shows
// the gesture and may join unequal pictures; from then on it starts at a listed number and ends at
// the same number in another group.
void VelmoraConnectPairsController::PlayTutorial(float delay) {
  DisposeTutorial();
  const auto& description = *ActivityDescription();
  const bool showAnswer = Mistakes() >= MistakesBeforeRightHint;
  // The pictures in the order of a random key each (drawn in list order),
  // the first that fits taken.
  const auto firstFitting = [this](const auto& fits) {
    std::vector<std::pair<float, ItemPtr>> keyed;
    keyed.reserve(_items.size());
    // Every dealt picture gets a key, completed or unfit ones included, so one search always makes
    // the same number of draws.
    for (const auto& item : _items) keyed.emplace_back(Eng::Random::Value(), item);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, item] : keyed)
      if (!item->IsCompleted() && fits(*item)) return item;
    return ItemPtr();
  };
  const ItemPtr from = firstFitting([&](const VelmoraConnectPairsItemController& item) {
    return item.Group() == 0 && (!showAnswer || description.IsTarget(item.Target()));
  });
  // Nothing to start from in group 0: no hand.
  if (!from) return;
  const ItemPtr to = firstFitting([&](const VelmoraConnectPairsItemController& item) {
    return item.Group() != 0 && (!showAnswer || item.Target() == from->Target());
  });
  // Without a second picture no hand is shown, and the hint fields stay cleared by
  // DisposeTutorial.
  if (!to) return;
  auto tutorial = std::make_shared<Tutorial>(std::vector<std::vector<Eng::Vector3>>{{from->Position(), to->Position()}},
                                             _hierarchy->TutorialHand, 0, HintRepeatAfter);
  tutorial->SetMoveDuration(HintMoveDuration);
  _tutorial.SetValue(tutorial);
  _hintFrom = from;
  _hintTo = to;
  tutorial->Show(delay);
}

// Gives the position in dealing order, or -1 for null or a picture not in the list.
int VelmoraConnectPairsController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  const auto found = std::find(_items.begin(), _items.end(), item);
  return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

// Writes the round's state as plain values, with pictures named by index instead of pointer.
// Without a current line the dots are 0, the flags false and both line ends -1.
void VelmoraConnectPairsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    const auto& item = _items[i];
    Dedoreruz::Classroom::StateDigest picture;
    picture.Add("name", item->ItemHierarchy()->GetSceneObject()->Name());
    picture.Add("group", item->Group());
    picture.Add("place", item->PlaceHierarchy()->GetSceneObject()->Name());
    picture.Add("selected", item->IsSelected());
    picture.Add("completed", item->IsCompleted());
    digest.AddAll("picture[" + std::to_string(i) + "]", picture);
  }
  digest.Add("judged", _judgedLines);
  digest.Add("right", _rightLines);
  const auto line = _drawPathController ? _drawPathController->CurrentPath() : nullptr;
  digest.Add("dots", line ? static_cast<int>(line->Points.size()) : 0);
  digest.Add("removed", line ? line->IsDisposed() : false);
  digest.Add("broken", line ? line->Interrupted : false);
  const auto& pair = line ? line->AssignedItem : nullptr;
  digest.Add("lineFrom", pair ? IndexOf(pair->From) : -1);
  digest.Add("lineTo", pair ? IndexOf(pair->To) : -1);
  digest.Add("hintFrom", IndexOf(_hintFrom));
  digest.Add("hintTo", IndexOf(_hintTo));
  digest.Add("locked", _drawPathController ? _drawPathController->IsLocked() : false);
  digest.Add("phrase", _lastPhrase);
}

void RegisterConnectPairsTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraConnectPairsGroupSettings, VelmoraConnectPairsActivity, VelmoraConnectionPairsItemHierarchy,
               VelmoraConnectionPairsPlaceHierarchy, VelmoraConnectionPairsGroupHierarchy,
               VelmoraConnectionPairsHierarchy, VelmoraConnectPairsItemController, VelmoraConnectPairsController,
               VelmoraConnectPairsActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::ConnectPairs

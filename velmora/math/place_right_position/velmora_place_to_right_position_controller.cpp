/*
 * Runs one round of a drag-and-drop number game. OnInit draws a set and deals its numbers to
 * shuffled start positions and places; after that the items' Taken, Dropped and Completed events
 * drive the play. A drop is judged against the free places and ends in a placement, a mistake or a
 * plain return, and the finish starts once every place and item reports completion. Layout draws
 * come from Eng::Random and hint draws from the device's VisualRandom, so the two kinds of choice
 * stay apart. AddStateDigest reports the resulting layout and placements.
 */
#include "velmora/math/place_right_position/velmora_place_to_right_position_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition {

namespace {

// The indices of the entries ordered by a key drawn for each, in list
// order, ascending (equal keys keep their order).
template <class Draw>
std::vector<std::size_t> KeyOrder(std::size_t count, Draw&& draw) {
  // Exactly one key is drawn per entry, however many entries the caller goes on to use. Keys 0.7,
  // 0.2 and 0.5 give the order 1, 2, 0. The result is a permutation, so no index turns up twice.
  std::vector<std::pair<float, std::size_t>> keyed;
  keyed.reserve(count);
  for (std::size_t i = 0; i < count; ++i) keyed.emplace_back(draw(), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  order.reserve(count);
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

// For choices that shape the round itself. Each call advances Eng::Random by count draws, so
// changing the number or order of these calls changes every layout drawn after them.
std::vector<std::size_t> SharedKeyOrder(std::size_t count) {
  return KeyOrder(count, [] { return Eng::Random::Value(); });
}

}  // namespace

// ------------------------------------------------------------ state

void VelmoraPlaceToRightPositionActivityState::Start() {
  _controller = StartMathActivity<VelmoraPlaceToRightPositionController>(*this, "VelmoraPlaceToRightPositionActivity");
}

// ------------------------------------------------------------ controller

VelmoraPlaceToRightPositionController::VelmoraPlaceToRightPositionController(
    Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The place-to-the-right-position template is missing.");
  // The hierarchy is read from this instance, so switching off unused items later changes the copy
  // and not the template.
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraPlaceToRightPositionHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException(
        "The place-to-the-right-position template has no VelmoraPlaceToRightPositionHierarchy.");
}

// The draws run in a fixed order: the set, then the start positions, then the places. The two
// network hooks, when set, bracket the whole set-up, so the items are handed to NetworkAddToSync
// between them. Without any set the intro still plays, and the hint later finds no item and shows
// nothing.
void VelmoraPlaceToRightPositionController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  const auto& sets = ActivityDescription()->Sets;
  if (sets.empty()) {
    Quarn::LogUtil::LogError("[VelmoraPlaceToRightPositionActivity] " + ActivityDescription()->Name() +
                             " has no set of numbers.");
  } else {
    // The upper bound is exclusive: three sets give index 0, 1 or 2.
    _chosenSet = Eng::Random::Range(0, static_cast<std::int32_t>(sets.size()));
    const auto& targets = sets[static_cast<std::size_t>(_chosenSet)].Targets;
    CreateItems(targets);
    CreatePlaces(targets);
  }
  PlayIntroConversation();
  PlayTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraPlaceToRightPositionController::CreateItems(const std::vector<std::int32_t>& targets) {
  const auto& positions = _hierarchy->Positions;
  // All positions are shuffled, not just as many as there are numbers. With five positions and
  // three numbers, the first three shuffled indices are used, so the items start at distinct
  // positions.
  const auto order = SharedKeyOrder(positions.size());
  const auto camera = VelmoraContext()->Camera();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    Eng::Handle<VelmoraPlaceToRightPositionItemHierarchy> hierarchy;
    for (const auto& candidate : _hierarchy->Items)
      if (candidate && candidate->Target == targets[i]) {
        // A match is not marked as used, so the numbers of a set must be distinct for each item to
        // get an object of its own.
        hierarchy = candidate;
        break;
      }
    // A set the template cannot meet plays what it can.
    if (!hierarchy || i >= order.size()) {
      Quarn::LogUtil::LogError("[VelmoraPlaceToRightPositionActivity] The template has no item or position for " +
                               std::to_string(targets[i]) + ".");
      // Nothing is pushed for a skipped number, so the three lists below stay in step, but an
      // item's index may then be lower than its number's index in the set.
      continue;
    }
    auto item = AddDisposable(std::make_shared<VelmoraPlaceToRightPositionItemController>(
        hierarchy, positions[order[i]].Get(), camera));
    AddDisposable(item->Taken.Subscribe([this](VelmoraPlaceToRightPositionItemController& it) { HandleItemTaken(it); }));
    AddDisposable(item->Dropped.Subscribe(
        [this](VelmoraPlaceToRightPositionItemController& it, Eng::Vector3) { HandleItemDropped(it); }));
    AddDisposable(
        item->Completed.Subscribe([this](VelmoraPlaceToRightPositionItemController& it) { HandleItemCompleted(it); }));
    // The cast to the base pointer matters: std::any remembers the exact stored type, and a
    // receiver asking for a pointer to DisposableBase would not get it from an any holding the
    // item's own pointer type.
    if (NetworkAddToSync())
      NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(item)));
    // These three lists are parallel and must grow together. _positions holds the index into the
    // template's Positions, and _assigned holds an index into _places, with -1 until a right drop.
    _items.push_back(item);
    _positions.push_back(static_cast<int>(order[i]));
    _assigned.push_back(-1);
  }
  // Items whose number was not drawn are hidden: with items 1 to 5 and the set 2, 4, the objects
  // for 1, 3 and 5 are switched off.
  for (const auto& candidate : _hierarchy->Items)
    if (candidate && std::find(targets.begin(), targets.end(), candidate->Target) == targets.end())
      candidate->GetSceneObject()->SetActive(false);
}

// Numbers go in set order to shuffled places. Targets 3 and 7 with the order 2, 0, 1 put 3 on
// template place 2 and 7 on template place 0, while place 1 gets no controller. _places therefore
// follows the set's order, not the template's.
void VelmoraPlaceToRightPositionController::CreatePlaces(const std::vector<std::int32_t>& targets) {
  const auto& places = _hierarchy->Places;
  const auto order = SharedKeyOrder(places.size());
  for (std::size_t i = 0; i < targets.size() && i < order.size(); ++i) {
    const auto& hierarchy = places[order[i]];
    if (!hierarchy) continue;
    auto place = AddDisposable(std::make_shared<VelmoraPlaceToRightPositionPlaceController>(hierarchy, targets[i]));
    _places.push_back(place);
    OnPlaceInitialized(*place);
  }
}

bool VelmoraPlaceToRightPositionController::IsAllPlacesCompleted() const {
  // An empty list counts as completed, so this is only meaningful once places were dealt; its
  // callers here run on item events.
  return std::all_of(_places.begin(), _places.end(), [](const PlacePtr& place) { return place->IsCompleted(); });
}

// Both hooks do nothing here. The first runs during set-up, when the place is already in _places
// but later ones are not; the second runs from the callback given to AssignToPlace, not at the
// drop.
void VelmoraPlaceToRightPositionController::OnPlaceInitialized(VelmoraPlaceToRightPositionPlaceController&) {}
void VelmoraPlaceToRightPositionController::OnPlaceCompleted(VelmoraPlaceToRightPositionPlaceController&) {}

void VelmoraPlaceToRightPositionController::PlayOnce(const Eng::Handle<Eng::AudioClip>& clip) {
  if (!clip) return;
  // The name is recorded even when there is no audio source, so _sounds lists the clips asked for
  // rather than those heard.
  _sounds.push_back(clip->Name());
  if (_hierarchy->AudioSource) _hierarchy->AudioSource->PlayOneShot(clip);
}

void VelmoraPlaceToRightPositionController::PlayPhrase(const std::vector<AudioClipReferencePtr>& phrases) {
  // When no phrase is returned, the previous name stays and continues to appear in the state
  // digest.
  if (auto name = PlayRandomPhrase(phrases)) _lastPhrase = *name;
}

// The slot holds either the waiting delayed call or the visible hint, so this one call ends
// whichever is current.
void VelmoraPlaceToRightPositionController::DisposeTutorial() {
  _tutorial.DisposeValue();
  _hintItem = nullptr;
  _hintPlace = nullptr;
}

// No new hint is scheduled while the item is held; each outcome of the drop decides about the next
// one.
void VelmoraPlaceToRightPositionController::HandleItemTaken(VelmoraPlaceToRightPositionItemController&) {
  DisposeTutorial();
  PlayOnce(_hierarchy->TakeAudioClip);
}

void VelmoraPlaceToRightPositionController::HandleItemDropped(VelmoraPlaceToRightPositionItemController& item) {
  // The item's own pivot decides, not the pointer.
  const Eng::Vector3 point = item.Position();
  PlacePtr chosen;
  for (const auto& place : _places) {
    // Filled places are passed over, so dropping on one is a miss and not a mistake. Where free
    // zones overlap, the first in _places wins, even if a later one shows the item's number.
    if (place->IsCompleted()) continue;
    if (place->ContainsPoint(point)) {
      chosen = place;
      break;
    }
  }
  if (!chosen) {
    item.DoMoveBack(0.0f);
    PlayTutorial(HintDelayAfterMiss);
    return;
  }
  if (chosen->Target() == item.Target()) {
    // The placement is recorded at the drop, so the digest does not wait for the Completed event
    // to show it.
    for (std::size_t i = 0; i < _items.size(); ++i)
      if (_items[i].get() == &item) _assigned[i] = IndexOf(chosen.get());
    // The callback holds the place weakly so that it does not prolong the place's life, and skips
    // the hook if the place is gone.
    std::weak_ptr<VelmoraPlaceToRightPositionPlaceController> weak = chosen;
    item.AssignToPlace(*chosen, [this, weak] {
      PlayOnce(_hierarchy->CorrectPlaceAudioClip);
      if (auto place = weak.lock()) OnPlaceCompleted(*place);
    });
    // After the last right drop no hint is due; HandleItemCompleted takes over from here.
    if (!IsAllPlacesCompleted()) PlayTutorial(HintDelayAfterRight);
    return;
  }
  PlayHeroesAnimation(false);
  PlayPhrase(VelmoraDescription()->Common->WrongAnswers);
  // The place stays free. The mistake is counted before the next hint is scheduled, and that hint
  // reads the count when it is shown, so this mistake already bears on whether it gives the
  // answer.
  AddMistake();
  PlayOnce(_hierarchy->IncorrectPlaceAudioClip);
  item.ShowErrorAndMoveBack();
  PlayTutorial(HintDelayAfterWrong);
}

void VelmoraPlaceToRightPositionController::HandleItemCompleted(VelmoraPlaceToRightPositionItemController&) {
  // The finish runs once, when the last item still gliding has arrived:
  // two quick right drops each end their own glide, and only the later
  // arrival finds every item on its place.
  if (_finished || !IsAllPlacesCompleted()) return;
  if (!std::all_of(_items.begin(), _items.end(), [](const ItemPtr& it) { return it->IsCompleted(); })) return;
  // Set before the finish starts, so a further Completed event returns at the check above.
  _finished = true;
  DisposeTutorial();
  PlayFinishAnimation();
}

// Readiness is announced at once, but completion only after CompletionDelay, which leaves time for
// the phrase and the animations.
void VelmoraPlaceToRightPositionController::PlayFinishAnimation() {
  PlayPhrase(VelmoraDescription()->Common->RightAnswers);
  PlayHeroesAnimation(true);
  InvokeReadyToComplete();
  AddDisposable(Tweening::DelayedCall(CompletionDelay, [this] { InvokeCompleted(); }, true));
  OnPlayFinishAnimation();
}

void VelmoraPlaceToRightPositionController::OnPlayFinishAnimation() {
  // Starts are staggered in list order: item 0 begins at once and item 2 after two steps.
  for (std::size_t i = 0; i < _items.size(); ++i)
    _items[i]->PlayFinishAnimation(static_cast<float>(i) * VelmoraPlaceToRightPositionItemController::FinalAnimationStep);
}

// Works in two phases: a positive delay only schedules a second call with zero, and that call
// picks and shows the hint. The item and place are thus chosen from the state at showing time. Any
// earlier hint or wait is dropped first, so a new call restarts the countdown.
void VelmoraPlaceToRightPositionController::PlayTutorial(float delay) {
  DisposeTutorial();
  if (delay > 0.0f) {
    _tutorial.SetValue(AddDisposable(Tweening::DelayedCall(delay, [this] { PlayTutorial(0.0f); }, true)));
    return;
  }
  auto& random = Eng::Device::Current().VisualRandom();
  ItemPtr item;
  // Taking the first unfinished entry of a shuffled order gives each unfinished item the same
  // chance. With the order 2, 0, 1 and item 2 already placed, item 0 is chosen.
  for (std::size_t i : KeyOrder(_items.size(), [&random] { return random.Value(); }))
    if (!_items[i]->IsCompleted()) {
      item = _items[i];
      break;
    }
  if (!item) return;
  // Before the second mistake any free place shows the gesture; from then
  // on the hint shows the answer.
  const bool showAnswer = Mistakes() >= MistakesBeforeRightHint;
  PlacePtr place;
  for (std::size_t i : KeyOrder(_places.size(), [&random] { return random.Value(); })) {
    const auto& candidate = _places[i];
    if (candidate->IsCompleted()) continue;
    if (showAnswer && candidate->Target() != item->Target()) continue;
    place = candidate;
    break;
  }
  // Giving up here schedules nothing; the next drop may ask for a hint again.
  if (!place || !place->AnchorTransform()) return;
  _hintItem = item;
  _hintPlace = place;
  auto hint = std::make_shared<Hint>(_hierarchy->TutorialHand, HintRepeat, item->Transform(),
                                     place->AnchorTransform()->Position());
  std::weak_ptr<VelmoraPlaceToRightPositionItemController> weak = item;
  // The hint moves a copy, never the item itself. The copy starts at fade 0, the second function
  // passes its value straight on, and the third inverts it, so 0.25 becomes 0.75. The weak pointer
  // lets the hint outlive the item, yielding no copy then.
  hint->AppendUnderlineObject(
      [weak]() -> Eng::Handle<Eng::SceneObject> {
        auto it = weak.lock();
        if (!it) return nullptr;
        auto copy = it->GetCopy();
        VelmoraPlaceToRightPositionItemController::Fade(copy, 0.0f);
        return copy;
      },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) { VelmoraPlaceToRightPositionItemController::Fade(copy, v); },
      [](const Eng::Handle<Eng::SceneObject>& copy, float v) {
        VelmoraPlaceToRightPositionItemController::Fade(copy, 1.0f - v);
      });
  _hint = hint;
  _tutorial.SetValue(AddDisposable(hint));
  hint->Show(0.0f);
}

// Compares by identity, not by number. The -1 for an unknown place equals the mark of an unplaced
// item in _assigned.
int VelmoraPlaceToRightPositionController::IndexOf(const VelmoraPlaceToRightPositionPlaceController* place) const {
  for (std::size_t i = 0; i < _places.size(); ++i)
    if (_places[i].get() == place) return static_cast<int>(i);
  return -1;
}

// An item's "place" is an index into _places, so it can be matched with the place entries below:
// an item placed on _places[0] reports 0, and "place[0]" carries the same target. Hints and
// recorded sounds are left out.
void VelmoraPlaceToRightPositionController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("set", _chosenSet);
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", _items[i]->Target());
    entry.Add("position", _positions[i]);
    entry.Add("place", _assigned[i]);
    digest.AddAll("item[" + std::to_string(i) + "]", entry);
  }
  for (std::size_t i = 0; i < _places.size(); ++i) {
    Dedoreruz::Classroom::StateDigest entry;
    entry.Add("target", _places[i]->Target());
    entry.Add("taken", _places[i]->IsCompleted());
    digest.AddAll("place[" + std::to_string(i) + "]", entry);
  }
  digest.Add("phrase", _lastPhrase);
}

void RegisterPlaceToRightPositionTypes(System::ModuleBuilder& module) {
  // The set before the description that holds it.
  module.Types<VelmoraPlaceToRightPositionActivity::Set, VelmoraPlaceToRightPositionActivity,
               VelmoraPlaceToRightPositionItemHierarchy, VelmoraPlaceToRightPositionPlaceHierarchy,
               VelmoraPlaceToRightPositionHierarchy, VelmoraPlaceToRightPositionPlaceController,
               VelmoraPlaceToRightPositionItemController, VelmoraPlaceToRightPositionController,
               VelmoraPlaceToRightPositionActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::PlaceToRightPosition

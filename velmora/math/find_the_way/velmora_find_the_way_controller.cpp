/*
 * Runs an activity in which a finger path between the start zone and an object is judged by its
 * two ends. The state's start creates the controller, which copies a template, builds its items
 * and listens to the drawing engine. A path's first dot removes the hint and notes where it began;
 * its end locks drawing, decides right or wrong and starts a reaction. The reaction's end unlocks
 * drawing and schedules a new hint or, once the targets are reached, reports completion.
 */
#include "velmora/math/find_the_way/velmora_find_the_way_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/transform.h"

namespace Halcyra::Velmora::Math::Activities::FindWayToObjects {

// ------------------------------------------------------------ state

void VelmoraFindWayToObjectsActivityState::Start() {
  _controller = StartMathActivity<VelmoraFindWayToObjectsController>(
      *this, "VelmoraFindWayToObjectsActivity", &_chosenTemplate);
}

// ------------------------------------------------------------ controller

VelmoraFindWayToObjectsController::VelmoraFindWayToObjectsController(Eng::Handle<Eng::SceneObject> objectTemplate) {
  if (!objectTemplate) throw System::NullReferenceException("The find-the-way object template is missing.");
  _instance = Eng::Instantiate(*objectTemplate);
  AddDisposable(_instance);
  _hierarchy = _instance->GetComponent<VelmoraFindWayToObjectsHierarchy>();
  if (!_hierarchy)
    throw System::NullReferenceException("The find-the-way object template has no VelmoraFindWayToObjectsHierarchy.");
  // The hint goes with the controller (disposed before the parts it shows).
  AddDisposable([this] { DisposeTutorial(); });
}

// True when no target is left open. Objects of other counts do not matter, and a list with no
// target gives true at once.
bool VelmoraFindWayToObjectsController::IsAllCompleted() const {
  return std::none_of(_items.begin(), _items.end(),
                      [](const ItemPtr& item) { return item->IsTarget() && !item->IsCompleted(); });
}

// The order matters: the items must exist before PlayTutorial, which picks from them, and the two
// reset hooks enclose the whole set-up. Hooks that are not set are skipped.
void VelmoraFindWayToObjectsController::OnInit() {
  if (NetworkBeforeReset()) NetworkBeforeReset()();
  // The drawing engine is the one synchronised part, registered before the
  // objects exist.
  _drawPath = AddDisposable(std::make_shared<DrawPathController>(_hierarchy->DrawPath, VelmoraContext()->Camera()));
  AddDisposable(_drawPath->BeginDraw.Subscribe([this](const DrawPathController::StatePtr& s) { HandleBeginDraw(s); }));
  AddDisposable(_drawPath->EndDraw.Subscribe([this](const DrawPathController::StatePtr& s) { HandleEndDraw(s); }));
  // Cast to the base class first, because std::any keeps the exact type stored and gives it back
  // only as that type.
  if (NetworkAddToSync())
    NetworkAddToSync()(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(_drawPath)));
  if (_hierarchy->Characters)
    _characters = std::make_shared<VelmoraFindWayEmbeddedCharactersController>(_hierarchy->Characters);
  else
    _characters = std::make_shared<VelmoraFindWayStandardCharactersController>([this] { PlayHeroesAnimation(false); },
                                                                               [this] { PlayHeroesAnimation(true); });
  AddDisposable(_characters->AnimationPlayed().Subscribe([this] { HandleAnimationPlayed(); }));
  AddDisposable(_characters);
  CreateItems();
  PlayIntroConversation();
  PlayTutorial(FirstHintDelay);
  if (NetworkAfterReset()) NetworkAfterReset()();
}

void VelmoraFindWayToObjectsController::CreateItems() {
  const std::int32_t target = ActivityDescription()->TargetNumber;
  for (const auto& hierarchy : _hierarchy->Items) {
    // Empty entries are dropped, so an index in _items can be lower than in the template's list.
    if (!hierarchy) continue;
    auto item = AddDisposable(std::make_shared<VelmoraFindWayToObjectsItemController>(hierarchy, target));
    AddDisposable(item->Completed().Subscribe([this](VelmoraFindWayToObjectsItemController&) { HandleItemCompleted(); }));
    _items.push_back(item);
  }
}

bool VelmoraFindWayToObjectsController::StartContains(Eng::Vector3 position) const {
  const auto& start = _hierarchy->StartCollider2D;
  return start && start->OverlapPoint(Eng::Vector2(position.x, position.y));
}

// The first hit in list order wins, so the template's order decides between overlapping objects.
// Null if the point lies on none.
VelmoraFindWayToObjectsController::ItemPtr VelmoraFindWayToObjectsController::ItemAt(Eng::Vector3 position) const {
  for (const auto& item : _items)
    if (item->HasPoint(position)) return item;
  return nullptr;
}

// Fixes what the first dot means for HandleEndDraw. In the start zone the state keeps no object;
// on an object, that object is remembered; anywhere else the path is marked interrupted and will
// be wrong wherever it ends.
void VelmoraFindWayToObjectsController::HandleBeginDraw(const DrawPathController::StatePtr& state) {
  DisposeTutorial();
  // The start zone first: a dot in both it and an object starts at the
  // characters.
  if (StartContains(state->CurrentPosition)) return;
  state->AssignedItem = ItemAt(state->CurrentPosition);
  if (!state->AssignedItem) state->Interrupted = true;
}

// Right needs one end in the start zone and the other on a target: for a request of 3, from Pears
// of 3 to the start zone is right, from Pears to Plums is not. The lock comes first, since set
// last it would overwrite the unlock of a reaction that ended within these calls.
void VelmoraFindWayToObjectsController::HandleEndDraw(const DrawPathController::StatePtr& state) {
  _drawPath->SetLocked(true);
  ++_judgedPaths;
  const Eng::Vector3 end = state->CurrentPosition;
  bool right = false;
  if (state->Interrupted) {
    right = false;
  } else if (state->AssignedItem) {
    // From an object: right only back into the start zone, from a target.
    if (StartContains(end))
      right = state->AssignedItem->IsTarget();
    else
      state->AssignedItem = nullptr;
  } else {
    state->AssignedItem = ItemAt(end);
    right = state->AssignedItem && state->AssignedItem->IsTarget();
  }
  if (right) {
    AlignPathAndSetItemCompleted(state->AssignedItem);
    return;
  }
  state->Interrupted = true;
  _characters->PlayWrong(state->AssignedItem.get());
  AddMistake();
  _drawPath->DestroyPath();
  ++_wrongPaths;
  if (const auto& sound = _hierarchy->WrongSound) sound->PlayOneShot(sound->Clip());
  PlayTutorial(HintDelayAfterWrong);
}

// IsCompleted is read before SetCompleted: false on a first visit, so the dots stay on the road,
// and true on a repeat, so they vanish. Swapping the steps would treat a first visit as a repeat.
void VelmoraFindWayToObjectsController::AlignPathAndSetItemCompleted(const ItemPtr& item) {
  if (item->HasPath())
    _drawPath->AlignPath(*item->PathCurve(), item->IsCompleted());
  else
    _drawPath->DestroyPath();
  item->SetCompleted(*_characters);
}

void VelmoraFindWayToObjectsController::HandleItemCompleted() {
  // At once, while the characters' reaction still plays.
  if (IsAllCompleted()) InvokeReadyToComplete();
}

// With all targets reached it returns before the unlock, so drawing stays locked after the end.
// Otherwise the new hint replaces one still waiting from a wrong path.
void VelmoraFindWayToObjectsController::HandleAnimationPlayed() {
  if (IsAllCompleted()) {
    // A reaction can end twice (the heroes' wrong reaction to an object
    // does); the activity reports its end once.
    if (_completionSent) return;
    _completionSent = true;
    InvokeCompleted();
    return;
  }
  _drawPath->SetLocked(false);
  PlayTutorial(HintDelayAfterReaction);
}

void VelmoraFindWayToObjectsController::DisposeTutorial() {
  if (_tutorial) _tutorial->Dispose();
  _tutorial = nullptr;
  _hintItem = nullptr;
}

void VelmoraFindWayToObjectsController::PlayTutorial(float delay) {
  DisposeTutorial();
  // The objects in an order of a random key each (drawn in list order), the
  // first one no right path has reached. The keys are the device's own: a
  // hint restarts when a reaction ends, on each device's own clock.
  auto& random = Eng::Device::Current().VisualRandom();
  std::vector<std::pair<float, ItemPtr>> keyed;
  keyed.reserve(_items.size());
  for (const auto& item : _items) keyed.emplace_back(random.Value(), item);
  // Only the keys are compared, and equal keys keep the list order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ItemPtr chosen;
  for (const auto& [key, item] : keyed)
    if (!(item->IsCompleted() && item->IsTarget())) {
      chosen = item;
      break;
    }
  // Nothing left to show the way to: no hand.
  if (!chosen) return;
  std::vector<Eng::Vector3> contour;
  if (chosen->HasPath()) {
    contour = chosen->GetPath();
  } else {
    const auto& start = _hierarchy->StartCollider2D;
    // Without a start zone both points are the object's own position, so the hand has no distance
    // to cover.
    contour.push_back(start ? start->GetTransform()->Position() : chosen->Position());
    contour.push_back(chosen->Position());
  }
  const bool road = chosen->HasPath();
  _tutorial = std::make_shared<Tutorial>(std::vector<std::vector<Eng::Vector3>>{std::move(contour)},
                                         _hierarchy->TutorialHand, 0, HintRepeatAfter);
  // The duration is for one move between two points, so a road of many points needs a much shorter
  // one than the single straight line.
  _tutorial->SetMoveDuration(road ? RoadMoveDuration : StraightMoveDuration);
  _hintItem = chosen;
  _tutorial->Show(delay);
}

int VelmoraFindWayToObjectsController::IndexOf(const ItemPtr& item) const {
  if (!item) return -1;
  const auto found = std::find(_items.begin(), _items.end(), item);
  return found == _items.end() ? -1 : static_cast<int>(found - _items.begin());
}

// Without a path the entries are 0 dots, not removed and object -1; a path with no assigned object
// also gives -1. The hinted object is left out, as each device picks it with its own random keys.
void VelmoraFindWayToObjectsController::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    Dedoreruz::Classroom::StateDigest object;
    object.Add("target", _items[i]->IsTarget());
    object.Add("reached", _items[i]->IsCompleted());
    digest.AddAll("object[" + std::to_string(i) + "]", object);
  }
  digest.Add("judged", _judgedPaths);
  digest.Add("wrong", _wrongPaths);
  const auto path = _drawPath ? _drawPath->CurrentPath() : nullptr;
  digest.Add("dots", path ? static_cast<int>(path->Points.size()) : 0);
  digest.Add("removed", path ? path->IsDisposed() : false);
  digest.Add("pathObject", path ? IndexOf(path->AssignedItem) : -1);
  digest.Add("reaction", _characters ? _characters->LastReaction() : std::string());
}

void RegisterFindTheWayTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraFindWayToObjectsActivity, VelmoraFindWayToObjectsItemHierarchy, VelmoraFindWayToObjectsHierarchy,
               IVelmoraFindWayCharactersController, VelmoraFindWayToObjectsItemController,
               VelmoraFindWayEmbeddedCharactersController, VelmoraFindWayStandardCharactersController,
               VelmoraFindWayToObjectsController, VelmoraFindWayToObjectsActivityState>();
}

}  // namespace Halcyra::Velmora::Math::Activities::FindWayToObjects

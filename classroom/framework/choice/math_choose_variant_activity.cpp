/*
 * Runs the drag-and-drop choice of numbers: choices are dragged or tapped onto drop points, and
 * the activity compares the placed value with the task's number. PlacedDropPoints holds a choice
 * index for each drop point (-1 for empty) and ChoiceVariants holds the number behind each choice,
 * so a drop point's value is found in two steps. Drag events lead to PickUp and then to Release,
 * or to SwapRelease when choices trade places. Drop points must be set before the choices are
 * wired, and the choices wired before variants are dealt, because wiring sizes the arrays and
 * records the home positions.
 */
#include "classroom/framework/choice/math_choose_variant_activity.h"

#include <algorithm>
#include <string>

#include "classroom/framework/level/view/running_moves.h"
#include "core/numeric/distance.h"
#include "engine/tween_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Eng::Vector2;
using Eng::Vector3;
using Quarn::Engine::TweenUtil;
using ChoiceSet = MathChooseVariantActivity::ChoiceSet;

namespace {

System::DateTime LocalNow() {
  return System::DateTime(Eng::Device::Current().Clock().LocalNowTicks(), System::DateTimeKind::Local);
}

Vector2 XY(const Eng::Transform& t) {
  const Vector3 p = t.Position();
  return {p.x, p.y};
}

}  // namespace

// --- the choice set: state and queries ------------------------------------------------

ChoiceSet::ChoiceSet() : _alive(std::make_shared<ChoiceSet*>(this)) {}

// Follow this with Wire or Reset: it is Reset, which Wire also runs, that marks the drop points
// empty with -1.
void ChoiceSet::SetDropPoints(std::vector<Eng::Handle<Eng::Transform>> points) {
  dropPoints = std::move(points);
  PlacedDropPoints.assign(dropPoints.size(), 0);
}

// With no drop points this is true, whereas IsAnySlotSet is false.
bool ChoiceSet::IsAllSlotsSet() const {
  return std::all_of(PlacedDropPoints.begin(), PlacedDropPoints.end(), [](int c) { return c != -1; });
}

bool ChoiceSet::IsAnySlotSet() const {
  return std::any_of(PlacedDropPoints.begin(), PlacedDropPoints.end(), [](int c) { return c != -1; });
}

// Changes the bookkeeping alone: every drop point becomes empty and enabled, but no choice moves.
// The callers that deal new variants send the choices home themselves.
void ChoiceSet::Reset() {
  PlacedDropPoints.assign(dropPoints.size(), -1);
  DisabledDropPoints.assign(dropPoints.size(), false);
}

// Goes from drop point to choice to number. With PlacedDropPoints {2} and ChoiceVariants {4, 7,
// 5}, index 0 gives choice 2 and so the value 5. An index out of range, an empty drop point and a
// choice without a variant all give -1.
int ChoiceSet::GetValueInDropPoint(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= PlacedDropPoints.size()) return -1;
  const int choice = PlacedDropPoints[static_cast<std::size_t>(index)];
  if (choice < 0 || static_cast<std::size_t>(choice) >= ChoiceVariants.size()) return -1;
  return ChoiceVariants[static_cast<std::size_t>(choice)];
}

bool ChoiceSet::IsValueSelectedForDropPoint(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < PlacedDropPoints.size() &&
         PlacedDropPoints[static_cast<std::size_t>(index)] != -1;
}

// If two choices carry the same value, the lower index is returned.
int ChoiceSet::GetChoiceIndexForValue(int value) const {
  for (std::size_t i = 0; i < ChoiceVariants.size(); ++i)
    if (ChoiceVariants[i] == value) return static_cast<int>(i);
  return -1;
}

// The reverse of PlacedDropPoints, found by searching. It relies on a choice lying on one drop
// point at most; -1 means that it lies on none.
int ChoiceSet::GetDropPointIndexFromChoiceIndex(int index) const {
  for (std::size_t d = 0; d < PlacedDropPoints.size(); ++d)
    if (PlacedDropPoints[d] == index) return static_cast<int>(d);
  return -1;
}

bool ChoiceSet::Disabled(std::size_t dropPoint) const {
  return dropPoint < DisabledDropPoints.size() && DisabledDropPoints[dropPoint];
}

bool ChoiceSet::SortingRaised(int choice) const {
  return choice >= 0 && static_cast<std::size_t>(choice) < sortingState.size() &&
         sortingState[static_cast<std::size_t>(choice)];
}

// There is no range check, so callers must pass a valid choice index. The result may be null,
// because a choice object without a draggable child is accepted when wiring.
MathChooseVariantActivity::Choice* ChoiceSet::DraggableOf(int choice) const {
  return _draggables[static_cast<std::size_t>(choice)].Get();
}

Eng::Transform* ChoiceSet::ObjectTransform(int choice) const {
  auto& object = _choiceObjects[static_cast<std::size_t>(choice)];
  return object ? object->Owner()->TransformPtr() : nullptr;
}

// InitialPositions are local to the choice's parent, while drop points are read in world space. A
// new home taken from a drop point has to be converted, or the later LocalMove would glide to the
// wrong place.
Vector3 ChoiceSet::ToHome(int choice, Vector3 world) const {
  Eng::Transform* t = ObjectTransform(choice);
  if (!t) return world;
  auto parent = t->Parent();
  return parent ? parent->InverseTransformPoint(world) : world;
}

// Arrays grow but do not shrink, so positions, scales and tweens recorded by Wire survive a new
// deal of variants. Added scales start at 1 and added drag origins at -1.
void ChoiceSet::EnsureChoiceArrays(std::size_t count) {
  if (InitialPositions.size() < count) InitialPositions.resize(count);
  if (InitialScales.size() < count) InitialScales.resize(count, Vector3(1.0f, 1.0f, 1.0f));
  if (Choicetweens.size() < count) Choicetweens.resize(count);
  if (ChoiceVariants.size() < count) ChoiceVariants.resize(count);
  if (sortingState.size() < count) sortingState.resize(count, false);
  if (draggingFromPlacedPosition.size() < count) draggingFromPlacedPosition.resize(count, -1);
  if (_draggables.size() < count) _draggables.resize(count);
  if (_colliders.size() < count) _colliders.resize(count);
}

// --- the choice set: wiring -------------------------------------------------------------

void ChoiceSet::InitializeChoices(const ChoiceObjects& choiceObjects, ChoiceCallback onDragStart,
                                  ChoiceCallback onEndDragCorrect, ChoiceCallback onEndDragNotCorrect,
                                  CollisionCheck additionalCollisionCheck, float collisionDistance,
                                  bool resetScaleOnEndDrag) {
  // Set here and not in Wire, because the swap mode finds its target with colliders and does not
  // use a distance.
  _collisionDistance = collisionDistance;
  Wire(choiceObjects, std::move(onDragStart), std::move(onEndDragCorrect), std::move(onEndDragNotCorrect),
       std::move(additionalCollisionCheck), resetScaleOnEndDrag, false);
}

void ChoiceSet::Wire(const ChoiceObjects& choiceObjects, ChoiceCallback onDragStart, ChoiceCallback onEndDragCorrect,
                     ChoiceCallback onEndDragNotCorrect, CollisionCheck additionalCollisionCheck,
                     bool resetScaleOnEndDrag, bool swap) {
  // Everything below is sized from the choice objects or the drop points, so wiring again starts
  // from clean state and takes the objects' present positions as their homes.
  _choiceObjects = choiceObjects;
  _onDragStart = std::move(onDragStart);
  _onEndDragCorrect = std::move(onEndDragCorrect);
  _onEndDragNotCorrect = std::move(onEndDragNotCorrect);
  _additionalCollisionCheck = std::move(additionalCollisionCheck);
  _resetScaleOnEndDrag = resetScaleOnEndDrag;

  const std::size_t n = choiceObjects.size();
  Choicetweens.assign(n, nullptr);
  InitialPositions.assign(n, Vector3());
  InitialScales.assign(n, Vector3(1.0f, 1.0f, 1.0f));
  ChoiceVariants.assign(n, 0);
  DisabledDropPoints.assign(dropPoints.size(), false);
  Reset();
  sortingState.assign(n, false);
  draggingFromPlacedPosition.assign(n, -1);
  _draggables.assign(n, nullptr);
  _colliders.assign(n, nullptr);
  if (swap) {
    if (dropPoints.size() < n)
      Eng::Debug::LogError("ChoiceSet: " + std::to_string(n) + " swappable choices on " +
                           std::to_string(dropPoints.size()) + " drop points");
    // In swap mode the choices start out placed: choice j lies on drop point j. This must come
    // after Reset, which would wipe the entries.
    for (std::size_t j = 0; j < n && j < PlacedDropPoints.size(); ++j) PlacedDropPoints[j] = static_cast<int>(j);
  }

  // The draggables may outlive the set. Their callbacks hold a weak reference to a cell owned by
  // the set, so a drag that arrives after the set is gone does nothing.
  std::weak_ptr<ChoiceSet*> alive = _alive;
  for (std::size_t k = 0; k < n; ++k) {
    auto& object = choiceObjects[k];
    if (!object) continue;
    auto draggable = object->GetComponentInChildren<Choice>(true);
    _draggables[k] = draggable;
    if (swap) _colliders[k] = object->GetComponentInChildren<Eng::BoxCollider2D>(true);
    // The position is taken from the choice object, the scale from its draggable child. Glides
    // move the whole object while the pick-up effect scales the child alone.
    InitialPositions[k] = object->Owner()->TransformPtr()->LocalPosition();
    if (!draggable) continue;
    InitialScales[k] = draggable->Owner()->TransformPtr()->LocalScale();
    // The same objects can be wired more than once. Without this, each drag would be handled once
    // for every earlier wiring.
    draggable->ClearCallbacks();
    const int index = static_cast<int>(k);
    draggable->BeginDrag.Subscribe([alive, index, swap](Halcyra::Lib::Util::BaseDraggableObject*) {
      if (auto set = alive.lock()) (*set)->PickUp(index, !swap);
    });
    draggable->EndDrag.Subscribe([alive, index, swap](Halcyra::Lib::Util::BaseDraggableObject*) {
      if (auto set = alive.lock()) {
        if (swap) (*set)->SwapRelease(index);
        else (*set)->Release(index);
      }
    });
  }
}

// --- the choice set: moves ----------------------------------------------------------------

void ChoiceSet::RaiseSorting(int choice) {
  // Raised once: a choice picked up again before its glide restored the
  // order keeps the single raise.
  if (sortingState[static_cast<std::size_t>(choice)]) return;
  // Adding the same amount to each renderer lifts the choice above its neighbours and keeps the
  // order of its own parts.
  if (Choice* draggable = DraggableOf(choice))
    for (auto& r : draggable->GetComponentsInChildren<Eng::Renderer>(true))
      r->SetSortingOrder(r->SortingOrder() + kSortingRaise);
  sortingState[static_cast<std::size_t>(choice)] = true;
}

// The returned function runs when a glide ends, by which time the set may be gone or wired anew;
// hence the weak reference and the size check. The flag pairs one raise with one restore, so
// running it twice does not lower the order twice.
std::function<void()> ChoiceSet::SortingRestore(int choice) {
  std::weak_ptr<ChoiceSet*> alive = _alive;
  return [alive, choice] {
    auto set = alive.lock();
    if (!set) return;
    ChoiceSet& self = **set;
    const auto k = static_cast<std::size_t>(choice);
    if (k >= self.sortingState.size() || !self.sortingState[k]) return;
    self.sortingState[k] = false;
    if (Choice* draggable = self.DraggableOf(choice))
      for (auto& r : draggable->GetComponentsInChildren<Eng::Renderer>(true))
        r->SetSortingOrder(r->SortingOrder() - kSortingRaise);
  };
}

void ChoiceSet::KillTween(int choice) { TweenUtil::TryKill(Choicetweens[static_cast<std::size_t>(choice)]); }

// Hands the tween just stored in Choicetweens to the list of running moves, if the object has one.
// Store the tween first, then call this.
void ChoiceSet::JoinMove(int choice) {
  const auto k = static_cast<std::size_t>(choice);
  if (k >= _choiceObjects.size() || !_choiceObjects[k]) return;
  if (auto* moves = Level::View::RunningMoves::Of(*_choiceObjects[k])) moves->Join(Choicetweens[k]);
}

// Stores the glide as the choice's current tween. When the scale must be reset too, the move and
// the scaling are put in one sequence, so that KillTween stops both together.
void ChoiceSet::JoinScale(int choice, const Tweening::TweenPtr& move) {
  const auto k = static_cast<std::size_t>(choice);
  Choice* draggable = DraggableOf(choice);
  if (!_resetScaleOnEndDrag || !draggable) {
    Choicetweens[k] = move;
    JoinMove(choice);
    return;
  }
  auto sequence = Tweening::NewSequence();
  sequence->Append(move);
  sequence->Join(Tweening::Scale(draggable->Owner()->TransformPtr(), InitialScales[k], kGlideDuration));
  Choicetweens[k] = sequence;
  JoinMove(choice);
}

void ChoiceSet::PickUp(int choice, bool dragMode) {
  const auto k = static_cast<std::size_t>(choice);
  if (k >= _choiceObjects.size()) return;
  // A slave set neither stamps nor announces the time; Release expects the times to have been
  // supplied from outside.
  if (dragMode && !IsSlave) {
    const auto now = LocalNow();
    _beginDragTime = now;
    BeginDrag.Raise(now);
  }
  RaiseSorting(choice);
  if (dragMode) {
    // The drop point is freed at pick-up, so it counts as empty during the drag. Its index is kept
    // so that Release can tell a tap on a placed choice from a tap on a loose one. In swap mode
    // the choice stays registered, because SwapRelease needs to know where it came from.
    const int from = GetDropPointIndexFromChoiceIndex(choice);
    if (from >= 0) PlacedDropPoints[static_cast<std::size_t>(from)] = -1;
    draggingFromPlacedPosition[k] = from;
  }
  // A glide still running would go on pulling the choice while the finger drags it.
  KillTween(choice);
  Choice* draggable = DraggableOf(choice);
  if (draggable)
    Choicetweens[k] =
        Tweening::Scale(draggable->Owner()->TransformPtr(), InitialScales[k] * kPickUpScale, kPickUpDuration);
  if (_onDragStart) _onDragStart(choice, draggable);
}

void ChoiceSet::PlaceItemOnDropPoint(int choice, int dropPoint) {
  const auto d = static_cast<std::size_t>(dropPoint);
  if (d >= dropPoints.size() || static_cast<std::size_t>(choice) >= _choiceObjects.size()) return;
  const int occupant = PlacedDropPoints[d];
  // The occupant goes home before the new choice is entered. That call frees the drop point and
  // reports the occupant through the not-correct callback, so listeners hear of the removal first
  // and the placement second.
  if (occupant >= 0 && occupant != choice) PlaceItemOnDefaultPosition(occupant);
  KillTween(choice);
  if (Eng::Transform* t = ObjectTransform(choice); t && dropPoints[d]) {
    auto move = Tweening::Move(t, dropPoints[d]->Position(), kGlideDuration);
    move->SetEase(Tweening::Ease::InOutCubic);
    move->OnComplete(SortingRestore(choice));
    JoinScale(choice, move);
  }
  // Entered at once, not at the end of the glide, so that the callback and later queries already
  // see the choice in place.
  PlacedDropPoints[d] = choice;
  // "Correct" means here that the choice landed on a drop point. Its number is not compared with
  // the answer.
  if (_onEndDragCorrect) _onEndDragCorrect(choice, DraggableOf(choice));
}

void ChoiceSet::PlaceItemOnDefaultPosition(int choice) {
  const auto k = static_cast<std::size_t>(choice);
  if (k >= _choiceObjects.size()) return;
  KillTween(choice);
  if (Eng::Transform* t = ObjectTransform(choice)) {
    auto move = Tweening::LocalMove(t, InitialPositions[k], kGlideDuration);
    move->SetEase(Tweening::Ease::InOutCubic);
    move->OnComplete(SortingRestore(choice));
    JoinScale(choice, move);
  }
  // Freed before the callback runs, so a listener that asks for the drop point's value no longer
  // finds this choice there.
  const int on = GetDropPointIndexFromChoiceIndex(choice);
  if (on >= 0) PlacedDropPoints[static_cast<std::size_t>(on)] = -1;
  if (_onEndDragNotCorrect) _onEndDragNotCorrect(choice, DraggableOf(choice));
}

// Decides by the time between pick-up and release whether this was a drag or a tap. A drag goes
// where it was dropped; a tap toggles the choice between its home and a drop point.
void ChoiceSet::Release(int choice) {
  const auto k = static_cast<std::size_t>(choice);
  if (k >= _choiceObjects.size()) return;
  if (!IsSlave) {
    const auto now = LocalNow();
    _endTime = now;
    EndDrag.Raise(now);
  } else {
    if (!_beginDragTime) Eng::Debug::Log("Begin time didn't send from Server");
    if (!_endTime) Eng::Debug::Log("End time didn't send from Server");
  }
  // Without both times (a watcher that never received them) the release is
  // judged as a drag: the mirrored position decides, as it did on the
  // playing device.
  bool drag = true;
  if (_beginDragTime && _endTime) {
    // Ticks are divided down to seconds: 3,000,000 ticks are 0.3 s. A press lasting exactly
    // kTapSeconds still counts as a tap.
    const double seconds = static_cast<double>((*_endTime - *_beginDragTime).Ticks) /
                           static_cast<double>(System::TimeSpan::TicksPerSecond);
    drag = seconds > static_cast<double>(kTapSeconds);
  }
  Choice* draggable = DraggableOf(choice);
  if (drag) {
    // The nearest drop point within the collision distance wins. If points 0 and 1 are both in
    // range at 0.8 and 0.5, point 1 is chosen; at equal distances the lower index stays. A hit
    // from the additional check ends the search at once, even if an earlier point was already in
    // range.
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t d = 0; d < dropPoints.size(); ++d) {
      if (Disabled(d) || !dropPoints[d]) continue;
      if (_additionalCollisionCheck && _additionalCollisionCheck(static_cast<int>(d), draggable)) {
        PlaceItemOnDropPoint(choice, static_cast<int>(d));
        return;
      }
      if (!draggable) continue;
      float distance = 0.0f;
      if (Quarn::Distance::XYIsLessOrEqual(draggable->Owner()->TransformPtr()->Position(), dropPoints[d]->Position(),
                                           _collisionDistance, distance) &&
          (best < 0 || distance < bestDistance)) {
        best = static_cast<int>(d);
        bestDistance = distance;
      }
    }
    if (best >= 0) PlaceItemOnDropPoint(choice, best);
    else PlaceItemOnDefaultPosition(choice);
    return;
  }
  // A tap.
  if (draggingFromPlacedPosition[k] >= 0) {
    // Tapping a choice that was on a drop point takes it off again.
    PlaceItemOnDefaultPosition(choice);
    return;
  }
  // A loose choice goes to the first empty drop point: with {2, -1, -1} it lands on index 1.
  for (std::size_t d = 0; d < PlacedDropPoints.size(); ++d) {
    if (PlacedDropPoints[d] == -1) {
      PlaceItemOnDropPoint(choice, static_cast<int>(d));
      return;
    }
  }
  // Everything is taken. A single drop point exchanges its choice, and PlaceItemOnDropPoint sends
  // the old one home. With several there is no telling which to replace, so the tapped choice goes
  // back.
  if (dropPoints.size() == 1) PlaceItemOnDropPoint(choice, 0);
  else PlaceItemOnDefaultPosition(choice);
}

// The target is the first enabled drop point that lies inside the choice's collider or passes the
// additional check. It is not the nearest one, so the order of the drop points decides when two
// are covered.
void ChoiceSet::SwapRelease(int choice) {
  const auto k = static_cast<std::size_t>(choice);
  if (k >= _choiceObjects.size()) return;
  Choice* draggable = DraggableOf(choice);
  auto& collider = _colliders[k];
  int target = -1;
  for (std::size_t d = 0; d < dropPoints.size(); ++d) {
    if (Disabled(d) || !dropPoints[d]) continue;
    if ((collider && collider->OverlapPoint(XY(*dropPoints[d]))) ||
        (_additionalCollisionCheck && _additionalCollisionCheck(static_cast<int>(d), draggable))) {
      target = static_cast<int>(d);
      break;
    }
  }
  if (target < 0) {
    // Home, and every drop point keeps its choice.
    KillTween(choice);
    if (Eng::Transform* t = ObjectTransform(choice)) {
      auto move = Tweening::LocalMove(t, InitialPositions[k], kGlideDuration);
      move->SetEase(Tweening::Ease::InOutCubic);
      move->OnComplete(SortingRestore(choice));
      JoinScale(choice, move);
    }
    if (_onEndDragNotCorrect) _onEndDragNotCorrect(choice, draggable);
    return;
  }
  const auto t = static_cast<std::size_t>(target);
  // Still known, because pick-up in swap mode leaves the entry alone.
  const int from = GetDropPointIndexFromChoiceIndex(choice);
  const int other = PlacedDropPoints[t];
  // With {0, 1, 2}, dropping choice 0 on point 2 sends choice 2 to point 0 and gives {2, 1, 0}.
  // Dropping a choice on its own point skips both branches, and it simply glides back into place.
  if (other >= 0 && other != choice) {
    if (from >= 0 && dropPoints[static_cast<std::size_t>(from)]) {
      // The occupant takes the lifted choice's drop point; its home follows.
      const Vector3 to = dropPoints[static_cast<std::size_t>(from)]->Position();
      KillTween(other);
      if (Eng::Transform* ot = ObjectTransform(other)) {
        auto move = Tweening::Move(ot, to, kGlideDuration);
        move->SetEase(Tweening::Ease::InOutCubic);
        // The occupant was not picked up, so its glide needs neither the scale reset nor the
        // sorting restore.
        Choicetweens[static_cast<std::size_t>(other)] = move;
        JoinMove(other);
      }
      // Homes move with the swap. Otherwise a later missed drop would send this choice to a drop
      // point that now belongs to another.
      InitialPositions[static_cast<std::size_t>(other)] = ToHome(other, to);
      PlacedDropPoints[static_cast<std::size_t>(from)] = other;
    } else {
      // The lifted choice came from no drop point, so there is no place to trade and the occupant
      // returns to its home.
      PlaceItemOnDefaultPosition(other);
    }
  } else if (other < 0 && from >= 0 && from != target) {
    // An empty target: the lifted choice's drop point is free now.
    PlacedDropPoints[static_cast<std::size_t>(from)] = -1;
  }
  const Vector3 to = dropPoints[t]->Position();
  // From now on the target is this choice's home, and a miss on the next drag brings it back here.
  InitialPositions[k] = ToHome(choice, to);
  KillTween(choice);
  if (Eng::Transform* ct = ObjectTransform(choice)) {
    auto move = Tweening::Move(ct, to, kGlideDuration);
    move->SetEase(Tweening::Ease::InOutCubic);
    move->OnComplete(SortingRestore(choice));
    JoinScale(choice, move);
  }
  PlacedDropPoints[t] = choice;
  if (_onEndDragCorrect) _onEndDragCorrect(choice, draggable);
}

// --- the activity -----------------------------------------------------------------------

void MathChooseVariantActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                                       const std::shared_ptr<Data::ClassroomActivityData>& data) {
  ClassroomActivityBase::OnShow(viewController, config, data);
  // Read first, because the default range is built around it. For number 5 the range is 3 to 7;
  // for number 1 the lower end is held at 0, giving 0 to 3.
  _correctAnswer = GetPropertyInt("number", 0);
  _minNumber = GetPropertyInt("minNumber", std::max(_correctAnswer - 2, 0));
  _maxNumber = GetPropertyInt("maxNumber", _correctAnswer + 2);
}

MathChooseVariantActivity::ResultType MathChooseVariantActivity::CheckResult(ChoiceSet& choiceSet) const {
  return choiceSet.DropPoint1Value() == _correctAnswer ? ResultType::Completed : ResultType::Failed;
}

void MathChooseVariantActivity::MirrorChoiceSet(Level::View::ClassroomActivityBase& activity,
                                                const std::shared_ptr<ChoiceSet>& set) {
  if (!set || !activity.IsOnline) return;
  // Set before the set is handed over for syncing. It decides whether drags on this device stamp
  // and announce their own times. An offline activity returns above and leaves the set as it was.
  set->IsSlave = activity.IsSlave;
  if (activity.NetworkAddToSync) activity.NetworkAddToSync(set);
}

void MathChooseVariantActivity::SetDefaultData(Choice* object, int value) {
  if (!object) return;
  if (auto label = object->GetComponentInChildren<Eng::RichTextLabel>(true)) label->SetText(std::to_string(value));
}

void MathChooseVariantActivity::PutHome(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, int k,
                                        const ObjectCallback& resetCallback) {
  const auto i = static_cast<std::size_t>(k);
  auto& object = choiceObjects[i];
  // A reset callback replaces the whole default: the glide home and the enabling of the draggable
  // are then its own job. It is called for empty choice handles too, so it must accept null.
  if (resetCallback) {
    resetCallback(object.Get(), k);
    return;
  }
  if (!object) return;
  Eng::Transform* t = object->Owner()->TransformPtr();
  // A choice already at home gets no tween. For the others the old tween is stopped first, so that
  // two moves do not pull at one object.
  if (t->LocalPosition() != choiceSet.InitialPositions[i]) {
    TweenUtil::TryKill(choiceSet.Choicetweens[i]);
    choiceSet.Choicetweens[i] = Tweening::LocalMove(t, choiceSet.InitialPositions[i], kHomeDuration);
    choiceSet.JoinMove(k);
  }
  if (auto draggable = object->GetComponentInChildren<Choice>(true)) draggable->SetEnabled(true);
}

void MathChooseVariantActivity::ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects, int minNumber,
                                              int maxNumber, ObjectCallback resetCallback,
                                              std::vector<int>* usedNumbers) {
  ResetVariantsWithRandomChoices(choiceSet, choiceObjects, minNumber, maxNumber, &SetDefaultData,
                                 std::move(resetCallback), usedNumbers);
}

void MathChooseVariantActivity::ResetVariantsWithRandomChoices(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects,
                                                               int minNumber, int maxNumber,
                                                               ObjectCallback setDataCallback,
                                                               ObjectCallback resetCallback,
                                                               std::vector<int>* usedNumbers) {
  // Clears the drop points before the choices are sent home, so no choice stays registered on a
  // place it is leaving.
  choiceSet.Reset();
  const int n = static_cast<int>(choiceObjects.size());
  choiceSet.EnsureChoiceArrays(choiceObjects.size());
  choiceSet.CorrectAnswerIndex = Eng::Random::Range(0, n);
  std::vector<int> ownList;
  std::vector<int>* used = usedNumbers;
  // Without a list from the caller, the set's own list starts with the correct answer, so no wrong
  // choice can show it. A caller's list is taken as it stands and grows with each number drawn,
  // which lets several sets avoid each other's numbers; the correct answer must already be in it
  // to be kept out of the draw.
  if (!used) {
    ownList.push_back(choiceSet.CorrectAnswer);
    used = &ownList;
  }
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    PutHome(choiceSet, choiceObjects, k, resetCallback);
    Choice* object = choiceObjects[i].Get();
    if (k == choiceSet.CorrectAnswerIndex) {
      choiceSet.ChoiceVariants[i] = choiceSet.CorrectAnswer;
      if (setDataCallback) setDataCallback(object, choiceSet.CorrectAnswer);
      continue;
    }
    // The number of tries is limited because the range can run out of unused numbers, and an open
    // loop would then not end. With 5 used and a range of 3 to 7, a draw of 5 is refused, a 4 is
    // taken, and the next 4 is refused.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
      // Integer draws are in [min, max): the range's top is inclusive.
      const int value = Eng::Random::Range(minNumber, maxNumber + 1);
      if (std::find(used->begin(), used->end(), value) != used->end()) continue;
      choiceSet.ChoiceVariants[i] = value;
      used->push_back(value);
      if (setDataCallback) setDataCallback(object, value);
      break;
    }
  }
}

void MathChooseVariantActivity::ResetVariants(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects,
                                              std::vector<int> choiceVariants, ObjectCallback setDataCallback,
                                              ObjectCallback resetCallback) {
  choiceSet.Reset();
  const int n = static_cast<int>(choiceObjects.size());
  choiceSet.EnsureChoiceArrays(choiceObjects.size());
  choiceSet.CorrectAnswerIndex = Eng::Random::Range(0, n);
  // Replaces the whole array, so the caller's list sets its length. It can be shorter than the
  // list of choices, and the loop below skips the data callback for a choice without a value.
  choiceSet.ChoiceVariants = std::move(choiceVariants);
  for (int k = 0; k < n; ++k) {
    PutHome(choiceSet, choiceObjects, k, resetCallback);
    const auto i = static_cast<std::size_t>(k);
    if (setDataCallback && i < choiceSet.ChoiceVariants.size())
      setDataCallback(choiceObjects[i].Get(), choiceSet.ChoiceVariants[i]);
  }
}

// Needs the drop points set beforehand, at least as many as there are choices, because choice j is
// entered on drop point j straight away. No collision distance is taken: swapping tests the
// choices' colliders instead.
void MathChooseVariantActivity::InitializeSwappableChoices(ChoiceSet& choiceSet, const ChoiceObjects& choiceObjects,
                                                           ChoiceCallback onDragStart, ChoiceCallback onEndDragCorrect,
                                                           ChoiceCallback onEndDragNotCorrect,
                                                           CollisionCheck additionalCollisionCheck,
                                                           bool resetScaleOnEndDrag) {
  choiceSet.Wire(choiceObjects, std::move(onDragStart), std::move(onEndDragCorrect), std::move(onEndDragNotCorrect),
                 std::move(additionalCollisionCheck), resetScaleOnEndDrag, true);
}

}  // namespace Halcyra::App::Classroom::Activities

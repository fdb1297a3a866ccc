/*
 * Runs a counting exercise in which a bag's cube is tapped or dragged to fill a wagon until it
 * holds the task's number. A wagon cube object stands for one fixed place: moving a cube from
 * place to place hides one object and shows another, so nothing changes its index. Awake sizes the
 * per-place lists and wires the two drag logics, and ResetStateInternal then empties the wagon and
 * picks 5 or 10 places. Taps, drops and the success ending share the per-place move slots, so an
 * older move is stopped before a new one takes its slot. The count changes when a tap is accepted,
 * before the flying cube arrives, and IsCompleted judges that count alone.
 */
#include "classroom/activities/choose_and_rods/rod_car_white_cubes/math_cuisenaire_rods_car_put_white_rods_activity.h"

#include <algorithm>

#include "classroom/activities/task_data.h"
#include "core/util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

namespace {
using Quarn::Engine::TweenUtil;

// Seconds a tapped cube flies, in either direction.
constexpr float kTapMoveDuration = 0.6f;
// Squared local distance, so a cube counts as away from its place beyond about 0.316 units.
constexpr float kAwaySquared = 0.1f;


// An empty handle gives a null pointer, which the callers test before use.
Eng::Transform* TransformOf(const Eng::Handle<Halcyra::Lib::Util::BaseDraggableObject>& d) {
  return d ? d->Owner()->TransformPtr() : nullptr;
}

// Stays squared to spare the root, so compare it with kAwaySquared. A null transform gives 0 and
// therefore counts as being at home.
float LocalDistanceSquared(Eng::Transform* t) {
  if (!t) return 0.0f;
  const Eng::Vector3 p = t->LocalPosition();
  return p.x * p.x + p.y * p.y + p.z * p.z;
}
}  // namespace

// The places mirror each other around place 2: p is taken together with 4 - p, and place 2 itself
// for odd remainders. Anything outside 1 to 5 gives an empty list.
std::vector<int> MathCuisenaireRodsCarPutWhiteRodsActivity::Pattern(int remainder) {
  switch (remainder) {
    case 1: return {2};
    case 2: return {0, 4};
    case 3: return {0, 2, 4};
    case 4: return {0, 1, 3, 4};
    case 5: return {0, 1, 2, 3, 4};
    default: return {};
  }
}

// Above 5 the first group is full and the rest repeats the pattern shifted by 5. For 7 the
// remainder 2 gives {0, 4}, which become places 5 and 9. The limit is 6 and the step a
// subtraction, not a modulo, so that 10 leaves 5 and fills the second group.
std::vector<int> MathCuisenaireRodsCarPutWhiteRodsActivity::TargetPlaces(int n) {
  if (n < 6) return Pattern(n);
  std::vector<int> places{0, 1, 2, 3, 4};
  for (int p : Pattern(n - 5)) places.push_back(5 + p);
  return places;
}

// The move lists get one slot for each wagon cube and are indexed by place from here on.
void MathCuisenaireRodsCarPutWhiteRodsActivity::Awake() {
  MathNumberActivity::Awake();
  _wagonCubesCount = static_cast<int>(_wagonCubes.size());
  _wagonMoveTweens.assign(_wagonCubes.size(), nullptr);
  _wagonMoveCoroutines.assign(_wagonCubes.size(), {});
  std::vector<Eng::Handle<Eng::Collider2D>> colliders;
  // A missing cube still adds a null entry, which keeps collider index and place number equal. The
  // bag's collider goes last, so its index is the number of wagon cubes.
  for (const auto& cube : _wagonCubes)
    colliders.push_back(cube ? Eng::Handle<Eng::Collider2D>(cube->Owner()->GetComponent<Eng::BoxCollider2D>().Get())
                             : nullptr);
  colliders.push_back(_inventoryCube
                          ? Eng::Handle<Eng::Collider2D>(_inventoryCube->Owner()->GetComponent<Eng::BoxCollider2D>().Get())
                          : nullptr);
  const int bag = _wagonCubesCount;
  // The callbacks hold a handle rather than a bare pointer and test it first, so a call after the
  // activity is gone does nothing, or answers true where a result is needed.
  Eng::Handle<MathCuisenaireRodsCarPutWhiteRodsActivity> self(this);

  _inventoryDraggableObjects = {Eng::Handle<Draggable>(_inventoryCube.Get())};
  _inventoryDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _inventoryDragAndDropLogic->Initialization(
      _inventoryDraggableObjects, colliders, true,
      [self](int) {
        if (!self) return;
        self->_isBeginDrag = true;
        Quarn::Sound::SoundUtil::PlayOnce(self->_cubeTakeSound);
      },
      [self](int, int j) {
        if (!self) return true;
        // True means the place is taken. Places above the limit and the bag's own collider also
        // answer true, so the bag's cube can land just on a free place in use.
        if (j < self->_maxActiveWagonCubesCount) return self->Shown(j);
        return true;
      },
      [self](int, int p) {
        if (!self) return;
        // A move still running on this place would go on shifting the cube that is about to be
        // shown.
        self->StopMove(p, &self->_wagonMoveCoroutines, &self->_wagonMoveTweens, false);
        self->ShowCube(p, true);
        // The dragged object never joins the wagon. It snaps back into the bag as the supply for
        // the next cube, while the place's own cube appears.
        if (auto* t = TransformOf(self->_inventoryDraggableObjects[0])) t->SetLocalPosition(Eng::Vector3());
        self->_isPointFound = true;
        ++self->_activeWagonCubesCount;
        Quarn::Sound::SoundUtil::PlayOnce(self->_cubePutSound);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_cubePutSound);
      },
      true);

  _wagonDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _wagonDragAndDropLogic->Initialization(
      _wagonCubes, colliders, true,
      [self](int i) {
        if (!self) return;
        // Picking a cube up ends its flight first, so that the tween and the drag do not both move
        // it.
        self->StopMoveCube(self->_wagonCubes[static_cast<std::size_t>(i)], i);
        self->_isWagonCubeBeginDrag = true;
        Quarn::Sound::SoundUtil::PlayOnce(self->_cubeTakeSound);
      },
      [self, bag](int, int j) {
        if (!self) return true;
        // The bag refuses a wagon cube while its own cube is being dragged.
        if (j == bag) return self->_inventoryCube && self->_inventoryCube->Dragging();
        // The cube's own place is still shown and so counts as taken.
        return j >= self->_maxActiveWagonCubesCount || self->Shown(j);
      },
      [self, bag](int i, int p) {
        if (!self) return;
        const auto& cube = self->_wagonCubes[static_cast<std::size_t>(i)];
        // A drop on the bag takes one cube out of the count. A drop on another place leaves the
        // count alone, since one cube is hidden and one shown: cube 4 dropped on place 1 shows 1
        // and hides 4.
        if (p == bag) {
          self->StopMoveCube(cube, i);
          self->ShowCube(i, false);
          self->_isWagonCubePointFound = true;
          --self->_activeWagonCubesCount;
        } else {
          self->StopMove(p, &self->_wagonMoveCoroutines, &self->_wagonMoveTweens, false);
          self->ShowCube(p, true);
          // Put the hidden cube back at its own place's origin, or it would reappear where it was
          // dropped.
          if (auto* t = TransformOf(cube)) t->SetLocalPosition(Eng::Vector3());
          self->ShowCube(i, false);
        }
        Quarn::Sound::SoundUtil::PlayOnce(self->_cubePutSound);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_cubePutSound);
      },
      true);
}

// A negative place becomes a huge unsigned value and fails the size test, so any index may be
// asked.
bool MathCuisenaireRodsCarPutWhiteRodsActivity::Shown(int place) const {
  const auto i = static_cast<std::size_t>(place);
  return i < _wagonCubes.size() && _wagonCubes[i] && _wagonCubes[i]->Owner()->ActiveSelf();
}

void MathCuisenaireRodsCarPutWhiteRodsActivity::ShowCube(int place, bool shown) {
  const auto i = static_cast<std::size_t>(place);
  if (i < _wagonCubes.size() && _wagonCubes[i]) _wagonCubes[i]->Owner()->SetActive(shown);
}

// An out-of-range number is reported with its original value and then clamped, so 0 plays as 1 and
// 12 as 10. The later code relies on 1 to 10 for the limit of places and for the target pattern.
void MathCuisenaireRodsCarPutWhiteRodsActivity::GetProperties() {
  MathNumberActivity::GetProperties();
  if (_currentNumber < 1 || _currentNumber > 10) {
    ReportTaskData(this, "number", std::to_string(_currentNumber) + " is outside 1..10 (the wagon's places)");
    _currentNumber = std::clamp(_currentNumber, 1, 10);
  }
}

void MathCuisenaireRodsCarPutWhiteRodsActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  if (_currentNumberText) _currentNumberText->SetText(std::to_string(_currentNumber));
  if (_battery) _battery->SetFloat("Battery_type", static_cast<float>(_currentNumber));
}

// Brings the wagon back to empty for the current number. It has to end every move and tween before
// it sets positions, because a live one would overwrite them.
void MathCuisenaireRodsCarPutWhiteRodsActivity::ResetStateInternal() {
  _isPointFound = _isBeginDrag = _isWagonCubePointFound = _isWagonCubeBeginDrag = false;
  MathNumberActivity::ResetStateInternal();
  if (IsOnline && NetworkIgnoreSync) {
    for (Eng::Object* o : std::initializer_list<Eng::Object*>{_inventoryDragAndDropLogic.Get(), _wagonDragAndDropLogic.Get(),
                                                               _wagonCubeShadows.Get(), _wagonCubeOutlines.Get()})
      if (o) NetworkIgnoreSync(Eng::Handle<Eng::Object>(o));
  }
  if (_inventoryDragAndDropLogic) _inventoryDragAndDropLogic->ResetState();
  if (_wagonDragAndDropLogic) _wagonDragAndDropLogic->ResetState();
  // 5 still fits the small wagon; 6 already needs 10 places.
  _maxActiveWagonCubesCount = _currentNumber < 6 ? 5 : 10;
  if (_wagonCubeShadows) _wagonCubeShadows->SetCurrentNumber(_maxActiveWagonCubesCount);
  const auto places = _wagonCubeShadows ? _wagonCubeShadows->Items() : std::vector<Eng::Handle<Eng::Transform>>{};
  for (int k = 0; k < _wagonCubesCount; ++k) {
    const auto& cube = _wagonCubes[static_cast<std::size_t>(k)];
    if (!cube) continue;
    cube->Owner()->SetActive(false);
    // Attach before StopMoveCube zeroes the local position, so that zero means the centre of the
    // new place. Cubes above the limit keep their parent and stay hidden.
    if (k < _maxActiveWagonCubesCount && static_cast<std::size_t>(k) < places.size() && places[static_cast<std::size_t>(k)])
      cube->Owner()->TransformPtr()->SetParent(places[static_cast<std::size_t>(k)], false);
    StopMoveCube(cube, k);
  }
  if (_wagonCubeOutlines) _wagonCubeOutlines->SetCurrentNumber(0);
  _activeWagonCubesCount = 0;
  if (_wagon) {
    // Tweens aimed at the wagon and the stored one end before it returns to its origin, otherwise
    // a drive-off still under way would carry it off again.
    Tweening::Kill(static_cast<const void*>(static_cast<const Eng::Object*>(_wagon.Get())));
    TweenUtil::TryKill(_wagonTween);
    _wagon->SetLocalPosition(Eng::Vector3());
  }
  if (_battery) _battery->SetTrigger("Idle");
  TweenUtil::KillAndClear(_tween);
  if (_bagOutline) _bagOutline->Owner()->SetActive(false);
}

// Fills the lowest free place from a tap. The cube is shown and counted at once, so quick taps
// take successive places without waiting for the flights.
void MathCuisenaireRodsCarPutWhiteRodsActivity::PutInventoryCube() {
  if (_activeWagonCubesCount == _maxActiveWagonCubesCount) return;
  // While the bag's cube is dragged away from its home, a tap is ignored.
  if (LocalDistanceSquared(TransformOf(_inventoryDraggableObjects.empty() ? nullptr : _inventoryDraggableObjects[0])) >
      kAwaySquared)
    return;
  int p = -1;
  for (int k = 0; k < _maxActiveWagonCubesCount; ++k)
    if (!Shown(k)) {
      p = k;
      break;
    }
  // Reached when a cube is still flying back: with 5 places the count is already 4, yet all five
  // cubes are shown, so this tap finds no room.
  if (p < 0) return;
  ShowCube(p, true);
  const Eng::Vector3 from = _inventoryCube ? _inventoryCube->Owner()->TransformPtr()->Position() : Eng::Vector3();
  _wagonMoveCoroutines[static_cast<std::size_t>(p)] =
      StartMoveRoutine(MoveCube(_wagonCubes[static_cast<std::size_t>(p)], from, Eng::Vector3(), true, p, kTapMoveDuration, nullptr));
  _isPointFound = true;
  ++_activeWagonCubesCount;
}

// The reverse of a bag tap: the count drops now, but the cube stays shown, and its place taken,
// until it lands in the bag.
void MathCuisenaireRodsCarPutWhiteRodsActivity::ReturnWagonCube(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (i >= _wagonCubes.size() || !_wagonCubes[i] || !Shown(index)) return;
  // A cube already on its way is not sent a second time, which would lower the count twice.
  if (LocalDistanceSquared(TransformOf(_wagonCubes[i])) > kAwaySquared) return;
  const Eng::Vector3 to = _inventoryCube ? _inventoryCube->Owner()->TransformPtr()->Position() : Eng::Vector3();
  Eng::Handle<MathCuisenaireRodsCarPutWhiteRodsActivity> self(this);
  _wagonMoveCoroutines[i] = StartMoveRoutine(MoveCube(_wagonCubes[i], Eng::Vector3(), to, false, index, kTapMoveDuration,
                                                  [self, index] {
                                                    if (!self) return;
                                                    // Hide the cube first, then return it to its origin,
                                                    // so the jump back is not seen and the next use
                                                    // starts in place.
                                                    self->ShowCube(index, false);
                                                    if (auto* t = TransformOf(self->_wagonCubes[static_cast<std::size_t>(index)]))
                                                      t->SetLocalPosition(Eng::Vector3());
                                                  }));
  // A tap counts as an interaction for the tutorial just as a drag does.
  _isWagonCubeBeginDrag = true;
  --_activeWagonCubesCount;
}

void MathCuisenaireRodsCarPutWhiteRodsActivity::PlayMonkeyInteraction() {
  // A tap counts in this idle state alone, so it does not break into another animation.
  if (!_monkey || !_monkey->GetCurrentAnimatorStateInfo(0).IsName("Idle_1")) return;
  _monkey->SetTrigger("Tap");
  if (_monkeySounds) Quarn::Sound::SoundUtil::PlayOnce(_monkeySounds->InteractionSound());
}

// With localMove the cube jumps to the world position startPosition and glides to a local
// endPosition. Without it startPosition is unused, and the cube leaves its own place for a world
// endPosition.
Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::MoveCube(Eng::Handle<Draggable> cube, Eng::Vector3 startPosition,
                                                                Eng::Vector3 endPosition, bool localMove, int index,
                                                                float duration, Action onComplete) {
  // The handle of this routine is stored after its first step: stopping the
  // slot here stops only an earlier move.
  StopMove(index, &_wagonMoveCoroutines, &_wagonMoveTweens, false);
  if (cube) cube->Owner()->TransformPtr()->SetLocalPosition(Eng::Vector3());
  if (auto* t = TransformOf(cube)) {
    Tweening::TweenPtr tween;
    if (localMove) {
      t->SetPosition(startPosition);
      tween = Tweening::LocalMove(t, endPosition, duration);
    } else {
      tween = Tweening::Move(t, endPosition, duration);
    }
    tween->SetEase(Tweening::Ease::InOutCubic);
    _wagonMoveTweens[static_cast<std::size_t>(index)] = tween;
    Moves().Join(tween);
  }
  // The wait runs even without a cube, so onComplete is still called. The extra end of frame lets
  // the tween's last step pass before onComplete may hide the cube.
  co_await Eng::Seconds(duration);
  co_await Eng::EndOfFrame{};
  Quarn::Sound::SoundUtil::PlayOnce(_cubePutSound);
  if (onComplete) onComplete();
}

// Stop first, then reset: a running tween would undo the position.
void MathCuisenaireRodsCarPutWhiteRodsActivity::StopMoveCube(const Eng::Handle<Draggable>& cube, int index) {
  StopMove(index, &_wagonMoveCoroutines, &_wagonMoveTweens, false);
  if (auto* t = TransformOf(cube)) t->SetLocalPosition(Eng::Vector3());
}

// An exact match, so one cube too many fails like one too few. Which places are filled does not
// matter.
bool MathCuisenaireRodsCarPutWhiteRodsActivity::IsCompleted() { return _activeWagonCubesCount == _currentNumber; }

Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator,
                                                                               Action onComplete) {
  if (_monkey) _monkey->SetTrigger("Fun");
  const int n = _currentNumber;
  // For 5 and 10 the wagon is full, so every place already belongs to the pattern.
  if (n != 5 && n != 10) {
    const auto targets = TargetPlaces(n);
    std::vector<int> misplaced, empty;
    for (int p = 0; p < _maxActiveWagonCubesCount; ++p) {
      const bool target = std::find(targets.begin(), targets.end(), p) != targets.end();
      if (Shown(p) && !target) misplaced.push_back(p);
      if (!Shown(p) && target) empty.push_back(p);
    }
    // Both lists have the same length when N cubes are shown. With 7 tapped in, places 0 to 6 are
    // filled and the targets are 0 to 5 and 9, so place 6 pairs with place 9.
    for (std::size_t k = 0; k < misplaced.size() && k < empty.size(); ++k) {
      const auto& from = _wagonCubes[static_cast<std::size_t>(misplaced[k])];
      // Read the start before the hiding below; the cube of the empty place then flies in from
      // there, which looks like one cube sliding.
      const Eng::Vector3 start = from ? from->Owner()->TransformPtr()->Position() : Eng::Vector3();
      ShowCube(empty[k], true);
      const int place = empty[k];
      _wagonMoveCoroutines[static_cast<std::size_t>(place)] =
          StartRoutine(MoveCube(_wagonCubes[static_cast<std::size_t>(place)], start, Eng::Vector3(), true, place, 0.4f, nullptr));
      ShowCube(misplaced[k], false);
      // Wait out the flight, so the cubes slide one after another and the outline comes after the
      // last.
      co_await Eng::Seconds(0.4f);
    }
  }
  if (_wagonCubeOutlines) _wagonCubeOutlines->SetCurrentNumber(n);
  if (_battery) _battery->SetTrigger("Switcher");
  co_await Eng::Seconds(0.5f);
  // The drive takes 4 seconds but the base ending begins after 1, so the wagon is still rolling
  // then. The stored tween lets a reset cut it short.
  if (_wagon)
    _wagonTween = Tweening::LocalMove(_wagon.Get(), Eng::Vector3(-35.0f, 0.0f, 0.0f), 4.0f)->SetEase(Tweening::Ease::InOutCubic);
  co_await Eng::Seconds(1.0f);
  co_await ClassroomActivityBase::AfterCompletedCoroutine(animator, std::move(onComplete));
}

Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator,
                                                                                     Action onComplete) {
  if (_monkey) _monkey->SetTrigger("Sad");
  if (_battery) _battery->SetTrigger("Switcher");
  if (_wagon) {
    // End an earlier wagon tween first, so that two do not pull at the same position.
    TweenUtil::TryKill(_wagonTween);
    _wagonTween = Tweening::PunchPosition(_wagon.Get(), Eng::Vector3(-0.1f, 0.05f, 0.0f), 1.0f, 10, 1.0f);
    _wagonTween->SetEase(Tweening::Ease::InOutCubic);
  }
  co_await Eng::Seconds(0.5f);
  co_await ClassroomActivityBase::AfterFailedCoroutineWithReset(animator, std::move(onComplete));
}

Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::OnFirstFail() {
  co_await PlayLocalizedSoundRoutine(_firstFailExplanationPhrase, nullptr, false, false, 0.0f, false);
}

// Speaks phrase, number, phrase, number in turn, then lights the bag and waits for the child to
// put in the right amount. The glow is ended before the rewind starts.
Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::OnSecondFail() {
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2, nullptr, false, false,
                                     0.0f, false);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  co_await PlayLocalizedSoundRoutine(_classroom_Math_Block2_Cuisenaire_Rods_Car_PutWhiteRods_Mis2_1, nullptr, false, false,
                                     0.0f, false);
  co_await PlayNumberSoundRoutine(_currentNumber, 0.0f);
  Quarn::Sound::SoundUtil::PlayOnce(_backlight);
  if (_bagOutline) _tween = TweenUtil::GlowSpriteAndStay(_bagOutline.Get(), 2.0f, 0.0f, 0.4f);
  co_await WaitingForPlayerCorrectActionRoutine();
  TweenUtil::KillAndClear(_tween);
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// The test stops at the first flag that Check accepts, so later flags are not passed to Check in
// that call.
bool MathCuisenaireRodsCarPutWhiteRodsActivity::Interaction() {
  return Quarn::Util::Check(_isPointFound) || Quarn::Util::Check(_isBeginDrag) ||
         Quarn::Util::Check(_isWagonCubeBeginDrag) || Quarn::Util::Check(_isWagonCubePointFound);
}

Eng::Routine MathCuisenaireRodsCarPutWhiteRodsActivity::TutorialCoroutine() {
  // The hand starts from the bag's parent transform, as the cube itself may be dragged away.
  Eng::Handle<Eng::Transform> bag = _inventoryCube ? _inventoryCube->Owner()->TransformPtr()->Parent() : nullptr;
  const Eng::Vector3 from = bag ? bag->Position() : Eng::Vector3();
  const Eng::Vector3 to = _wagonCubeShadows ? _wagonCubeShadows->Owner()->TransformPtr()->Position() : Eng::Vector3();
  // Picking up a cube without placing it ends one round of the hand but not the loop, which needs
  // a counted cube.
  while (_activeWagonCubesCount == 0) {
    co_await TutorialMovingHandCoroutine([this] { return Interaction(); }, from, to, 5.0f, 5.0f, 3.0f, 0.7f);
    StopMovingHand();
  }
  co_await TutorialNextHandCoroutine([this] { return Interaction(); });
}

// With three cubes tapped in for N = 3 the places read "###oo". A cube flying back still shows as
// '#' while the count is already lower, so the two entries can differ for a moment.
void MathCuisenaireRodsCarPutWhiteRodsActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  std::string places;
  for (int p = 0; p < _maxActiveWagonCubesCount; ++p) places += Shown(p) ? '#' : 'o';
  digest.Add("places", places);
  digest.Add("cubes", static_cast<std::int32_t>(_activeWagonCubesCount));
  digest.Add("outline", static_cast<std::int32_t>(_wagonCubeOutlines ? _wagonCubeOutlines->CurrentNumber() : 0));
}

}  // namespace Halcyra::App::Classroom::Activities

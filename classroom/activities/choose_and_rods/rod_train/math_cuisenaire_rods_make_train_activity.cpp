/*
 * The activity asks the player to fill a rod of fixed length with an exact number of wagons. A
 * click or a drop sends an inventory wagon through PutInventoryWagon, which copies its length into
 * the next free train slot and sends the wagon itself home; ReturnTrainWagon undoes this and
 * closes the gap. Shown slots are always the first _activeTrainWagonsCount entries, and that count
 * and _activeTrainWagonsSum must change together. Drag and placement handlers raise flags, and the
 * walkthrough and tutorial routines wait on those flags and clear them. Awake has to run first,
 * since it sizes the per-slot arrays and builds the phrase keys.
 */
#include "classroom/activities/choose_and_rods/rod_train/math_cuisenaire_rods_make_train_activity.h"

#include <functional>

#include "classroom/activities/task_data.h"
#include "classroom/framework/level/ui/classroom_level_view.h"
#include "classroom/framework/level/view/routine_waits.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/render/renderer.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Level::View::WaitUntil;
using Quarn::Engine::TweenUtil;
using ThisActivity = MathCuisenaireRodsMakeTrainActivity;

namespace {
constexpr const char* kMis2 = "Classroom_Math_Block2_Cuisenaire_Rods_MakeTrain_Mis2";
constexpr float kMoveSeconds = 0.4f;

// Gives a raw pointer for calls such as SetParent; an empty handle becomes null instead of being
// dereferenced.
Eng::Transform* TransformOf(const Eng::Handle<Wagon>& wagon) { return wagon ? wagon->GetTransform().Get() : nullptr; }

// A demonstration train's wagons (0: none); no braced lists in routines.
std::vector<std::int32_t> Lengths(std::int32_t a, std::int32_t b, std::int32_t c = 0) {
  // Zeros are dropped, so Lengths(1, 4) leaves c at 0 and yields {1, 4}, while Lengths(1, 2, 2)
  // keeps all three.
  std::vector<std::int32_t> lengths;
  for (const std::int32_t n : {a, b, c})
    if (n > 0) lengths.push_back(n);
  return lengths;
}

// Read-and-clear of an interaction flag.
bool Check(bool& flag) {
  // Clearing on read lets one event satisfy one wait only. In an expression like Check(a) || b,
  // the flag b is merely looked at and stays set for a later Check.
  const bool was = flag;
  flag = false;
  return was;
}
}  // namespace


// There is no bounds check: k must be 0 to 16, and Awake must have filled the list.
const std::string& ThisActivity::Mis2(int k) const { return _mis2[static_cast<std::size_t>(k)]; }

// --- creation ----------------------------------------------------------------------------------

void ThisActivity::Awake() {
  MathNumberActivity::Awake();
  // The bare key goes in first so that the index equals the suffix: Mis2(0) has no suffix and
  // Mis2(3) ends in "_3".
  _mis2.push_back(kMis2);
  for (int k = 1; k <= 16; ++k) _mis2.push_back(std::string(kMis2) + "_" + std::to_string(k));
  if (_monkey) {
    // The winning ending hangs the monkey on the first train wagon, so its starting place and
    // parent are kept here for ResetStateInternal to put back.
    _monkeyPosition = _monkey->GetTransform()->LocalPosition();
    _monkeyParent = _monkey->GetTransform()->Parent();
  }
  // The handlers below capture this handle and test it before use, so a callback that finds it
  // empty does nothing.
  Eng::Handle<ThisActivity> self(this);

  // These arrays run parallel to _inventoryWagons: index k means the same wagon in each, and later
  // code indexes them without checking their size.
  const auto n = _inventoryWagons.size();
  _inventoryMoveTweens.resize(n);
  _inventoryMoveCoroutines.resize(n);
  _inventoryWagonTweens.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto& wagon = _inventoryWagons[k];
    // A missing wagon still adds a null entry; skipping it would shift the indexes that the drag
    // callbacks receive.
    _inventoryDraggableObjects.push_back(wagon ? Eng::Handle<Draggable>(wagon->DraggableObject().Get()) : nullptr);
    if (wagon)
      wagon->OnNumberClick.Subscribe([self, k](Wagon*) {
        if (self) self->PutInventoryWagon(static_cast<int>(k));
      });
  }
  // One tween per rail mark, shared by the tutorial's glow and by GlowRailMark.
  _tweens.resize(_railOutlines.size());
  _inventoryDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  _inventoryDragAndDropLogic->Initialization(
      _inventoryDraggableObjects, {_rails}, false,
      [self](int k) {
        if (!self) return;
        // A wagon can be grabbed while it is still sliding home; its move is stopped first, or the
        // tween would go on pulling it against the drag.
        self->StopWagonMove(false, k);
        self->_isBeginDrag = true;
        Quarn::Sound::SoundUtil::PlayOnce(self->_wagonTakeSound);
      },
      [self](int k, int) {
        if (!self) return true;
        const auto& wagon = self->_inventoryWagons[static_cast<std::size_t>(k)];
        const int length = wagon ? wagon->CurrentNumber() : 0;
        // The fit test for a drop: with 3 units filled on a rod of 5, length 2 gives 5 and passes,
        // while length 3 gives 6, plays the error sound and returns true.
        if (self->_activeTrainWagonsSum + length <= self->_yellowRodLength) return false;
        Quarn::Sound::SoundUtil::PlayOnce(self->_errorSound);
        return true;
      },
      [self](int k, int) {
        if (self) self->PutInventoryWagon(k);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_wagonPutSound);
      },
      true);

  const auto m = _trainWagons.size();
  // As with the inventory, each array holds one entry per train slot, at the slot's own index.
  _trainMoveTweens.resize(m);
  _trainMoveCoroutines.resize(m);
  _trainWagonTweens.resize(m);
  for (const auto& wagon : _trainWagons)
    _trainDraggableObjects.push_back(wagon ? Eng::Handle<Draggable>(wagon->DraggableObject().Get()) : nullptr);
  _trainDragAndDropLogic = Owner()->AddComponent<DragAndDropLogic>();
  // The roles are reversed here: train wagons are dragged and the inventory is the drop target. No
  // fit callback is passed, because taking a wagon off can't overfill the rod.
  _trainDragAndDropLogic->Initialization(
      _trainDraggableObjects, {_inventory}, false,
      [self](int t) {
        if (!self) return;
        self->StopWagonMove(true, t);
        self->_isTrainWagonBeginDrag = true;
        Quarn::Sound::SoundUtil::PlayOnce(self->_wagonTakeSound);
      },
      nullptr,
      [self](int t, int) {
        if (self) self->ReturnTrainWagon(t);
      },
      [self](int) {
        if (self) Quarn::Sound::SoundUtil::PlayOnce(self->_wagonPutSound);
      },
      false);
}

// --- reset -------------------------------------------------------------------------------------

void ThisActivity::ResetState(ResultType result) {
  MathNumberActivity::ResetState(result);
  if (_currentWagonNumberText) _currentWagonNumberText->SetText(std::to_string(_currentNumber));
}

void ThisActivity::ResetStateInternal() {
  // A flag left over from the last attempt would at once satisfy the first wait of the next
  // walkthrough or tutorial.
  _isPointFound = _isBeginDrag = _isTrainWagonPointFound = _isTrainWagonBeginDrag = false;
  // The hook is optional. When set, it receives both drag logics and each existing wagon with its
  // outline and back, before the base reset runs.
  if (NetworkIgnoreSync) {
    for (Eng::Object* o : std::initializer_list<Eng::Object*>{_inventoryDragAndDropLogic.Get(), _trainDragAndDropLogic.Get()})
      if (o) NetworkIgnoreSync(Eng::Handle<Eng::Object>(o));
    for (const auto* group : {&_trainWagons, &_inventoryWagons})
      for (const auto& wagon : *group) {
        if (!wagon) continue;
        NetworkIgnoreSync(Eng::Handle<Eng::Object>(wagon.Get()));
        if (wagon->Outline()) NetworkIgnoreSync(Eng::Handle<Eng::Object>(wagon->Outline().Get()));
        if (wagon->Back()) NetworkIgnoreSync(Eng::Handle<Eng::Object>(wagon->Back().Get()));
      }
  }
  MathNumberActivity::ResetStateInternal();
  if (_inventoryDragAndDropLogic) _inventoryDragAndDropLogic->ResetState();
  if (_trainDragAndDropLogic) _trainDragAndDropLogic->ResetState();
  for (int k = 0; k < static_cast<int>(_inventoryWagons.size()); ++k) {
    const auto& wagon = _inventoryWagons[static_cast<std::size_t>(k)];
    if (!wagon) continue;
    if (auto outline = wagon->OutlineRenderer()) outline->Owner()->SetActive(false);
    wagon->SetIsColliderActive(true);
    StopWagonMove(false, k);
  }
  for (int t = 0; t < static_cast<int>(_trainWagons.size()); ++t) {
    const auto& wagon = _trainWagons[static_cast<std::size_t>(t)];
    if (!wagon) continue;
    if (auto outline = wagon->OutlineRenderer()) outline->Owner()->SetActive(false);
    // Train slots are hidden, whereas inventory wagons stay visible; together with the zeroed
    // count and sum below this makes the train empty.
    wagon->SetIsActive(false);
    wagon->SetIsColliderActive(true);
    StopWagonMove(true, t);
  }
  _activeTrainWagonsCount = 0;
  _activeTrainWagonsSum = 0;
  if (_monkey) {
    _monkey->SetTrigger("Idle");
    // After a win the monkey is a child of the first train wagon, which has just been hidden, so
    // it would stay hidden with it. The parent is set before the position because a local position
    // is measured from the parent.
    _monkey->GetTransform()->SetParent(_monkeyParent.Get(), false);
    _monkey->GetTransform()->SetLocalPosition(_monkeyPosition);
  }
  // CompletCoroutine leaves the arm turned by -50 degrees; its next swing starts from zero again.
  if (_arm) _arm->SetLocalRotation(Eng::Quaternion::Identity());
  // Killing a tween doesn't empty its pointer, so each entry is also set to null and no later code
  // acts on a dead tween.
  for (auto* tweens : {&_inventoryWagonTweens, &_trainWagonTweens})
    for (auto& tween : *tweens) {
      if (tween) tween->Kill();
      tween = nullptr;
    }
}

// --- moves -------------------------------------------------------------------------------------

Eng::Vector3 ThisActivity::PlacingPosition(std::int32_t s, std::int32_t n) const {
  // Returns the centre of a wagon of length n that follows s filled units. The centre is half a
  // length past its left edge: for s = 3 and n = 2 it lies 3 + 1 = 4 steps from the start.
  const Eng::Vector3 start = _yellowRodStart ? _yellowRodStart->LocalPosition() : Eng::Vector3{};
  return start + Eng::Vector3(1.0f, 0.0f, 0.0f) * (_trainWagonsStep * (static_cast<float>(s) + static_cast<float>(n) * 0.5f));
}

std::vector<std::int32_t> ThisActivity::TrainLengths() const {
  std::vector<std::int32_t> lengths;
  // Bounded by both the active count and the slot total. A missing wagon counts as 0, so that
  // positions in the list still match slot numbers.
  for (int c = 0; c < _activeTrainWagonsCount && c < static_cast<int>(_trainWagons.size()); ++c)
    lengths.push_back(_trainWagons[static_cast<std::size_t>(c)] ? _trainWagons[static_cast<std::size_t>(c)]->CurrentNumber() : 0);
  return lengths;
}

// The routine outlives the call that starts it, so the wagon handle and target are taken by value,
// while tweens points to a member array that must stay alive until the move ends.
Eng::Routine ThisActivity::MoveWagon(Eng::Handle<Wagon> wagon, Eng::Vector3 target, bool local, int slot,
                                     MathNumberActivity::Tweens* tweens, float duration) {
  if (!wagon) co_return;
  co_await Move(wagon->GetTransform(), slot, tweens, target, local, _wagonPutSound, duration, nullptr);
  // The handle is tested again because the wagon may have gone while the move was awaited.
  if (wagon && wagon->DraggableObject()) RestoreLayers(wagon->DraggableObject().Get());
}

// Starts a slide for one slot and stores its routine, overwriting the old entry. It doesn't stop
// an earlier move itself, so callers run StopWagonMove on the slot first. An index out of range is
// ignored.
void ThisActivity::StartMove(bool train, int slot, Eng::Vector3 target, bool local) {
  auto& wagons = train ? _trainWagons : _inventoryWagons;
  auto& tweens = train ? _trainMoveTweens : _inventoryMoveTweens;
  auto& routines = train ? _trainMoveCoroutines : _inventoryMoveCoroutines;
  if (slot < 0 || slot >= static_cast<int>(wagons.size())) return;
  // A running move: a watcher catching up, and an accept, land it.
  routines[static_cast<std::size_t>(slot)] =
      StartMoveRoutine(MoveWagon(wagons[static_cast<std::size_t>(slot)], target, local, slot, &tweens, kMoveSeconds));
}

void ThisActivity::StopWagonMove(bool train, int slot) {
  if (train)
    StopMove(slot, &_trainMoveCoroutines, &_trainMoveTweens, false);
  else
    StopMove(slot, &_inventoryMoveCoroutines, &_inventoryMoveTweens, false);
}

// --- the train ---------------------------------------------------------------------------------

void ThisActivity::PutInventoryWagon(int w) {
  // Both the click handler and the drop callback end up here.
  if (w < 0 || w >= static_cast<int>(_inventoryWagons.size()) || !_inventoryWagons[static_cast<std::size_t>(w)]) return;
  const auto& wagon = _inventoryWagons[static_cast<std::size_t>(w)];
  const int length = wagon->CurrentNumber();
  // A click skips the drop's fit test, so the limit is checked here as well. Equality is allowed:
  // 3 + 2 on a rod of 5 fills it exactly.
  if (_activeTrainWagonsSum + length > _yellowRodLength) {
    Quarn::Sound::SoundUtil::PlayOnce(_errorSound);
    return;
  }
  const int c = _activeTrainWagonsCount;
  // The active count is also the index of the next free slot. With no slot left the call ends
  // without changing anything.
  if (c >= static_cast<int>(_trainWagons.size()) || !_trainWagons[static_cast<std::size_t>(c)]) return;
  const auto& slot = _trainWagons[static_cast<std::size_t>(c)];
  slot->SetIsActive(true);
  slot->SetCurrentNumber(length);
  // The slot may still be running a move from its last use, which would override the position set
  // next.
  StopWagonMove(true, c);
  // The slot appears exactly where the inventory wagon is now, and only then does that wagon jump
  // back to its home at local zero. Swapping these two lines would start the slide from the
  // inventory. The inventory wagon is never used up, so one length can be placed several times.
  slot->GetTransform()->SetPosition(wagon->GetTransform()->Position());
  wagon->GetTransform()->SetLocalPosition(Eng::Vector3());
  // The sum doesn't yet include this wagon, so it gives the units to the left of it.
  const Eng::Vector3 target = PlacingPosition(_activeTrainWagonsSum, length);
  // The drag logic gets the same target as the slide, so both agree on where the wagon belongs.
  if (_trainDragAndDropLogic) _trainDragAndDropLogic->SetDraggableObjectPosition(c, target);
  StartMove(true, c, target, false);
  ++_activeTrainWagonsCount;
  // Wakes the walkthrough waits. Nothing suspends between these updates, so a routine resumed by
  // the flag sees the new count and sum too.
  _isPointFound = true;
  _activeTrainWagonsSum += length;
}

void ThisActivity::ReturnTrainWagon(int t) {
  // Only shown slots can be returned; hidden ones still exist in the array but aren't part of the
  // train.
  if (t < 0 || t >= _activeTrainWagonsCount || !_trainWagons[static_cast<std::size_t>(t)]) return;
  const auto& leaving = _trainWagons[static_cast<std::size_t>(t)];
  // Inventory wagons are ordered by length from 1, so a wagon of length 3 goes back to index 2.
  const int back = leaving->CurrentNumber() - 1;
  if (back >= 0 && back < static_cast<int>(_inventoryWagons.size()) && _inventoryWagons[static_cast<std::size_t>(back)]) {
    // The inventory wagon takes over at the spot where the train wagon was let go and slides home
    // from there, so the two look like one wagon.
    _inventoryWagons[static_cast<std::size_t>(back)]->GetTransform()->SetPosition(leaving->GetTransform()->Position());
    StopWagonMove(false, back);
    StartMove(false, back, Eng::Vector3(), true);
  }
  // Units left of the removed slot; these wagons don't move.
  int sum = 0;
  for (int c = 0; c < t; ++c) sum += _trainWagons[static_cast<std::size_t>(c)]->CurrentNumber();
  // Closes the gap by shifting lengths one slot to the left, not by reordering the wagons.
  // Removing slot 0 from 1, 3, 1 leaves 3, 1: slot 0 slides to 1.5 steps, slot 1 to 3.5 steps, and
  // the sum ends at 4. Going upwards matters, since each slot must read its neighbour before that
  // neighbour is overwritten.
  for (int c = t; c < _activeTrainWagonsCount - 1; ++c) {
    const auto& slot = _trainWagons[static_cast<std::size_t>(c)];
    const auto& next = _trainWagons[static_cast<std::size_t>(c + 1)];
    slot->SetCurrentNumber(next->CurrentNumber());
    // The slot takes its neighbour's present position first, so the slide to the new target looks
    // like the neighbour moving up.
    slot->GetTransform()->SetLocalPosition(next->GetTransform()->LocalPosition());
    StopWagonMove(true, c);
    const Eng::Vector3 target = PlacingPosition(sum, slot->CurrentNumber());
    if (_trainDragAndDropLogic) _trainDragAndDropLogic->SetDraggableObjectPosition(c, target);
    StartMove(true, c, target, false);
    sum += slot->CurrentNumber();
  }
  --_activeTrainWagonsCount;
  StopWagonMove(true, _activeTrainWagonsCount);
  // After the shift the last slot is the spare one, whichever wagon was removed; hiding it keeps
  // the shown slots an unbroken run from index 0.
  _trainWagons[static_cast<std::size_t>(_activeTrainWagonsCount)]->SetIsActive(false);
  _activeTrainWagonsSum = sum;
  _isTrainWagonPointFound = true;
}

bool ThisActivity::IsCompleted() {
  // Both conditions are needed: for a rod of 5 and the number 3, the train 1 + 1 + 3 is right,
  // while 2 + 3 has the length but only two wagons.
  return _activeTrainWagonsSum == _yellowRodLength && _activeTrainWagonsCount == _currentNumber;
}

void ThisActivity::PlayMonkeyInteraction() {
  // Taps count only in the idle state, so they can't break into a jump or a sad animation.
  if (!_monkey || !Eng::Animator::IsInState(_monkey.Get(), "Idle", 0)) return;
  _monkey->SetTrigger("Tap");
  if (_monkeySounds) Quarn::Sound::SoundUtil::PlayOnce(_monkeySounds->InteractionSound());
}

// --- endings -----------------------------------------------------------------------------------

Eng::Routine ThisActivity::CompletCoroutine() {
  // Shared by the right and wrong endings, and it looks at length alone: a full rod with the wrong
  // number of wagons still gets the jump, even on the failure path.
  if (_activeTrainWagonsSum == _yellowRodLength) {
    if (_monkey) _monkey->SetTrigger("Jump");
    co_await Eng::Seconds(0.85f);
  } else if (_monkey) {
    _monkey->SetTrigger("SadInStartPos");
  }
  if (_arm) {
    // From the arm's rest (identity) to (0, 0, -50) degrees.
    Eng::Handle<Eng::Transform> arm = _arm;
    // The tween runs by itself and isn't awaited; the 0.4 s wait at the end covers its length. It
    // captures its own handle to the arm, tested on each step.
    Tweening::Virtual(0.0f, -50.0f, 0.4f, [arm](float z) {
      if (arm) arm->SetLocalEulerAngles(Eng::Vector3(0.0f, 0.0f, z));
    })->SetEase(Tweening::Ease::InOutCubic);
  }
  co_await Eng::Seconds(0.4f);
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (_monkey) _monkey->SetBool("Right", true);
  co_await CompletCoroutine();
  // The first wagon carries the monkey along on the drive away, so this must come before the moves
  // start.
  if (_monkey && !_trainWagons.empty() && _trainWagons[0]) _monkey->GetTransform()->SetParent(TransformOf(_trainWagons[0]), true);
  // Every existing slot is sent off, hidden ones included; only the shown ones are seen moving.
  for (int t = 0; t < static_cast<int>(_trainWagons.size()); ++t) {
    const auto& wagon = _trainWagons[static_cast<std::size_t>(t)];
    if (!wagon) continue;
    // The drive away lasts 4 s, not a placing move's 0.4 s.
    StopWagonMove(true, t);
    _trainMoveCoroutines[static_cast<std::size_t>(t)] = StartRoutine(
        MoveWagon(wagon, wagon->GetTransform()->LocalPosition() + Eng::Vector3(-35.0f, 0.0f, 0.0f), true, t,
                  &_trainMoveTweens, 4.0f));
  }
  // Waits for just the first of the 4 seconds, so the base ending begins while the train is still
  // driving.
  co_await Eng::Seconds(1.0f);
  co_await MathNumberActivity::AfterCompletedCoroutine(std::move(animator), std::move(onComplete));
}

Eng::Routine ThisActivity::AfterFailedCoroutineWithReset(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  if (_monkey) _monkey->SetBool("Right", false);
  co_await CompletCoroutine();
  co_await MathNumberActivity::AfterFailedCoroutineWithReset(std::move(animator), std::move(onComplete));
}

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Play(const std::string& key) {
  // For speech that must finish before the next step; Queue below starts a phrase and returns at
  // once, so the player can act while it plays.
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, 0.0f, false);
}

void ThisActivity::Queue(const std::string& key, bool interrupt) {
  PlayLocalizedSound(key, nullptr, false, interrupt, false);
}

void ThisActivity::GlowOutline(const Eng::Handle<Wagon>& wagon, Tweening::TweenPtr& tween) {
  // The old tween is killed before its pointer is replaced, otherwise it would keep running with
  // nothing left to stop it.
  if (tween) tween->Kill();
  tween = nullptr;
  if (auto outline = wagon ? wagon->OutlineRenderer() : nullptr) {
    outline->Owner()->SetActive(true);
    tween = TweenUtil::GlowOutlineAndStay(outline.Get(), 2.0f, nullptr, 0.4f);
  }
}

void ThisActivity::StopOutline(const Eng::Handle<Wagon>& wagon, Tweening::TweenPtr& tween) {
  if (tween) tween->Kill();
  tween = nullptr;
  if (auto outline = wagon ? wagon->OutlineRenderer() : nullptr) outline->Owner()->SetActive(false);
}

void ThisActivity::SetInventoryColliders(bool on, int except) {
  for (int k = 0; k < static_cast<int>(_inventoryWagons.size()); ++k)
    if (k != except && _inventoryWagons[static_cast<std::size_t>(k)])
      _inventoryWagons[static_cast<std::size_t>(k)]->SetIsColliderActive(on);
}

void ThisActivity::SetTrainColliders(bool on) {
  for (const auto& wagon : _trainWagons)
    if (wagon) wagon->SetIsColliderActive(on);
}

Eng::Routine ThisActivity::OnFirstFail() {
  // Phrases are stored from the highest number down: 5 uses index 0 and 2 uses index 3. A number
  // with no phrase passes silently.
  const int index = 5 - _currentNumber;
  if (index >= 0 && index < static_cast<int>(_firstFailExplanationPhrases.size()))
    co_await Play(_firstFailExplanationPhrases[static_cast<std::size_t>(index)]);
}

// Used for demonstrations: the wagon appears in place without sliding. Unlike PutInventoryWagon it
// doesn't check the rod's length and doesn't raise _isPointFound, so the caller must pass lengths
// that fit.
void ThisActivity::PutTrainWagon(std::int32_t n) {
  const int c = _activeTrainWagonsCount;
  if (c >= static_cast<int>(_trainWagons.size()) || !_trainWagons[static_cast<std::size_t>(c)]) return;
  const auto& slot = _trainWagons[static_cast<std::size_t>(c)];
  slot->SetIsActive(true);
  slot->SetCurrentNumber(n);
  StopWagonMove(true, c);
  const Eng::Vector3 at = PlacingPosition(_activeTrainWagonsSum, n);
  slot->GetTransform()->SetPosition(at);
  if (_trainDragAndDropLogic) _trainDragAndDropLogic->SetDraggableObjectPosition(c, at);
  ++_activeTrainWagonsCount;
  _activeTrainWagonsSum += n;
  if (slot->SpriteRenderer()) TweenUtil::GlowOutlineAndStay(slot->SpriteRenderer().Get(), 2.0f, nullptr, 0.4f);
  if (slot->BackSprite()) TweenUtil::GlowOutlineAndStay(slot->BackSprite().Get(), 2.0f, nullptr, 0.4f);
  Quarn::Sound::SoundUtil::PlayOnce(_backlight);
}

Eng::Routine ThisActivity::FadeTrainWagons() {
  for (const auto& wagon : _trainWagons) FadeOut(wagon);
  // Matches the 0.4 s fade started by FadeOut. The extra frame lets the tweens finish, since one
  // still running would overwrite the alpha restored below.
  co_await Eng::Seconds(0.4f);
  co_await Eng::NextFrame{};
  for (const auto& wagon : _trainWagons) {
    if (!wagon) continue;
    // Hidden before the alpha returns, or the wagon would flash up at full strength.
    wagon->SetIsActive(false);
    RestoreAlpha(wagon);
  }
  _activeTrainWagonsCount = 0;
  _activeTrainWagonsSum = 0;
}

// Offers the inventory indexes from min up to but not including max, that is lengths min + 1 to
// max, until the train has target wagons. The screen is unlocked only for this time.
Eng::Routine ThisActivity::BlinkInventoryWagons(std::int32_t target, std::int32_t min, std::int32_t max) {
  if (ViewController()) ViewController()->SetScreenLocked(false);
  while (_activeTrainWagonsCount < target) {
    for (int k = std::max(min, 0); k < max && k < static_cast<int>(_inventoryWagons.size()); ++k) {
      GlowOutline(_inventoryWagons[static_cast<std::size_t>(k)], _inventoryWagonTweens[static_cast<std::size_t>(k)]);
      // Repeated every round, because the end of each round switches these colliders off to keep
      // further wagons from being added.
      if (_inventoryWagons[static_cast<std::size_t>(k)]) _inventoryWagons[static_cast<std::size_t>(k)]->SetIsColliderActive(true);
    }
    Quarn::Sound::SoundUtil::PlayOnce(_backlight);
    // A drag raises the first flag, but a click places the wagon without any drag, so the second
    // must end this wait too. It is read without clearing, which lets the next wait consume it.
    co_await WaitUntil([this] { return Check(_isBeginDrag) || _isPointFound; });
    for (int k = std::max(min, 0); k < max && k < static_cast<int>(_inventoryWagons.size()); ++k)
      StopOutline(_inventoryWagons[static_cast<std::size_t>(k)], _inventoryWagonTweens[static_cast<std::size_t>(k)]);
    co_await WaitUntil([this] { return Check(_isPointFound); });
    for (int k = std::max(min, 0); k < max && k < static_cast<int>(_inventoryWagons.size()); ++k)
      if (_inventoryWagons[static_cast<std::size_t>(k)]) _inventoryWagons[static_cast<std::size_t>(k)]->SetIsColliderActive(false);
  }
  if (ViewController()) ViewController()->SetScreenLocked(true);
}

void ThisActivity::GlowRailMark(int mark) {
  if (mark < 0 || mark >= static_cast<int>(_railOutlines.size())) return;
  auto& rail = _railOutlines[static_cast<std::size_t>(mark)];
  if (!rail) return;
  rail->Owner()->SetActive(true);
  Eng::Handle<Eng::SpriteRenderer> handle = rail;
  // Once the glow is done the mark fades out over 0.3 s. An earlier tween for this mark isn't
  // killed here, so StopRailMark comes before the same mark glows again.
  _tweens[static_cast<std::size_t>(mark)] = TweenUtil::GlowOutlineAndStay(rail.Get(), 2.0f, [handle] {
    if (handle) Tweening::Fade(handle.Get(), 0.0f, 0.3f);
  }, 0.4f);
}

void ThisActivity::StopRailMark(int mark) {
  if (mark < 0 || mark >= static_cast<int>(_railOutlines.size())) return;
  auto& tween = _tweens[static_cast<std::size_t>(mark)];
  if (tween) tween->Kill();
  tween = nullptr;
  if (auto& rail = _railOutlines[static_cast<std::size_t>(mark)]) rail->Owner()->SetActive(false);
}

void ThisActivity::FadeOut(const Eng::Handle<Wagon>& wagon) {
  if (!wagon) return;
  // Returns at once; FadeTrainWagons does the waiting, and its delay has to be at least this long.
  if (auto sprite = wagon->SpriteRenderer()) Tweening::Fade(sprite.Get(), 0.0f, 0.4f)->SetEase(Tweening::Ease::InOutCubic);
  if (auto sprite = wagon->BackSprite()) Tweening::Fade(sprite.Get(), 0.0f, 0.4f)->SetEase(Tweening::Ease::InOutCubic);
}

void ThisActivity::RestoreAlpha(const Eng::Handle<Wagon>& wagon) {
  if (!wagon) return;
  const auto opaque = [](const Eng::Handle<Eng::SpriteRenderer>& sprite) {
    if (!sprite) return;
    // Only the alpha is changed, so the sprite keeps its colour.
    Eng::Color c = sprite->Color();
    c.a = 1.0f;
    sprite->SetColor(c);
  };
  opaque(wagon->SpriteRenderer());
  opaque(wagon->BackSprite());
}

Eng::Routine ThisActivity::EmptyRailsCounting() {
  int j = 1;
  // Unit k lies between marks k - 1 and k. With 3 units filled and 6 marks, "1" lights marks 3 and
  // 4 and "2" lights marks 4 and 5. The count j starts at 1 because only empty units are counted.
  for (int k = _activeTrainWagonsSum + 1; k < static_cast<int>(_railOutlines.size()); ++k, ++j) {
    PlayNumberSound(j, false);
    GlowRailMark(k - 1);
    GlowRailMark(k);
    co_await Eng::Seconds(2.5f);
    co_await Eng::NextFrame{};
    // Neighbouring units share a mark, so both are stopped before the next round lights the shared
    // one again.
    StopRailMark(k - 1);
    StopRailMark(k);
  }
}

Eng::Routine ThisActivity::BuildingWithWhiteRods() {
  Queue(Mis2(1));
  // Only the wagon at index 0 stays available, and placed wagons can't be taken back.
  SetInventoryColliders(false, 0);
  SetTrainColliders(false);
  if (ViewController()) ViewController()->SetScreenLocked(false);
  const auto& white = _inventoryWagons.empty() ? Eng::Handle<Wagon>{} : _inventoryWagons[0];
  // Comparing a count with a length works because each wagon placed here has length 1, so five
  // wagons fill five units.
  while (_activeTrainWagonsCount < _yellowRodLength) {
    GlowOutline(white, _inventoryWagonTweens[0]);
    Quarn::Sound::SoundUtil::PlayOnce(_backlight);
    // From the second round on this prompt cuts off whatever is still being said.
    if (_activeTrainWagonsCount >= 1) Queue(Mis2(2), true);
    co_await WaitUntil([this] { return Check(_isBeginDrag) || _isPointFound; });
    co_await Eng::Seconds(0.4f);
    StopOutline(white, _inventoryWagonTweens[0]);
    co_await WaitUntil([this] { return Check(_isPointFound); });
  }
  if (ViewController()) ViewController()->SetScreenLocked(true);
  co_await Play(Mis2(3));
  for (int i = 0; i < _activeTrainWagonsCount && i < static_cast<int>(_trainWagons.size()); ++i) {
    // These outlines are left glowing after the count; Walkthrough4 switches them off before it
    // goes on.
    GlowOutline(_trainWagons[static_cast<std::size_t>(i)], _trainWagonTweens[static_cast<std::size_t>(i)]);
    co_await PlayNumberSoundRoutine(i + 1, 0.0f);
  }
}

// The lengths are taken by value because the routine reads them after its first suspension. The
// phrase is only a reference and must live that long, which the member strings behind Mis2 do.
Eng::Routine ThisActivity::Demonstration(std::vector<std::int32_t> lengths, const std::string& before) {
  co_await Play(before);
  for (const auto n : lengths) PutTrainWagon(n);
  co_await Eng::Seconds(3.0f);
  co_await FadeTrainWagons();
}

Eng::Routine ThisActivity::Walkthrough5() {
  // With a rod of 5, the five single wagons built here are already the answer, so nothing has to
  // be exchanged.
  co_await Play(Mis2(0));
  co_await BuildingWithWhiteRods();
  co_await Play(Mis2(4));
}

Eng::Routine ThisActivity::Walkthrough4() {
  co_await Play(Mis2(5));
  co_await BuildingWithWhiteRods();
  co_await Play(Mis2(6));
  for (int t = 0; t < static_cast<int>(_trainWagons.size()); ++t)
    StopOutline(_trainWagons[static_cast<std::size_t>(t)], _trainWagonTweens[static_cast<std::size_t>(t)]);
  if (ViewController()) ViewController()->SetScreenLocked(false);
  // No more single wagons may be added while the player is taking some off.
  if (!_inventoryWagons.empty() && _inventoryWagons[0]) _inventoryWagons[0]->SetIsColliderActive(false);
  // Exchanges two single wagons for one of length 2: five wagons go down to three, and adding the
  // 2 gives 1 + 1 + 1 + 2, four wagons on a rod of 5. Only the last wagon is unlocked each round,
  // so they come off from the end.
  while (_activeTrainWagonsCount > 3) {
    const int last = _activeTrainWagonsCount - 1;
    const auto& wagon = _trainWagons[static_cast<std::size_t>(last)];
    GlowOutline(wagon, _trainWagonTweens[static_cast<std::size_t>(last)]);
    if (wagon) wagon->SetIsColliderActive(true);
    co_await WaitUntil([this] { return Check(_isTrainWagonBeginDrag) || _isTrainWagonPointFound; });
    co_await Eng::Seconds(0.4f);
    StopOutline(wagon, _trainWagonTweens[static_cast<std::size_t>(last)]);
    co_await WaitUntil([this] { return Check(_isTrainWagonPointFound); });
    if (wagon) wagon->SetIsColliderActive(false);
  }
  co_await Play(Mis2(7));
  const auto& two = _inventoryWagons.size() > 1 ? _inventoryWagons[1] : Eng::Handle<Wagon>{};
  if (two) two->SetIsColliderActive(true);
  // With three wagons left and the number 4, this runs for a single placement.
  while (_activeTrainWagonsCount != _currentNumber) {
    GlowOutline(two, _inventoryWagonTweens[1]);
    Quarn::Sound::SoundUtil::PlayOnce(_backlight);
    co_await WaitUntil([this] { return Check(_isBeginDrag) || _isPointFound; });
    co_await Eng::Seconds(0.4f);
    StopOutline(two, _inventoryWagonTweens[1]);
    co_await WaitUntil([this] { return Check(_isPointFound); });
  }
  co_await Play(Mis2(8));
}

Eng::Routine ThisActivity::Walkthrough3() {
  co_await Play(Mis2(9));
  co_await Demonstration(Lengths(1, 1, 3), Mis2(15));
  co_await Demonstration(Lengths(1, 2, 2), Mis2(16));
  // Taken-back wagons would upset the counts the following steps rely on, so the train is locked,
  // and BlinkInventoryWagons unlocks just the lengths it offers.
  SetInventoryColliders(false);
  SetTrainColliders(false);
  for (int i = 1; i <= 2; ++i) {
    co_await Play(Mis2(10));
    // The limit leaves at least one unit for each wagon still to come. With rod 5 and number 3,
    // the first pick may be 1 to 3; after a 1 the limit is 5 + 2 - 3 - 1 = 3, and after a 3 it is
    // 1.
    co_await BlinkInventoryWagons(i, 0, _yellowRodLength + i - _currentNumber - _activeTrainWagonsSum);
    co_await Play(Mis2(11));
    co_await EmptyRailsCounting();
  }
  co_await Play(Mis2(12));
  const int r = _yellowRodLength - _activeTrainWagonsSum;
  co_await PlayNumberSoundRoutine(r, 0.0f);
  Queue(Mis2(13));
  // The range r - 1 to r holds one index, the wagon that exactly fills the rest: after 1 and 3, r
  // is 1 and only index 0 glows.
  co_await BlinkInventoryWagons(3, r - 1, r);
}

Eng::Routine ThisActivity::Walkthrough2() {
  co_await Play(Mis2(9));
  co_await Demonstration(Lengths(1, 4), Mis2(15));
  co_await Demonstration(Lengths(2, 3), Mis2(16));
  SetInventoryColliders(false);
  SetTrainColliders(false);
  co_await Play(Mis2(14));
  // Offers lengths 1 to 4; a 5 would fill the rod alone and leave no room for the second wagon.
  co_await BlinkInventoryWagons(1, 0, 4);
  co_await Play(Mis2(11));
  co_await EmptyRailsCounting();
  co_await Play(Mis2(12));
  // Read after the first placement: if the player chose 2, r is 3 and only the wagon of length 3
  // is offered next.
  const int r = _yellowRodLength - _activeTrainWagonsSum;
  co_await PlayNumberSoundRoutine(r, 0.0f);
  Queue(Mis2(13));
  co_await BlinkInventoryWagons(2, r - 1, r);
}

Eng::Routine ThisActivity::OnSecondFail() {
  switch (_currentNumber) {
    case 5: co_await Walkthrough5(); break;
    case 4: co_await Walkthrough4(); break;
    case 3: co_await Walkthrough3(); break;
    case 2: co_await Walkthrough2(); break;
    // Numbers without a walkthrough leave here and so skip the rewind below.
    default: co_return;
  }
  co_await TryWithoutMeAndRewind(DuringRewindRoutine(), std::nullopt);
}

// --- tutorial ----------------------------------------------------------------------------------

bool ThisActivity::Interaction() { return Check(_isPointFound) || Check(_isBeginDrag); }

Eng::Routine ThisActivity::TutorialCoroutine() {
  const int index = 5 - _currentNumber;
  const std::optional<std::string> firstFail =
      index >= 0 && index < static_cast<int>(_firstFailExplanationPhrases.size())
          ? std::optional<std::string>(_firstFailExplanationPhrases[static_cast<std::size_t>(index)])
          : std::nullopt;
  // A named predicate: the routine's frame holds it (no temporary with a
  // string inside the awaited expression).
  const std::function<bool()> explaining = [this, firstFail] {
    return IsCurrentPhrase(TaskExplanationPhrase()) || IsCurrentPhrase(firstFail);
  };
  // Holds the rail glow back until one of the explaining phrases is being spoken.
  co_await WaitUntil(explaining);
  for (std::size_t k = 0; k < _railOutlines.size(); ++k) {
    auto& rail = _railOutlines[k];
    if (!rail) continue;
    Eng::Handle<Eng::SpriteRenderer> handle = rail;
    _tweens[k] = TweenUtil::GlowOutlineAndStay(rail.Get(), 2.0f, [handle] {
      if (handle) Tweening::Fade(handle.Get(), 0.0f, 0.3f);
    }, 0.4f);
  }
  co_await Eng::Seconds(5.0f);
  // Cleared so that no finished or running glow is left in the entries that GlowRailMark and
  // StopRailMark also use.
  for (auto& tween : _tweens) {
    if (tween) tween->Kill();
    tween = nullptr;
  }
  const Eng::Vector3 start = _inventory ? _inventory->GetTransform()->LocalPosition() + Eng::Vector3(0.0f, 1.0f, 0.0f) : Eng::Vector3{};
  const Eng::Vector3 end = _rails ? _rails->GetTransform()->LocalPosition() : Eng::Vector3{};
  // Length alone decides: the dragging hint repeats until the rod is full, and then the hint for
  // the next step follows, whatever the number of wagons.
  while (_activeTrainWagonsSum < _yellowRodLength) {
    co_await TutorialMovingHandCoroutine([this] { return Interaction(); }, start, end, 5.0f, 5.0f, 3.0f, 0.7f);
    StopMovingHand();
  }
  co_await TutorialNextHandCoroutine([this] { return Interaction(); });
}

bool ThisActivity::StopTutorialCoroutine() {
  const bool stopped = MathNumberActivity::StopTutorialCoroutine();
  // A stopped tutorial never reaches its own clean-up of the rail glows, so it is done here, but
  // only if the base reports that something was stopped.
  if (stopped)
    for (auto& tween : _tweens) {
      if (tween) tween->Kill();
      tween = nullptr;
    }
  return stopped;
}

// --- digest ------------------------------------------------------------------------------------

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("number", _currentNumber);
  std::string lengths;
  // The separator is added only once there is text before it, giving for example "1 + 1 + 3", and
  // an empty string for an empty train.
  for (const auto n : TrainLengths()) lengths += (lengths.empty() ? "" : " + ") + std::to_string(n);
  digest.Add("train", lengths);
  digest.Add("train.count", _activeTrainWagonsCount);
  digest.Add("train.length", _activeTrainWagonsSum);
  // Visibility is recorded for hidden slots too, so a slot shown beyond the active count would
  // make the digests differ.
  for (std::size_t t = 0; t < _trainWagons.size(); ++t)
    if (_trainWagons[t]) digest.Add("slot[" + std::to_string(t) + "].shown", _trainWagons[t]->IsActive());
  if (_monkey) digest.Add("monkey.right", _monkey->GetBool("Right"));
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Runs a wall of rows where the child must put exactly N cubes into row N and none elsewhere.
 * OnShow and ResetStateInternal empty the rows, and the reset has the first basket cube made;
 * picking up a basket cube makes the next one, and the end of a drag either stores the cube in a
 * row's slot or throws it away. Each row keeps its slots beside a running count, and IsCompleted
 * judges by the counts alone. UpdateResult then leads to the completed routine or, after a pause,
 * to the failure path. IsHeld and OnDragEndReceived share the received judgements, so a watching
 * device follows the playing one's verdict on each drag.
 */
#include "classroom/activities/choose_and_rods/rod_wall/math_cuisenaire_rods_wall.h"

#include <algorithm>
#include <limits>

#include "classroom/activities/task_data.h"
#include "classroom/framework/activities/tobble_sounds.h"
#include "core/network/network_sender_util.h"
#include "engine/engine_util.h"
#include "engine/sound/sound_player.h"
#include "engine/tween_util.h"
#include "lessons/platform/sync/state_digest.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/device/engine_time.h"
#include "platform/runtime/format.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"
#include "platform/tween/tweens.h"

namespace Halcyra::App::Classroom::Activities {

using Halcyra::Lib::Util::BaseDraggableObject;
using Quarn::Engine::TweenUtil;
using ThisActivity = MathCuisenaireRodsWall;

namespace {
Eng::Vector2 XY(const Eng::SceneObject* object) {
  const Eng::Vector3 p = object ? object->TransformPtr()->Position() : Eng::Vector3{};
  return {p.x, p.y};
}
bool Present(const Eng::Handle<Eng::SceneObject>& cube) { return static_cast<bool>(cube); }
}  // namespace


Eng::SceneObject* ThisActivity::Child(Eng::SceneObject* object, const std::string& name) {
  if (!object) return nullptr;
  auto child = object->TransformPtr()->Find(name);
  return child ? child->Owner() : nullptr;
}

// --- creation, show and reset ------------------------------------------------------------------

ThisActivity::MathCuisenaireRodsWall() {
  // Sent to the others only, since the playing device has already judged the drag itself. While no
  // NetworkIsPlayingActor hook is set, every sender is refused.
  _dragEndPipe = Quarn::Network::NetworkPipe<>::CreateForValue<ThisActivity, std::int32_t>(
      [](ThisActivity& activity, const std::int32_t& value) { activity.OnDragEndReceived(value); },
      Quarn::Network::SendTarget::Others);
  // Obeyed from the playing device alone (the sender the room names).
  _dragEndPipe->SetAcceptedSender(
      [this](std::int32_t actor) { return NetworkIsPlayingActor && NetworkIsPlayingActor(actor); });
}

void ThisActivity::Awake() {
  MathNumberGatesActivity::Awake();
  if (NetworkRegisterInstantiate) {
    // The hook keeps a handle instead of a bare this, so a creation request that comes after the
    // activity is gone yields no cube rather than touching a dead object.
    Eng::Handle<ThisActivity> self(this);
    _createCubeRPC = NetworkRegisterInstantiate([self]() -> Eng::Handle<Eng::SceneObject> {
      return self ? self->CreateCube() : nullptr;
    });
  } else {
    _createCubeRPC = -1;
  }
}

void ThisActivity::OnDestroy() {
  _cubeDrags.clear();
  MathNumberGatesActivity::OnDestroy();
}

void ThisActivity::OnShow(const ViewControllerPtr& viewController, const Eng::Handle<Descriptor>& config,
                          const std::shared_ptr<Data::ClassroomActivityData>& data) {
  for (const auto& row : _dropRows) {
    if (!row) continue;
    // The slots are sized once, to match the places, and later showings only empty them.
    // OnCubeEndDrag relies on this, because it uses one index for both a slot and its drop point.
    if (row->CubesInRows.empty()) {
      row->CubesInRows.resize(row->_dropPoints.size());
    } else {
      for (auto& cube : row->CubesInRows) {
        if (cube) Eng::Object::Destroy(cube.Get());
        cube = nullptr;
      }
    }
    row->CubesInRowsCount = 0;
  }
  // Numbering restarts and old judgements are dropped before the base OnShow runs, so a cube made
  // from there on counts from 1 and cannot meet a verdict left by the previous showing.
  // ResetStateInternal leaves both alone, so numbers stay unique across retries within one
  // showing.
  _cubesMade = 0;
  _receivedDragEnds.clear();
  MathNumberGatesActivity::OnShow(viewController, config, data);
  GetProperties();
  _correctAnswer = GetPropertyInt("number", 0);
  if (_numberText) _numberText->SetText(std::to_string(_correctAnswer));
  // A number outside the wall is reported but play goes on. With 10 rows, 0 and 11 are both
  // reported, and IsCompleted can then never return true.
  if (_correctAnswer < 1 || _correctAnswer > static_cast<int>(_dropRows.size()))
    ReportTaskData(this, "number",
                   std::to_string(_correctAnswer) + " has no row on the wall (1.." + std::to_string(_dropRows.size()) + ")");
}

void ThisActivity::DestroyBasketCube() {
  if (!_cubeDraggableObject) return;
  Eng::SceneObject* cube = _cubeDraggableObject->Owner();
  // Taken out of syncing before it is destroyed, because each device clears its own basket cube in
  // its own reset.
  if (NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(cube));
  Eng::Object::Destroy(cube);
  _cubeDraggableObject = nullptr;
}

void ThisActivity::ResetStateInternal() {
  MathNumberGatesActivity::ResetStateInternal();
  // The old basket cube has to go before a new one is made: CreateCube overwrites
  // _cubeDraggableObject, and the old cube would stay in the scene with nothing pointing to it.
  DestroyBasketCube();
  for (const auto& row : _dropRows) {
    if (!row) continue;
    for (auto it = row->CubesInRows.rbegin(); it != row->CubesInRows.rend(); ++it) {
      if (*it) Eng::Object::Destroy(it->Get());
      *it = nullptr;
    }
    row->CubesInRowsCount = 0;
  }
  // A watching device makes no cube here; it gets its copy through the creation hook registered in
  // Awake.
  InstantiateIfMasterOrOffline([this] { CreateCube(); });
}

Eng::Handle<Eng::SceneObject> ThisActivity::CreateCube() {
  if (!_cubePrefab) return nullptr;
  auto cube = Quarn::Engine::EngineUtil::Clone(*_cubePrefab, Owner()->TransformPtr(), false);
  _cubeDraggableObject = cube->GetComponent<Draggable>();
  cube->SetName("Cube draggable from Basket");
  if (_cubeInBasket) cube->TransformPtr()->SetPosition(_cubeInBasket->Position());
  // The cube's sprite stays hidden while it lies in the basket; OnCubeBeginDrag shows it once it
  // is taken out.
  if (auto* sprite = Child(cube.Get(), "Sprite")) sprite->SetActive(false);
  NetworkInstantiateObject(_createCubeRPC, cube);
  // The template collider size is saved before the enlargement so that the pick-up can restore it:
  // a 1 x 1 box becomes 5 x 5 in the basket and 1 x 1 again in the hand. Enlarging first would
  // make the big size permanent.
  CubeDrag drag{cube, {}, Eng::Time::Elapsed(), ++_cubesMade};
  if (auto box = cube->GetComponent<Eng::BoxCollider2D>()) {
    drag.colliderSize = box->Size();
    box->SetSize(box->Size() * kBasketColliderScale);
  }
  // Forget the cubes that are gone.
  std::erase_if(_cubeDrags, [](const CubeDrag& d) { return !d.cube; });
  _cubeDrags.push_back(drag);
  if (_cubeDraggableObject) {
    Eng::Handle<ThisActivity> self(this);
    _cubeDraggableObject->BeginDrag.Subscribe([self](BaseDraggableObject* d) {
      if (self) self->OnCubeBeginDrag(d);
    });
    _cubeDraggableObject->EndDrag.Subscribe([self](BaseDraggableObject* d) {
      if (self) self->OnCubeEndDrag(d);
    });
  }
  return cube;
}

// The pointer leads into _cubeDrags, which CreateCube prunes and appends to, so it must not be
// kept across a call that may make a cube.
ThisActivity::CubeDrag* ThisActivity::DragOf(const Eng::SceneObject* cube) {
  for (auto& d : _cubeDrags)
    if (d.cube && d.cube.Get() == cube) return &d;
  return nullptr;
}

std::pair<int, int> ThisActivity::SlotOf(const Eng::SceneObject* cube) const {
  if (!cube) return {-1, -1};
  for (std::size_t r = 0; r < _dropRows.size(); ++r) {
    if (!_dropRows[r]) continue;
    const auto& slots = _dropRows[r]->CubesInRows;
    for (std::size_t j = 0; j < slots.size(); ++j)
      if (slots[j] && slots[j].Get() == cube) return {static_cast<int>(r), static_cast<int>(j)};
  }
  return {-1, -1};
}

std::int32_t ThisActivity::CountInRow(int row) const {
  return row >= 0 && row < static_cast<int>(_dropRows.size()) && _dropRows[static_cast<std::size_t>(row)]
             ? _dropRows[static_cast<std::size_t>(row)]->CubesInRowsCount
             : 0;
}

// --- the cubes' drags --------------------------------------------------------------------------

void ThisActivity::OnCubeBeginDrag(BaseDraggableObject* draggable) {
  if (!draggable) return;
  Eng::SceneObject* cube = draggable->Owner();
  if (CubeDrag* drag = DragOf(cube)) {
    drag->beganAt = Eng::Time::Elapsed();
    if (auto box = cube->GetComponent<Eng::BoxCollider2D>()) box->SetSize(drag->colliderSize);
  }
  Quarn::Sound::SoundUtil::PlayOnce(_fruitTakeClip);
  // A cube found in a slot was lifted off the wall, so its place is freed and no new basket cube
  // is needed. A cube in no slot comes from the basket, which has to be refilled.
  const auto [row, slot] = SlotOf(cube);
  if (row >= 0) {
    auto& r = *_dropRows[static_cast<std::size_t>(row)];
    // The slot and the count must change together: IsCompleted and the full-row test read only the
    // count, while the search for a free place reads only the slots.
    r.CubesInRows[static_cast<std::size_t>(slot)] = nullptr;
    --r.CubesInRowsCount;
    // With a cube taken out the row is no longer full, so the hint that a full row started waiting
    // for is called off.
    StopNextHelpHand();
    return;
  }
  if (auto* sprite = Child(cube, "Sprite")) sprite->SetActive(true);
  if (IsOfflineOrMaster()) CreateCube();
}

bool ThisActivity::IsHeld(const CubeDrag* drag) {
  if (!drag) return false;
  if (IsSlave) {
    const auto received = std::find_if(_receivedDragEnds.begin(), _receivedDragEnds.end(),
                                       [drag](const auto& end) { return end.first == drag->number; });
    // A judgement is used once and then removed. The same cube can be dragged again under the same
    // number, and an old verdict would otherwise decide that later drag.
    if (received != _receivedDragEnds.end()) {
      const bool held = received->second;
      _receivedDragEnds.erase(received);
      return held;
    }
  }
  // The limit itself still counts as a tap. A drag begun at 10.0 s and ended at 10.2 s is not
  // held, so cube 4 is sent as -4; ended at 11.0 s it is sent as 4. The sign can carry the verdict
  // only because numbers start at 1.
  const bool held = Eng::Time::Elapsed() - drag->beganAt > kTapSeconds;
  if (IsMaster()) Quarn::Network::NetworkSenderUtil::SendValue(_dragEndPipe, held ? drag->number : -drag->number);
  return held;
}

void ThisActivity::OnDragEndReceived(std::int32_t value) {
  // Zero is no cube's number and has no sign to read. The smallest int32 is refused because
  // negating it below would overflow.
  if (!IsSlave || value == 0 || value == std::numeric_limits<std::int32_t>::min()) {
    Eng::Debug::LogWarning(System::Format("[{0}] Dropped a drag end {1}: this device plays the activity or no cube "
                                          "has that number",
                                          System::TypeNameOf(*this), value),
                           this);
    return;
  }
  // At most one judgement waits per cube (a later one replaces it).
  const std::int32_t number = value > 0 ? value : -value;
  std::erase_if(_receivedDragEnds, [number](const auto& end) { return end.first == number; });
  // New entries go to the back, so the front one is the oldest. Losing it only means that IsHeld
  // falls back to this device's own clock for that drag.
  if (_receivedDragEnds.size() >= kMaxWaitingDragEnds) _receivedDragEnds.erase(_receivedDragEnds.begin());
  _receivedDragEnds.emplace_back(number, value > 0);
}

void ThisActivity::OnCubeEndDrag(BaseDraggableObject* draggable) {
  if (!draggable) return;
  Eng::Handle<Eng::SceneObject> cube(draggable->Owner());
  const bool held = IsHeld(DragOf(cube.Get()));
  if (held) {
    const Eng::Vector2 p = XY(cube.Get());
    for (std::size_t r = 0; r < _dropRows.size(); ++r) {
      const auto& row = _dropRows[r];
      // The cube's centre decides, not its outline. The first row containing that point is the
      // only one tried: if it is full, the loop breaks and the cube falls away.
      if (!row || !row->_collider || !row->_collider->OverlapPoint(p)) continue;
      if (row->CubesInRowsCount >= static_cast<int>(row->_dropPoints.size())) break;  // full: it falls away
      // Takes the leftmost empty place, which need not be the one after the last cube: with "#.#"
      // the cube goes to index 1. A destroyed cube's slot counts as empty too.
      int j = 0;
      while (j < static_cast<int>(row->CubesInRows.size()) && Present(row->CubesInRows[static_cast<std::size_t>(j)])) ++j;
      if (j >= static_cast<int>(row->CubesInRows.size())) break;
      if (Gates()) cube->TransformPtr()->SetParent(Gates()->GetTransform().Get(), true);
      Quarn::Sound::SoundUtil::PlayOnce(_fruitPutClip);
      // Dragging is off while the cube glides to its place, so it cannot be grabbed halfway. Only
      // the playing or offline device turns it on again; on a watching device it stays off.
      draggable->SetEnabled(false);
      row->CubesInRows[static_cast<std::size_t>(j)] = cube;
      ++row->CubesInRowsCount;
      // If the place object is missing, the target is the cube's own position, so it stays where
      // it was dropped but still counts in the row.
      const Eng::Vector3 to = row->_dropPoints[static_cast<std::size_t>(j)]
                                  ? row->_dropPoints[static_cast<std::size_t>(j)]->TransformPtr()->Position()
                                  : cube->TransformPtr()->Position();
      Eng::Handle<ThisActivity> self(this);
      Eng::Handle<BaseDraggableObject> handle(draggable);
      Moves().Join(Tweening::Move(cube->TransformPtr(), to, 0.24f)->OnComplete([self, handle] {
        if (self && handle && self->IsOfflineOrMaster()) handle->SetEnabled(true);
      }));
      // Any full row starts this wait, not just the right one, so the hint gives nothing away
      // about the answer.
      if (!IsWorkingOnMistakes() && row->CubesInRowsCount >= static_cast<int>(row->_dropPoints.size()))
        StartWaitingNextHelpHand(10.0f, 1.5f);
      // During the work on mistakes a cube in a wrong row is still stored; the mascot only
      // objects, and the child has to take the cube out again.
      if (IsWorkingOnMistakes() && static_cast<int>(r) != _correctAnswer - 1) TobbleNono();
      return;
    }
  }
  // Reached by taps, drops outside the rows and drops on a full row. No slot refers to the cube
  // any more, since OnCubeBeginDrag freed the one it came from.
  if (auto* sprite = Child(cube.Get(), "Sprite")) sprite->SetActive(true);
  CubeThrow(cube.Get());
}

void ThisActivity::CubeThrow(Eng::SceneObject* go) {
  if (!go) return;
  // Syncing stops before the throw because each device plays the fall on its own copy, and
  // mirrored positions would interfere with it.
  if (NetworkIgnoreSync) NetworkIgnoreSync(Eng::Handle<Eng::Object>(go));
  if (auto draggable = go->GetComponent<Draggable>()) draggable->SetEnabled(false);
  ObjectThrow(go);
}

Eng::Routine ThisActivity::ThrowsAllExistingCubes() {
  // The basket cube is removed at once and not replaced here; the next one comes from
  // ResetStateInternal.
  if (_cubeDraggableObject) {
    Eng::Object::Destroy(_cubeDraggableObject->Owner());
    _cubeDraggableObject = nullptr;
  }
  for (const auto& row : _dropRows) {
    if (!row) continue;
    for (auto it = row->CubesInRows.rbegin(); it != row->CubesInRows.rend(); ++it) {
      if (*it) CubeThrow(it->Get());
      *it = nullptr;
      // The pause follows every slot, empty ones included, so a row of 5 takes about half a second
      // however many cubes it holds. The row's count drops to 0 only after its last slot.
      co_await Eng::Seconds(0.1f);
    }
    row->CubesInRowsCount = 0;
  }
}

// --- answer and endings ------------------------------------------------------------------------

bool ThisActivity::IsCompleted() {
  // For N = 3 the counts must be 0, 0, 3, 0 and so on; one stray cube in another row fails the
  // wall.
  for (int i = 0; i < static_cast<int>(_dropRows.size()); ++i)
    if (CountInRow(i) != (i == _correctAnswer - 1 ? _correctAnswer : 0)) return false;
  // Needed for a number without a row: with N = 0 an empty wall passes the loop above, and only
  // this range check rejects it.
  return _correctAnswer >= 1 && _correctAnswer <= static_cast<int>(_dropRows.size());
}

void ThisActivity::UpdateResult(Action onComplete) {
  StopTutorialCoroutine();
  if (!IsCompleted()) {
    StartRoutine(WaitFail(std::move(onComplete)));
    return;
  }
  // The result is set before the ending starts, so the completed routine already finds it in
  // place.
  Result()->Result = ResultType::Completed;
  if (_tobbleSounds) Quarn::Sound::SoundUtil::PlayOnce(_tobbleSounds->HappySound());
  StartRoutine(AfterCompletedCoroutine(_tobble, std::move(onComplete)));
}

Eng::Routine ThisActivity::WaitFail(Action onComplete) {
  co_await Eng::Seconds(1.0f);
  // The qualified call goes straight to MathNumberActivity's version. An unqualified one would
  // come back to the override above, which would start this wait again for as long as the wall is
  // wrong.
  MathNumberActivity::UpdateResult(std::move(onComplete));
}

Eng::Routine ThisActivity::AfterCompletedCoroutine(Eng::Handle<Eng::Animator> animator, Action onComplete) {
  co_await MathNumberGatesActivity::AfterCompletedCoroutine(std::move(animator), std::move(onComplete));
}

Eng::Routine ThisActivity::AfterGateWrong() { return ThrowsAllExistingCubes(); }

// --- work on mistakes --------------------------------------------------------------------------

Eng::Routine ThisActivity::Say(const std::string& key, float pause) {
  return PlayLocalizedSoundRoutine(key, nullptr, false, false, pause, false);
}

Eng::Routine ThisActivity::OnFirstFail() { co_await Say(_chooseRightRowAudioName, 0.0f); }

Eng::Routine ThisActivity::OnSecondFail() {
  co_await Say(_letsSeeHowManyCubesAudioName, 0.0f);
  // Old place outlines are switched off first, so that in the count below each place lights up
  // just as its number is spoken.
  for (const auto& row : _dropRows)
    if (row)
      for (const auto& place : row->_dropPoints)
        if (auto* outline = Child(place.Get(), "Outline")) outline->SetActive(false);
  for (const auto& row : _dropRows) {
    if (!row) continue;
    if (row->_collider) TweenUtil::GlowOutlineAndStay(static_cast<Eng::Component*>(row->_collider.Get()), 2.0f, 0.4f);
    for (std::size_t j = 0; j < row->_dropPoints.size(); ++j) {
      if (row->_dropPoints[j]) TweenUtil::GlowOutlineAndStay(row->_dropPoints[j].Get(), 2.0f, 0.4f);
      co_await PlayNumberSoundRoutine(static_cast<std::int32_t>(j + 1), 0.3f);
    }
    co_await Eng::Seconds(0.4f);
    // The row's own outline goes off before the next row is counted, while its places stay lit.
    // The glow on the target row further down is left on for the child and is cleared in Rewind.
    if (row->_collider)
      if (auto* outline = Child(row->_collider->Owner(), "Outline")) outline->SetActive(false);
  }
  co_await Say(_howManyCubesWeNeedToPlaceAudioName, 0.0f);
  if (_numberText) TweenUtil::PingObject(static_cast<Eng::Component*>(_numberText.Get()), 0.2f);
  co_await PlayNumberSoundRoutine(_correctAnswer, 0.3f);
  const int target = _correctAnswer - 1;
  if (target >= 0 && target < static_cast<int>(_dropRows.size()) && _dropRows[static_cast<std::size_t>(target)] &&
      _dropRows[static_cast<std::size_t>(target)]->_collider)
    TweenUtil::GlowOutlineAndStay(
        static_cast<Eng::Component*>(_dropRows[static_cast<std::size_t>(target)]->_collider.Get()), 2.0f, 0.4f);
  co_await Say(_inWhatRowWeNeedToPlaceAudioName, 0.3f);
  co_await WaitingForPlayerCorrectActionRoutine();
  co_await TryWithoutMeAndRewind(Rewind(), std::nullopt);
}

Eng::Routine ThisActivity::Rewind() {
  co_await Eng::Seconds(1.0f);
  const int target = _correctAnswer - 1;
  if (target >= 0 && target < static_cast<int>(_dropRows.size()) && _dropRows[static_cast<std::size_t>(target)] &&
      _dropRows[static_cast<std::size_t>(target)]->_collider)
    if (auto* outline = Child(_dropRows[static_cast<std::size_t>(target)]->_collider->Owner(), "Outline"))
      outline->SetActive(false);
  // The throwing is awaited before the reset, because ResetStateInternal destroys whatever is
  // still in the slots and would cut the fall short.
  co_await ThrowsAllExistingCubes();
  ResetState(ResultType::Failed);
}

// --- tutorial ----------------------------------------------------------------------------------

Eng::Routine ThisActivity::Explanation() {
  co_await Eng::Seconds(0.2f);
  if (_cubeInBasket && _handTarget)
    co_await WaitMovingHandRoutineOnce(_cubeInBasket->Position(), _handTarget->Position(), 1.0f, 0.7f);
}

Eng::Routine ThisActivity::TutorialCoroutine() {
  co_await Eng::Seconds(5.0f);
  co_await StandardInactivityTutorialCoroutine([this] { return Explanation(); }, 5.0f);
}

bool ThisActivity::StopTutorialCoroutine() {
  // Explanation is what moves the hand, so both are stopped before the base class ends the rest of
  // the tutorial.
  StopExplanationRoutine();
  StopMovingHand();
  return MathNumberGatesActivity::StopTutorialCoroutine();
}

// --- digest ------------------------------------------------------------------------------------

void ThisActivity::AddStateDigest(Dedoreruz::Classroom::StateDigest& digest) const {
  digest.Add("number", _correctAnswer);
  for (std::size_t r = 0; r < _dropRows.size(); ++r) {
    if (!_dropRows[r]) continue;
    std::string slots;
    // One character per place, so a row of three with its middle place empty gives "#.#". The
    // count is added separately, which makes a copy whose slots and count disagree show up in the
    // digest.
    for (const auto& cube : _dropRows[r]->CubesInRows) slots += cube ? "#" : ".";
    digest.Add("row[" + std::to_string(r) + "]", slots);
    digest.Add("row[" + std::to_string(r) + "].count", _dropRows[r]->CubesInRowsCount);
  }
  digest.Add("basket", static_cast<bool>(_cubeDraggableObject));
}

}  // namespace Halcyra::App::Classroom::Activities

/*
 * Carries a sticker through its drag, its glide to a place or back to its start, and the paw turn
 * that sticks it on or scratches it. Each glide stops listening to the pointer, and the end of the
 * way back starts listening again, so a sticker sent to a place stays out of reach until a paw
 * sends it home. The paws serve dropped stickers one at a time from a queue and end each visit
 * with Attach or HideScratchesAndMoveBack. Sequence callbacks are guarded by a shared alive flag
 * that disposal sets to false.
 */
#include "velmora/math/number_stickers/velmora_sticker_controller.h"

#include <algorithm>
#include <utility>

#include "core/log_util.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker {

namespace {

// A callback that runs only while its owner lives.
template <class F>
auto WhileAlive(const std::shared_ptr<bool>& alive, F f) {
  // Two conditions are tested later: the flag may be gone with its owner, or still exist but be
  // false because the owner was disposed while something kept it in memory.
  std::weak_ptr<bool> weak = alive;
  return [weak, f = std::move(f)]() mutable {
    auto living = weak.lock();
    if (living && *living) f();
  };
}

}  // namespace

// ------------------------------------------------------------ place

VelmoraStickerPlaceController::VelmoraStickerPlaceController(Eng::Handle<VelmoraStickerPlaceHierarchy> hierarchy,
                                                             std::int32_t number, bool isTarget)
    : _hierarchy(std::move(hierarchy)), _number(number), _isTarget(isTarget) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->Label) _hierarchy->Label->SetText(VelmoraActivityHelper::ConvertIntToSpriteSequence(number));
}

// Read from the transform at each call, so drops and paws use the place where it stands now.
Eng::Vector3 VelmoraStickerPlaceController::Position() const { return _hierarchy->GetTransform()->Position(); }

// ------------------------------------------------------------ sticker

VelmoraStickerController::VelmoraStickerController(Eng::Handle<VelmoraStickerHierarchy> hierarchy,
                                                   std::int32_t targetNumber, int backIndex,
                                                   Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)), _backIndex(backIndex) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // A negative index turns into a huge size_t, so the single bound check below covers both ends;
  // out of range, the template's own sprite stays.
  const auto index = static_cast<std::size_t>(_backIndex);
  if (_hierarchy->BackSprite && index < _hierarchy->UnstuckBackSprites.size())
    _hierarchy->BackSprite->SetSpriteObject(_hierarchy->UnstuckBackSprites[index]);
  // The scratches stay in the scene but fully transparent; the paws later raise their alpha
  // through SetScratchAlpha.
  for (const auto& scratch : _hierarchy->Scratches)
    if (scratch) scratch->SetColor(Eng::Color(1.0f, 1.0f, 1.0f, 0.0f));
  // The whole number goes into one sprite tag: 12 gives "<sprite=12>", not two digits.
  if (_hierarchy->Label) _hierarchy->Label->SetText("<sprite=" + std::to_string(targetNumber) + ">");
  _transform = _hierarchy->GetTransform();
  // The handlers and the tweens' callbacks die with the sticker.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    Unsubscribe();
  });
  Subscribe();
  // Recorded before any drag: MoveBack returns to this position, and later sorting orders are
  // worked out from this base order.
  _startPosition = Position();
  if (_hierarchy->SortingGroup) _sortingOrder = _hierarchy->SortingGroup->SortingOrder();
}

int VelmoraStickerController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : _sortingOrder;
}

void VelmoraStickerController::SetSortingOrder(int order) {
  if (_hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

Eng::Vector3 VelmoraStickerController::WorldPoint(Eng::Vector3 screen) const {
  // Without a camera the screen point is used unchanged. DragTo subtracts two such points, so a
  // constant offset in the conversion cancels out.
  return _camera ? _camera->ScreenToWorldPoint(Eng::Vector3(screen.x, screen.y, 0.0f)) : screen;
}

namespace {
Eng::Vector3 ScreenPoint(const Eng::PointerEventDataPtr& e) {
  // A null event counts as the screen point (0, 0).
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  return Eng::Vector3(p.x, p.y, 0.0f);
}
}  // namespace

// The Handle methods filter the engine's events through IsDragDisabled. The OnHandle methods do
// the work from a plain position and do not ask it, so they can also be called without an engine
// event.
void VelmoraStickerController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // The drag starts with the first pixel of movement.
  if (e) e->SetUseDragThreshold(false);
  OnHandlePointerDown(ScreenPoint(e));
}

void VelmoraStickerController::HandleBeginDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandleBeginDrag(ScreenPoint(e));
}

void VelmoraStickerController::HandleDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandleDrag(ScreenPoint(e));
}

void VelmoraStickerController::HandleEndDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  OnHandleEndDrag(ScreenPoint(e));
}

void VelmoraStickerController::Subscribe() {
  _listening = true;
  auto* behaviour = _hierarchy->DraggableBehaviour.Get();
  if (!behaviour) return;
  // One wrapper serves the four handlers through a member pointer. It checks the alive flag first,
  // because the behaviour may outlive this controller and the lambda holds a raw this.
  auto bind = [this](void (VelmoraStickerController::*handler)(const Eng::PointerEventDataPtr&)) {
    std::weak_ptr<bool> weak = _alive;
    return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
      auto alive = weak.lock();
      if (alive && *alive) (this->*handler)(e);
    };
  };
  behaviour->PointerDown.Assign(bind(&VelmoraStickerController::HandlePointerDown));
  behaviour->BeginDrag.Assign(bind(&VelmoraStickerController::HandleBeginDrag));
  behaviour->Drag.Assign(bind(&VelmoraStickerController::HandleDrag));
  behaviour->EndDrag.Assign(bind(&VelmoraStickerController::HandleEndDrag));
}

void VelmoraStickerController::Unsubscribe() {
  _listening = false;
  auto* behaviour = _hierarchy->DraggableBehaviour.Get();
  if (!behaviour) return;
  behaviour->PointerDown.Clear();
  behaviour->BeginDrag.Clear();
  behaviour->Drag.Clear();
  behaviour->EndDrag.Clear();
}

void VelmoraStickerController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  // The playing device presses only a sticker at rest on the sheet. A
  // watching device runs the glide, the paws and the return on its own,
  // later clock: the pupil's press means they are over, so what still runs
  // here ends at once and the drag starts from the same place on both.
  FinishMoves();
  Pressing.Raise(*this);
  // Needed a second time: Pressing makes the paws finish their turn, and for a wrong place that
  // starts the scratches' fade and the return, which must land too before the drag begins.
  FinishMoves();
  _dragNotLocked = true;
  _lastPointerPosition = position;
  // Added to the recorded base order, not the current one, so repeated takes do not pile up.
  SetSortingOrder(_sortingOrder + TakenOrder);
  Taken.Raise(*this);
}

void VelmoraStickerController::OnHandleBeginDrag(Eng::Vector3 position) {
  _beginDragEvent.Raise(position);
  // The event is raised either way, but the sticker moves only between an accepted press and its
  // drop.
  if (_dragNotLocked) DragTo(position);
}

void VelmoraStickerController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  if (_dragNotLocked) DragTo(position);
}

void VelmoraStickerController::OnHandleEndDrag(Eng::Vector3 position) {
  _endDragEvent.Raise(position);
  if (!_dragNotLocked) return;
  // The last stretch is applied before Dropped, so the drop is judged at the final position.
  DragTo(position);
  Dropped.Raise(*this);
  // Lasts until the glide started by the Dropped handler ends, when its callback restores the base
  // order.
  SetSortingOrder(_sortingOrder + DroppedOrder);
  _dragNotLocked = false;
}

void VelmoraStickerController::OnHandlePointerUp(Eng::Vector3, bool) {
  IgnoreUnraisedReplay("VelmoraStickerController", "A sticker raises no pointer-up of its own.");
}

void VelmoraStickerController::DragTo(Eng::Vector3 position) {
  if (_transform) {
    const Eng::Vector3 from = WorldPoint(_lastPointerPosition);
    const Eng::Vector3 to = WorldPoint(position);
    // Moves by the pointer's change, not to the pointer, so the sticker does not jump to the
    // finger. With the sticker at x = 2 and the pointer going from 5 to 5.5, it ends at 2.5.
    _transform->SetPosition(_transform->Position() + (to - from));
  }
  _lastPointerPosition = position;
  Moved.Raise(*this);
}

void VelmoraStickerController::AddPlayerVerdict(std::int32_t place) {
  // Verdicts wait in arrival order, one per drop. At the limit the oldest goes, so the queue
  // cannot grow without end.
  if (_playerVerdicts.size() >= kMaxPlayerVerdicts) {
    Quarn::LogUtil::LogWarning("[VelmoraFindNumberOnSticker] More drop verdicts wait than a sticker makes drops: the "
                               "oldest is dropped.");
    _playerVerdicts.pop_front();
  }
  _playerVerdicts.push_back(place);
}

std::optional<std::int32_t> VelmoraStickerController::TakePlayerVerdict() {
  // An empty optional means no verdict is waiting, which differs from a waiting -1, a drop judged
  // as a miss.
  if (_playerVerdicts.empty()) return std::nullopt;
  const std::int32_t verdict = _playerVerdicts.front();
  _playerVerdicts.pop_front();
  return verdict;
}

// The token holds one sequence at a time, so a new move takes the place of the previous one;
// _running keeps the same sequence at hand for FinishMoves.
void VelmoraStickerController::KeepMove(const Tweening::SequencePtr& sequence) {
  _moveSequence.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
  _running = sequence;
}

void VelmoraStickerController::FinishMoves() {
  // A glide's end starts nothing; the scratches' fade starts the return.
  LandChain(_running, 2);
}

void VelmoraStickerController::MoveToPlace(VelmoraStickerPlaceController& place) {
  Unsubscribe();
  // Marked at the start of the glide, not on arrival, so another sticker dropped meanwhile cannot
  // be given the same place.
  place.SetBusy(true);
  _moving = true;
  const Eng::Vector3 target = place.Position();
  // Constant speed: twice the distance takes twice the time, and a sticker already on the spot
  // needs none.
  const float time = Eng::Vector3::Distance(Position(), target) / PlaceSpeed;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), target, time)->SetEase(Tweening::Ease::Linear));
  // Unlike in MoveBack there is no Subscribe here: the sticker has arrived, but a paw still has to
  // stick it on or scratch it.
  sequence->AppendCallback(WhileAlive(_alive, [this] {
    _moving = false;
    SetSortingOrder(_sortingOrder);
  }));
  sequence->SetUpdate(true);
  KeepMove(sequence);
}

void VelmoraStickerController::MoveBack() {
  Unsubscribe();
  _moving = true;
  auto sequence = Tweening::NewSequence();
  // Takes the same time from any distance. OutBack runs slightly past the start position and
  // settles back onto it.
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, MoveBackTime)->SetEase(Tweening::Ease::OutBack));
  sequence->AppendCallback(WhileAlive(_alive, [this] {
    _moving = false;
    SetSortingOrder(_sortingOrder);
    // Listening resumes after the landing; a grab during the glide would have the drag and the
    // tween both moving the sticker.
    Subscribe();
  }));
  sequence->SetUpdate(true);
  KeepMove(sequence);
}

void VelmoraStickerController::HideScratchesAndMoveBack() {
  // Set again because the glide to the place has already cleared it; the sticker is still
  // unsubscribed from that move.
  _moving = true;
  auto sequence = Tweening::NewSequence();
  bool first = true;
  for (const auto& scratch : _hierarchy->Scratches) {
    if (!scratch) continue;
    auto fade = Tweening::Fade(scratch.Get(), 0.0f, ScratchFadeTime);
    // The first fade is appended and the others join it, so three scratches vanish together in one
    // ScratchFadeTime, not three.
    if (first)
      sequence->Append(fade);
    else
      sequence->Join(fade);
    first = false;
  }
  // Still true when no scratch exists; the pause then keeps the return at the same moment as with
  // a fade.
  if (first) sequence->AppendInterval(ScratchFadeTime);
  // Must stay the last step: MoveBack stores its own sequence in place of this one.
  sequence->AppendCallback(WhileAlive(_alive, [this] { MoveBack(); }));
  sequence->SetUpdate(true);
  KeepMove(sequence);
}

void VelmoraStickerController::SetScratchAlpha(int index, float alpha) {
  const auto i = static_cast<std::size_t>(index);
  // An index without a scratch is ignored. The paws pass their own index, so scratch 0 belongs to
  // paw 0 and scratch 1 to paw 1.
  if (index < 0 || i >= _hierarchy->Scratches.size() || !_hierarchy->Scratches[i]) return;
  const auto& scratch = _hierarchy->Scratches[i];
  Eng::Color color = scratch->Color();
  color.a = alpha;
  scratch->SetColor(color);
}

void VelmoraStickerController::AddScratch(int index, float alpha) { SetScratchAlpha(index, alpha); }

void VelmoraStickerController::Attach() {
  _isPlaced = true;
  const auto index = static_cast<std::size_t>(_backIndex);
  if (_hierarchy->BackSprite && index < _hierarchy->BackSprites.size())
    _hierarchy->BackSprite->SetSpriteObject(_hierarchy->BackSprites[index]);
  // Raised last, so the handler, which may finish the whole activity, already sees the sticker as
  // placed and with its new back.
  Placed.Raise(*this);
}

Eng::Handle<Eng::SceneObject> VelmoraStickerController::GetCopy() const {
  // Clones the sticker's scene object as it looks now, without a controller of its own. The caller
  // gets the copy and has to dispose of it.
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  copy->GetTransform()->SetPosition(Position());
  if (auto hierarchy = copy->GetComponent<VelmoraStickerHierarchy>()) {
    // The ghost cannot be grabbed.
    if (hierarchy->DraggableBehaviour)
      if (auto collider = hierarchy->DraggableBehaviour->GetSceneObject()->GetComponent<Eng::Collider2D>())
        collider->SetEnabled(false);
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(CopyOrder);
  }
  return copy;
}

void VelmoraStickerController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float value) {
  if (!copy) return;
  auto hierarchy = copy->GetComponent<VelmoraStickerHierarchy>();
  if (!hierarchy) return;
  // The value scales CopyAlpha: 0 is invisible, 0.5 is half of CopyAlpha, and 1 is CopyAlpha
  // itself. The colour's other channels are kept.
  const float alpha = CopyAlpha * value;
  if (hierarchy->Label) {
    Eng::Color color = hierarchy->Label->Color();
    color.a = alpha;
    hierarchy->Label->SetColor(color);
  }
  if (hierarchy->BackSprite) {
    Eng::Color color = hierarchy->BackSprite->Color();
    color.a = alpha;
    hierarchy->BackSprite->SetColor(color);
  }
}

// ------------------------------------------------------------ paws

std::int32_t VelmoraFindNumberOnStickersPawsController::Raised() {
  // A function-local static: the name is hashed at the first call and the id reused afterwards.
  static const std::int32_t id = Eng::Animator::StringToHash("Raised");
  return id;
}
std::int32_t VelmoraFindNumberOnStickersPawsController::StickOn() {
  static const std::int32_t id = Eng::Animator::StringToHash("StickOn");
  return id;
}
std::int32_t VelmoraFindNumberOnStickersPawsController::Scratch() {
  static const std::int32_t id = Eng::Animator::StringToHash("Scratch");
  return id;
}

VelmoraFindNumberOnStickersPawsController::VelmoraFindNumberOnStickersPawsController(
    std::vector<Eng::Handle<VelmoraFindNumberOnStickerPawHierarchy>> paws)
    : _hierarchies(std::move(paws)) {
  // A missing paw still gets an entry, a zero vector, so that positions and paws share the same
  // index.
  for (const auto& paw : _hierarchies)
    _startPositions.push_back(paw && paw->Transform ? paw->Transform->Position() : Eng::Vector3());
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    _sequence.DisposeValue();
    // The queue shares ownership of its stickers and places, so clearing it lets them go.
    _targets.clear();
  });
}

void VelmoraFindNumberOnStickersPawsController::SetRaised(std::size_t paw, bool value) {
  // A missing paw or animator is skipped, which lets LowerBoth address paws 0 and 1 without
  // knowing how many there are.
  if (paw < _hierarchies.size() && _hierarchies[paw] && _hierarchies[paw]->Animator)
    _hierarchies[paw]->Animator->SetBool(Raised(), value);
}

void VelmoraFindNumberOnStickersPawsController::SetTrigger(std::size_t paw, std::int32_t id) {
  if (paw < _hierarchies.size() && _hierarchies[paw] && _hierarchies[paw]->Animator)
    _hierarchies[paw]->Animator->SetTrigger(id);
}

void VelmoraFindNumberOnStickersPawsController::LowerBoth() {
  SetRaised(0, false);
  SetRaised(1, false);
}

void VelmoraFindNumberOnStickersPawsController::SetActive(const VelmoraStickerController& sticker) {
  // A non-empty queue means a paw is in the middle of a turn, and its pose must not be changed by
  // a sticker being dragged.
  if (!_targets.empty()) return;
  // Paw 0 serves negative x and paw 1 the rest, zero included: x = -1.5 raises paw 0 and lowers
  // paw 1.
  const bool left = sticker.Position().x < 0.0f;
  SetRaised(0, left);
  SetRaised(1, !left);
}

// For a drop that found no place; a drop onto a place goes to OnPlace instead.
void VelmoraFindNumberOnStickersPawsController::Dropped() { LowerBoth(); }

void VelmoraFindNumberOnStickersPawsController::OnPlace(StickerPtr sticker, PlacePtr place) {
  // Read before the push. The entry being served stays at the front until its turn ends, so if B
  // is dropped during A's turn the queue is [A, B] and B starts when A is removed.
  const bool idle = _targets.empty();
  _targets.push_back(TargetParams{std::move(sticker), std::move(place)});
  if (idle) ProcessNextTarget();
}

void VelmoraFindNumberOnStickersPawsController::FinishFor(const VelmoraStickerController& sticker) {
  const auto holds = [&] {
    return std::any_of(_targets.begin(), _targets.end(),
                       [&](const TargetParams& target) { return target.Sticker.get() == &sticker; });
  };
  // Each turn's end starts the next one.
  for (std::size_t turns = _targets.size(); turns > 0 && holds(); --turns) {
    // Completing a turn can start the next one, which overwrites _running; the local pointer keeps
    // hold of the tween being completed.
    const Tweening::TweenPtr running = _running;
    if (!running || !running->IsActive()) break;
    running->Complete();
  }
}

void VelmoraFindNumberOnStickersPawsController::ProcessNextTarget() {
  if (_targets.empty()) return;
  const TargetParams head = _targets.front();
  // The side is chosen by the place, not by where the sticker was picked up, so this may not be
  // the paw raised during the drag.
  const std::size_t index = head.Place->Position().x < 0.0f ? 0 : 1;
  if (index >= _hierarchies.size() || !_hierarchies[index] || !_hierarchies[index]->Transform) return;
  Eng::Transform* paw = _hierarchies[index]->Transform.Get();
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(paw, head.Place->Position(), PawMoveTime)->SetEase(Tweening::Ease::Linear));
  if (head.Place->IsTarget()) {
    sequence->AppendCallback(WhileAlive(_alive, [this, index] { SetTrigger(index, StickOn()); }));
    sequence->AppendInterval(StickOnWait);
    // The wait leaves time for the stick-on animation before the sticker counts as placed. Attach
    // raises Placed, which moves the activity towards its end.
    sequence->AppendCallback(WhileAlive(_alive, [this, sticker = head.Sticker] {
      LowerBoth();
      sticker->Attach();
    }));
  } else {
    // The wrong place is free again at once.
    head.Place->SetBusy(false);
    sequence->AppendCallback(WhileAlive(_alive, [this, index] { SetTrigger(index, Scratch()); }));
    sequence->AppendInterval(ScratchStep);
    sequence->AppendCallback(WhileAlive(_alive, [this, index, sticker = head.Sticker] {
      LowerBoth();
      // The scratch appears in two steps, half visible and then full, one ScratchStep apart.
      sticker->AddScratch(static_cast<int>(index), HalfScratchAlpha);
    }));
    sequence->AppendInterval(ScratchStep);
    sequence->AppendCallback(
        WhileAlive(_alive, [index, sticker = head.Sticker] { sticker->AddScratch(static_cast<int>(index), 1.0f); }));
    sequence->AppendInterval(ScratchEnd);
    // The sticker's fade and return run in its own sequence, so they overlap with the paw's way
    // back below.
    sequence->AppendCallback(WhileAlive(_alive, [sticker = head.Sticker] { sticker->HideScratchesAndMoveBack(); }));
  }
  sequence->AppendInterval(BeforeReturnWait);
  sequence->Append(Tweening::Move(paw, _startPositions[index], PawMoveTime)->SetEase(Tweening::Ease::Linear));
  sequence->AppendCallback(WhileAlive(_alive, [this] {
    // Removed at the very end of the turn, not at its start: until then the queue stays non-empty
    // and tells OnPlace and SetActive that the paws are busy.
    if (!_targets.empty()) _targets.pop_front();
    if (!_targets.empty()) ProcessNextTarget();
  }));
  sequence->SetUpdate(true);
  _sequence.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
  _running = sequence;
}

}  // namespace Halcyra::Velmora::Math::Activities::FindNumberOnSticker

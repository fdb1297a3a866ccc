/*
 * Moves one letter tile and reports what happens to it. Local pointer events are turned into world
 * points and handed to the OnHandle operations, which a replay can call directly, so both routes
 * move the tile through the same code. The local handlers hold the checks (drag disabled, locked,
 * held), while the operations themselves test none of these. Animations are tweens owned by the
 * controller's disposables, and callbacks that use the controller first look at _alive. Draw
 * orders are offsets from the base read in the constructor.
 */
#include "velmora/english/draggable_letter/velmora_draggable_letter_controller.h"

#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "velmora/core/activities/velmora_catch_up.h"
#include "velmora/english/draggable_input.h"
#include "platform/tween/tweens.h"
#include "velmora/core/activities/velmora_heroes.h"

namespace Halcyra::Velmora::English::Activities::DraggableLetter {

VelmoraDraggableLetterController::VelmoraDraggableLetterController(
    Eng::Handle<VelmoraDraggableLetterHierarchy> hierarchy, const std::string& letter, bool isTarget,
    Eng::Handle<Eng::Camera> camera)
    : _hierarchy(std::move(hierarchy)), _camera(std::move(camera)), _isTarget(isTarget), _letter(letter) {
  // The parameter has already been moved into the member, so the member is the one to test.
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  if (_hierarchy->Title) _hierarchy->Title->SetText(VelmoraActivityHelper::ConvertToSpriteSequence(_letter));
  _transform = _hierarchy->GetTransform();
  _startPosition = _transform->Position();
  // Without a sorting group the base stays 0 and SetSortingOrder does nothing.
  if (_hierarchy->SortingGroup) _sortingOrderBase = _hierarchy->SortingGroup->SortingOrder();
  // The input handlers die with the tile.
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  // Comes last because a press relies on the transform and the base order set above.
  Subscribe();
}

Eng::Vector2 VelmoraDraggableLetterController::Position() const {
  const Eng::Vector3 p = _transform ? _transform->Position() : Eng::Vector3();
  return Eng::Vector2(p.x, p.y);
}

int VelmoraDraggableLetterController::SortingOrder() const {
  return _hierarchy->SortingGroup ? _hierarchy->SortingGroup->SortingOrder() : _sortingOrderBase;
}

void VelmoraDraggableLetterController::SetSortingOrder(int order) {
  if (_hierarchy && _hierarchy->SortingGroup) _hierarchy->SortingGroup->SetSortingOrder(order);
}

// ------------------------------------------------------------ input

void VelmoraDraggableLetterController::Subscribe() {
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour)
    SubscribeDraggableInput(*behaviour, this, _alive, &VelmoraDraggableLetterController::OnLocalPointerDown, &VelmoraDraggableLetterController::OnLocalDrag,
                            &VelmoraDraggableLetterController::OnLocalPointerUp);
}

// Leaves _alive true, so tweens already running still finish with their callbacks.
void VelmoraDraggableLetterController::UnSubscribe() {
  if (auto& behaviour = _hierarchy->SimpleDraggableBehaviour) UnsubscribeDraggableInput(*behaviour);
}

// A null event counts as screen point (0, 0), and without a camera the screen point itself is
// returned. Dragging uses differences between these points, so a constant offset in them cancels
// out.
Eng::Vector3 VelmoraDraggableLetterController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void VelmoraDraggableLetterController::OnLocalPointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || _locked) return;
  OnHandlePointerDown(WorldPoint(e));
}

void VelmoraDraggableLetterController::OnLocalDrag(const Eng::PointerEventDataPtr& e) {
  // Tests the hold and not the lock: a tile locked while held can still be moved and released,
  // where a lock test would leave it held at its raised order.
  if (IsDragDisabled() || !_drag) return;
  const Eng::Vector3 world = WorldPoint(e);
  OnHandleDrag(world);
  // Raised here and not in OnHandleDrag, so a replayed drag moves the tile without raising Drag
  // again. Press and release differ: their events come from the operations and are raised on
  // replay too.
  _dragEvent.Raise(world);
}

void VelmoraDraggableLetterController::OnLocalPointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled() || !_drag) return;
  // A null event counts as not dragging, so it ends the hold as a click.
  OnHandlePointerUp(WorldPoint(e), e && e->Dragging());
}

void VelmoraDraggableLetterController::OnHandlePointerDown(Eng::Vector3 position) {
  _drag = true;
  _lastPointerPosition = position;
  // A tile flying back stops where it is.
  _moveBack.DisposeValue();
  SetSortingOrder(_sortingOrderBase + HeldOrder);
  _pointerDownEvent.Raise(position);
  Taken.Raise(*this);
}

void VelmoraDraggableLetterController::OnHandleDrag(Eng::Vector3 position) {
  // Moves by the pointer's step, which keeps the grip point under the finger. A tile at x = 2
  // pressed at 2.3 and dragged to 2.8 goes to 2.5 and does not jump to 2.8.
  if (_transform) _transform->SetPosition(_transform->Position() + (position - _lastPointerPosition));
  _lastPointerPosition = position;
}

// The position is only passed on to the event; the tile stays where the last drag step left it.
void VelmoraDraggableLetterController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _drag = false;
  // Set before the events, so a handler that changes the order, as MoveOut does, has the last
  // word.
  SetSortingOrder(_sortingOrderBase + ReleasedOrder);
  if (isDragging)
    Dropped.Raise(*this);
  else
    Clicked.Raise(*this);
  _pointerUpEvent.Raise(position, isDragging);
}

// ------------------------------------------------------------ moves

void VelmoraDraggableLetterController::MoveBack() {
  if (!_transform) return;
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, MoveBackDuration));
  // The callback holds a bare this. The flag turns false on disposal and the weak pointer expires
  // with the controller, so both are checked before a member is touched.
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (alive && *alive) SetSortingOrder(_sortingOrderBase);
  });
  // Registered for disposal with the tile, and also kept in _moveBack so that the next press can
  // stop this flight.
  _moveBack.SetValue(AddDisposable(Tweening::TweenPtr(sequence)));
}

void VelmoraDraggableLetterController::Attach(Eng::Vector3 position, float duration) {
  if (!_transform) return;
  std::weak_ptr<bool> weak = _alive;
  auto* transform = _transform.Get();
  auto scale = Tweening::NewSequence();
  scale->Append(Tweening::Scale(transform, Eng::Vector3(AttachScale, AttachScale, AttachScale), AttachMoveShare * duration));
  scale->Append(Tweening::Scale(transform, Eng::Vector3(1.0f, 1.0f, 1.0f), AttachShrinkShare * duration));
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(transform, position, AttachMoveShare * duration));
  // Scaling starts together with the move but outlasts it, so the callback waits for the shrink.
  // With a duration of 2, the tile arrives at 1.4 s and raises Attached at 2 s.
  sequence->Join(scale);
  sequence->AppendCallback([this, weak] {
    auto alive = weak.lock();
    if (!alive || !*alive) return;
    SetSortingOrder(_sortingOrderBase);
    Attached.Raise(*this);
  });
  AddDisposable(Tweening::TweenPtr(sequence));
  // A later Attach replaces this reference, so FinishAttach reaches only the latest one.
  _attaching = sequence;
}

void VelmoraDraggableLetterController::FinishAttach() { LandNow(_attaching); }

void VelmoraDraggableLetterController::MoveOut() {
  if (!_transform) return;
  UnSubscribe();
  _movedOut = true;
  // Read before the shake, so the fall ends below the resting place: from y = 1 to y = -4.
  const Eng::Vector3 p = _transform->Position();
  SetSortingOrder(_sortingOrderBase + FallingOrder);
  Eng::Handle<Eng::Transform> handle = _transform;
  // The shared generator: every device of a lesson draws it at the same
  // point of the same sequence of events.
  const float angle = Eng::Random::Range(MinFallAngle, MaxFallAngle);
  // The turn from where the tile stands, the shortest way.
  const float from = handle->LocalEulerAngles().z;
  // From 350 to a drawn 100 the difference is -250, which becomes +110. The turn then runs from
  // 350 to 460, the same pose as 100, without spinning back.
  float delta = angle - from;
  while (delta > 180.0f) delta -= 360.0f;
  while (delta < -180.0f) delta += 360.0f;
  auto turn = Tweening::Virtual(from, from + delta, FallDuration, [handle](float z) {
    if (handle) handle->SetLocalEulerAngles(Eng::Vector3(0.0f, 0.0f, z));
  });
  turn->SetTarget(static_cast<const Eng::Object*>(handle.Get()));
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::ShakePosition(_transform.Get(), ShakeDuration, Eng::Vector3(-0.1f, 0.0f, 0.0f), 10, 90.0f,
                                           false, true));
  sequence->Append(turn);
  // Joined to the turn, so both start when the shake ends and the whole exit takes 3 s.
  sequence->Join(Tweening::Move(_transform.Get(), p + Eng::Vector3(0.0f, -FallDistance, 0.0f), FallDuration));
  AddDisposable(Tweening::TweenPtr(sequence));
}

void VelmoraDraggableLetterController::Hide() {
  // Set at once, so IsHidden is true while the tile is still fading.
  _hidden = true;
  auto sequence = Tweening::NewSequence();
  if (_hierarchy->Title) sequence->Join(Tweening::Fade(_hierarchy->Title.Get(), 0.0f, HideDuration));
  if (_hierarchy->Background) sequence->Join(Tweening::Fade(_hierarchy->Background.Get(), 0.0f, HideDuration));
  AddDisposable(Tweening::TweenPtr(sequence));
}

// ------------------------------------------------------------ the hint's ghost

Eng::Handle<Eng::SceneObject> VelmoraDraggableLetterController::GetCopy() const {
  // The copy is not added to the disposables, so its lifetime is up to the caller.
  auto copy = Eng::Instantiate(*_hierarchy->GetSceneObject());
  if (auto hierarchy = copy->GetComponent<VelmoraDraggableLetterHierarchy>()) {
    if (hierarchy->SortingGroup) hierarchy->SortingGroup->SetSortingOrder(_sortingOrderBase + CopyOrder);
    // Removes only the input component; the rest of the copy stays.
    if (hierarchy->SimpleDraggableBehaviour) Eng::Object::Destroy(hierarchy->SimpleDraggableBehaviour.Get());
  }
  return copy;
}

void VelmoraDraggableLetterController::DoFade(const Eng::Handle<Eng::SceneObject>& copy, float alpha) {
  if (!copy) return;
  auto hierarchy = copy->GetComponent<VelmoraDraggableLetterHierarchy>();
  if (!hierarchy) return;
  if (hierarchy->Background) {
    // The colour is read back so that only its alpha changes: an alpha of 1 gives 0.5 and the tint
    // stays.
    Eng::Color color = hierarchy->Background->Color();
    color.a = alpha * 0.5f;
    hierarchy->Background->SetColor(color);
  }
  if (hierarchy->Title) {
    Eng::Color color = hierarchy->Title->Color();
    color.a = alpha * 0.5f;
    hierarchy->Title->SetColor(color);
  }
}

}  // namespace Halcyra::Velmora::English::Activities::DraggableLetter

namespace Halcyra::Velmora::English::Activities::DraggableLetter {
void RegisterDraggableLetterTypes(System::ModuleBuilder& module) {
  module.Types<VelmoraDraggableLetterHierarchy, VelmoraDraggableLetterController>();
}
}  // namespace Halcyra::Velmora::English::Activities::DraggableLetter

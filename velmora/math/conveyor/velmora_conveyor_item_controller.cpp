/*
 * Drives the fruits and bees of the conveyor with tweens, pointer events and a per-frame check. A
 * click on a fruit raises an event for outside code. A bee given that fruit through its queue
 * flies over, tints it through Fill and ends with Filled, which hands the fruit to physics and
 * starts the position check. That check reports the landing and the arrival in the machine, then
 * hides the fruit. Callbacks that use a controller first test a weak copy of its alive flag, which
 * disposal resets.
 */
#include "velmora/math/conveyor/velmora_conveyor_item_controller.h"

#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/engine_random.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/tween/tweens.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora::Math::Activities::Conveyor {

// ------------------------------------------------------------ fruit

int VelmoraConveyorItemController::CargoLayer() {
  // A negative result counts as a missing layer: the callers compare with 0 and then leave the
  // object's layer as it is.
  static const int layer = Eng::LayerMask::NameToLayer("Cargo");
  return layer;
}
int VelmoraConveyorItemController::RailsLayer() {
  static const int layer = Eng::LayerMask::NameToLayer("Rails");
  return layer;
}

VelmoraConveyorItemController::VelmoraConveyorItemController(Eng::Handle<VelmoraConveyorItemHierarchy> hierarchy,
                                                             Eng::Vector3 position)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  // Registered before the rest of the set-up, so the fruit's scene object belongs to this
  // controller from here on.
  AddDisposable(Eng::Handle<Eng::SceneObject>(_hierarchy->GetSceneObject()));
  _transform = _hierarchy->GetTransform();
  _transform->SetPosition(position);
  if (const auto& body = _hierarchy->Rigidbody2D) body->SetSimulated(false);
  _transform->SetLocalScale(Eng::Vector3::Zero());
  // One draw per fruit, so with a seeded generator the order in which fruits are made decides
  // which delay each one gets.
  const float delay = Eng::Random::Range(0.0f, 1.0f);
  std::weak_ptr<bool> alive = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->AppendInterval(delay);
  sequence->Append(Tweening::Scale(_transform.Get(), 1.0f, AppearDuration)->SetEase(Tweening::Ease::OutBack));
  sequence->AppendCallback([this, alive] {
    // Lock or a replayed pointer up can come while the fruit is still growing; listening now would
    // undo the StopListening they already did.
    if (!alive.expired() && !_locked && !_isClicked) Listen();
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
  AddDisposable([this] {
    _alive.reset();
    StopListening();
    if (_positionChecker) _positionChecker->Dispose();
    _positionChecker = nullptr;
  });
}

// Prefers the body's transform, the one physics moves, and falls back to the root when there is no
// body.
Eng::Transform* VelmoraConveyorItemController::CenterTransform() const {
  const auto& body = _hierarchy->Rigidbody2D;
  return body ? body->GetTransform().Get() : _transform.Get();
}

void VelmoraConveyorItemController::Listen() {
  const auto& surface = _hierarchy->SimpleDraggableBehaviour;
  if (!surface) return;
  std::weak_ptr<bool> alive = _alive;
  // IsDragDisabled is read at each event, not when listening starts, so a later change of the flag
  // takes effect at once. The test sits here and not in the handler, which lets a direct call to
  // OnHandlePointerDown go through on a watching device.
  surface->PointerDown.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsDragDisabled()) return;
    const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
    OnHandlePointerDown(Eng::Vector3(p.x, p.y, 0.0f));
  });
  surface->PointerUp.Assign([this, alive](const Eng::PointerEventDataPtr& e) {
    if (alive.expired() || IsDragDisabled()) return;
    const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
    OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
  });
  _listening = true;
}

// Clears the surface only if Listen has run, so calls from a click, Lock and disposal can follow
// one another in any order.
void VelmoraConveyorItemController::StopListening() {
  if (_listening && _hierarchy->SimpleDraggableBehaviour) {
    _hierarchy->SimpleDraggableBehaviour->PointerDown.Clear();
    _hierarchy->SimpleDraggableBehaviour->PointerUp.Clear();
  }
  _listening = false;
}

void VelmoraConveyorItemController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  _transform->SetLocalScale(Eng::Vector3::One() * PressedScale);
}

// The three drag overrides are there because the draggable interface asks for them; their
// positions go unused.
void VelmoraConveyorItemController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraConveyorItemController", "A fruit of the conveyor is not dragged.");
}
void VelmoraConveyorItemController::OnHandleDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraConveyorItemController", "A fruit of the conveyor is not dragged.");
}
void VelmoraConveyorItemController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraConveyorItemController", "A fruit of the conveyor is not dragged.");
}

void VelmoraConveyorItemController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  // Set before Clicked is raised, so subscribers already see IsClicked as true.
  _isClicked = true;
  _clicked.Raise(*this);
  StopListening();
  AddDisposable(Tweening::TweenPtr(Tweening::Scale(_transform.Get(), 1.0f, ReleaseDuration)
                                       ->SetEase(Tweening::Ease::OutBack)
                                       ->SetUpdate(true)));
}

void VelmoraConveyorItemController::Fill(Eng::Color color) {
  if (_hierarchy->SpriteRenderer) _hierarchy->SpriteRenderer->SetColor(color);
}

// The fruit counts as filled even without a body or an event proxy, but without the proxy no check
// starts, so neither Dropped nor EnteredInMachine will be raised.
void VelmoraConveyorItemController::Filled() {
  _filled = true;
  const auto& body = _hierarchy->Rigidbody2D;
  if (body) {
    body->SetSimulated(true);
    body->SetIsKinematic(false);
    if (CargoLayer() >= 0) body->Owner()->SetLayer(CargoLayer());
  }
  auto proxy = Quarn::Service::ServiceContainer::GetService<Halcyra::Gamelib::Core::EngineEventProxy>(
      VelmoraConstants::VelmoraLayer);
  if (!proxy) return;
  // Ends the check of an earlier call, so at most one runs per fruit.
  if (_positionChecker) _positionChecker->Dispose();
  std::weak_ptr<bool> alive = _alive;
  _positionChecker = proxy->Updated.Subscribe([this, alive] {
    if (!alive.expired()) CheckPosition();
  });
}

void VelmoraConveyorItemController::CheckPosition() {
  const auto& body = _hierarchy->Rigidbody2D;
  if (!body) return;
  const Eng::Vector2 p = body->Position();
  // Velocity is negative while falling: at y -0.8 a speed of -3 is still a fall, while -0.05
  // counts as resting. The flag keeps later bounces from raising the event again.
  if (!_dropped && p.y < DropHeight && body->Velocity().y >= RestingVelocity) {
    _dropped = true;
    _droppedEvent.Raise();
  }
  if (p.x > MachineX) return;
  // The check ends before the event is raised, so the fruit enters the machine once. An x of
  // exactly -5 gets this far.
  if (_positionChecker) _positionChecker->Dispose();
  _positionChecker = nullptr;
  _isInMachine = true;
  _enteredInMachine.Raise(*this);
  Hide();
}

void VelmoraConveyorItemController::Hide() {
  if (_hidden) return;
  _hidden = true;
  Eng::Handle<Eng::SceneObject> fruit(_hierarchy->GetSceneObject());
  // Shrinks the transform physics moves but deactivates the whole fruit. The completion holds a
  // handle to the scene object instead of this controller, and tests it first.
  AddDisposable(Tweening::TweenPtr(Tweening::Scale(CenterTransform(), 0.0f, HideDuration)
                                       ->SetUpdate(true)
                                       ->OnComplete([fruit] {
                                         if (fruit) fruit->SetActive(false);
                                       })));
}

void VelmoraConveyorItemController::Lock() {
  // Nothing in the class clears this flag. It stops input only; a fill or fall under way goes on.
  _locked = true;
  StopListening();
}

// Call it after Filled, which sets the layer to "Cargo" and would overwrite "Rails".
void VelmoraConveyorItemController::AllowEnterInGate() {
  _allowedInGate = true;
  const auto& body = _hierarchy->Rigidbody2D;
  if (body && RailsLayer() >= 0) body->Owner()->SetLayer(RailsLayer());
  auto fruit = _hierarchy->GetSceneObject();
  fruit->SetName(fruit->Name() + GateSuffix);
}

// ------------------------------------------------------------ bee

std::int32_t VelmoraConveyorBeeController::PaintId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Paint");
  return hash;
}
std::int32_t VelmoraConveyorBeeController::IndexId() {
  static const std::int32_t hash = Eng::Animator::StringToHash("Index");
  return hash;
}

VelmoraConveyorBeeController::VelmoraConveyorBeeController(Eng::Handle<VelmoraConveyorBeeHierarchy> hierarchy,
                                                           std::int32_t index)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  // Home for every return flight, so the bee must already stand in its place when the controller
  // is made.
  _startPosition = _transform->Position();
  if (_hierarchy->Animator) _hierarchy->Animator->SetInteger(IndexId(), index);
  AddDisposable([this] {
    _alive.reset();
    if (_move) _move->Kill();
    _move = nullptr;
    _items.clear();
  });
}

void VelmoraConveyorBeeController::Play(const Eng::Handle<Eng::AudioSource>& source, bool play) {
  if (!source) return;
  if (play)
    source->Play();
  else
    source->Stop();
}

void VelmoraConveyorBeeController::SetPaint(bool value) {
  if (_hierarchy->Animator) _hierarchy->Animator->SetBool(PaintId(), value);
}

void VelmoraConveyorBeeController::AddTarget(const ItemPtr& item) {
  _items.push_back(item);
  // The fruit being coloured stays in the queue until it is filled, so a size of 1 means the bee
  // is idle or flying home. With A in work, adding B makes 2 and B waits for A's flight to end.
  if (_items.size() == 1) TryFill();
}

void VelmoraConveyorBeeController::TryFill() {
  if (_items.empty()) return;
  // Cuts short a flight home, or the flight whose own callback made this call; the new one starts
  // from wherever the bee is.
  if (_move) _move->Kill();
  _move = nullptr;
  const ItemPtr item = _items.front();
  const Eng::Color color = _hierarchy->Color;
  // A flight that ended for the next one runs none of its later steps.
  const std::uint32_t flight = ++_flight;
  std::weak_ptr<bool> alive = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->AppendCallback([this, alive] {
    if (!alive.expired()) Play(_hierarchy->FlyAudioSource, true);
  });
  // The target is read once, here, so the flight doesn't follow a fruit that moves afterwards.
  sequence->Append(Tweening::Move(_transform.Get(), item->Position(), FlyDuration));
  sequence->AppendCallback([this, alive] {
    if (alive.expired()) return;
    Play(_hierarchy->FlyAudioSource, false);
    SetPaint(true);
    Play(_hierarchy->SprayAudioSource, true);
  });
  std::weak_ptr<VelmoraConveyorItemController> weakItem = item;
  // Halfway, at t 0.5, a red bee (1, 0, 0) has tinted the fruit (1, 0.5, 0.5). The weak pointer
  // leaves ownership to the queue and skips a fruit that is gone.
  sequence->Append(Tweening::Virtual(0.0f, 1.0f, SprayDuration, [weakItem, color](float t) {
    if (auto fruit = weakItem.lock()) fruit->Fill(Eng::Color::Lerp(Eng::Color::White(), color, t));
  }));
  sequence->AppendCallback([this, alive] {
    if (alive.expired()) return;
    SetPaint(false);
    Play(_hierarchy->SprayAudioSource, false);
  });
  sequence->AppendCallback([this, alive, weakItem] {
    if (alive.expired()) return;
    if (auto fruit = weakItem.lock()) fruit->Filled();
    // Must come before TryFill, which takes the front of the queue and would otherwise fly to the
    // same fruit again.
    if (!_items.empty()) _items.pop_front();
    // Another fruit waiting: the bee flies straight on (this flight ends).
    TryFill();
  });
  // If flight 1 finds another fruit waiting, TryFill has raised _flight to 2 and this step does
  // nothing. With an empty queue the number stays 1 and the trip home gets its sound.
  sequence->AppendCallback([this, alive, flight] {
    if (!alive.expired() && flight == _flight) Play(_hierarchy->FlyAudioSource, true);
  });
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, FlyDuration));
  sequence->AppendCallback([this, alive, flight] {
    if (!alive.expired() && flight == _flight) Play(_hierarchy->FlyAudioSource, false);
  });
  sequence->SetUpdate(true);
  _move = sequence;
}

}  // namespace Halcyra::Velmora::Math::Activities::Conveyor

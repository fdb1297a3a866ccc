/*
 * Takes a bowl and its berries through one answer, from the press that frees the berries to the
 * report that they all fell in. A press starts a count of physics steps, a drag tilts the bowl,
 * and a release tips it the rest of the way and starts a per-frame watch. The watch raises
 * AllBerriesFault once the berries are in and the counted time has passed. For another round the
 * order is MoveOut, which ends by removing the berries, then AddBerries at the raised bowl, then
 * MoveBack, which ends by taking the pointer again.
 */
#include "velmora/math/berries_in_mixer/velmora_count_berries_in_mixer_bowl_controller.h"

#include <algorithm>

#include "core/services/service_container.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/exceptions.h"
#include "platform/tween/tweens.h"
#include "velmora/core/context/velmora_context_provider.h"

namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer {

namespace {

// Both checks count: disposal sets the flag to false while the owner may still exist, and the lock
// fails once the flag itself is gone.
bool Living(const std::weak_ptr<bool>& weak) {
  auto alive = weak.lock();
  return alive && *alive;
}

}  // namespace

// ------------------------------------------------------------ berry

using BerryController = VelmoraCountBerriesInMixerBowlController::BerryController;

// The position is in world space. The body starts kinematic and without velocity, so gravity
// leaves the berry in place until AllowDrop.
BerryController::BerryController(Eng::Handle<VelmoraCountBerriesInMixerBerryHierarchy> hierarchy,
                                 Eng::Vector3 position)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  AddDisposable(_hierarchy->GetSceneObject());
  AddDisposable([alive = _alive]() mutable { *alive = false; });
  _transform = _hierarchy->GetTransform();
  _transform->SetPosition(position);
  if (_hierarchy->Rigidbody2D) {
    _hierarchy->Rigidbody2D->SetBodyType(Eng::RigidbodyType2D::Kinematic);
    _hierarchy->Rigidbody2D->SetVelocity(Eng::Vector2());
  }
}

// Called at the press, not the release, so berries can already slide out while the bowl is being
// dragged.
void BerryController::AllowDrop() {
  if (_hierarchy->Rigidbody2D) _hierarchy->Rigidbody2D->SetBodyType(Eng::RigidbodyType2D::Dynamic);
}

// The target is fixed at the call, from where the berry is then: a berry that has already fallen
// moves by the offset from there, not from its place in the bowl.
Tweening::TweenPtr BerryController::DoMove(Eng::Vector3 offset, float duration) {
  return Tweening::Move(_transform.Get(), Position() + offset, duration)->SetUpdate(true);
}

void BerryController::HideIfNearBottom() {
  if (!_hideInProgress && Position().y <= BottomLine) Hide();
}

// The flag is set before the tween starts, so the later hide calls skip a berry that is already
// shrinking. At the end the object is only switched off; the berry stays in the bowl's list until
// RemoveBerries.
void BerryController::Hide() {
  _hideInProgress = true;
  std::weak_ptr<bool> weak = _alive;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Scale(_transform.Get(), 0.0f, HideDuration));
  sequence->AppendCallback([this, weak] {
    if (Living(weak)) _hierarchy->GetSceneObject()->SetActive(false);
  });
  sequence->SetUpdate(true);
  AddDisposable(Tweening::TweenPtr(sequence));
}

// ------------------------------------------------------------ bowl

std::int32_t VelmoraCountBerriesInMixerBowlController::Tilt() {
  static const std::int32_t id = Eng::Animator::StringToHash("Tilt");
  return id;
}

VelmoraCountBerriesInMixerBowlController::VelmoraCountBerriesInMixerBowlController(
    Eng::Handle<VelmoraCountBerriesInMixerBowlHierarchy> hierarchy)
    : _hierarchy(std::move(hierarchy)) {
  if (!_hierarchy) throw System::ArgumentNullException("hierarchy");
  _transform = _hierarchy->GetTransform();
  // MoveOut and MoveBack both aim from this point, so the bowl must stand at its resting place
  // when it is constructed.
  _startPosition = _transform->Position();
  // The handlers and the tweens' callbacks die with the bowl.
  AddDisposable([this, alive = _alive]() mutable {
    *alive = false;
    SetLocked();
  });
  // Without the engine event service the bowl still tilts, but neither the step count nor the
  // watch on the pour starts.
  Subscribe();
  _engineEvent = Quarn::Service::ServiceContainer::GetService<Halcyra::Gamelib::Core::EngineEventProxy>(
      VelmoraConstants::VelmoraLayer);
}

// Runs at construction and again at the end of MoveBack; it also lifts the lock, even for a bowl
// without a button.
void VelmoraCountBerriesInMixerBowlController::Subscribe() {
  _locked = false;
  const auto& button = _hierarchy->Button;
  if (!button) return;
  std::weak_ptr<bool> weak = _alive;
  auto bind = [this, weak](void (VelmoraCountBerriesInMixerBowlController::*handler)(const Eng::PointerEventDataPtr&)) {
    return [this, weak, handler](const Eng::PointerEventDataPtr& e) {
      if (Living(weak)) (this->*handler)(e);
    };
  };
  button->PointerDown.Assign(bind(&VelmoraCountBerriesInMixerBowlController::HandlePointerDown));
  // The start and end of a drag are handled as moves too, so the pointer positions they carry
  // count towards the tilt.
  button->BeginDrag.Assign(bind(&VelmoraCountBerriesInMixerBowlController::HandlePointerDrag));
  button->Drag.Assign(bind(&VelmoraCountBerriesInMixerBowlController::HandlePointerDrag));
  button->EndDrag.Assign(bind(&VelmoraCountBerriesInMixerBowlController::HandlePointerDrag));
  button->PointerUp.Assign(bind(&VelmoraCountBerriesInMixerBowlController::HandlePointerUp));
}

// Cuts off the button only. A tilt tween or a pour already under way runs on, which lets a bowl be
// locked as soon as it is released.
void VelmoraCountBerriesInMixerBowlController::SetLocked() {
  _locked = true;
  const auto& button = _hierarchy->Button;
  if (!button) return;
  button->PointerDown.Clear();
  button->BeginDrag.Clear();
  button->Drag.Clear();
  button->EndDrag.Clear();
  button->PointerUp.Clear();
}

void VelmoraCountBerriesInMixerBowlController::HandlePointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // Lets the drag begin without first passing the event system's threshold, so short movements
  // tilt the bowl as well.
  if (e) e->SetUseDragThreshold(false);
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerDown(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraCountBerriesInMixerBowlController::HandlePointerDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandleDrag(Eng::Vector3(p.x, p.y, 0.0f));
}

void VelmoraCountBerriesInMixerBowlController::HandlePointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), e && e->Dragging());
}

void VelmoraCountBerriesInMixerBowlController::OnHandlePointerDown(Eng::Vector3 position) {
  _pointerDownEvent.Raise(position);
  Pressing.Raise();
  _drag = true;
  _dragX = position.x;
  for (const auto& berry : _berries) berry->AllowDrop();
  // A second press while the count is running keeps the first press's time and steps, since the
  // berries have been falling since then.
  if (_fallSubscription.Value() || !_engineEvent) return;
  _pressNanos = Eng::Device::Current().Clock().ScaledNanos();
  _stepsSincePress = 0;
  _fallSteps = -1;
  std::weak_ptr<bool> weak = _alive;
  auto subscription = _engineEvent->FixedUpdated.Subscribe([this, weak] {
    if (Living(weak)) HandleFixedUpdated();
  });
  _fallSubscription.SetValue(AddDisposable([subscription] { subscription->Dispose(); }));
}

// Runs at the start of a step, so it sees the result of the step before. Berries that cross the
// line during step 10 are noticed in the 11th call, when the counter stands at 10. A bowl without
// berries is done in the first call, with 0.
void VelmoraCountBerriesInMixerBowlController::HandleFixedUpdated() {
  const bool allIn = std::all_of(_berries.begin(), _berries.end(), [](const BerryPtr& berry) { return berry->InMixer(); });
  if (allIn) {
    _fallSteps = _stepsSincePress;
    _fallSubscription.DisposeValue();
    return;
  }
  ++_stepsSincePress;
}

// Ties the answer to the counted steps instead of the frame that happened to notice the berries.
// With 10 fall steps of 0.02 s the wait is 11 x 0.02 = 0.22 s from the press, which at 60 frames a
// second is reached in the 14th frame. The release frame itself does not qualify, nor does a fall
// still being counted.
bool VelmoraCountBerriesInMixerBowlController::PourTimeReached() const {
  if (!_engineEvent) return true;
  auto& clock = Eng::Device::Current().Clock();
  if (clock.FrameCount() <= _releaseFrame || _fallSteps < 0) return false;
  // The steps are counted at the start of the next step (before its
  // physics): one fixed delta more.
  return clock.ScaledNanos() - _pressNanos >= static_cast<std::int64_t>(_fallSteps + 1) * clock.FixedDeltaNanos();
}

// The button's own begin-drag reaches OnHandleDrag through HandlePointerDrag, so this entry leaves
// the tilt alone.
void VelmoraCountBerriesInMixerBowlController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraCountBerriesInMixerBowlController", "A bowl raises no begin-drag of its own.");
}

void VelmoraCountBerriesInMixerBowlController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraCountBerriesInMixerBowlController", "A bowl raises no end-drag of its own.");
}

// The distance is measured from the press, not from the last move, and the largest tilt is kept.
// On a mirrored bowl pressed at 200, a drag to 160 gives 40 pixels and a tilt of 0.4; going back
// to 185 gives 0.15, and the tilt stays 0.4.
void VelmoraCountBerriesInMixerBowlController::OnHandleDrag(Eng::Vector3 position) {
  _dragEvent.Raise(position);
  if (!_drag) return;
  const float facing = _transform->LocalScale().x < 0.0f ? -1.0f : 1.0f;
  const float d = facing * (position.x - _dragX);
  if (d <= 0.0f) return;
  _tilt = std::max(_tilt, std::clamp(d / FullTiltPixels, 0.0f, 1.0f));
  if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(Tilt(), _tilt);
}

// Unlike a drag this can lower the tilt, which RemoveBerries needs to set the bowl upright.
void VelmoraCountBerriesInMixerBowlController::SetTilt(float tilt) {
  _tilt = tilt;
  if (_hierarchy->Animator) _hierarchy->Animator->SetFloat(Tilt(), tilt);
}

void VelmoraCountBerriesInMixerBowlController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  _drag = false;
  std::weak_ptr<bool> weak = _alive;
  // The duration equals the tilt still missing, so the speed is the same from any start: from 0.4
  // the bowl needs another 0.6 s. A tap and a drag both end fully tipped.
  auto tween = Tweening::Virtual(_tilt, 1.0f, 1.0f - _tilt, [this, weak](float value) {
    if (Living(weak)) SetTilt(value);
  });
  tween->SetUpdate(true);
  _tiltTween.SetValue(AddDisposable(Tweening::TweenPtr(tween)));
  if (_hierarchy->TakeAudioSource) _hierarchy->TakeAudioSource->Play();
  _releaseFrame = Eng::Device::Current().Clock().FrameCount();
  Tilted.Raise(_isTarget);
  StartTracking();
}

// Offsets are added to the bowl's current world position, without its scale, so a mirrored bowl
// does not mirror the layout. New berries join those already in the list.
void VelmoraCountBerriesInMixerBowlController::AddBerries(const VelmoraCountBerriesInMixerSetHierarchy& set,
                                                          const Eng::Handle<Eng::SceneObject>& berry, bool right) {
  const Eng::Vector3 at = Position();
  for (const auto& item : set.Items) {
    if (!item || !berry) continue;
    auto copy = Eng::Instantiate(*berry);
    copy->SetActive(true);
    auto hierarchy = copy->GetComponent<VelmoraCountBerriesInMixerBerryHierarchy>();
    if (!hierarchy) {
      Eng::Object::Destroy(copy.Get());
      continue;
    }
    _berries.push_back(AddDisposable(std::make_shared<BerryController>(hierarchy, at + item->LocalPosition())));
  }
  // All copies come from one template, so the first one's colours stand for the whole bowl.
  if (!_berries.empty()) {
    _liquidColorIndex = _berries.front()->LiquidColorIndex();
    _dropsColor = _berries.front()->Color();
  }
  _isTarget = right;
  _berriesInMixer = 0;
}

// Starts at the release, so berries that fell during the drag are first reported in the frames
// after it.
void VelmoraCountBerriesInMixerBowlController::StartTracking() {
  if (!_engineEvent) return;
  std::weak_ptr<bool> weak = _alive;
  auto subscription = _engineEvent->Updated.Subscribe([this, weak] {
    if (Living(weak)) HandleUpdated();
  });
  _engineEventSubscription.SetValue(AddDisposable([subscription] { subscription->Dispose(); }));
}

void VelmoraCountBerriesInMixerBowlController::HandleUpdated() {
  const auto count = static_cast<std::int32_t>(
      std::count_if(_berries.begin(), _berries.end(), [](const BerryPtr& berry) { return berry->InMixer(); }));
  // Comparing totals raises the event once per frame, even when several berries cross the line
  // together.
  if (count != _berriesInMixer) {
    _berriesInMixer = count;
    BerryFault.Raise();
  }
  if (count != static_cast<std::int32_t>(_berries.size())) return;
  // A berry that passed the line shows at once; the answer waits for the
  // pour's time (the header says why).
  if (!PourTimeReached()) return;
  // The watch ends before the event is raised, so one pour gives one result.
  _engineEventSubscription.DisposeValue();
  AllBerriesFault.Raise(BerriesFaultResult{_isTarget, _liquidColorIndex, _dropsColor, this});
}

// Ends a watched pour at once, whether or not the berries are in or the time has passed. The
// result comes from the bowl's own target flag, not from the count in the mixer.
void VelmoraCountBerriesInMixerBowlController::FinishPour() {
  if (!Tracking()) return;
  _engineEventSubscription.DisposeValue();
  _fallSubscription.DisposeValue();
  AllBerriesFault.Raise(BerriesFaultResult{_isTarget, _liquidColorIndex, _dropsColor, this});
}

// The bowl and its berries rise together, and the berries are removed once both have arrived. The
// caller gets the sequence; the life check covers a bowl disposed on the way.
Tweening::SequencePtr VelmoraCountBerriesInMixerBowlController::MoveOut() {
  const Eng::Vector3 up = Eng::Vector3::Up() * MoveDistance;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition + up, MoveDuration));
  for (const auto& berry : _berries) sequence->Join(berry->DoMove(up, MoveDuration));
  std::weak_ptr<bool> weak = _alive;
  sequence->AppendCallback([this, weak] {
    if (Living(weak)) RemoveBerries();
  });
  sequence->SetUpdate(true);
  return sequence;
}

// Call it after AddBerries, since berries added later are not in the sequence. With a distance of
// 10, a berry made at 13.3 over a bowl raised from 3 to 13 lands at 3.3. The handlers return only
// at the end, so the button cannot start a pour in flight.
Tweening::SequencePtr VelmoraCountBerriesInMixerBowlController::MoveBack() {
  const Eng::Vector3 down = Eng::Vector3::Down() * MoveDistance;
  auto sequence = Tweening::NewSequence();
  sequence->Append(Tweening::Move(_transform.Get(), _startPosition, MoveDuration));
  for (const auto& berry : _berries) sequence->Join(berry->DoMove(down, MoveDuration));
  std::weak_ptr<bool> weak = _alive;
  sequence->AppendCallback([this, weak] {
    if (Living(weak)) Subscribe();
  });
  sequence->SetUpdate(true);
  return sequence;
}

void VelmoraCountBerriesInMixerBowlController::RemoveBerries() {
  // The list is emptied before the berries are disposed, so the bowl no longer holds them while
  // they go.
  const auto berries = std::move(_berries);
  _berries.clear();
  for (const auto& berry : berries) berry->Dispose();
  // The tween has to end before the tilt is reset, or its next update would tip the bowl again.
  _tiltTween.DisposeValue();
  _fallSubscription.DisposeValue();
  _fallSteps = -1;
  _releaseFrame = -1;
  SetTilt(0.0f);
}

// Checks the berries as they are at this call; one still higher up needs a later call.
void VelmoraCountBerriesInMixerBowlController::HideBerriesNearBottom() {
  for (const auto& berry : _berries) berry->HideIfNearBottom();
}

void VelmoraCountBerriesInMixerBowlController::HideAllBerries() {
  for (const auto& berry : _berries)
    if (!berry->Hiding()) berry->Hide();
}

}  // namespace Halcyra::Velmora::Math::Activities::CountBerriesInMixer

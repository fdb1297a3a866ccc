/*
 * Turns pointer movement into the beam's angle and, while a block is set as heated, feeds that
 * block heat. Local pointer events pass the IsDragDisabled check, move the beam and are raised
 * again as events; the OnHandle methods apply the same input without that check, so a replay still
 * works where local dragging is disabled. Turning the beam raises Rotated but picks no block: a
 * listener can test blocks with IsInRay and pass its choice to SetHeatingItem. From there a
 * repeating timer heats the block, or on a watching copy OnHeat supplies the values. The block
 * list must be set before indices can be reported or replayed.
 */
#include "velmora/english/melt_ice/velmora_melt_ice_sun_controller.h"

#include <algorithm>

#include "core/log_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/format.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Velmora::English::Activities::MeltIce {

namespace {

// Runs while the base class is being initialised, so a null hierarchy throws before anything reads
// it, and before the constructor moves the handle into its member.
Eng::Handle<VelmoraHeroHierarchy> HeroOf(const Eng::Handle<VelmoraMeltIceSunHierarchy>& hierarchy) {
  if (!hierarchy) throw System::ArgumentNullException("hierarchy");
  return Eng::Handle<VelmoraHeroHierarchy>(hierarchy.Get());
}

}  // namespace

VelmoraMeltIceSunController::VelmoraMeltIceSunController(Eng::Handle<VelmoraMeltIceSunHierarchy> hierarchy,
                                                         Eng::Handle<Eng::Camera> camera)
    : VelmoraHeroController(HeroOf(hierarchy)), _sunHierarchy(std::move(hierarchy)), _camera(std::move(camera)) {
  const auto& ray = _sunHierarchy->RayHierarchy;
  if (ray) _rayTransform = ray->RayTransform;
  if (ray && ray->SimpleDraggableBehaviour) {
    // The handlers die with this controller: they hold it weakly.
    auto alive = std::make_shared<bool>(true);
    // The handlers carry a raw self pointer and check this token before using it. The disposable
    // below ends up as the token's one owner, so disposing the controller turns later pointer
    // events into no-ops.
    std::weak_ptr<bool> weak = alive;
    auto* self = this;
    auto bind = [self, weak](void (VelmoraMeltIceSunController::*handler)(const Eng::PointerEventDataPtr&)) {
      return [self, weak, handler](const Eng::PointerEventDataPtr& e) {
        if (!weak.expired()) (self->*handler)(e);
      };
    };
    auto& zone = *ray->SimpleDraggableBehaviour;
    zone.PointerDown.Assign(bind(&VelmoraMeltIceSunController::OnLocalPointerDown));
    zone.BeginDrag.Assign(bind(&VelmoraMeltIceSunController::OnLocalDrag));
    zone.Drag.Assign(bind(&VelmoraMeltIceSunController::OnLocalDrag));
    zone.EndDrag.Assign(bind(&VelmoraMeltIceSunController::OnLocalDrag));
    zone.PointerUp.Assign(bind(&VelmoraMeltIceSunController::OnLocalPointerUp));
    AddDisposable([alive]() mutable { alive.reset(); });
  }
  if (auto& source = _sunHierarchy->HeatingAudioSource) {
    // The volume found on the source becomes the full heating level, and idling plays at a tenth
    // of it: 0.8 becomes 0.08.
    _baseVolume = source->Volume();
    source->SetVolume(_baseVolume * IdleVolumeRatio);
  }
}

// ------------------------------------------------------------ input

Eng::Vector3 VelmoraMeltIceSunController::WorldPoint(const Eng::PointerEventDataPtr& e) const {
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  const Eng::Vector3 screen(p.x, p.y, 0.0f);
  return _camera ? _camera->ScreenToWorldPoint(screen) : screen;
}

void VelmoraMeltIceSunController::OnLocalPointerDown(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  // Without the threshold, small first movements already count as dragging, so the beam follows
  // the pointer at once.
  if (e) e->SetUseDragThreshold(false);
  const Eng::Vector3 world = WorldPoint(e);
  _drag = true;
  _lastPointerPosition = world;
  _pointerDownEvent.Raise(world);
}

void VelmoraMeltIceSunController::OnLocalDrag(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector3 world = WorldPoint(e);
  OnHandleDrag(world);
  _dragEvent.Raise(world);
}

// Passes on the screen point, not a world point as the press and drag do; listeners must not mix
// the two.
void VelmoraMeltIceSunController::OnLocalPointerUp(const Eng::PointerEventDataPtr& e) {
  if (IsDragDisabled()) return;
  const Eng::Vector2 p = e ? e->Position() : Eng::Vector2();
  OnHandlePointerUp(Eng::Vector3(p.x, p.y, 0.0f), false);
}

void VelmoraMeltIceSunController::OnHandlePointerDown(Eng::Vector3 position) {
  _drag = true;
  _lastPointerPosition = position;
}

float VelmoraMeltIceSunController::Angle() const {
  if (!_rayTransform) return 0.0f;
  float a = _rayTransform->LocalEulerAngles().z;
  // Euler angles come back in 0 to 360, so a beam turned to -10 reads as 350. Without this step
  // the clamp in OnHandleDrag would throw it over to +60.
  if (a > 180.0f) a -= 360.0f;
  return a;
}

void VelmoraMeltIceSunController::OnHandleDrag(Eng::Vector3 position) {
  if (!_drag || !_rayTransform) return;
  // At 58 degrees, a move of 0.5 units asks for 63 and is clamped to 60. The pointer position is
  // still updated below, so moving 0.5 back gives 55 straight away, with no overshoot to undo
  // first.
  const float turned = Angle() + (position.x - _lastPointerPosition.x) * DegreesPerUnit;
  _rayTransform->SetLocalEulerAngles(Eng::Vector3(0.0f, 0.0f, std::clamp(turned, -MaxAngle, MaxAngle)));
  Rotated.Raise(*this);
  _lastPointerPosition = position;
}

// Listeners run before _drag is cleared; after that, drags are ignored until the next press.
void VelmoraMeltIceSunController::OnHandlePointerUp(Eng::Vector3 position, bool isDragging) {
  _pointerUpEvent.Raise(position, isDragging);
  _drag = false;
}

// The sun raises neither; a peer that sends one is not obeyed.
void VelmoraMeltIceSunController::OnHandleBeginDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraMeltIceSunController", "BeginDrag is not replayed by the sun.");
}
void VelmoraMeltIceSunController::OnHandleEndDrag(Eng::Vector3) {
  IgnoreUnraisedReplay("VelmoraMeltIceSunController", "EndDrag is not replayed by the sun.");
}

// ------------------------------------------------------------ heating

std::int32_t VelmoraMeltIceSunController::HeatedIndex() const {
  // A heated block missing from the list also gives -1, the same value as no block at all.
  if (!_heatedItem || !_items) return -1;
  auto it = std::find(_items->begin(), _items->end(), _heatedItem);
  return it == _items->end() ? -1 : static_cast<std::int32_t>(it - _items->begin());
}

void VelmoraMeltIceSunController::SetHeatingItem(const ItemPtr& item) {
  if (item == _heatedItem) return;
  if (!item) {
    // Must run while _heatedItem still holds the old block, because StopHeating stops that block's
    // particles through it.
    StopHeating();
    HeatingItemSet.Raise(-1);
  }
  const ItemPtr previous = _heatedItem;
  _heatedItem = item;
  // Comes after the assignment, since StartHeating reads _heatedItem. On a move between blocks the
  // running loop simply carries on, as ProcessHeat looks the block up at each tick.
  if (item && !previous) StartHeating();
  HeatingItemSet.Raise(HeatedIndex());
}

bool VelmoraMeltIceSunController::IsInRay(const VelmoraMeltIceItemController& item) const {
  if (!_rayTransform) return false;
  const Eng::Vector3 origin = _rayTransform->Position();
  // At angle 0 the beam points to (0, -1); at 30 degrees to about (0.5, -0.87), so positive angles
  // swing it right. The local rotation serves as a world direction, which presumes parents that
  // are not rotated.
  const Eng::Vector3 direction = _rayTransform->LocalRotation() * Eng::Vector3(0.0f, -1.0f, 0.0f);
  return item.Intersect(Eng::Vector2(origin.x, origin.y), Eng::Vector2(direction.x, direction.y));
}

void VelmoraMeltIceSunController::OnSetHeatingItem(std::int32_t index) {
  if (index < 0) {
    SetHeatingItem(nullptr);
    return;
  }
  // An index past the end leaves the present block heated; it does not clear it.
  if (!_items || index >= static_cast<std::int32_t>(_items->size())) {
    Eng::Debug::LogWarning(System::Format("[VelmoraMeltIceSunController] Block {0} is not one of the {1}; dropped",
                                          index, _items ? _items->size() : 0));
    return;
  }
  SetHeatingItem((*_items)[static_cast<std::size_t>(index)]);
}

void VelmoraMeltIceSunController::OnHeat(float value) {
  if (!_heatedItem) return;
  _heatedItem->SetHeat(value);
  // _heatedItem is checked again because completing the block raises an event whose handlers may
  // have changed it.
  if (_heatedItem && _heatedItem->IsCompleted()) StopHeating();
}

void VelmoraMeltIceSunController::FadeHeatingSound(float volume, float duration) {
  auto& source = _sunHierarchy->HeatingAudioSource;
  if (!source) return;
  if (auto owned = AddDisposable(Tweening::Fade(source.Get(), volume, duration))) _heatingSound.SetValue(owned);
}

void VelmoraMeltIceSunController::StartHeating() {
  FadeHeatingSound(_baseVolume, 0.5f);
  if (_heatedItem) _heatedItem->StartHeating();
  if (_isSlave) return;
  auto loop = Tweening::NewSequence();
  // The interval comes first, so the first heat lands 0.05 s after the start. At 0.02 a tick, a
  // cold block needs about 50 ticks, or 2.5 s.
  loop->AppendInterval(HeatInterval);
  loop->AppendCallback([this] { ProcessHeat(); });
  loop->SetLoops(-1);
  loop->SetUpdate(true);
  if (auto owned = AddDisposable(Tweening::TweenPtr(loop))) _heating.SetValue(owned);
}

void VelmoraMeltIceSunController::ProcessHeat() {
  // The local copy keeps the block alive and fixed for the whole tick, even if a Completed handler
  // changes _heatedItem.
  auto item = _heatedItem;
  if (!item) return;
  item->Heat(HeatStep);
  HeatTick.Raise(item->HeatValue());
  if (item->IsCompleted()) StopHeating();
}

// Leaves _heatedItem set; SetHeatingItem is the one place that changes it. Accumulated heat also
// stays, so a block left half melted resumes from there.
void VelmoraMeltIceSunController::StopHeating() {
  FadeHeatingSound(_baseVolume * IdleVolumeRatio, 0.2f);
  if (_heatedItem) _heatedItem->StopHeating();
  _heating.DisposeValue();
}

// ------------------------------------------------------------ the beam

Eng::Vector3 VelmoraMeltIceSunController::RayPosition() const {
  return _rayTransform ? _rayTransform->TransformPoint(Eng::Vector3(0.0f, -5.0f, 0.0f)) : Eng::Vector3();
}

Eng::Handle<Eng::SceneObject> VelmoraMeltIceSunController::GetRayCopy() const {
  if (!_rayTransform) return nullptr;
  auto copy = Eng::Instantiate(*_rayTransform->GetSceneObject());
  // Destroys the drag zone's whole object in the copy, so the zone has to sit on a child of the
  // beam and not on the beam itself.
  if (auto zone = copy->GetComponentInChildren<Halcyra::Lib::Util::SimpleDraggableBehaviour>(true))
    Eng::Object::Destroy(zone->GetSceneObject().Get());
  auto* transform = copy->GetTransform().Get();
  transform->SetPosition(_rayTransform->Position());
  // The world scale is written as the local one, which keeps the size on screen as long as the
  // copy has no scaled parent: a beam of 1.5 under a parent of 2 gives 3.
  transform->SetLocalScale(_rayTransform->LossyScale());
  transform->SetRotation(_rayTransform->Rotation());
  return copy;
}

void VelmoraMeltIceSunController::DoFade(const Eng::Handle<Eng::SceneObject>& beam, float alpha) {
  if (!beam) return;
  if (auto sprite = beam->GetComponentInChildren<Eng::SpriteRenderer>(true)) {
    Eng::Color color = sprite->Color();
    color.a = 0.7f * alpha;
    sprite->SetColor(color);
  }
  if (auto particles = beam->GetComponentInChildren<Eng::ParticleSystem>(true)) {
    Eng::Color color = particles->StartColor();
    color.a = 0.4f * alpha;
    particles->SetStartColor(color);
  }
}

// The target scale is fixed, so calling this again ends at the same size.
void VelmoraMeltIceSunController::MakeRayShorter() {
  if (_rayTransform) AddDisposable(Tweening::Scale(_rayTransform.Get(), Eng::Vector3(1.5f, 1.5f, 2.0f), 1.0f));
}

}  // namespace Halcyra::Velmora::English::Activities::MeltIce

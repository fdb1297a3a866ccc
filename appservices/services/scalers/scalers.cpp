/*
 * Fits objects to the space they have and makes one object follow another. Scaler and
 * SceneObjectScaleActivator wait in a routine for two frame ends before they read any rect, then
 * set a scale or choose which item to show. SceneObjectScreenRatioScaler recomputes its scale on
 * every Update from the one saved at Start. The followers copy a pose from one object to another.
 */
#include "appservices/services/scalers/scalers.h"

#include <algorithm>

#include "appservices/services/proxy/engine_event_proxy.h"
#include "platform/engine/device/engine_log.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/device/screen.h"
#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"

namespace GameLib::UI::Components {

namespace {
Eng::Handle<Eng::RectTransform> ParentRect(const Eng::Component& component) {
  Eng::Transform* parent = component.GetTransform()->ParentPtr();
  return parent ? parent->GetComponent<Eng::RectTransform>()
                : Eng::Handle<Eng::RectTransform>();
}
}  // namespace

// --- Scaler ------------------------------------------------------------------------------

void Scaler::Awake() {
  _transform = GetComponent<Eng::RectTransform>();
  _parentTransform = ParentRect(*this);
  Scale();
}

void Scaler::Scale() {
  // An inactive object or one without a parent rect keeps its scale; Scale has to be called again
  // once that changes.
  if (!GetSceneObject()->ActiveInHierarchy() || !_parentTransform) return;
  StartRoutine(ScaleRoutine());
}

Eng::Routine Scaler::ScaleRoutine() {
  co_await Eng::EndOfFrame{};
  co_await Eng::EndOfFrame{};
  // Either object may have been destroyed during the two waits.
  if (!_transform || !_parentTransform) co_return;
  const float width = _transform->Rect().Width();
  // Sizes under one unit leave the scale alone and keep the divisions below away from zero.
  if (width < 1.0f) co_return;
  float scale = std::min(1.0f, _parentTransform->Rect().Width() * _maxWidth / width);
  const float height = _transform->Rect().Height();
  if (height < 1.0f) co_return;
  // The tighter axis wins and the result never exceeds 1. In an 800x400 parent with limits 0.9 and
  // 0.5, a 1000x300 rect gets min(720/1000, 200/300) = 0.67 on both axes.
  scale = std::min({scale, 1.0f, _parentTransform->Rect().Height() * _maxHeight / height});
  _transform->SetLocalScale(Eng::Vector3(scale, scale, 1.0f));
}

// --- SceneObjectScaleActivator -------------------------------------------------------------

void SceneObjectScaleActivator::Awake() {
  _transform = GetComponent<Eng::RectTransform>();
  StartActivate();
}

void SceneObjectScaleActivator::StartActivate() {
  if (!_transform || _items.empty()) return;
  StartRoutine(ChooseRoutine());
}

Eng::Routine SceneObjectScaleActivator::ChooseRoutine() {
  co_await Eng::EndOfFrame{};
  co_await Eng::EndOfFrame{};
  if (!_transform) co_return;
  const Eng::Rect rect = _transform->Rect();
  const float width = rect.Width();
  const float height = rect.Height();
  const float ratio = width / height;
  Eng::Debug::Log(System::Format("{0}x{1}={2:F2}", width, height, ratio));
  bool chosen = false;
  for (auto& item : _items) {
    // The first item whose limit lies above the ratio is shown and the rest are hidden, so the
    // items must be in ascending order. At 1920x1080 (1.78), limits 1.5, 2.0 and 3.0 show the
    // second. If no limit is higher, all are hidden.
    const bool show = !chosen && item.MaxRatioScale > ratio;
    chosen = chosen || show;
    if (item.SceneObject) item.SceneObject->SetActive(show);
  }
}

}  // namespace GameLib::UI::Components

namespace Halcyra::Gamelib::Components {

// --- SceneObjectScreenRatioScaler ------------------------------------------------------------

float SceneObjectScreenRatioScaler::ReferenceRatio() const {
  // An unset reference counts as square, which avoids dividing by zero.
  if (_referenceResolution.x == 0 || _referenceResolution.y == 0) return 1.0f;
  return static_cast<float>(_referenceResolution.x) / static_cast<float>(_referenceResolution.y);
}

// Update multiplies this saved scale, not the current one, so the factor does not build up frame
// after frame.
void SceneObjectScreenRatioScaler::Start() { _savedScale = GetTransform()->LocalScale(); }

void SceneObjectScreenRatioScaler::Update() {
  // The screen's size is always positive (the engine refuses others).
  const float a = static_cast<float>(Eng::Screen::Width()) /
                  static_cast<float>(Eng::Screen::Height());
  const float r = ReferenceRatio();
  const float m = _matchWidthOrHeight;
  // Blends two opposite corrections. For a 16:9 reference on a 4:3 screen, m = 0 gives 0.75, m = 1
  // gives 1.33 and m = 0.5 gives about 1.04. Equal ratios give 1 for every m.
  const float factor = m * r / a + (1.0f - m) * a / r;
  GetTransform()->SetLocalScale(_savedScale * factor);
}

// --- TransformFollower ---------------------------------------------------------------------------

TransformFollower::TransformFollower(
    Eng::Handle<Eng::Transform> slave, Eng::Handle<Eng::Transform> master,
    std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> engineEvent) {
  _context.Slave = std::move(slave);
  _context.Master = std::move(master);
  _context.EngineEvent = std::move(engineEvent);
}

TransformFollower::~TransformFollower() {
  // The handler captures this and must not outlive the follower.
  if (_lateUpdated) _lateUpdated->Dispose();
}

void TransformFollower::StartFollow() {
  if (_context.Started) return;
  // LateUpdated comes after Updated within a frame, so moves the master makes in Updated are
  // already included.
  _lateUpdated = _context.EngineEvent->LateUpdated.Subscribe([this] { Follow(); });
  _context.Started = true;
  // Aligns the slave now instead of at the next LateUpdated.
  Follow();
}

void TransformFollower::StopFollow() {
  if (!_context.Started) return;
  _lateUpdated->Dispose();
  _lateUpdated.reset();
  _context.Started = false;
}

void TransformFollower::Dispose() {
  if (_context.Disposed) return;
  StopFollow();
  _context.Disposed = true;
}

void TransformFollower::Follow() {
  _context.Slave->SetRotation(_context.Master->Rotation());
  _context.Slave->SetPosition(_context.Master->Position());
  // The master's world scale becomes the slave's local scale; the two sizes agree when the slave's
  // parents are unscaled.
  _context.Slave->SetLocalScale(_context.Master->LossyScale());
}

}  // namespace Halcyra::Gamelib::Components

namespace Halcyra::Velmora {

void RigidBody2DFollower::Follow() {
  const Eng::Vector3 position = _target->Position();
  // Moves through the body's own calls, not its transform, and drops z because the body is
  // two-dimensional.
  _follower->MovePosition(Eng::Vector2(position.x, position.y));
  _follower->MoveRotation(_target->Rotation());
}

}  // namespace Halcyra::Velmora

namespace Quarn::AppServices::detail {

void RegisterScalerTypes(System::ModuleBuilder& module) {
  using namespace GameLib::UI::Components;
  // TransformFollower is not listed: it is a plain object that receives its transforms and proxy
  // through its constructor.
  module.Types<Scaler, SceneObjectScaleActivator::ScaleActivatorItem, SceneObjectScaleActivator,
               UIBehaviorEventsHandler, Halcyra::Gamelib::Components::SceneObjectScreenRatioScaler,
               Halcyra::Velmora::RigidBody2DFollower>();
}

}  // namespace Quarn::AppServices::detail

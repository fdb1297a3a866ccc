#include "appservices/services/proxy/engine_event_proxy.h"

#include "platform/engine/device/application_state.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"
#include "platform/tween/tweens.h"

namespace Halcyra::Gamelib::Core {

// --- component ----------------------------------------------------------------------

void EngineEventProxyComponent::OnEnable() {
  Eng::Object::DontDestroyOnLoad(GetSceneObject().Get());
  _focusSubscription = Eng::ApplicationState::FocusChanged().Subscribe(
      [this](bool hasFocus) { ApplicationFocused.Raise(hasFocus); });
}

void EngineEventProxyComponent::OnDisable() {
  if (_focusSubscription) _focusSubscription->Dispose();
  _focusSubscription.reset();
}

// --- proxy --------------------------------------------------------------------------

namespace {
std::weak_ptr<EngineEventProxy> WeakSelf(EngineEventProxy& proxy) {
  return std::dynamic_pointer_cast<EngineEventProxy>(proxy.weak_from_this().lock());
}
// The proxy while it is alive and not disposed: its object is destroyed at
// the next sweep, and a disposed proxy raises nothing in between.
std::shared_ptr<EngineEventProxy> Live(const std::weak_ptr<EngineEventProxy>& weak) {
  auto self = weak.lock();
  return self && !self->IsDisposed() ? self : nullptr;
}
}  // namespace

void EngineEventProxy::Initialize() {
  ServiceBase::Initialize();
  const std::string name = "EngineEventProxy_" + Layer().value_or("");
  _sceneObject = Eng::SceneObject::Create(name);
  _component = _sceneObject->AddComponent<EngineEventProxyComponent>();
  // The handlers hold the proxy weakly: the component may outlive a proxy
  // that was dropped without being disposed.
  auto weak = WeakSelf(*this);
  _component->Updated.Subscribe([weak] {
    if (auto self = Live(weak)) self->Updated.Raise();
  });
  _component->FixedUpdated.Subscribe([weak] {
    if (auto self = Live(weak)) self->FixedUpdated.Raise();
  });
  _component->LateUpdated.Subscribe([weak] {
    if (auto self = Live(weak)) self->LateUpdated.Raise();
  });
  _component->ApplicationFocused.Subscribe([weak](bool focused) {
    if (auto self = Live(weak)) self->ApplicationFocused.Raise(focused);
  });
  AddDisposable(_sceneObject);
  AddDisposable(std::function<void()>([this] { Disposing.Raise(); }));
  _initialized = true;
}

void EngineEventProxy::OnDispose() {
  // A proxy that was never initialised has no object, yet its updaters
  // must stop all the same.
  if (!_initialized) Disposing.Raise();
}

std::shared_ptr<EngineEventProxy::PeriodicalUpdater> EngineEventProxy::CreatePeriodicalUpdater(
    float period, Tweening::TweenCallback callback) {
  auto self = std::dynamic_pointer_cast<EngineEventProxy>(weak_from_this().lock());
  if (!self) throw System::InvalidOperationException("The proxy must live in a shared_ptr");
  return PeriodicalUpdater::Create(self, period, std::move(callback));
}

// --- periodical updater ---------------------------------------------------------------

std::shared_ptr<EngineEventProxy::PeriodicalUpdater> EngineEventProxy::PeriodicalUpdater::Create(
    const std::shared_ptr<EngineEventProxy>& proxy, float period,
    Tweening::TweenCallback callback) {
  std::shared_ptr<PeriodicalUpdater> updater(new PeriodicalUpdater());
  updater->_proxy = proxy;
  updater->_disposingSubscription =
      proxy->Disposing.Subscribe([updater] { updater->OnProxyDisposing(); });
  updater->_timer = Tweening::To<float>([] { return 0.0f; }, [](float) {}, 1.0f, period);
  updater->_timer->SetEase(Tweening::Ease::Linear)
      ->SetUpdate(true)
      ->SetLoops(-1)
      ->OnStepComplete(std::move(callback));
  return updater;
}

void EngineEventProxy::PeriodicalUpdater::OnProxyDisposing() {
  if (_disposed) return;
  _disposed = true;
  if (_timer) _timer->Kill(false);
  _timer.reset();
}

void EngineEventProxy::PeriodicalUpdater::Dispose() {
  auto keepAlive = shared_from_this();  // leaving Disposing may drop the last reference
  OnProxyDisposing();
  if (_disposingSubscription) _disposingSubscription->Dispose();
  _disposingSubscription.reset();
}

namespace detail {
void RegisterEngineEventProxyTypes(System::ModuleBuilder& module) {
  module.Types<EngineEventProxyComponent, EngineEventProxy>();
}
}  // namespace detail

}  // namespace Halcyra::Gamelib::Core

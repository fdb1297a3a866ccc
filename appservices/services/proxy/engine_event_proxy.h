#pragma once
// The service through which code that is not a scene component hears the
// engine's frame clock and the application's focus changes, and makes
// repeating timers.
//
// Initialize builds a scene object "EngineEventProxy_<layer>" carrying an
// EngineEventProxyComponent (it survives scene loads) and re-raises the
// component's events as the proxy's own. Disposing the proxy raises Disposing
// first and then destroys the object (a proxy that was never initialised
// raises Disposing all the same, so its updaters stop); from disposal on it
// raises none of the frame events. Handlers run in the order they were
// added; a raise walks the handler list as it stood when it began, so a
// handler may unsubscribe itself (or others) while it runs.
#include <memory>

#include "core/services/service_base.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/event.h"
#include "platform/tween/tween.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Core {

// Raises its events from its engine callbacks: Update -> Updated, FixedUpdate
// -> FixedUpdated, LateUpdate -> LateUpdated, a focus change ->
// ApplicationFocused(hasFocus) (heard while the component is enabled). When
// enabled it marks its object to survive scene loads.
class EngineEventProxyComponent : public Eng::Behaviour {
  SYSTEM_CLASS(EngineEventProxyComponent, "Halcyra.Gamelib.Core.EngineEventProxyComponent", Eng::Behaviour)

 public:
  System::Event<> Updated;
  System::Event<> FixedUpdated;
  System::Event<> LateUpdated;
  System::Event<bool> ApplicationFocused;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Updated.Raise(); }
  void FixedUpdate() override { FixedUpdated.Raise(); }
  void LateUpdate() override { LateUpdated.Raise(); }

 private:
  System::SubscriptionPtr _focusSubscription;
};

class EngineEventProxy : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(EngineEventProxy, "Halcyra.Gamelib.Core.EngineEventProxy", Quarn::Service::ServiceBase)

 public:
  // A repeating timer on unscaled time: its callback runs every `period`
  // seconds from the timer's first tween step (the next tween step after it
  // was made) until it is disposed or its proxy is. The proxy's Disposing
  // holds the updater, so a handle the caller drops keeps running, as a
  // timer does that nobody stops.
  class PeriodicalUpdater : public System::IDisposable,
                            public std::enable_shared_from_this<PeriodicalUpdater> {
   public:
    // Subscribes to the proxy's Disposing and starts the timer.
    static std::shared_ptr<PeriodicalUpdater> Create(const std::shared_ptr<EngineEventProxy>& proxy,
                                                     float period, Tweening::TweenCallback callback);
    PeriodicalUpdater(const PeriodicalUpdater&) = delete;
    PeriodicalUpdater& operator=(const PeriodicalUpdater&) = delete;

    bool Disposed() const { return _disposed; }
    // Stops the timer (without firing) and leaves the proxy's Disposing.
    void Dispose() override;
    // The running timer; none once stopped.
    const Tweening::TweenPtr& Timer() const { return _timer; }

   private:
    PeriodicalUpdater() = default;
    void OnProxyDisposing();

    bool _disposed = false;
    std::weak_ptr<EngineEventProxy> _proxy;
    Tweening::TweenPtr _timer;
    System::SubscriptionPtr _disposingSubscription;
  };

  EngineEventProxy() = default;

  System::Event<> Updated;
  System::Event<> FixedUpdated;
  System::Event<> Disposing;
  System::Event<> LateUpdated;
  System::Event<bool> ApplicationFocused;

  void Initialize() override;

  // Works whether or not Initialize has run.
  std::shared_ptr<PeriodicalUpdater> CreatePeriodicalUpdater(float period,
                                                             Tweening::TweenCallback callback);

  // The proxy's scene object and its component (none before Initialize).
  const Eng::Handle<Eng::SceneObject>& ProxySceneObject() const { return _sceneObject; }
  const Eng::Handle<EngineEventProxyComponent>& Component() const { return _component; }

 protected:
  void OnDispose() override;

 private:
  bool _initialized = false;
  Eng::Handle<Eng::SceneObject> _sceneObject;
  Eng::Handle<EngineEventProxyComponent> _component;
};

namespace detail {
void RegisterEngineEventProxyTypes(System::ModuleBuilder& module);
}

}  // namespace Halcyra::Gamelib::Core

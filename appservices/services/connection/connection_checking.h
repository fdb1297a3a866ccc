#pragma once
// Two ways of telling whether the device is online.
//
// InternetReachabilityCheckerService compares the operating system's network
// reachability with the value it saw last, once per frame (through its
// layer's engine event proxy), and logs and raises every change.
//
// ConnectionChecker probes its addresses with HTTP HEAD requests (10 s
// time-out, no credentials) in an endless loop: a pass probes the addresses
// in order until one answers 200; the first failure after a success raises
// AvailableChanged(false), the first success after failures
// AvailableChanged(true). Passes come 30 s apart while the last probe
// succeeded, 10 s otherwise (unscaled device time). Every continuation runs on
// the device's main thread. Dispose stops the loop at its next pass (the
// current pass and its wait finish first). ConnectionCheckService wraps one.
#include <memory>
#include <string>
#include <vector>

#include "core/services/service_base.h"
#include "platform/engine/device/application_state.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::RemoteServices {

class InternetReachabilityCheckerService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(InternetReachabilityCheckerService, "Halcyra.Gamelib.RemoteServices.InternetReachabilityCheckerService",
               Quarn::Service::ServiceBase)

 public:
  InternetReachabilityCheckerService() = default;

  System::Event<Eng::NetworkReachability> InternetReachabilityChanged;

  void Initialize() override;
  // The engine's current value.
  static Eng::NetworkReachability InternetReachability() {
    return Eng::ApplicationState::InternetReachability();
  }

 private:
  void OnUpdated();
  Eng::NetworkReachability _lastValue = Eng::NetworkReachability::NotReachable;
};

class ConnectionChecker : public System::IDisposable {
 public:
  static constexpr int kErrorsUntilOffline = 3;
  static constexpr double kTimeoutSeconds = 10.0;
  static constexpr float kWaitAfterSuccess = 30.0f;
  static constexpr float kWaitAfterFailure = 10.0f;

  ConnectionChecker();
  ~ConnectionChecker() override;
  ConnectionChecker(const ConnectionChecker&) = delete;
  ConnectionChecker& operator=(const ConnectionChecker&) = delete;

  System::Event<bool> AvailableChanged;

  // Logs "[<thread id>] Internet checker. Init" and starts the loop.
  void Init(std::vector<std::string> urls);
  bool HasInternet() const;
  void Dispose() override;

 private:
  struct Loop;
  std::shared_ptr<Loop> _loop;
};

class ConnectionCheckService : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(ConnectionCheckService, "Halcyra.Gamelib.RemoteServices.ConnectionCheckService",
               Quarn::Service::ServiceBase)

 public:
  explicit ConnectionCheckService(std::vector<std::string> urls) : _urls(std::move(urls)) {}

  System::Event<bool> AvailableChanged;

  void Initialize() override;
  bool IsAvailable() const { return _isAvailable; }

 private:
  bool _isAvailable = false;
  std::vector<std::string> _urls;
  std::shared_ptr<ConnectionChecker> _checker;
};

}  // namespace Halcyra::Gamelib::RemoteServices

namespace Quarn::AppServices::detail {
void RegisterConnectionTypes(System::ModuleBuilder& module);
}

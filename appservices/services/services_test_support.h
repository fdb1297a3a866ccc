#pragma once
// A device stepped at 0.02 s frames (one fixed step per frame) with the app
// services' types registered and, on request, an engine event proxy in a
// layer: the common ground of the services' tests.
#include <memory>
#include <string>
#include <vector>

#include "appservices/app_services_types.h"
#include "appservices/services/proxy/engine_event_proxy.h"
#include "core/services/service_container.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"

namespace Quarn::AppServices::Testing {

struct ServicesDevice {
  ServicesDevice() : device(Eng::Testing::FixedStepOptions()), scope(device) {
    RegisterAppServicesTypes();
  }

  // A proxy added to the layer (not initialised).
  std::shared_ptr<Halcyra::Gamelib::Core::EngineEventProxy> AddProxy(
      const std::string& layer = Service::ServiceContainer::PermanentLayerId) {
    auto proxy = std::make_shared<Halcyra::Gamelib::Core::EngineEventProxy>();
    Service::ServiceContainer::Add<Halcyra::Gamelib::Core::EngineEventProxy>(layer, proxy);
    return proxy;
  }

  double Now() { return static_cast<double>(device.Clock().UnscaledNanos()) / 1e9; }
  std::vector<std::string> Messages(Eng::LogType type) { return device.Log().Messages(type); }
  std::vector<std::string> Logs() { return device.Log().Messages(Eng::LogType::Log); }
  std::vector<std::string> Errors() { return device.Log().Messages(Eng::LogType::Error); }

  Eng::Device device;
  Eng::Device::Scope scope;
};

}  // namespace Quarn::AppServices::Testing

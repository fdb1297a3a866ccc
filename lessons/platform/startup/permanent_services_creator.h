#pragma once
// Fills the "Permanent" layer of the service container in its fixed order
// and initialises it (the layer initialises its services in registration
// order; afterwards it refuses additions).
#include <memory>

#include "core/services/service_container.h"

namespace Dedoreruz {

class PermanentServicesCreator {
 public:
  static void CreatePermanentServices();
  // Adds one service to the permanent layer under T.
  template <class T>
  static std::shared_ptr<T> Add(std::shared_ptr<T> service) {
    return Quarn::Service::ServiceContainer::PermanentServices()->Add<T>(std::move(service));
  }

  static void RunConnectCommand();
  static void SetDebugPanelVisible(bool visible);
};

}  // namespace Dedoreruz

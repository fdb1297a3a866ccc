#pragma once
// A device with the layer's types registered, a storage service and an
// initialised asset catalogue loader, as start-up leaves them.
#include <memory>

#include "core/services/service_container.h"
#include "engine/assets/asset_catalog_loader.h"
#include "engine/engine_integration_types.h"
#include "platform/engine/device/device.h"

namespace Quarn::Assets::Testing {

struct LoaderDevice {
  LoaderDevice() : scope(device) {
    Quarn::Engine::RegisterEngineIntegrationTypes();
    loader = std::make_shared<AssetCatalogLoader>();
    Service::ServiceContainer::Add<AssetCatalogLoader>(Service::ServiceContainer::PermanentLayerId, loader);
    Service::ServiceContainer::InitializeLayer(Service::ServiceContainer::PermanentLayerId);
    device.Log().Clear();
  }
  Eng::Device device;
  Eng::Device::Scope scope;
  std::shared_ptr<AssetCatalogLoader> loader;
};

}  // namespace Quarn::Assets::Testing

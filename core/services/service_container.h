#pragma once
// The registry through which the application's long-lived services find each
// other by type, in named layers. One container per device.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/services/service_container_layer.h"

namespace Quarn::Service {

class ServiceContainer {
  SYSTEM_CLASS(ServiceContainer, "Quarn.Service.ServiceContainer", System::Object)

 public:
  static constexpr const char* PermanentLayerId = "Permanent";
  static constexpr const char* DataLayerId = "Data";

  // The current device's container, made on first use.
  static ServiceContainer& Instance();

  static std::shared_ptr<ServiceContainerLayer> PermanentServices() {
    return GetLayerSafe(PermanentLayerId);
  }
  static std::shared_ptr<ServiceContainerLayer> DataServices() { return GetLayerSafe(DataLayerId); }

  // The layer with that id; a missing id is a KeyNotFoundException.
  static std::shared_ptr<ServiceContainerLayer> GetLayer(const std::string& layerId);
  // The layer with that id, made empty and open when missing.
  static std::shared_ptr<ServiceContainerLayer> GetLayerSafe(const std::string& layerId);

  template <class TService>
  static void Add(const std::string& layerId, std::shared_ptr<TService> service) {
    GetLayerSafe(layerId)->template Add<TService>(std::move(service));
  }
  template <class TService>
  static std::shared_ptr<TService> GetService(const std::string& layerId) {
    return GetLayer(layerId)->template GetService<TService>();
  }

  // Writes "[ServiceContainer] InitializeLayer <id>", then initialises it.
  static void InitializeLayer(const std::string& layerId);
  // Disposes the layer and takes it out; a missing id writes
  // "Layer not found <id>" to the error log.
  static void Dispose(const std::string& layerId);

  // The layer ids in order of creation.
  std::vector<std::string> LayerIds() const;

 private:
  std::shared_ptr<ServiceContainerLayer> FindLayer(const std::string& layerId) const;

  std::vector<std::pair<std::string, std::shared_ptr<ServiceContainerLayer>>> _layers;
};

}  // namespace Quarn::Service

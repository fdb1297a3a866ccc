/*
 * Keeps the current device's layers in a list ordered by creation and routes the static calls to
 * them by id. GetLayer throws when the id is missing, while GetLayerSafe appends a new layer only
 * after a failed search, so ids stay unique. Disposing a layer ends its services first and then
 * drops its entry, after which the same id can be created afresh.
 */
#include "core/services/service_container.h"

#include "core/log_util.h"
#include "platform/engine/device/device.h"
#include "platform/engine/device/engine_log.h"

namespace Quarn::Service {

ServiceContainer& ServiceContainer::Instance() {
  return Eng::Device::Current().Slot<ServiceContainer>();
}

std::shared_ptr<ServiceContainerLayer> ServiceContainer::FindLayer(const std::string& layerId) const {
  for (auto& [id, layer] : _layers)
    if (id == layerId) return layer;
  return nullptr;
}

std::shared_ptr<ServiceContainerLayer> ServiceContainer::GetLayer(const std::string& layerId) {
  auto layer = Instance().FindLayer(layerId);
  if (!layer) throw System::KeyNotFoundException();
  return layer;
}

std::shared_ptr<ServiceContainerLayer> ServiceContainer::GetLayerSafe(const std::string& layerId) {
  auto& container = Instance();
  if (auto layer = container.FindLayer(layerId)) return layer;
  auto layer = std::make_shared<ServiceContainerLayer>(layerId);
  container._layers.emplace_back(layerId, layer);
  return layer;
}

void ServiceContainer::InitializeLayer(const std::string& layerId) {
  // Written before the lookup, so an unknown id still leaves this line in the log before GetLayer
  // throws.
  LogUtil::LogPrefix(LogUtil::CreateLogPrefixBracketed("ServiceContainer", Colors::lime),
                     "InitializeLayer " + layerId);
  GetLayer(layerId)->Initialize();
}

void ServiceContainer::Dispose(const std::string& layerId) {
  auto& container = Instance();
  auto layer = container.FindLayer(layerId);
  if (!layer) {
    Eng::Debug::LogError("Layer not found " + layerId);
    return;
  }
  layer->Dispose();
  auto& layers = container._layers;
  // Searched again by id after the services have run their Dispose, since one of them may have
  // added a layer and moved the list's elements.
  for (auto it = layers.begin(); it != layers.end(); ++it) {
    if (it->first == layerId) {
      layers.erase(it);
      break;
    }
  }
}

std::vector<std::string> ServiceContainer::LayerIds() const {
  std::vector<std::string> out;
  for (auto& [id, layer] : _layers) out.push_back(id);
  return out;
}

}  // namespace Quarn::Service

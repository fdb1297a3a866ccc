/*
 * Stores each service in a vector, which keeps registration order, and its aliases in a map. Find
 * compares type addresses in the vector first and falls back to the map. Initialize and Dispose
 * walk the vector alone, so aliases cause no extra calls. The version counter changes with the
 * vector's contents and lets a walk notice that a service altered the layer under it.
 */
#include "core/services/service_container_layer.h"

#include "core/services/service_base.h"
#include "core/type_util.h"
#include "platform/engine/device/engine_log.h"
#include "platform/runtime/format.h"

namespace Quarn::Service {

std::vector<const System::TypeInfo*> ServiceContainerLayer::AliasesOf(
    const System::TypeInfo& registrationType) {
  const auto& service = System::TypeOf<IService>();
  const auto& serviceBase = System::TypeOf<ServiceBase>();
  std::vector<const System::TypeInfo*> out;
  // IService and ServiceBase are skipped because services share them: as aliases they would make
  // the second Add throw. Bases that are not services, such as IDisposable, fail the
  // IsAssignableFrom test.
  for (auto* t : TypeUtil::GetBaseTypesAndInterfaces(&registrationType))
    if (t != &service && t != &serviceBase && service.IsAssignableFrom(*t)) out.push_back(t);
  return out;
}

std::shared_ptr<IService> ServiceContainerLayer::Add(const System::TypeInfo& registrationType,
                                                     std::shared_ptr<IService> service) {
  if (_isInitialized) {
    // Straight to the engine log: written even while the facade is switched off.
    Eng::Debug::LogError(System::Format(
        "Попытка добавления сервиса в уже инициализированный слой '{0}'", _layerId));
    return nullptr;
  }
  if (!service) throw System::ArgumentNullException("service");
  service->SetLayer(_layerId);
  for (auto& entry : _services)
    if (entry.first == &registrationType)
      throw System::DuplicateKeyException("An item with the same key has already been added. Key: " +
                                          registrationType.FullName());
  _services.emplace_back(&registrationType, service);
  // Raised before the aliases are made, so a walk in progress notices the new entry even when an
  // alias then throws.
  ++_version;
  for (auto* alias : AliasesOf(registrationType)) {
    // emplace leaves an existing entry alone, so the first service keeps the alias.
    if (!_aliases.emplace(alias, service).second)
      throw System::DuplicateKeyException("An item with the same key has already been added. Key: " +
                                          alias->FullName());
  }
  return service;
}

std::shared_ptr<IService> ServiceContainerLayer::Find(const System::TypeInfo& type) const {
  for (auto& entry : _services)
    if (entry.first == &type) return entry.second;
  auto alias = _aliases.find(&type);
  return alias == _aliases.end() ? nullptr : alias->second;
}

std::shared_ptr<IService> ServiceContainerLayer::Get(const System::TypeInfo& type) const {
  auto found = Find(type);
  if (!found) throw System::KeyNotFoundException("Service with type " + type.Name() + " no found");
  return found;
}

bool ServiceContainerLayer::Contains(const System::TypeInfo& type) const {
  return Find(type) != nullptr;
}

std::vector<std::shared_ptr<IService>> ServiceContainerLayer::Services() const {
  std::vector<std::shared_ptr<IService>> out;
  for (auto& entry : _services) out.push_back(entry.second);
  return out;
}

template <class F>
void ServiceContainerLayer::ForEachService(F&& f) {
  // Indexing and the local reference stay valid if the callback grows or clears the vector; the
  // version check then stops the walk before its next step.
  const auto version = _version;
  for (std::size_t i = 0; i < _services.size(); ++i) {
    auto service = _services[i].second;  // alive even if the layer lets go of it
    f(*service);
    if (_version != version)
      throw System::InvalidOperationException(
          "Collection was modified; enumeration operation may not execute.");
  }
}

void ServiceContainerLayer::Initialize() {
  ForEachService([](IService& s) { s.Initialize(); });
  // Reached only when every Initialize returned; a throw leaves the layer open.
  _isInitialized = true;
}

void ServiceContainerLayer::Dispose() {
  ForEachService([](IService& s) { s.Dispose(); });
  // Cleared after the walk, so services can still find one another while being disposed.
  _services.clear();
  _aliases.clear();
  ++_version;
}

}  // namespace Quarn::Service

#pragma once
// One named layer of services: each service is registered under a type (its
// registration type) and found under that type and its aliases (the service
// base classes and service interfaces of the registration type). The layer
// owns its services: disposing it disposes them.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/services/service.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Service {

class ServiceContainerLayer : public virtual System::IDisposable {
  SYSTEM_CLASS(ServiceContainerLayer, "Quarn.Service.ServiceContainerLayer", System::Object,
               System::IDisposable)
  // Made only with its layer id, never by the registry.
  static void Describe(auto& t) { t.Factory(nullptr); }

 public:
  explicit ServiceContainerLayer(std::string layerId) : _layerId(std::move(layerId)) {}
  ServiceContainerLayer(const ServiceContainerLayer&) = delete;
  ServiceContainerLayer& operator=(const ServiceContainerLayer&) = delete;

  const std::string& LayerId() const { return _layerId; }
  bool IsInitialized() const { return _isInitialized; }

  // Registers the service under TService and its aliases and returns it. An
  // initialised layer refuses with an error line and returns nothing. A
  // registration type or an alias already present is a DuplicateKeyException
  // (after the entries made before it).
  template <class TService>
  std::shared_ptr<TService> Add(std::shared_ptr<TService> service) {
    static_assert(std::is_base_of_v<IService, TService>);
    std::shared_ptr<IService> base = service;
    return Add(System::TypeOf<TService>(), std::move(base)) ? service : nullptr;
  }

  // The service registered exactly under TService, else the one whose alias
  // it is, else nothing.
  template <class TService>
  std::shared_ptr<TService> TryGetService() const {
    return std::dynamic_pointer_cast<TService>(Find(System::TypeOf<TService>()));
  }
  // As TryGetService; nothing found is a KeyNotFoundException
  // "Service with type <short name> no found".
  template <class TService>
  std::shared_ptr<TService> GetService() const {
    return std::dynamic_pointer_cast<TService>(Get(System::TypeOf<TService>()));
  }
  template <class TService>
  bool ContainsService() const {
    return Contains(System::TypeOf<TService>());
  }

  // The same by registered type.
  std::shared_ptr<IService> Add(const System::TypeInfo& registrationType,
                                std::shared_ptr<IService> service);
  std::shared_ptr<IService> Find(const System::TypeInfo& type) const;
  std::shared_ptr<IService> Get(const System::TypeInfo& type) const;
  bool Contains(const System::TypeInfo& type) const;

  // The aliases of a registration type, in the order they are added.
  static std::vector<const System::TypeInfo*> AliasesOf(const System::TypeInfo& registrationType);

  // Initialises every service in registration order, then closes the layer.
  // A service must not add to its own layer from its Initialize (that is an
  // InvalidOperationException, as changing a list while walking it).
  void Initialize();
  // Disposes every service in registration order, then empties the layer.
  void Dispose() override;

  // The services in registration order.
  std::vector<std::shared_ptr<IService>> Services() const;

 private:
  template <class F>
  void ForEachService(F&& f);

  std::string _layerId;
  std::vector<std::pair<const System::TypeInfo*, std::shared_ptr<IService>>> _services;
  std::unordered_map<const System::TypeInfo*, std::shared_ptr<IService>> _aliases;
  std::uint64_t _version = 0;
  bool _isInitialized = false;
};

}  // namespace Quarn::Service

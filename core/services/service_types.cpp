/*
 * Adds the service types to a registry module together with their bases, IService ahead of the
 * types here that build on it. ServiceBase is registered abstract, and ServiceContainerLayer
 * without a factory, since its constructor needs a layer id.
 */
#include "core/core_types.h"
#include "core/services/service_base.h"

namespace Quarn::Service {

void RegisterServiceTypes(System::ModuleBuilder& module) {
  module.Interface<IService, System::IDisposable, ILogMessager>("Quarn.Service.IService");
  module.Interface<IResettableService, IService>("Quarn.Service.IResettableService");
  module.Class<ServiceBase, Disposable::DisposableBase, IService>(
      "Quarn.Service.ServiceBase", [](auto& t) { t.Abstract(); });
  module.Class<ServiceContainerLayer, System::Object, System::IDisposable>(
      "Quarn.Service.ServiceContainerLayer", [](auto& t) { t.Factory(nullptr); });
  module.Class<ServiceContainer>("Quarn.Service.ServiceContainer");
}

}  // namespace Quarn::Service

#pragma once
// A long-lived object that other parts of the application find by type
// through the service container.
#include <optional>
#include <string>

#include "core/log_util.h"
#include "platform/runtime/disposable.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Service {

class IService : public virtual System::IDisposable, public virtual ILogMessager {
  SYSTEM_INTERFACE(IService, "Quarn.Service.IService", System::IDisposable, ILogMessager)

 public:
  // The id of the layer the service was registered in; none before.
  virtual const std::optional<std::string>& Layer() const = 0;
  virtual void SetLayer(std::optional<std::string> layer) = 0;
  virtual void Initialize() = 0;
};

class IResettableService : public virtual IService {
  SYSTEM_INTERFACE(IResettableService, "Quarn.Service.IResettableService", IService)

 public:
  virtual void Reset() = 0;
};

}  // namespace Quarn::Service

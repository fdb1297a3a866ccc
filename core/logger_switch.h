#pragma once
// The logging switch of objects whose diagnostic lines can be turned on and
// off (configuration assets, services).
#include "platform/runtime/type_registry.h"

namespace Quarn {

class ILoggerSwitch {
  SYSTEM_INTERFACE(ILoggerSwitch, "Quarn.ILoggerSwitch")

 public:
  virtual ~ILoggerSwitch() = default;
  virtual bool IsLogging() const = 0;
  virtual void SetIsLogging(bool value) = 0;
};

}  // namespace Quarn

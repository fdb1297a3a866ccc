#include "core/core_types.h"

#include "platform/runtime/type_registry.h"

namespace Quarn {

SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module) {
  module.GenericDefinition("Quarn.ChangedEventArgument`1");
}

}  // namespace Quarn

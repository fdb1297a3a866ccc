#pragma once
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::detail {

// The room network service and its components.
void RegisterNetworkTypes(System::ModuleBuilder& module);

}  // namespace Dedoreruz::detail

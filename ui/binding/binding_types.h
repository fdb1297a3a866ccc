#pragma once
#include "platform/runtime/type_registry.h"

namespace UIBinding::detail {
// Registers the binding framework's types (called by Quarn::UI::RegisterUiTypes).
void RegisterBindingTypes(System::ModuleBuilder& module);
}  // namespace UIBinding::detail

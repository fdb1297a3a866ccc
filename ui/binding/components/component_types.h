#pragma once
#include "platform/runtime/type_registry.h"

namespace UIBinding::detail {
// Registers the binding components (called by Quarn::UI::RegisterUiTypes,
// after the binding framework and the contexts).
void RegisterComponentTypes(System::ModuleBuilder& module);
}  // namespace UIBinding::detail

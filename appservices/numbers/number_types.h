#pragma once
// Registration of the number visuals (namespace Halcyra.Gamelib.Numbers).
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Numbers::detail {

void RegisterNumberTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Gamelib::Numbers::detail

#pragma once
#include "platform/runtime/type_registry.h"

namespace Halcyra::Gamelib::Data::detail {

// The progress records' and catalogue item's types (module
// "Quarn.AppServices"). The record templates' closed types register on first
// use (level_data.h).
void RegisterDataTypes(System::ModuleBuilder& module);

}  // namespace Halcyra::Gamelib::Data::detail

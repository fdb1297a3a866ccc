#pragma once
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::detail {

// The lesson records, in wire-table order.
void RegisterRecordTypes(System::ModuleBuilder& module);

}  // namespace Dedoreruz::detail

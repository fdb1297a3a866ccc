#pragma once
// Start-up registration of the core library's types (module "Quarn"). Call
// RegisterCoreTypes() at start-up and at the start of every test that uses
// the type registry; later calls do nothing. A core class that needs
// run-time identity declares it in its own body (SYSTEM_CLASS and friends,
// with its members in Describe) and is added to the ordered list in
// core_types.cpp.
#include "platform/runtime/type_registry.h"

namespace Quarn {

void RegisterCoreTypes();

namespace Network {
// The network pipes' types (core/network/network_types.cpp), called by
// RegisterCoreTypes after the packets.
void RegisterPipeTypes(System::ModuleBuilder& module);
}

}  // namespace Quarn

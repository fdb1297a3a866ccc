#pragma once
// Start-up registration of the core library's types (module "Quarn"). Call
// RegisterCoreTypes() at start-up and at the start of every test that uses
// the type registry; later calls do nothing. Core types that need run-time
// identity are added to its body (core_types.cpp) or to one of the pieces
// below, each kept by the code it registers.
#include "platform/runtime/type_registry.h"

namespace Quarn {

void RegisterCoreTypes();

// The pieces, called by RegisterCoreTypes only, in this order (a base or an
// interface is registered before the classes that use it).
namespace Disposable {
void RegisterDisposableTypes(System::ModuleBuilder& module);
}
namespace Service {
void RegisterServiceTypes(System::ModuleBuilder& module);
}
namespace States {
void RegisterStateTypes(System::ModuleBuilder& module);
}
void RegisterNumericTypes(System::ModuleBuilder& module);
namespace Grid {
void RegisterGridTypes(System::ModuleBuilder& module);
}
namespace Serialization {
void RegisterNamedSerializationTypes(System::ModuleBuilder& module);
void RegisterSerializationTypes(System::ModuleBuilder& module);  // engine_stream_serializer.h
}

}  // namespace Quarn

#pragma once
// The core library's start-up registration of its types in the type
// registry (module "Quarn"). Start-up and tests call it before anything
// looks a core type up; calling it again does nothing. Core types that need
// run-time identity are added to its body, in core_types.cpp.
namespace Quarn {

void RegisterCoreTypes();

}  // namespace Quarn

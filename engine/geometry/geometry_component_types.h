#pragma once
// Registration of the rope and procedural mesh components (called by
// RegisterEngineIntegrationTypes).
namespace System {
class ModuleBuilder;
}

namespace Quarn::Engine::detail {
void RegisterGeometryComponentTypes(System::ModuleBuilder& module);
}

#pragma once
// Registration of the engine's meshes, mesh components, line renderers,
// rect transforms and curves (called by RegisterEngineTypes).
namespace System {
class ModuleBuilder;
}

namespace Engine::detail {
void RegisterGeometryTypes(System::ModuleBuilder& module);
}

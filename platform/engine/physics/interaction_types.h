#pragma once
// Registration of the engine's cameras, renderers, colliders, event system
// and audio classes (called by RegisterEngineTypes).
namespace System {
class ModuleBuilder;
}

namespace Eng::detail {
void RegisterInteractionTypes(System::ModuleBuilder& module);
}

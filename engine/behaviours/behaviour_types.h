#pragma once
// Registration of the input, camera and sound behaviours of the engine
// integration layer (called by RegisterEngineIntegrationTypes).
namespace System {
class ModuleBuilder;
}

namespace Halcyra::Lib::detail {
void RegisterInteractionBehaviourTypes(System::ModuleBuilder& module);
}

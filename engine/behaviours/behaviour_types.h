#pragma once
// Registration of the input, camera and sound behaviours and the small
// behaviours of the engine integration layer (called by
// RegisterEngineIntegrationTypes, through RegisterInteractionBehaviourTypes).
namespace System {
class ModuleBuilder;
}

namespace Halcyra::Lib::detail {
void RegisterInteractionBehaviourTypes(System::ModuleBuilder& module);
void RegisterSmallBehaviourTypes(System::ModuleBuilder& module);
}

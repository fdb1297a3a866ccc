#pragma once
// Registration of the animator behaviours, parameter sets and animation
// components (called by RegisterEngineIntegrationTypes).
namespace System {
class ModuleBuilder;
}

namespace Halcyra::Lib::Animation::detail {
void RegisterAnimationBehaviourTypes(System::ModuleBuilder& module);
}

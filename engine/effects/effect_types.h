#pragma once
// Registration of the visual effects, their fields and the effect texts
// (called by RegisterEngineIntegrationTypes, after the task kinds and the
// warm-up interface).
namespace System {
class ModuleBuilder;
}

namespace Quarn::Engine::detail {
void RegisterEffectTypes(System::ModuleBuilder& module);
}

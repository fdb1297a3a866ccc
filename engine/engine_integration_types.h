#pragma once
// Registered types of the engine integration layer (module "Quarn.Engine"):
// timers, task kinds (created by run-time type and copied through it), the
// task host's component, pooled components and scene-object containers,
// the visual effects and the effect texts.
// Component singletons register with the engine's behaviour as their base:
// the registry cannot describe a base that names the class being registered.
namespace Quarn::Engine {

void RegisterEngineIntegrationTypes();

}  // namespace Quarn::Engine

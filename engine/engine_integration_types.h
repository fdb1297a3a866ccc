#pragma once
// Registered types of the engine integration layer (module "Quarn.Engine").
// Component singletons register with the engine's behaviour as their base:
// the registry cannot describe a base that names the class being registered.
namespace Quarn::Engine {

void RegisterEngineIntegrationTypes();

}  // namespace Quarn::Engine

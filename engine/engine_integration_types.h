#pragma once
// Registered types of the engine integration layer (module "Quarn.Engine"),
// in one ordered list (written in parts beside the classes they list,
// engine_integration_parts.h): each class names its identity and members in
// its own body (SYSTEM_CLASS and Describe); enums and generic definitions are
// module calls in the list.
// Component singletons, reporters and the generic bases of the tile
// generators and folder collectors are not registered bases: the registry
// cannot describe a base that names the class being registered, so those
// classes declare the engine class below it as their base.
namespace Quarn::Engine {

void RegisterEngineIntegrationTypes();

}  // namespace Quarn::Engine

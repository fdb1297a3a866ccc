#pragma once
// Registered types of the partner course framework's core (module
// "Halcyra.Velmora"), after the online lesson platform.
namespace Halcyra::Velmora {

void RegisterVelmoraCoreTypes();

}  // namespace Halcyra::Velmora

#pragma once
// Registered types of the partner course's engines (module
// "Halcyra.Velmora.Engines"), after the course's core.
namespace Halcyra::Velmora {

void RegisterVelmoraEnginesTypes();

}  // namespace Halcyra::Velmora

#pragma once
// Registered types of the partner course's engines (module
// "Halcyra.Velmora.Engines"), after the lesson games.
namespace Halcyra::Velmora {

void RegisterVelmoraEnginesTypes();

}  // namespace Halcyra::Velmora

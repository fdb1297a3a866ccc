#pragma once
// Registered types of the partner course's English activities (module
// "Halcyra.Velmora.English"), after the engines.
namespace Halcyra::Velmora {

void RegisterVelmoraEnglishTypes();

}  // namespace Halcyra::Velmora

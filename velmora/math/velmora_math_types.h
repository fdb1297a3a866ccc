#pragma once
// Registered types of the partner course's math activities (module
// "Halcyra.Velmora.Math"), after the English activities: the top of the
// course's libraries.
namespace Halcyra::Velmora {

void RegisterVelmoraMathTypes();

}  // namespace Halcyra::Velmora

#include "velmora/english/velmora_english_types.h"

#include "platform/runtime/type_registry.h"
#include "velmora/engines/velmora_engines_types.h"
#include "velmora/english/melt_ice/velmora_melt_ice_activity.h"

namespace Halcyra::Velmora {

// One line per activity: its folder's classes.
SYSTEM_TYPE_REGISTRATION(RegisterVelmoraEnglishTypes, "Halcyra.Velmora.English", module, RegisterVelmoraEnginesTypes) {
  English::Activities::MeltIce::RegisterMeltIceTypes(module);
}

}  // namespace Halcyra::Velmora

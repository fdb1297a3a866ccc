/*
 * Registers the English module by passing its builder to the family's own list, with the engines'
 * registration named as the one it builds on.
 */
#include "velmora/english/velmora_english_types.h"

#include "platform/runtime/type_registry.h"
#include "velmora/engines/velmora_engines_types.h"

namespace Halcyra::Velmora {

namespace detail {
// The family's list (english_activities.cpp).
void RegisterEnglishActivities(System::ModuleBuilder& module);
}  // namespace detail

SYSTEM_TYPE_REGISTRATION(RegisterVelmoraEnglishTypes, "Halcyra.Velmora.English", module, RegisterVelmoraEnginesTypes) {
  detail::RegisterEnglishActivities(module);
}

}  // namespace Halcyra::Velmora

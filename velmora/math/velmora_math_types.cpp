/*
 * Fills the math module by handing its builder to the family's list, after the English types this
 * registration depends on.
 */
#include "velmora/math/velmora_math_types.h"

#include "platform/runtime/type_registry.h"
#include "velmora/english/velmora_english_types.h"

namespace Halcyra::Velmora {

namespace detail {
// The family's list (math_activities.cpp).
void RegisterMathActivities(System::ModuleBuilder& module);
}  // namespace detail

SYSTEM_TYPE_REGISTRATION(RegisterVelmoraMathTypes, "Halcyra.Velmora.Math", module, RegisterVelmoraEnglishTypes) {
  // Declared by hand above, so no activity header is needed here.
  detail::RegisterMathActivities(module);
}

}  // namespace Halcyra::Velmora

#include "ui/ui_types.h"

#include "engine/engine_integration_types.h"
#include "platform/runtime/type_registry.h"
#include "ui/graphics/graphics_types.h"

namespace Quarn::UI {

SYSTEM_TYPE_REGISTRATION(RegisterUiTypes, "Quarn.UI", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  detail::RegisterGraphicsTypes(module);
}

}  // namespace Quarn::UI

#include "ui/ui_types.h"

#include "engine/engine_integration_types.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::UI {

SYSTEM_TYPE_REGISTRATION(RegisterUiTypes, "Quarn.UI", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  (void)module;
}

}  // namespace Quarn::UI

#include "ui/ui_types.h"

#include "engine/engine_integration_types.h"
#include "platform/runtime/type_registry.h"
#include "ui/adapters/ui_adapters.h"
#include "ui/binding/binding_types.h"
#include "ui/debug/screen_logger.h"
#include "ui/graphics/graphics_types.h"
#include "ui/localization/localization_types.h"
#include "ui/widgets/widgets_types.h"

namespace Quarn::UI {

SYSTEM_TYPE_REGISTRATION(RegisterUiTypes, "Quarn.UI", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  detail::RegisterLocalizationTypes(module);
  UIBinding::detail::RegisterBindingTypes(module);
  detail::RegisterGraphicsTypes(module);
  detail::RegisterWidgetsTypes(module);
  Quarn::Engine::UI::detail::RegisterAdapterTypes(module);
  Quarn::Engine::detail::RegisterScreenLoggerTypes(module);
}

}  // namespace Quarn::UI

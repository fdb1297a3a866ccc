/*
 * Gathers the type registrations of the UI parts into one function. Each call below receives the
 * same module object and adds its own types to it, whichever namespace those types live in.
 */
#include "ui/ui_types.h"

#include "engine/engine_integration_types.h"
#include "platform/runtime/type_registry.h"
#include "ui/adapters/ui_adapters.h"
#include "ui/binding/binding_types.h"
#include "ui/binding/components/component_types.h"
#include "ui/contexts/joystick_context.h"
#include "ui/debug/screen_logger.h"
#include "ui/graphics/graphics_types.h"
#include "ui/localization/localization_types.h"
#include "ui/scroll/scroll_components.h"
#include "ui/widgets/widgets_types.h"

namespace Quarn::UI {

// A new part needs its own call in this body; defining its register function alone adds nothing to
// the module.
SYSTEM_TYPE_REGISTRATION(RegisterUiTypes, "Quarn.UI", module,
                         Quarn::Engine::RegisterEngineIntegrationTypes) {
  detail::RegisterLocalizationTypes(module);
  UIBinding::detail::RegisterBindingTypes(module);
  UIBinding::detail::RegisterContextTypes(module);
  UIBinding::detail::RegisterComponentTypes(module);
  detail::RegisterGraphicsTypes(module);
  detail::RegisterWidgetsTypes(module);
  Quarn::Engine::UI::detail::RegisterAdapterTypes(module);
  Quarn::Engine::detail::RegisterScreenLoggerTypes(module);
  Quarn::Engine::UI::detail::RegisterScrollTypes(module);
}

}  // namespace Quarn::UI

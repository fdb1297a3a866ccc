/*
 * Registers the window and joystick contexts as concrete types and the list panel as an abstract
 * generic definition, known by name only.
 */
#include "ui/contexts/joystick_context.h"
#include "ui/contexts/list_ui_panel_context.h"
#include "ui/contexts/ui_window_context.h"

namespace UIBinding::detail {

void RegisterContextTypes(System::ModuleBuilder& module) {
  module.Types<UIWindowContext>();
  module.GenericDefinition("ListUIPanelContext`1", {.isAbstract = true});
  module.Types<JoystickContext, FixedJoystickContext, DynamicJoystickContext>();
}

}  // namespace UIBinding::detail

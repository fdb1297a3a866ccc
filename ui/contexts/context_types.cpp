#include "ui/contexts/joystick_context.h"
#include "ui/contexts/list_ui_panel_context.h"
#include "ui/contexts/ui_window_context.h"

namespace UIBinding::detail {

void RegisterContextTypes(System::ModuleBuilder& module) {
  using Base::BindingSourceBehaviour;
  using Base::PropertyField;
  module.Class<UIWindowContext, BindingSourceBehaviour>("UIBinding.UIWindowContext", [](auto& t) {
    PropertyField(t, "m_visible", &UIWindowContext::m_visible);
    t.Field("m_isInited", &UIWindowContext::m_isInited);
  });
  module.GenericDefinition("ListUIPanelContext`1", {.isAbstract = true});
  module.Class<JoystickContext, BindingSourceBehaviour>("UIBinding.JoystickContext", [](auto& t) {
    PropertyField(t, "handlePosition", &JoystickContext::handlePosition);
    PropertyField(t, "joystickSize", &JoystickContext::joystickSize);
    PropertyField(t, "handleSize", &JoystickContext::handleSize);
    t.Field("joystickTransform", &JoystickContext::joystickTransform)
        .Field("center", &JoystickContext::center)
        .Field("scale", &JoystickContext::scale)
        .Field("width", &JoystickContext::width)
        .Field("maxMagnitude", &JoystickContext::maxMagnitude)
        .Field("maxSqrMagnitude", &JoystickContext::maxSqrMagnitude);
  });
  module.Class<FixedJoystickContext, JoystickContext>("UIBinding.FixedJoystickContext");
  module.Class<DynamicJoystickContext, JoystickContext>("UIBinding.DynamicJoystickContext",
                                                        [](auto& t) {
                                                          PropertyField(t, "isActive", &DynamicJoystickContext::isActive);
                                                          PropertyField(t, "centerPosition",
                                                                        &DynamicJoystickContext::centerPosition);
                                                          t.Field("defaultPosition", &DynamicJoystickContext::defaultPosition);
                                                        });
}

}  // namespace UIBinding::detail

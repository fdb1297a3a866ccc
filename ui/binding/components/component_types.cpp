/*
 * Registers the binding components with the runtime type system in three groups: value bindings,
 * bindings for lists, toggle groups and dropdowns, and input or two-way bindings. The comparison
 * enums nested in four of the value bindings go through one shared helper, since they have the
 * same enumerators. Generic bases are entered by name and marked abstract; the other components
 * are registered as C++ types.
 */
#include "ui/binding/components/component_types.h"

#include "ui/binding/components/input_bindings.h"
#include "ui/binding/components/list_bindings.h"
#include "ui/binding/components/value_bindings.h"

namespace UIBinding::detail {

namespace {
// Each binding declares its own CheckType, so these are distinct C++ types and need one call
// apiece. E must have all five enumerators or the call does not compile; one that is added to a
// binding's enum but not here would have no registered name.
template <class E>
void CheckTypeEnum(System::ModuleBuilder& module, std::string_view name) {
  module.Enum<E>(name, {{"Equal", E::Equal},
                        {"Greater", E::Greater},
                        {"Less", E::Less},
                        {"InRange", E::InRange},
                        {"NotEqual", E::NotEqual}});
}
}  // namespace

void RegisterComponentTypes(System::ModuleBuilder& module) {
  using namespace UIBinding::Components;
  // Value bindings.
  CheckTypeEnum<VisibilityIntBinding::CheckType>(module, "UIBinding.Components.VisibilityIntBinding+CheckType");
  // The plus sign is how .NET writes a nested type in a full name.
  CheckTypeEnum<GraphicVisibilityIntBinding::CheckType>(
      module, "UIBinding.Components.GraphicVisibilityIntBinding+CheckType");
  CheckTypeEnum<FontStyleIntBinding::CheckType>(module, "UIBinding.Components.FontStyleIntBinding+CheckType");
  CheckTypeEnum<ColorIntBinding::CheckType>(module, "UIBinding.Components.ColorIntBinding+CheckType");
  module.Types<VisibilityIntBinding, GraphicVisibilityIntBinding, FontStyleIntBinding, ColorIntBinding,
               VisibilityBoolBinding, GraphicVisibilityBoolBinding, InteractableBoolBinding,
               CanvasGroupBoolBinding, ComponentEnabledBinding, AnimatorParameterBoolBinding,
               BoolActionBinding, FontStyleBoolBinding, ColorBoolBinding, ColorBinding,
               ImageFillAmountBinding, ImageSpriteBinding, RawImageTextureBinding, StringImageBinding,
               RichTextBinding, RichTextBindingUI, RichTextInputFieldCharacterLimitBinding,
               RichTextInputFieldReadonlyBinding, LocalizedTextKeyBinding,
               LocalizedTextParameterBinding>();
  // Entered by name because the template has no single C++ type to pass to Types, unlike the float
  // and int event bindings that follow.
  module.GenericDefinition("UIBinding.Components.EngineEventBindingBase`1", {.isAbstract = true});
  module.Types<EngineEventFloatBinding, EngineEventIntBinding, AspectRatioBinding, BoxColliderBinding,
               RectTransformAnchorMaxBinding, RectTransformNormalPositionBinding,
               RectTransformFromWorldPositionBinding, SourceBinding>();

  // List, toggle-group and dropdown bindings.
  module.Types<ListBindingBase, IListBindingPrefabSelector, ListBinding,
               ListBindingTypePrefabSelector::TypeSetting, ListBindingTypePrefabSelector,
               ToggleGroupListBinding, DropDownListBinding, EnumBinding, DropDownEnumBinding>();
  module.GenericDefinition("UIBinding.Components.ListBindingItemCallback`1", {.isAbstract = true});
  module.Types<ListBindingButtonCallback, ListBindingToggleCallback, ListBindingToggleGroupAuto>();

  // Input and two-way bindings.
  module.Types<ToggleBinding, ToggleIntBinding, SliderBinding, TextBinding, RichTextInputFieldBinding,
               HoverBoolBinding, PositionBinding, RectSizeBinding, RectTransformPositionBinding,
               RotationZBinding>();
}

}  // namespace UIBinding::detail

/*
 * Fills a module builder with the type entries of the UI controls, the layout components, the UI
 * label and the raycaster, together with the enums nested in those classes. It is one straight run
 * of calls on the builder passed in and keeps no state of its own. The order matters where one
 * entry builds on another, so value structs and base classes stand ahead of the classes that use
 * them. Each enum entry pairs a text name with a C++ enumerator, and the '+' in an enum's full
 * name marks nesting inside its class.
 */
#include "platform/engine/ui/ui_control_types.h"

#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/font_asset.h"
#include "platform/engine/ui/graphic_raycaster.h"
#include "platform/engine/ui/ui_aspect_ratio_fitter.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_input_field.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/engine/ui/ui_slider.h"
#include "platform/engine/ui/ui_toggle.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

// A new control belongs below its base class and below the structs it holds as fields.
void RegisterUiControlTypes(System::ModuleBuilder& module) {
  // The names are literals, separate from the enumerators: renaming ColorTint in C++ leaves the
  // registered name as it is, and a new enumerator has no registered name until a pair is added
  // here.
  module.Enum<Selectable::Transition>("Engine.UI.Selectable+Transition",
                                      {{"None", Selectable::Transition::None},
                                       {"ColorTint", Selectable::Transition::ColorTint},
                                       {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                       {"Animation", Selectable::Transition::Animation}});
  // ColorBlock goes first because it is the value that a selectable's SetColors takes.
  module.Types<ColorBlock, Selectable>();
  // The dropdown is a selectable, so it comes after it.
  module.Types<RichTextDropdown::OptionData, RichTextDropdown>();
  // The layout classes run from general to specific: RectOffset is the padding value of the
  // groups, and LayoutGroup and HorizontalOrVerticalLayoutGroup precede the horizontal and
  // vertical groups.
  module.Types<Button, Toggle, Shadow, Outline, CanvasGroup, LayoutElement, RectOffset, LayoutGroup,
               HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup>();
  module.Enum<GridLayoutGroup::Constraint>("Engine.UI.GridLayoutGroup+Constraint",
                                           {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                            {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                            {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  // Kept out of the batch above so that its constraint enum is registered before it.
  module.Types<GridLayoutGroup>();
  module.Enum<ContentSizeFitter::FitMode>("Engine.UI.ContentSizeFitter+FitMode",
                                          {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                           {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                           {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  module.Types<ContentSizeFitter, UIRichTextLabel>();
  // Toggle itself is already registered in the batch above, so here the enum follows its class.
  module.Enum<Toggle::ToggleTransition>("Engine.UI.Toggle+ToggleTransition",
                                        {{"None", Toggle::ToggleTransition::None},
                                         {"Fade", Toggle::ToggleTransition::Fade}});
  module.Types<ToggleGroup, GraphicRaycaster>();
  module.Enum<Slider::Direction>("Engine.UI.Slider+Direction",
                                 {{"LeftToRight", Slider::Direction::LeftToRight},
                                  {"RightToLeft", Slider::Direction::RightToLeft},
                                  {"BottomToTop", Slider::Direction::BottomToTop},
                                  {"TopToBottom", Slider::Direction::TopToBottom}});
  using Field = InputFieldBase;
  // The input field enums are registered once, under the base class that holds them, and not again
  // for InputField and RichTextInputField.
  module.Enum<Field::ContentType>("Engine.UI.InputFieldBase+ContentType",
                                  {{"Standard", Field::ContentType::Standard},
                                   {"Autocorrected", Field::ContentType::Autocorrected},
                                   {"IntegerNumber", Field::ContentType::IntegerNumber},
                                   {"DecimalNumber", Field::ContentType::DecimalNumber},
                                   {"Alphanumeric", Field::ContentType::Alphanumeric},
                                   {"Name", Field::ContentType::Name},
                                   {"EmailAddress", Field::ContentType::EmailAddress},
                                   {"Password", Field::ContentType::Password},
                                   {"Pin", Field::ContentType::Pin},
                                   {"Custom", Field::ContentType::Custom}});
  module.Enum<Field::LineType>("Engine.UI.InputFieldBase+LineType",
                               {{"SingleLine", Field::LineType::SingleLine},
                                {"MultiLineSubmit", Field::LineType::MultiLineSubmit},
                                {"MultiLineNewline", Field::LineType::MultiLineNewline}});
  using Fitter = AspectRatioFitter;
  module.Enum<Fitter::AspectMode>("Engine.UI.AspectRatioFitter+AspectMode",
                                  {{"None", Fitter::AspectMode::None},
                                   {"WidthControlsHeight", Fitter::AspectMode::WidthControlsHeight},
                                   {"HeightControlsWidth", Fitter::AspectMode::HeightControlsWidth},
                                   {"FitInParent", Fitter::AspectMode::FitInParent},
                                   {"EnvelopeParent", Fitter::AspectMode::EnvelopeParent}});
  // The last batch holds the classes whose enums were registered just above, and InputFieldBase
  // stands ahead of the two concrete input fields.
  module.Types<Slider, InputFieldBase, InputField, RichTextInputField, AspectRatioFitter, FontAsset>();
}

}  // namespace Eng::detail

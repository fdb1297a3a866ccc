#include "platform/engine/ui/ui_control_types.h"

#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_layout.h"
#include "platform/engine/ui/ui_rich_text.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

void RegisterUiControlTypes(System::ModuleBuilder& module) {
  module.Enum<Selectable::Transition>("Engine.UI.Selectable+Transition",
                                      {{"None", Selectable::Transition::None},
                                       {"ColorTint", Selectable::Transition::ColorTint},
                                       {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                       {"Animation", Selectable::Transition::Animation}});
  module.Types<ColorBlock, Selectable, Button, Toggle, Shadow, Outline, CanvasGroup, LayoutElement, RectOffset, LayoutGroup,
               HorizontalOrVerticalLayoutGroup, HorizontalLayoutGroup, VerticalLayoutGroup>();
  module.Enum<GridLayoutGroup::Constraint>("Engine.UI.GridLayoutGroup+Constraint",
                                           {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                            {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                            {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  module.Types<GridLayoutGroup>();
  module.Enum<ContentSizeFitter::FitMode>("Engine.UI.ContentSizeFitter+FitMode",
                                          {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                           {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                           {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  module.Types<ContentSizeFitter, UIRichTextLabel>();
}

}  // namespace Eng::detail

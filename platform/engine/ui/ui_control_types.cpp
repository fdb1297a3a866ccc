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
  module.Struct<ColorBlock>("Engine.UI.ColorBlock", [](auto& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
  });
  module.Class<Selectable, UIBehaviour>("Engine.UI.Selectable", [](auto& t) {
    t.Abstract()
        .Field("_interactable", &Selectable::_interactable)
        .Field("_transition", &Selectable::_transition)
        .Field("_colors", &Selectable::_colors)
        .Field("_targetGraphic", &Selectable::_targetGraphic);
  });
  module.Class<Button, Selectable>("Engine.UI.Button");
  module.Class<Toggle, Selectable>("Engine.UI.Toggle", [](auto& t) { t.Field("_isOn", &Toggle::_isOn); });
  module.Class<Shadow, UIBehaviour>("Engine.UI.Shadow", [](auto& t) {
    t.Field("_effectColor", &Shadow::_effectColor).Field("_effectDistance", &Shadow::_effectDistance);
  });
  module.Class<Outline, Shadow>("Engine.UI.Outline");
  module.Class<CanvasGroup, Behaviour>("Engine.CanvasGroup", [](auto& t) {
    t.Field("_alpha", &CanvasGroup::_alpha)
        .Field("_interactable", &CanvasGroup::_interactable)
        .Field("_blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("_ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
  });
  module.Class<LayoutElement, UIBehaviour>("Engine.UI.LayoutElement", [](auto& t) {
    t.Field("_ignoreLayout", &LayoutElement::_ignoreLayout)
        .Field("_minWidth", &LayoutElement::_minWidth)
        .Field("_minHeight", &LayoutElement::_minHeight)
        .Field("_preferredWidth", &LayoutElement::_preferredWidth)
        .Field("_preferredHeight", &LayoutElement::_preferredHeight)
        .Field("_flexibleWidth", &LayoutElement::_flexibleWidth)
        .Field("_flexibleHeight", &LayoutElement::_flexibleHeight)
        .Field("_layoutPriority", &LayoutElement::_layoutPriority);
  });
  module.Struct<RectOffset>("Engine.RectOffset", [](auto& t) {
    t.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
  });
  module.Class<LayoutGroup, UIBehaviour>("Engine.UI.LayoutGroup",
                                         [](auto& t) {
                                           t.Abstract()
                                               .Field("_padding", &LayoutGroup::_padding)
                                               .Field("_childAlignment", &LayoutGroup::_childAlignment);
                                         });
  module.Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>(
      "Engine.UI.HorizontalOrVerticalLayoutGroup",
      [](auto& t) { t.Abstract().Field("_spacing", &HorizontalOrVerticalLayoutGroup::_spacing); });
  module.Class<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.UI.HorizontalLayoutGroup");
  module.Class<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("Engine.UI.VerticalLayoutGroup");
  module.Enum<GridLayoutGroup::Constraint>("Engine.UI.GridLayoutGroup+Constraint",
                                           {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                            {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                            {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  module.Class<GridLayoutGroup, LayoutGroup>("Engine.UI.GridLayoutGroup", [](auto& t) {
    t.Field("_cellSize", &GridLayoutGroup::_cellSize)
        .Field("_spacing", &GridLayoutGroup::_spacing)
        .Field("_constraint", &GridLayoutGroup::_constraint)
        .Field("_constraintCount", &GridLayoutGroup::_constraintCount);
  });
  module.Enum<ContentSizeFitter::FitMode>("Engine.UI.ContentSizeFitter+FitMode",
                                          {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                           {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                           {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  module.Class<ContentSizeFitter, UIBehaviour>("Engine.UI.ContentSizeFitter", [](auto& t) {
    t.Field("_horizontalFit", &ContentSizeFitter::_horizontalFit)
        .Field("_verticalFit", &ContentSizeFitter::_verticalFit);
  });
  module.Class<UIRichTextLabel, RichTextLabel>("Engine.UI.RichTextLabelUI", [](auto& t) {
    t.Field("_fontSize", &UIRichTextLabel::_fontSize).Field("_color", &UIRichTextLabel::_color);
  });
}

}  // namespace Eng::detail

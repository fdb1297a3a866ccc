#include "ui/widgets/widgets_types.h"

#include "platform/runtime/type_registry.h"
#include "ui/widgets/advanced_button.h"
#include "ui/widgets/endless_text_scroller.h"
#include "ui/widgets/layout_fitters.h"
#include "ui/widgets/main_menu_tutorial_cat.h"
#include "ui/widgets/physics_2d_raycaster_with_sorting.h"
#include "ui/widgets/small_widgets.h"

namespace Quarn::UI::detail {

void RegisterWidgetsTypes(System::ModuleBuilder& module) {
  using namespace Halcyra::App::Components::UI;
  using Presets = Quarn::Engine::RectTransformUtil::AnchorPresets;
  module.Class<AdvancedButton, Eng::Button>("Halcyra.App.Components.UI.AdvancedButton", [](auto& t) {
    t.Field("ButtonShadow", &AdvancedButton::ButtonShadow)
        .Field("ScaleFactor", &AdvancedButton::ScaleFactor)
        .Field("_childOffsetOnPress", &AdvancedButton::_childOffsetOnPress)
        .Field("_child", &AdvancedButton::_child)
        .Field("_images", &AdvancedButton::_images)
        .Field("_baseImage", &AdvancedButton::_baseImage)
        .Field("_defaultScale", &AdvancedButton::_defaultScale);
  });
  module.Class<Physics2DRaycasterWithSorting, Eng::Physics2DRaycaster>(
      "Halcyra.App.Components.UI.Physics2DRaycasterWithSorting");
  module.Class<EndlessTextScroller, Eng::Behaviour>("Halcyra.App.Components.UI.EndlessTextScroller",
                                                         [](auto& t) {
                                                           t.Field("_text", &EndlessTextScroller::_text)
                                                               .Field("_scrollArea", &EndlessTextScroller::_scrollArea)
                                                               .Field("_delay", &EndlessTextScroller::_delay)
                                                               .Field("_scrollSpeed", &EndlessTextScroller::_scrollSpeed);
                                                         });
  module.Class<MainMenuTutorialCat, Eng::Behaviour>("Halcyra.App.Components.UI.MainMenuTutorialCat", [](auto& t) {
    using C = MainMenuTutorialCat;
    t.Field("_mouseCatcher", &C::_mouseCatcher)
        .Field("_audioSource", &C::_audioSource)
        .Field("_draggableCat", &C::_draggableCat)
        .Field("_draggableCatCollider2D", &C::_draggableCatCollider2D)
        .Field("_draggableCatAnimator", &C::_draggableCatAnimator)
        .Field("_constantMovements", &C::_constantMovements)
        .Field("_tutorialHand", &C::_tutorialHand)
        .Field("_tutorialHandAnimator", &C::_tutorialHandAnimator)
        .Field("_clickHand", &C::_clickHand)
        .Field("_arrowHeadLenght", &C::_arrowHeadLenght)
        .Field("_arrowLineRenderer", &C::_arrowLineRenderer)
        .Field("_arrow", &C::_arrow)
        .Field("_arrowEnd", &C::_arrowEnd)
        .Field("_mainPanel", &C::_mainPanel)
        .Field("_skipTutorialButton", &C::_skipTutorialButton)
        .Field("CurrentTutorialStep", &C::CurrentTutorialStep);
  });
  module.Class<Object2DFollower, Eng::Behaviour>("Halcyra.App.Components.UI.Object2DFollower",
                                                      [](auto& t) { t.Field("_target", &Object2DFollower::_target); });
  module.Class<URLOpener, Eng::Behaviour>("Halcyra.App.Components.UI.URLOpener",
                                               [](auto& t) { t.Field("_url", &URLOpener::_url); });

  module.Class<LayoutElementPreferedSizeAnimator, Eng::Behaviour>(
      "Halcyra.App.Components.UI.LayoutElementPreferedSizeAnimator", [](auto& t) {
        using C = LayoutElementPreferedSizeAnimator;
        t.Field("_ratio", &C::_ratio).Field("_layoutElement", &C::_layoutElement).Field("_otherElements", &C::_otherElements);
      });
  module.Class<LayoutElementPreferedSizeFitter, Eng::Behaviour>(
      "Halcyra.App.Components.UI.LayoutElementPreferedSizeFitter", [](auto& t) {
        using C = LayoutElementPreferedSizeFitter;
        t.Field("_layoutElement", &C::_layoutElement)
            .Field("_horizontalLayoutGroup", &C::_horizontalLayoutGroup)
            .Field("_otherElements", &C::_otherElements);
      });
  module.Class<LayoutElementPreferedImageSizeFitter, Eng::Behaviour>(
      "Halcyra.App.Components.UI.LayoutElementPreferedImageSizeFitter", [](auto& t) {
        using C = LayoutElementPreferedImageSizeFitter;
        t.Field("_scale", &C::_scale).Field("_layoutElement", &C::_layoutElement).Field("_image", &C::_image);
      });
  module.Class<LeftPanelFillAreaFitter, Eng::UIBehaviour>(
      "Halcyra.App.Components.UI.LeftPanelFillAreaFitter", [](auto& t) {
        using C = LeftPanelFillAreaFitter;
        t.Field("_rectTransform", &C::_rectTransform).Field("_parentTransform", &C::_parentTransform).Field("MinWidth", &C::MinWidth);
      });
  module.Class<RightPanelMinSizedFitter, Eng::UIBehaviour>(
      "Halcyra.App.Components.UI.RightPanelMinSizedFitter", [](auto& t) {
        using C = RightPanelMinSizedFitter;
        t.Field("_rectTransform", &C::_rectTransform).Field("_parentTransform", &C::_parentTransform).Field("MinWidth", &C::MinWidth);
      });
  module.Class<ContentSizeFitterSwitcher, Eng::UIBehaviour>(
      "Halcyra.App.Components.UI.ContentSizeFitterSwitcher", [](auto& t) {
        using C = ContentSizeFitterSwitcher;
        t.Field("_rectTransform", &C::_rectTransform)
            .Field("_targetTransform", &C::_targetTransform)
            .Field("_contentSizeFitter", &C::_contentSizeFitter)
            .Field("LeftOffset", &C::LeftOffset)
            .Field("StartWidth", &C::StartWidth)
            .Field("TargetTransformName", &C::TargetTransformName)
            .Field("_isTurnedOn", &C::_isTurnedOn);
      });
  module.Class<ContentWidthFollower, Eng::UIBehaviour>(
      "Halcyra.App.Components.UI.ContentWidthFollower", [](auto& t) {
        using C = ContentWidthFollower;
        t.Field("_rectTransform", &C::_rectTransform)
            .Field("_targetTransform", &C::_targetTransform)
            .Field("MaxWidth", &C::MaxWidth)
            .Field("TargetTransformName", &C::TargetTransformName);
      });
  module.Class<MaxWidthFitter, Eng::UIBehaviour>("Halcyra.App.Components.UI.MaxWidthFitter", [](auto& t) {
    t.Field("MaxWidth", &MaxWidthFitter::MaxWidth).Field("_rectTransform", &MaxWidthFitter::_rectTransform);
  });
  module.Class<FlexibleColumnGridLayout, Eng::GridLayoutGroup>(
      "Halcyra.App.Components.UI.FlexibleColumnGridLayout",
      [](auto& t) { t.Field("cellsizeInitial", &FlexibleColumnGridLayout::cellsizeInitial); });
  module.Enum<Presets>("Quarn.Engine.RectTransformUtil+AnchorPresets",
                       {{"TopLeft", Presets::TopLeft},
                        {"TopCenter", Presets::TopCenter},
                        {"TopRight", Presets::TopRight},
                        {"MiddleLeft", Presets::MiddleLeft},
                        {"MiddleCenter", Presets::MiddleCenter},
                        {"MiddleRight", Presets::MiddleRight},
                        {"BottomLeft", Presets::BottomLeft},
                        {"BottonCenter", Presets::BottonCenter},
                        {"BottomRight", Presets::BottomRight},
                        {"BottomStretch", Presets::BottomStretch},
                        {"VertStretchLeft", Presets::VertStretchLeft},
                        {"VertStretchRight", Presets::VertStretchRight},
                        {"VertStretchCenter", Presets::VertStretchCenter},
                        {"HorStretchTop", Presets::HorStretchTop},
                        {"HorStretchMiddle", Presets::HorStretchMiddle},
                        {"HorStretchBottom", Presets::HorStretchBottom},
                        {"StretchAll", Presets::StretchAll}});
  module.Class<AlignmentSwitcher, Eng::UIBehaviour>("Halcyra.App.Components.UI.AlignmentSwitcher", [](auto& t) {
    using C = AlignmentSwitcher;
    t.Field("_rectTransform", &C::_rectTransform)
        .Field("_parentTransform", &C::_parentTransform)
        .Field("Pivot1", &C::Pivot1)
        .Field("Anchor1", &C::Anchor1)
        .Field("AnchorOffset1", &C::AnchorOffset1)
        .Field("AnchoredPosition1", &C::AnchoredPosition1)
        .Field("Pivot2", &C::Pivot2)
        .Field("Anchor2", &C::Anchor2)
        .Field("AnchorOffset2", &C::AnchorOffset2)
        .Field("AnchoredPosition2", &C::AnchoredPosition2)
        .Field("_mode2", &C::_mode2);
  });
}

}  // namespace Quarn::UI::detail

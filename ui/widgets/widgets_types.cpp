/*
 * Enters the widgets, the layout fitters and the anchor preset enum in the type registry through
 * the module builder the caller passes in. The widget headers are included here because the
 * registration templates name the classes; the matching header only forward-declares the builder,
 * which spares its callers those includes.
 */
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
  // A widget missing from these lists is not registered by this function, so a new class needs its
  // entry here as well as its header above.
  module.Types<AdvancedButton, Physics2DRaycasterWithSorting, EndlessTextScroller,
               MainMenuTutorialCat, Object2DFollower, URLOpener, LayoutElementPreferedSizeAnimator,
               LayoutElementPreferedSizeFitter, LayoutElementPreferedImageSizeFitter,
               LeftPanelFillAreaFitter, RightPanelMinSizedFitter, ContentSizeFitterSwitcher,
               ContentWidthFollower, MaxWidthFitter, FlexibleColumnGridLayout>();
  // The plus sign marks a nested type, as in .NET reflection names. The value names are plain text
  // that repeats the enumerators' spelling, BottonCenter included, so a lookup by name has to use
  // exactly that form.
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
  module.Types<AlignmentSwitcher>();
}

}  // namespace Quarn::UI::detail

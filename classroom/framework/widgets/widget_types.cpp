/*
 * Fills the caller's module builder with the classroom widget types, group by group: choice sets
 * and drag and drop, the 2-D widgets, then the abacus. Classes are passed as template arguments
 * alone, while each enum also brings a full name and a table pairing text with values. No state is
 * kept here; everything goes into the builder.
 */
#include "classroom/framework/widgets/widget_types.h"

#include "classroom/framework/abacus/abacus_row.h"
#include "classroom/framework/choice/math_choose_variant_activity.h"
#include "classroom/framework/dragdrop/drag_and_drop_logic.h"
#include "classroom/framework/widgets/button_2d.h"
#include "classroom/framework/widgets/horizontal_slider_2d.h"
#include "classroom/framework/widgets/scroll_2d.h"

namespace Halcyra::App::Classroom::detail {

// The enum tables hold plain strings, so renaming a C++ enumerator does not change its registered
// text, and a new enumerator is registered here only once it has its own row.
void RegisterClassroomWidgetTypes(System::ModuleBuilder& module) {
  using namespace Activities;
  using namespace Activities::UI2D;

  // Choice sets, drag and drop.
  module.Types<MathChooseVariantActivity, MathChooseVariantActivity::ChoiceSet, DragAndDropLogic>();

  // The 2-D widgets.
  module.Enum<Button2D::Transition>("Halcyra.App.Classroom.Activities.UI2D.Button2D+Transition",
                                    {{"None", Button2D::Transition::None},
                                     {"SpriteColorTint", Button2D::Transition::SpriteColorTint},
                                     {"Animation", Button2D::Transition::Animation},
                                     {"Moving", Button2D::Transition::Moving}});
  module.Types<Button2D, PointerEventProxyComponent, Scroll2D, BaseLoopLayoutGroup2D, HorizontalLoopLayoutGroup2D,
               VerticalLoopLayoutGroup2D, HorizontalSlider2D, HorizontalLayoutGroup2D>();

  // The abacus and its props.
  module.Enum<Apple::AppleColor>("Halcyra.App.Classroom.Activities.Apple+AppleColor",
                                 {{"Red", Apple::AppleColor::Red},
                                  {"Green", Apple::AppleColor::Green},
                                  {"Yellow", Apple::AppleColor::Yellow}});
  module.Types<AbacusRow, Apple, Level::View::ClassroomAppleRotator>();
}

}  // namespace Halcyra::App::Classroom::detail

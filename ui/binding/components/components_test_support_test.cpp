/*
 * Registers the component tests' Shape enum, with a string name for each of its values, and the
 * ScreenModel type in one module.
 */
#include "ui/binding/components/components_test_support.h"

#include "ui/ui_types.h"

namespace UIBinding::Testing {

SYSTEM_TYPE_REGISTRATION(RegisterComponentTestTypes, "Tests.Components", module,
                         Quarn::UI::RegisterUiTypes) {
  module.Enum<Shape>("Tests.Components.Shape",
                     {{"Circle", Shape::Circle}, {"Square", Shape::Square}, {"Star", Shape::Star}});
  module.Types<ScreenModel>();
}

}  // namespace UIBinding::Testing

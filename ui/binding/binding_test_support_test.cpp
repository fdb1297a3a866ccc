/*
 * Turns untyped list elements into short names for the tests and registers the shared test types.
 */
#include "ui/binding/binding_test_support.h"

#include "ui/ui_types.h"

namespace UIBinding::Testing {

std::string NameOf(const std::any& element) {
  if (!element.has_value()) return "-";
  // A value that is no ObjectPtr, or one that holds no Named, falls through to "?".
  if (auto* ptr = std::any_cast<System::ObjectPtr>(&element))
    if (auto named = ptr->As<Named>()) return named->name;
  return "?";
}

SYSTEM_TYPE_REGISTRATION(RegisterBindingTestTypes, "Tests.Binding", module,
                         Quarn::UI::RegisterUiTypes) {
  module.Types<Named, Valued, PlainViewModel, DerivedViewModel, ScreenContext, DynamicScreen,
               InformerContext, CounterViewModel, RowViewModel, RecordingBinding>();
}

}  // namespace UIBinding::Testing

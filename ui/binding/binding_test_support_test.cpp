#include "ui/binding/binding_test_support.h"

#include "ui/ui_types.h"

namespace UIBinding::Testing {

std::string NameOf(const std::any& element) {
  if (!element.has_value()) return "-";
  if (auto* ptr = std::any_cast<System::ObjectPtr>(&element))
    if (auto named = ptr->As<Named>()) return named->name;
  return "?";
}

SYSTEM_TYPE_REGISTRATION(RegisterBindingTestTypes, "Tests.Binding", module,
                         Quarn::UI::RegisterUiTypes) {
  using Base::PropertyField;
  module.Class<Named>("Tests.Binding.Named");
  module.Class<Valued>("Tests.Binding.Valued");
  module.Class<PlainViewModel, Base::BindingSource>("Tests.Binding.PlainViewModel", [](auto& t) {
    PropertyField(t, "Name", &PlainViewModel::Name);
    PropertyField(t, "IsSelected", &PlainViewModel::IsSelected);
    PropertyField(t, "Missing", &PlainViewModel::Missing);
    t.Field("plainNumber", &PlainViewModel::plainNumber)
        .Property("Score", &PlainViewModel::Score)
        .Property("Tags", &PlainViewModel::Tags);
  });
  module.Class<DerivedViewModel, PlainViewModel>("Tests.Binding.DerivedViewModel", [](auto& t) {
    PropertyField(t, "Title", &DerivedViewModel::Title);
  });
  module.Class<ScreenContext, Base::BindingSourceBehaviour>("Tests.Binding.ScreenContext",
                                                           [](auto& t) {
                                                             PropertyField(t, "m_visible", &ScreenContext::m_visible);
                                                             PropertyField(t, "Count", &ScreenContext::Count);
                                                           });
  module.Class<DynamicScreen, Base::BindingSourceBehaviour>(
      "Tests.Binding.DynamicScreen",
      [](auto& t) { PropertyField(t, "Count", &DynamicScreen::Count); });
  module.Class<InformerContext, Eng::Behaviour, Base::IBindingContext>(
      "Tests.Binding.InformerContext",
      [](auto& t) { PropertyField(t, "Lives", &InformerContext::Lives); });
  module.Class<CounterViewModel, Base::BindingSource>("Tests.Binding.CounterViewModel",
                                                      [](auto& t) {
                                                        PropertyField(t, "Count", &CounterViewModel::Count);
                                                        PropertyField(t, "Label", &CounterViewModel::Label);
                                                      });
  module.Class<RowViewModel, Base::ListElementBindingSource>(
      "Tests.Binding.RowViewModel",
      [](auto& t) { PropertyField(t, "Count", &RowViewModel::Count); });
  module.Class<RecordingBinding, Base::BindingBase>("Tests.Binding.RecordingBinding");
}

}  // namespace UIBinding::Testing

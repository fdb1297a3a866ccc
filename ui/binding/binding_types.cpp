#include "ui/binding/binding_types.h"

#include "ui/binding/binding_base.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_element_source.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"
#include "ui/binding/setting_source.h"

namespace UIBinding::detail {

void RegisterBindingTypes(System::ModuleBuilder& module) {
  using namespace UIBinding::Base;
  module.Enum<BindingMode>("UIBinding.BindingMode",
                           {{"Default", BindingMode::Default},
                            {"FromSource", BindingMode::FromSource},
                            {"ToSource", BindingMode::ToSource},
                            {"TwoWay", BindingMode::TwoWay},
                            {"OneTime", BindingMode::OneTime},
                            {"All", BindingMode::All}},
                           true);
  module.Struct<PropertyID>("UIBinding.Base.PropertyID", [](auto& t) {
    t.Field("_customID", &PropertyID::_customID).Field("Name", &PropertyID::Name);
  });

  // Properties.
  module.Interface<IPropertyInternal>("UIBinding.Base.IPropertyInternal");
  module.Class<Base::Property, System::Object, Quarn::ILogMessager, IPropertyInternal>(
      "UIBinding.Base.Property", [](auto& t) { t.Abstract(); });
  module.GenericDefinition("UIBinding.Property`1");
  module.GenericDefinition("System.Collections.Generic.IEnumerable`1", {.isInterface = true});
  module.Interface<IListProperty>("UIBinding.IListProperty");
  module.GenericDefinition("UIBinding.ListProperty`1");

  // Sources and contexts.
  module.Interface<IBindingSource>("UIBinding.Base.IBindingSource");
  module.Interface<IBindingContext>("UIBinding.Base.IBindingContext");
  module.Class<BindingSource, System::Object, IBindingSource>("UIBinding.Base.BindingSource",
                                                              [](auto& t) { t.Abstract(); });
  module.Class<BindingSourceHandler, System::Object, IBindingSource>(
      "UIBinding.Base.BindingSourceHandler");
  module.Class<BindingSourceBehaviour, Eng::Behaviour, IBindingContext, IBindingSource>(
      "UIBinding.Base.BindingSourceBehaviour", [](auto& t) { t.Abstract(); });
  module.GenericDefinition("UIBinding.Base.BindingSourceBehaviour`1", {.isAbstract = true});
  module.Class<DynamicBindingContextBehaviour, Eng::Behaviour, IBindingContext>(
      "UIBinding.Base.DynamicBindingContextBehaviour");

  // List element sources.
  module.Class<ListElementBindingSource, BindingSource>(
      "UIBinding.Base.ListElementBindingSource", [](auto& t) {
        t.Abstract().Field("sort", &ListElementBindingSource::sort);
        PropertyField(t, "_isSelected", &ListElementBindingSource::_isSelected);
        PropertyField(t, "_isHovered", &ListElementBindingSource::_isHovered);
      });
  module.Class<ListElementSourceBehaviour, BindingSourceBehaviour>(
      "UIBinding.Base.ListElementSourceBehaviour", [](auto& t) {
        t.Field("defaultData", &ListElementSourceBehaviour::defaultData)
            .Method("ButtonClickHandler", &ListElementSourceBehaviour::ButtonClickHandler)
            .Method("SecondButtonClickHandler",
                    &ListElementSourceBehaviour::SecondButtonClickHandler);
      });

  // The binding base.
  module.Class<BindingBase, Eng::Behaviour>("UIBinding.Base.BindingBase", [](auto& t) {
    t.Abstract()
        .Field("_contextComponent", &BindingBase::_contextComponent)
        .Field("_propId", &BindingBase::_propId)
        .Field("_mode", &BindingBase::_mode)
        .Field("_elementSource", &BindingBase::_elementSource);
  });
  module.GenericDefinition("UIBinding.Base.BindingBase`1", {.isAbstract = true});

  // Stock sources.
  module.Class<Sources::SelectableItem, BindingSource>("UIBinding.Sources.SelectableItem",
                                                       [](auto& t) {
                                                         PropertyField(t, "Name", &Sources::SelectableItem::Name);
                                                         PropertyField(t, "IsSelected", &Sources::SelectableItem::IsSelected);
                                                       });
  module.Class<Sources::SettingSource, BindingSource>(
      "UIBinding.Sources.SettingSource", [](auto& t) {
        t.Abstract();
        PropertyField(t, "Name", &Sources::SettingSource::Name);
        PropertyField(t, "TextValue", &Sources::SettingSource::TextValue);
      });
  module.GenericDefinition("UIBinding.Sources.SettingSource`1");
}

}  // namespace UIBinding::detail

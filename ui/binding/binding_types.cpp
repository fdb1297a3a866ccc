/*
 * Describes the binding framework to the runtime type system, group by group: properties, sources
 * and contexts, list element sources, the binding base and the stock sources. Classes are
 * registered as C++ types, while templates are entered by name, because a template without its
 * argument is no type that could be passed along.
 */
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
  // The names are spelled out by hand, so an enumerator added to BindingMode needs its own pair
  // here.
  module.Enum<BindingMode>("UIBinding.BindingMode",
                           {{"Default", BindingMode::Default},
                            {"FromSource", BindingMode::FromSource},
                            {"ToSource", BindingMode::ToSource},
                            {"TwoWay", BindingMode::TwoWay},
                            {"OneTime", BindingMode::OneTime},
                            {"All", BindingMode::All}},
                           true);
  module.Types<PropertyID>();

  // Properties.
  module.Types<IPropertyInternal, Base::Property>();
  // The backtick and 1 follow the .NET form for a generic type with one parameter; a made property
  // reports, for example, UIBinding.Property`1[System.Int32].
  module.GenericDefinition("UIBinding.Property`1");
  module.GenericDefinition("System.Collections.Generic.IEnumerable`1", {.isInterface = true});
  module.Types<IListProperty>();
  module.GenericDefinition("UIBinding.ListProperty`1");

  // Sources and contexts.
  module.Types<IBindingSource, IBindingContext, BindingSource, BindingSourceHandler,
               BindingSourceBehaviour>();
  module.GenericDefinition("UIBinding.Base.BindingSourceBehaviour`1", {.isAbstract = true});
  module.Types<DynamicBindingContextBehaviour>();

  // List element sources.
  module.Types<ListElementBindingSource, ListElementSourceBehaviour>();

  // The binding base.
  module.Types<BindingBase>();
  module.GenericDefinition("UIBinding.Base.BindingBase`1", {.isAbstract = true});

  // Stock sources.
  module.Types<Sources::SelectableItem, Sources::SettingSource>();
  // The suffix tells the generic form from the plain SettingSource registered above.
  module.GenericDefinition("UIBinding.Sources.SettingSource`1");
}

}  // namespace UIBinding::detail

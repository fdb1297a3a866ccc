#pragma once
// List, toggle-group and dropdown bindings: they mirror a list property
// (list_property.h) in the UI and follow its element events.
//
// ListBinding keeps one element per item under its content (a scroll view's
// content on its object, else its own rect transform), made from a template
// (_elementSourcePrefab, else the template its IListBindingPrefabSelector
// picks for the item) cloned inactive, given the item as its source when its
// root's binding context is a DynamicBindingContextBehaviour and the item a
// view model, then activated (so the bindings inside wake with their item),
// then announced (_onCreateElement, then OnItemCreated). An item that is
// itself a behaviour component is its own element. A whole-list change and
// OnFullReset rebuild every element (destroying the old ones, at the end of
// the frame); an appended item adds one; a removal destroys one; a
// replacement with another view model hands it to the element it had; a
// move moves one; a full reorder sorts the elements by their own order
// (ListElementSourceBehaviour by its item's sort; others keep their order).
// Events with an index outside the elements are ignored.
//
// ToggleGroupListBinding and DropDownListBinding also follow every item's
// selected flag (the item's property _isSelectedProperty, "IsSelected" by
// default) while bound, and DropDownEnumBinding shows an enumeration value
// as the chosen option of a dropdown listing the enumeration's names.
#include "core/logger_switch.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/rect_transform.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_dropdown.h"
#include "platform/engine/ui/ui_toggle.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_base.h"
#include "ui/binding/list_property.h"

namespace UIBinding::Components {

class ListBinding;

// The element events of the bound list property, as six handlers that do
// nothing here. Subscribed after the base's bind when the bound property is
// a list property, removed after the base's unbind.
class ListBindingBase : public Base::BindingBase {
  SYSTEM_CLASS(ListBindingBase, "UIBinding.Components.ListBindingBase", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Abstract(); }

  // The bound property as a list property, or none.
  IListProperty* ListProperty() const;

 protected:
  ListBindingBase() = default;
  void OnBind() override;
  void OnUnbind() override;

  virtual void ElementAddHandler(const std::any&) {}
  virtual void ElementRemoveHandler(int, const std::any&) {}
  virtual void ElementChangeHandler(int, const std::any&) {}
  virtual void ElementMoveHandler(int, int) {}
  virtual void FullReorderHandler() {}
  virtual void FullResetHandler() {}

 private:
  std::vector<System::SubscriptionPtr> _listSubscriptions;
};

// Picks the template of an item's element.
class IListBindingPrefabSelector {
  SYSTEM_INTERFACE(IListBindingPrefabSelector, "UIBinding.Components.IListBindingPrefabSelector")

 public:
  virtual ~IListBindingPrefabSelector() = default;
  virtual Eng::Handle<Eng::SceneObject> GetPrefabForItem(const std::any& data) = 0;
};

class ListBinding : public ListBindingBase {
  SYSTEM_CLASS(ListBinding, "UIBinding.Components.ListBinding", ListBindingBase)

 public:
  // (the list binding, the item, the element component or none).
  using CreateEvent = Eng::EngineEvent<Eng::Handle<ListBinding>, std::any, Eng::Handle<Eng::Component>>;
  using ItemCreatedEvent =
      System::Event<ListBinding&, const std::any&, const Eng::Handle<Eng::Component>&>;

  static void Describe(auto& t) {
    t.Field("_elementSourcePrefab", &ListBinding::_elementSourcePrefab);
  }

  CreateEvent& OnCreateElement() { return _onCreateElement; }
  ItemCreatedEvent OnItemCreated;

  // The rect transform that receives the elements.
  Eng::Handle<Eng::RectTransform> GetContent() const;
  // The element components in their order (none where no element was made).
  const std::vector<Eng::Handle<Eng::Component>>& Elements() const { return _elements; }
  std::vector<Eng::Handle<Eng::Component>>::const_iterator begin() const { return _elements.begin(); }
  std::vector<Eng::Handle<Eng::Component>>::const_iterator end() const { return _elements.end(); }
  // True when no listener was wired to _onCreateElement in a template.
  bool HasCreateElementCallback() const { return _onCreateElement.GetPersistentEventCount() == 0; }
  Eng::Handle<Eng::SceneObject> ElementSourcePrefab() const { return _elementSourcePrefab; }
  void SetElementSourcePrefab(Eng::Handle<Eng::SceneObject> prefab) {
    _elementSourcePrefab = std::move(prefab);
  }

 protected:
  void Awake() override;
  void OnUpdateValue() override { Rebuild(); }

  void ElementAddHandler(const std::any& data) override;
  void ElementRemoveHandler(int index, const std::any& data) override;
  void ElementChangeHandler(int index, const std::any& data) override;
  void ElementMoveHandler(int index, int position) override;
  void FullReorderHandler() override;
  void FullResetHandler() override { Rebuild(); }

  // Destroys every element and makes one per item, in order.
  void Rebuild();
  Eng::Handle<Eng::Component> CreateElement(const std::any& item);

  std::vector<Eng::Handle<Eng::Component>> _elements;

 private:
  CreateEvent _onCreateElement;
  Eng::Handle<Eng::SceneObject> _elementSourcePrefab;
  Eng::Handle<Eng::RectTransform> _content;
  Eng::Handle<Eng::Component> _prefabSelector;
};

// The template of the first setting whose type takes the item (its class is
// the type, derives from it or implements it); for no item, of the first
// setting without a type. A setting's type is _type when it names one, else
// the registered type of full name _genericTypeName (none: it matches
// nothing).
class ListBindingTypePrefabSelector : public Eng::Behaviour, public virtual IListBindingPrefabSelector {
  SYSTEM_CLASS(ListBindingTypePrefabSelector, "UIBinding.Components.ListBindingTypePrefabSelector",
               Eng::Behaviour, IListBindingPrefabSelector)

 public:
  struct TypeSetting {
    SYSTEM_STRUCT(TypeSetting, "UIBinding.Components.ListBindingTypePrefabSelector+TypeSetting")

   public:
    static void Describe(auto& t) {
      t.Field("_type", &TypeSetting::_type)
          .Field("_genericTypeName", &TypeSetting::_genericTypeName)
          .Field("_prefab", &TypeSetting::_prefab);
    }
    // The type chosen in the editor, by full name ("" for none).
    std::string _type;
    std::string _genericTypeName;
    Eng::Handle<Eng::SceneObject> _prefab;

    const System::TypeInfo* Type() const;
    const std::string& GenericTypeName() const { return _genericTypeName; }
    const Eng::Handle<Eng::SceneObject>& Prefab() const { return _prefab; }
  };

  static void Describe(auto& t) { t.Field("_typePrefabs", &ListBindingTypePrefabSelector::_typePrefabs); }

  ListBindingTypePrefabSelector() { SetReceivesFrameCalls(false); }
  Eng::Handle<Eng::SceneObject> GetPrefabForItem(const std::any& data) override;
  std::vector<TypeSetting>& TypePrefabs() { return _typePrefabs; }

 private:
  std::vector<TypeSetting> _typePrefabs;
};

namespace detail {
// Follows the selected flags of a list's items: one subscription per item
// flag, kept from bind to unbind.
class SelectedFlags {
 public:
  void Follow(const std::any& item, const Base::PropertyID& id,
              std::function<void(Base::Property&)> handler);
  void Forget(const std::any& item, const Base::PropertyID& id);
  void Clear();

 private:
  std::map<const Base::Property*, System::SubscriptionPtr> _subscriptions;
};
}  // namespace detail

// A ListBinding whose elements' toggles form its toggle group (fetched on
// awake) and mirror the items' selected flags.
class ToggleGroupListBinding : public ListBinding {
  SYSTEM_CLASS(ToggleGroupListBinding, "UIBinding.Components.ToggleGroupListBinding", ListBinding)

 public:
  static void Describe(auto& t) {
    t.Field("_isSelectedProperty", &ToggleGroupListBinding::_isSelectedProperty)
        .Field("_component", &ToggleGroupListBinding::_component);
  }

 protected:
  void Awake() override;
  void OnBind() override;
  void OnUnbind() override;
  void OnUpdateValue() override;
  void ElementAddHandler(const std::any& data) override;
  void ElementRemoveHandler(int index, const std::any& data) override;
  void FullResetHandler() override { UpdateValue(); }

 private:
  void SelectedFlagChanged(Base::Property& property);

  Base::PropertyID _isSelectedProperty{std::string("IsSelected")};
  Eng::Handle<Eng::ToggleGroup> _component;
  detail::SelectedFlags _flags;
  std::vector<System::SubscriptionPtr> _toggleSubscriptions;
};

// One dropdown option per item (its _headerProperty as text), the chosen
// option following the items' selected flags; in a mode with ToSource a
// pick sets the picked item's flag (and clears the flag of the item picked
// before through the dropdown).
class DropDownListBinding : public ListBindingBase {
  SYSTEM_CLASS(DropDownListBinding, "UIBinding.Components.DropDownListBinding", ListBindingBase)

 public:
  static void Describe(auto& t) {
    t.Field("_headerProperty", &DropDownListBinding::_headerProperty)
        .Field("_isSelectedProperty", &DropDownListBinding::_isSelectedProperty)
        .Field("_component", &DropDownListBinding::_component);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnBind() override;
  void OnUnbind() override;
  void OnUpdateValue() override;
  void ElementAddHandler(const std::any& data) override;
  void ElementRemoveHandler(int index, const std::any& data) override;
  void FullResetHandler() override { UpdateValue(); }

 private:
  void SelectedFlagChanged(Base::Property& property);
  void OptionPicked(int index);

  Base::PropertyID _headerProperty{std::string("Name")};
  Base::PropertyID _isSelectedProperty{std::string("IsSelected")};
  Eng::Handle<Eng::RichTextDropdown> _component;
  int _previousSelected = -1;
  detail::SelectedFlags _flags;
  System::SubscriptionPtr _listening;
};

// Binds only to a property of an enumeration.
class EnumBinding : public Base::BindingBase {
  SYSTEM_CLASS(EnumBinding, "UIBinding.Components.EnumBinding", Base::BindingBase)

 public:
  static void Describe(auto& t) { t.Abstract(); }

 protected:
  EnumBinding() = default;
  bool CanBindToProperty(const Base::PropertyPtr& property) const override;
  // The bound property's enumeration type, or none.
  const System::TypeInfo* EnumType() const;
};

// The dropdown (fetched on awake) lists the enumeration's names (ascending
// by number, negative numbers last) and shows the value's number as its
// value; in a mode with ToSource, picking option k sets the value numbered k.
class DropDownEnumBinding : public EnumBinding {
  SYSTEM_CLASS(DropDownEnumBinding, "UIBinding.Components.DropDownEnumBinding", EnumBinding)

 public:
  static void Describe(auto& t) { t.Field("_component", &DropDownEnumBinding::_component); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnBind() override;
  void OnUpdateValue() override;

 private:
  Eng::Handle<Eng::RichTextDropdown> _component;
  System::SubscriptionPtr _listening;
};

// ListBindingItemCallback<T>: calls OnItemCreated for every element of the
// ListBinding on its object that has a T component: those made after it woke
// and, at awake, those made before (each with the item at its index).
template <class T>
class ListBindingItemCallback : public Eng::Behaviour {
  SYSTEM_GENERIC_CLASS(ListBindingItemCallback, "UIBinding.Components.ListBindingItemCallback`1",
                       Eng::Behaviour)
  SYSTEM_TYPE_ARGUMENTS(T)

 public:
  static void Describe(auto& t) { t.Abstract(); }

 protected:
  ListBindingItemCallback() = default;
  virtual void OnItemCreated(T& component, const std::any& data,
                             const Eng::Handle<Eng::Component>& element) = 0;

  void Awake() override {
    _listBinding = GetComponent<ListBinding>();
    if (!_listBinding) return;
    Eng::Handle<ListBindingItemCallback> self(this);
    _subscription = _listBinding->OnItemCreated.Subscribe(
        [self](ListBinding&, const std::any& data, const Eng::Handle<Eng::Component>& element) {
          if (self) self->HandleCreated(data, element);
        });
    const auto elements = _listBinding->Elements();
    IListProperty* list = _listBinding->ListProperty();
    for (std::size_t i = 0; i < elements.size(); ++i)
      HandleCreated(list ? list->ObjectAt(static_cast<int>(i)) : std::any(), elements[i]);
  }
  void OnDestroy() override {
    if (_subscription) _subscription->Dispose();
    _subscription.reset();
  }

 private:
  void HandleCreated(const std::any& data, const Eng::Handle<Eng::Component>& element) {
    if (!element || !element->Owner()) return;
    if (auto component = element->Owner()->template GetComponent<T>()) OnItemCreated(*component, data, element);
  }

  Eng::Handle<ListBinding> _listBinding;
  System::SubscriptionPtr _subscription;
};

// Each element's button raises _onClick with the button and the item.
class ListBindingButtonCallback : public ListBindingItemCallback<Eng::Button> {
  SYSTEM_CLASS(ListBindingButtonCallback, "UIBinding.Components.ListBindingButtonCallback",
               ListBindingItemCallback<Eng::Button>)

 public:
  using ClickEvent = Eng::EngineEvent<Eng::Handle<Eng::Button>, std::any>;
  ClickEvent& OnClick() { return _onClick; }

 protected:
  void OnItemCreated(Eng::Button& button, const std::any& data,
                     const Eng::Handle<Eng::Component>& element) override;

 private:
  ClickEvent _onClick;
};

// Each element's toggle raises _onValueCHanged with the toggle, the item and
// the new state.
class ListBindingToggleCallback : public ListBindingItemCallback<Eng::Toggle> {
  SYSTEM_CLASS(ListBindingToggleCallback, "UIBinding.Components.ListBindingToggleCallback",
               ListBindingItemCallback<Eng::Toggle>)

 public:
  using ValueEvent = Eng::EngineEvent<Eng::Handle<Eng::Toggle>, std::any, bool>;
  ValueEvent& OnValueChanged() { return _onValueCHanged; }

 protected:
  void OnItemCreated(Eng::Toggle& toggle, const std::any& data,
                     const Eng::Handle<Eng::Component>& element) override;

 private:
  ValueEvent _onValueCHanged;
};

// Puts the toggle of every element the ListBinding on its object makes after
// it woke into its toggle group, and selects the first such toggle in the
// event system (input focus; its state is not changed) once for its life.
class ListBindingToggleGroupAuto : public Eng::Behaviour {
  SYSTEM_CLASS(ListBindingToggleGroupAuto, "UIBinding.Components.ListBindingToggleGroupAuto",
               Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Field("_listBinding", &ListBindingToggleGroupAuto::_listBinding)
        .Field("_toggleGroup", &ListBindingToggleGroupAuto::_toggleGroup);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Eng::Handle<ListBinding> _listBinding;
  Eng::Handle<Eng::ToggleGroup> _toggleGroup;
  std::shared_ptr<bool> _firstSelected = std::make_shared<bool>(false);
  System::SubscriptionPtr _subscription;
};

}  // namespace UIBinding::Components

namespace UIBinding::Base::BindingUtil {
// Design-time type functions (editor tools; nothing at run time calls them).
// A missing context, a DynamicBindingContextBehaviour without a source or a
// SourceBinding: the context's type is known only at run time.
bool IsDynamicType(const BindingContextRef& context);
// Walking up from the property's (or binding class's) own type, the first
// argument of the first generic type; none without one.
const System::TypeInfo* GetGenericPropertyType(const Property& property);
const System::TypeInfo* GetGenericBindingType(const System::TypeInfo& type);
// The value type a dynamic context will carry: a SourceBinding's bound
// property's type argument; for a DynamicBindingContextBehaviour under a
// parent, the element type of the nearest ListBinding at or above that
// parent whose content is that parent; else none.
const System::TypeInfo* FindTypeOfDynamicBinding(const BindingContextRef& context);
}  // namespace UIBinding::Base::BindingUtil

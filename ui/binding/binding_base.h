#pragma once
// The base of every binding component and its binding cycle.
//
// A binding is a component on a UI element. It resolves its binding context
// (the template's `_contextComponent`; when none was ever given, the nearest
// component implementing IBindingContext on its own object or an ancestor),
// finds the property named by its PropertyID in the context's source,
// subscribes to the property's change event and calls OnUpdateValue
// whenever the value must be shown, as long as the selected mode has the
// bit FromSource. It re-initialises when a settable context's source
// changes, when its element source's data changes, and when its Context is
// set while it is active and enabled.
//
// Attach: on enable (on start instead, once, for a binding that stays
// attached while disabled): look up the property the first time (Init),
// Bind, UpdateValue, raise Initialized; follow the context's source changes
// and the element source's data changes. Detach: on disable (on destroy
// instead for one that stays attached): stop following, Unbind.
//
// Derived classes override OnUpdateValue (push the bound value into the
// target), OnBind/OnUnbind (listen to the target for write-back),
// CanBindToProperty, DefaultMode, AvailableMods and AttachedWhenDisabled.
// An override of Start, OnEnable, OnDisable, OnDestroy or OnAfterDeserialize
// calls the base's. Nothing is logged: a missing context, source or
// property leaves the binding unbound.
#include <memory>

#include "platform/engine/scene/component.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/binding_source.h"
#include "ui/binding/list_element_source.h"

namespace UIBinding::Base {

class BindingBase : public Eng::Behaviour {
  SYSTEM_CLASS(BindingBase, "UIBinding.Base.BindingBase", Eng::Behaviour)

 public:
  static void Describe(auto& t) {
    t.Abstract()
        .Field("_contextComponent", &BindingBase::_contextComponent)
        .Field("_propId", &BindingBase::_propId)
        .Field("_mode", &BindingBase::_mode)
        .Field("_elementSource", &BindingBase::_elementSource);
  }

  using BindingEvent = System::Event<BindingBase&>;

  // After each successful bind.
  BindingEvent Binded;
  // At the end of every bind-and-update pass, bound or not.
  BindingEvent Initialized;

  ~BindingBase() override;

  const Eng::Handle<Eng::Component>& TargetComponent() const {
    return _contextComponent;
  }
  void SetTargetComponent(Eng::Handle<Eng::Component> component) {
    _contextComponent = std::move(component);
  }
  const PropertyID& GetPropertyID() const { return _propId; }
  void SetPropertyID(PropertyID id) { _propId = std::move(id); }
  // The configured mode (Default: the class's DefaultMode).
  BindingMode Mode() const { return _mode; }
  void SetMode(BindingMode mode) { _mode = mode; }
  const Eng::Handle<ListElementSourceBehaviour>& ElementSource() const {
    return _elementSource;
  }
  void SetElementSource(Eng::Handle<ListElementSourceBehaviour> source) {
    _elementSource = std::move(source);
  }

  // The context in use. Setting it: a component also becomes the context
  // component; then the context switch; then, when active and enabled, a
  // re-initialisation.
  const BindingContextRef& Context() const { return _runtimeContext; }
  void SetContext(BindingContextRef context);
  // The bound property, or none.
  const PropertyPtr& GetBoundProperty() const { return _property; }
  // The property lookup has been done.
  bool IsInitialized() const { return _isInitialized; }

  virtual BindingMode DefaultMode() const { return BindingMode::FromSource; }
  virtual BindingMode AvailableMods() const { return BindingMode::All; }
  // `_mode`, or DefaultMode for Default.
  virtual BindingMode SelectedMode() const {
    return _mode != BindingMode::Default ? _mode : DefaultMode();
  }
  virtual bool AttachedWhenDisabled() const { return false; }

  bool IsToSource() const { return HasMode(SelectedMode(), BindingMode::ToSource); }
  bool IsFromSource() const { return HasMode(SelectedMode(), BindingMode::FromSource); }
  // The context's source, or none.
  BindingSourceRef Source() const;

  // The bound property becomes the source's property for the id when there
  // is one that CanBindToProperty accepts, else none. Neither subscribes
  // nor unsubscribes.
  PropertyPtr FindProperty();
  // Stores the id and looks the property up.
  bool SetProperty(const PropertyID& id);
  // Stores the property's id and the property itself (no acceptance test).
  bool SetProperty(const PropertyPtr& property);

 protected:
  BindingBase() = default;

  void OnBeforeSerialize() override {}
  // The runtime context becomes the context component seen as a context.
  void OnAfterDeserialize() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The bound property changed: UpdateValue.
  virtual void OnValueChanged(Property& property);
  virtual void OnBind() {}
  virtual void OnUnbind() {}
  virtual void OnUpdateValue() {}
  virtual bool CanBindToProperty(const PropertyPtr& property) const {
    return property != nullptr;
  }

  // Subscribes to the bound property, then OnBind and Binded.
  void Bind();
  // Unsubscribes from the bound property (kept recorded), then OnUnbind.
  void Unbind();
  // OnUpdateValue when a property is bound and the mode has FromSource.
  void UpdateValue();

 private:
  void Init();
  void SwitchContext(BindingContextRef context);
  void Attach();
  void Detach();
  void BindAndUpdate();
  void Reinitialize();
  void OnSourceChanged(IBindingContext& context, const SourceChange& change);
  void SubscribeSourceChange();
  void UnsubscribeSourceChange();
  void FindNearestContext();

  // Template fields.
  Eng::Handle<Eng::Component> _contextComponent;
  PropertyID _propId;
  BindingMode _mode = BindingMode::Default;
  Eng::Handle<ListElementSourceBehaviour> _elementSource;

  BindingContextRef _runtimeContext;
  PropertyPtr _property;
  bool _isInitialized = false;
  System::SubscriptionPtr _propertySubscription;
  System::SubscriptionPtr _contextSubscription;
  System::SubscriptionPtr _elementSourceSubscription;
};

// BindingBase<T>: binds only to a Property<T>.
template <class T>
class BindingBaseOf : public BindingBase {
 public:
  // The bound property as a Property<T>, or none.
  std::shared_ptr<UIBinding::Property<T>> GetBoundProperty() const {
    return std::dynamic_pointer_cast<UIBinding::Property<T>>(BindingBase::GetBoundProperty());
  }

 protected:
  bool CanBindToProperty(const PropertyPtr& property) const override {
    return std::dynamic_pointer_cast<UIBinding::Property<T>>(property) != nullptr;
  }
};

// The lookups that take a binding.
namespace BindingUtil {
PropertyPtr GetPropertyForBinding(IBindingSource* source, const BindingBase& binding);
PropertyPtr GetPropertyForBinding(const BindingContextRef& context, const BindingBase& binding);
// Sets Context on every binding in the root's hierarchy (active objects
// only), except those on the root itself.
void SetContextToChildren(const BindingContextRef& context, Eng::SceneObject* root);
}  // namespace BindingUtil

}  // namespace UIBinding::Base

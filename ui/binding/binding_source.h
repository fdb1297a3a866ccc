#pragma once
// Binding sources (view models) and binding contexts.
//
// A binding source hands out its observable properties by PropertyID. Its
// properties are found by reflection: every instance field registered in
// the type registry (own class first, then each base class, in declaration
// order) whose declared type is a property class and that holds a property.
// A view model therefore registers its property fields:
//
//   class ItemViewModel : public UIBinding::Base::BindingSource {
//     SYSTEM_CLASS(ItemViewModel, "Ns.ItemViewModel", UIBinding::Base::BindingSource)
//    public:
//     static void Describe(auto& t) { UIBinding::Base::PropertyField(t, "Name", &ItemViewModel::Name); }
//     UIBinding::PropertyPtr<std::optional<std::string>> Name =
//         std::make_shared<UIBinding::Property<std::optional<std::string>>>();
//   };
//   module.Types<ItemViewModel>();
//
// An unnamed property takes its field's name, and its owner becomes the
// view model, when the properties are collected. A BindingSource collects
// when it is first asked for its properties (a base-class constructor
// cannot see the fields of the class being built): create every property
// object together with its field.
//
// A binding context is what a binding asks for its source; contexts and
// sources are held as Eng::InterfaceRef (a component by handle, a plain
// object by std::shared_ptr).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/event_arguments.h"
#include "platform/engine/scene/component.h"
#include "platform/engine/scene/interface_ref.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"
#include "ui/binding/list_property.h"
#include "ui/binding/property.h"

namespace UIBinding::Base {

class IBindingSource;
class IBindingContext;
using BindingSourceRef = Eng::InterfaceRef<IBindingSource>;
using BindingContextRef = Eng::InterfaceRef<IBindingContext>;
using SourceChange = Quarn::ChangedEventArgument<BindingSourceRef>;

class IBindingSource {
  SYSTEM_INTERFACE(IBindingSource, "UIBinding.Base.IBindingSource")

 public:
  virtual ~IBindingSource() = default;
  virtual std::vector<PropertyPtr> GetProperties() = 0;
  // The property matching the id, or none.
  virtual PropertyPtr GetProperty(const PropertyID& propertyId) = 0;
};

class IBindingContext {
  SYSTEM_INTERFACE(IBindingContext, "UIBinding.Base.IBindingContext")

 public:
  using SourceChangedEvent = System::Event<IBindingContext&, const SourceChange&>;
  virtual ~IBindingContext() = default;
  virtual bool IsSourceSettable() const = 0;
  virtual BindingSourceRef Source() = 0;
  virtual void SetSource(BindingSourceRef source) = 0;
  // (the context, (old source, new source)).
  virtual SourceChangedEvent& SourceChanged() = 0;
};

// The untyped form of a source (what SetObjectValue of a property holding a
// view model takes), and a source from an untyped value (none when the
// value is no source).
std::any SourceToObject(const BindingSourceRef& source);
BindingSourceRef SourceFromObject(const std::any& value);

// The stock view model: a plain object in a std::shared_ptr.
class BindingSource : public virtual IBindingSource,
                      public std::enable_shared_from_this<BindingSource> {
  SYSTEM_CLASS(BindingSource, "UIBinding.Base.BindingSource", System::Object, IBindingSource)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  ~BindingSource() override = default;

  // The collected list.
  std::vector<PropertyPtr> GetProperties() override;
  // The first collected match; else, for a name, a fresh property wrapping
  // the public registered property member of that name (int, text, float,
  // bool or sprite), holding its current value (a new object every time,
  // not following the member); else none.
  PropertyPtr GetProperty(const PropertyID& propertyId) override;

  // Empties `result`, then appends every property the object's registered
  // instance fields hold (own class first, then each base class, in
  // declaration order), naming unnamed ones after their field and making
  // the object their owner.
  static void CollectAllMemberProperties(const PropertyOwner& object,
                                         std::vector<PropertyPtr>& result);
  template <class T>
  static void CollectAllMemberProperties(T& object, std::vector<PropertyPtr>& result) {
    CollectAllMemberProperties(PropertyOwner::Of(object), result);
  }
  // The first property matching the id, or none.
  static PropertyPtr FindProperty(const std::vector<PropertyPtr>& properties,
                                  const PropertyID& propertyId);
  // A new, unbound property for exactly int, text, float, bool or sprite
  // (Property<int>, Property<std::optional<std::string>>, Property<float>,
  // Property<bool>, Property<Eng::Handle<Eng::Sprite>>); none for
  // another type or none.
  static PropertyPtr CreatePropertyForSimplePropertyType(const System::TypeInfo* type,
                                                         const std::string& propertyName);
  // A new property of the given property class (its parameterless
  // constructor), named; a class that is no property is an
  // InvalidCastException.
  static PropertyPtr CreatePropertyForBindingPropertyType(const System::TypeInfo& type,
                                                          const std::string& propertyName);
  // Fresh properties describing what an instance of `type` offers: one per
  // property field, then (includeBasic) one per simple property member.
  static std::vector<PropertyPtr> CreateMockMemberProperties(const System::TypeInfo& type,
                                                             bool includeBasic);

 protected:
  BindingSource() = default;
  // Collects this object's properties into the list.
  virtual void CollectProperties();

  std::vector<PropertyPtr> _memberProperties;

 private:
  void EnsureCollected();
  bool _collected = false;
};

// The properties of another object (a context that is no view model).
class BindingSourceHandler : public virtual IBindingSource {
  SYSTEM_CLASS(BindingSourceHandler, "UIBinding.Base.BindingSourceHandler", System::Object,
               IBindingSource)

 public:
  // Collects the properties of the context object itself. The context is
  // not kept alive (it usually owns the handler).
  explicit BindingSourceHandler(const BindingContextRef& context);
  ~BindingSourceHandler() override = default;

  // Collects again.
  void Init();
  // Collects first when the list is empty.
  std::vector<PropertyPtr> GetProperties() override;
  // The first collected match; no fallback.
  PropertyPtr GetProperty(const PropertyID& propertyId) override;

 protected:
  virtual void CollectProperties();

  std::vector<PropertyPtr> _memberProperties;
  BindingContextRef _context;
};

// A component that is its own source and context: its registered property
// fields are collected on awake (and by GetProperties while none are). A
// derived class that overrides Awake calls this one's.
class BindingSourceBehaviour : public Eng::Behaviour,
                               public virtual IBindingContext,
                               public virtual IBindingSource {
  SYSTEM_CLASS(BindingSourceBehaviour, "UIBinding.Base.BindingSourceBehaviour", Eng::Behaviour,
               IBindingContext, IBindingSource)

 public:
  static void Describe(auto& t) { t.Abstract(); }
  SourceChangedEvent SourceChangedHandlers;

  // Not settable: Source is the component itself; SetSource ignores the
  // value and raises SourceChanged(this, (none, none)).
  bool IsSourceSettable() const override { return false; }
  BindingSourceRef Source() override { return BindingSourceRef(this); }
  void SetSource(BindingSourceRef source) override;
  SourceChangedEvent& SourceChanged() override { return SourceChangedHandlers; }

  // Collects first when the list is empty.
  std::vector<PropertyPtr> GetProperties() override;
  // The first match in the list as it is (no collection).
  PropertyPtr GetProperty(const PropertyID& propertyId) override;
  // Collects again.
  void Init();

 protected:
  BindingSourceBehaviour() = default;
  void Awake() override;
  virtual void CollectProperties();

  std::vector<PropertyPtr> _memberProperties;
};

// BindingSourceBehaviour<T>: a component source with extra properties filled by a derived class
// (`_dynamicProperties`), whose values SetDynamicSource copies from the
// registered property members of the same names of another object.
template <class T>
class BindingSourceBehaviourOf : public BindingSourceBehaviour {
 public:
  // The dynamic properties followed by the member properties (collected
  // again first while there are no dynamic properties).
  std::vector<PropertyPtr> GetProperties() override {
    if (_dynamicProperties.empty()) Init();
    std::vector<PropertyPtr> out = _dynamicProperties;
    auto own = BindingSourceBehaviour::GetProperties();
    out.insert(out.end(), own.begin(), own.end());
    return out;
  }
  PropertyPtr GetProperty(const PropertyID& propertyId) override {
    if (auto found = BindingSourceBehaviour::GetProperty(propertyId)) return found;
    return BindingSource::FindProperty(_dynamicProperties, propertyId);
  }
  // For each dynamic property: the public registered property member of the
  // same name of the target's class, through the untyped setter. A missing
  // target or member is a NullReferenceException.
  void SetDynamicSource(const std::shared_ptr<T>& target) {
    if (!target) throw System::NullReferenceException();
    const System::TypeInfo& type = System::GetTypeOf(*target);
    const void* address = dynamic_cast<const void*>(target.get());
    for (auto& property : _dynamicProperties) {
      const System::MemberInfo* member = nullptr;
      for (auto* m : type.Members())
        if (m->IsProperty() && m->IsPublic() && property->Name() && m->Name() == *property->Name()) {
          member = m;
          break;
        }
      if (!member) throw System::NullReferenceException();
      property->SetObjectValue(member->GetValue(address));
    }
  }

 protected:
  std::vector<PropertyPtr> _dynamicProperties;
};

// A context whose source is assigned at run time (list elements).
class DynamicBindingContextBehaviour final : public Eng::Behaviour,
                                             public virtual IBindingContext {
  SYSTEM_CLASS(DynamicBindingContextBehaviour, "UIBinding.Base.DynamicBindingContextBehaviour",
               Eng::Behaviour, IBindingContext)

 public:
  SourceChangedEvent SourceChangedHandlers;

  bool IsSourceSettable() const override { return true; }
  BindingSourceRef Source() override { return _bindingSource; }
  // Stores the source, then raises SourceChanged(this, (old, new)), also
  // when the same source is set again.
  void SetSource(BindingSourceRef source) override;
  SourceChangedEvent& SourceChanged() override { return SourceChangedHandlers; }

 private:
  BindingSourceRef _bindingSource;
};

// Lists a property field of a view model in its Describe, for any member
// visitor (publishing the property's closed type first, so the registry's
// row names it).
template <class V, class C, class P>
V& PropertyField(V& t, std::string name, std::shared_ptr<P> C::*field,
                 System::MemberOptions options = {}) {
  (void)System::TypeOf<P>();
  t.Field(std::move(name), field, std::move(options));
  return t;
}

}  // namespace UIBinding::Base

namespace UIBinding {

// Attributes binding component classes carry for design-time tools.
class AllowedBindingTargetAttribute : public System::Attribute {
 public:
  using Targets = std::optional<std::vector<Eng::Handle<Eng::Object>>>;
  virtual Targets GetTargets(const Eng::SceneObject* go) const = 0;
};

class AllowedBindingTypeTargetAttribute : public AllowedBindingTargetAttribute {
 public:
  explicit AllowedBindingTypeTargetAttribute(std::vector<const System::TypeInfo*> types)
      : Types(std::move(types)) {}
  std::vector<const System::TypeInfo*> Types;
  // The component of each type present on the object, in order; none when
  // no type is present.
  Targets GetTargets(const Eng::SceneObject* go) const override;
};

class AllowedBindingSceneObjectTargetAttribute : public AllowedBindingTargetAttribute {
 public:
  // The object alone.
  Targets GetTargets(const Eng::SceneObject* go) const override;
};

class AllowedBindingPropertyAttribute : public System::Attribute {
 public:
  virtual bool IsPropertyValidForBinding(const Base::Property&) const { return true; }
};

class AllowedBindingPropertyTypesAttribute : public AllowedBindingPropertyAttribute {
 public:
  explicit AllowedBindingPropertyTypesAttribute(std::vector<const System::TypeInfo*> types)
      : Types(std::move(types)) {}
  std::vector<const System::TypeInfo*> Types;
  // A Property<T> itself (not a list property) whose T one of the types
  // accepts.
  bool IsPropertyValidForBinding(const Base::Property& property) const override;
};

class BindingPropertyTypesAllAttribute : public AllowedBindingPropertyAttribute {};

class BindingPropertyListTypeAttribute : public AllowedBindingPropertyAttribute {
 public:
  bool IsPropertyValidForBinding(const Base::Property& property) const override;
};

}  // namespace UIBinding

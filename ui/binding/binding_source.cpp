/*
 * Finds the bindable properties an object holds in its fields and hands them out by ID, on top of
 * the type registry. The plain source, the handler and the component source all fill their own
 * list through one static collector and search it through one static lookup; they differ in when
 * they collect. The plain source collects once on first request, the handler when it is built, and
 * the component on awake; the last two collect again on Init, or from GetProperties while their
 * list is empty. Only the plain source falls back to wrapping an ordinary property member when the
 * lookup fails. The rest converts sources to and from untyped values, swaps a context's source at
 * run time, and filters binding targets and property types for design-time attributes.
 */
#include "ui/binding/binding_source.h"

#include "platform/engine/render/texture.h"
#include "platform/runtime/string_util.h"

namespace UIBinding::Base {

namespace {

// The property base class itself does not count, only types derived from it, so a field declared
// as the bare base is left out by both the collector and the mock list.
bool IsPropertyClass(const System::TypeInfo* declared) {
  if (!declared) return false;
  const System::TypeInfo& property = System::TypeOf<Property>();
  return declared != &property && property.IsAssignableFrom(*declared);
}

}  // namespace

std::any SourceToObject(const BindingSourceRef& source) {
  if (!source) return {};
  // Engine objects must be tried first: they travel as a handle, while other sources need shared
  // ownership. If neither is available, the result is an empty value.
  if (auto* engineObject = source.EngineObject())
    return std::any(Eng::Handle<Eng::Object>(engineObject));
  auto shared = source.LockShared();
  if (!shared) return {};
  return std::any(System::ObjectPtr::From(shared));
}

// std::any_cast matches the stored type exactly, so each accepted wrapper needs its own test. A
// shared_ptr to a concrete view model class matches none of them and yields an empty reference; it
// has to be wrapped as one of these four forms first.
BindingSourceRef SourceFromObject(const std::any& value) {
  if (!value.has_value()) return {};
  if (auto* handle = std::any_cast<Eng::Handle<Eng::Object>>(&value)) {
    auto* object = handle->Get();
    return BindingSourceRef::FromPointer(dynamic_cast<IBindingSource*>(object));
  }
  if (auto* ptr = std::any_cast<System::ObjectPtr>(&value)) {
    if (auto source = ptr->As<IBindingSource>()) return BindingSourceRef(source);
    return {};
  }
  if (auto* ref = std::any_cast<BindingSourceRef>(&value)) return *ref;
  if (auto* shared = std::any_cast<std::shared_ptr<IBindingSource>>(&value))
    return BindingSourceRef(*shared);
  return {};
}

// --- BindingSource ---------------------------------------------------------

void BindingSource::CollectAllMemberProperties(const PropertyOwner& object,
                                               std::vector<PropertyPtr>& result) {
  // Cleared before the checks, so an object without address or type leaves an empty list instead
  // of stale entries.
  result.clear();
  void* address = object.Address();
  const System::TypeInfo* type = object.Type();
  if (!address || !type) return;
  const System::TypeInfo* root = &System::TypeRegistry::Instance().ObjectType();
  for (const System::TypeInfo* level = type; level && level != root; level = level->BaseType()) {
    // A base subobject can start at a different address than the whole object, so each level's
    // members are read through an address converted from the full type. The conversion always
    // starts from the original pair of type and address, never from the previous level.
    const void* levelAddress = type->Upcast(address, *level);
    if (!levelAddress) continue;
    for (const System::MemberInfo* member : level->DeclaredMembers()) {
      if (!member->IsField() || member->IsStatic() || !member->CanRead()) continue;
      if (member->Kind() != System::ValueKind::Object) continue;
      // Reading the value first publishes the property's closed type.
      std::any value = member->GetValue(levelAddress);
      if (!IsPropertyClass(member->Type())) continue;
      auto* held = std::any_cast<System::ObjectPtr>(&value);
      if (!held || !*held) continue;
      PropertyPtr property = held->As<Property>();
      if (!property) continue;
      // A name set beforehand wins over the field name; only a missing or blank one is replaced.
      // The name is set before the property is bound to its owner.
      if (!property->Name() || System::IsNullOrWhiteSpace(*property->Name()))
        property->SetName(member->Name());
      // There is no duplicate check: one property object held by two fields is listed twice, under
      // the name it got first.
      result.push_back(property);
      property->InitWithOwner(object);
    }
  }
}

// The first match wins. As collected lists start with the most derived class, a derived field
// hides a base field whose ID matches too.
PropertyPtr BindingSource::FindProperty(const std::vector<PropertyPtr>& properties,
                                        const PropertyID& propertyId) {
  for (auto& property : properties)
    if (property && propertyId.CheckForBinding(property->ID())) return property;
  return nullptr;
}

PropertyPtr BindingSource::CreatePropertyForSimplePropertyType(const System::TypeInfo* type,
                                                               const std::string& propertyName) {
  if (!type) return nullptr;
  PropertyPtr property;
  // Types are compared by identity, so nothing is converted: a double or an enum gets no property.
  // Text maps to an optional string, which lets the property hold "no text".
  if (type == &System::TypeOf<std::int32_t>()) {
    property = std::make_shared<UIBinding::Property<std::int32_t>>();
  } else if (type == &System::TypeOf<std::string>()) {
    property = std::make_shared<UIBinding::Property<std::optional<std::string>>>();
  } else if (type == &System::TypeOf<float>()) {
    property = std::make_shared<UIBinding::Property<float>>();
  } else if (type == &System::TypeOf<bool>()) {
    property = std::make_shared<UIBinding::Property<bool>>();
  } else if (type == &System::TypeOf<Eng::Sprite>()) {
    property = std::make_shared<UIBinding::Property<Eng::Handle<Eng::Sprite>>>();
  } else {
    return nullptr;
  }
  property->SetName(propertyName);
  return property;
}

PropertyPtr BindingSource::CreatePropertyForBindingPropertyType(const System::TypeInfo& type,
                                                                const std::string& propertyName) {
  auto property = System::CreateInstanceAs<Property>(type);
  if (!property) throw System::InvalidCastException();
  property->SetName(propertyName);
  return property;
}

// Works from declared types alone and needs no instance, so the results carry names but no owner
// or values from one. Basic members come in a second pass to keep all property fields ahead of
// them; members of unsupported types are skipped.
std::vector<PropertyPtr> BindingSource::CreateMockMemberProperties(const System::TypeInfo& type,
                                                                   bool includeBasic) {
  std::vector<PropertyPtr> out;
  const System::TypeInfo* root = &System::TypeRegistry::Instance().ObjectType();
  for (const System::TypeInfo* level = &type; level && level != root; level = level->BaseType())
    for (const System::MemberInfo* member : level->DeclaredMembers())
      if (member->IsField() && !member->IsStatic() && IsPropertyClass(member->Type()))
        out.push_back(CreatePropertyForBindingPropertyType(*member->Type(), member->Name()));
  if (!includeBasic) return out;
  for (const System::TypeInfo* level = &type; level && level != root; level = level->BaseType())
    for (const System::MemberInfo* member : level->DeclaredMembers())
      if (member->IsProperty() && !member->IsStatic())
        if (auto property = CreatePropertyForSimplePropertyType(member->Type(), member->Name()))
          out.push_back(property);
  return out;
}

void BindingSource::EnsureCollected() {
  if (_collected) return;
  // Set before collecting, so a CollectProperties override that asks for the properties does not
  // recurse. An empty result also counts as collected and is not retried.
  _collected = true;
  CollectProperties();
}

void BindingSource::CollectProperties() {
  CollectAllMemberProperties(*this, _memberProperties);
}

std::vector<PropertyPtr> BindingSource::GetProperties() {
  EnsureCollected();
  return _memberProperties;
}

PropertyPtr BindingSource::GetProperty(const PropertyID& propertyId) {
  EnsureCollected();
  if (auto found = FindProperty(_memberProperties, propertyId)) return found;
  // An ID without a name can match only collected properties, since the fallback looks members up
  // by name.
  if (!propertyId.Name || propertyId.Name->empty()) return nullptr;
  const System::TypeInfo& type = System::GetTypeOf(*this);
  const System::MemberInfo* member = nullptr;
  for (const System::MemberInfo* m : type.Members())
    if (m->IsProperty() && m->IsPublic() && m->CanRead() && m->Name() == *propertyId.Name) {
      member = m;
      break;
    }
  if (!member) return nullptr;
  auto property = CreatePropertyForSimplePropertyType(member->Type(), member->Name());
  if (!property) return nullptr;
  // The cast to void gives the start of the complete object, which fits the runtime type the
  // member was looked up on; `this` may point at an inner base part.
  property->SetObjectValue(member->GetValue(dynamic_cast<const void*>(this)));
  return property;
}

// --- BindingSourceHandler ----------------------------------------------------

BindingSourceHandler::BindingSourceHandler(const BindingContextRef& context)
    : _context(context.Weak()) {
  // Inside the constructor this call runs this class's version, even when a derived class
  // overrides it; an override takes effect from Init or GetProperties.
  CollectProperties();
}

void BindingSourceHandler::CollectProperties() {
  IBindingContext* context = _context.Get();
  if (!context) {
    _memberProperties.clear();
    return;
  }
  // Stays empty when the context has no shared owner. Being weak, it adds no reference that would
  // keep the context alive.
  std::weak_ptr<const void> owner;
  if (auto shared = _context.LockShared()) owner = std::shared_ptr<const void>(shared);
  BindingSource::CollectAllMemberProperties(PropertyOwner::Of(*context, owner), _memberProperties);
}

void BindingSourceHandler::Init() { CollectProperties(); }

std::vector<PropertyPtr> BindingSourceHandler::GetProperties() {
  if (_memberProperties.empty()) CollectProperties();
  return _memberProperties;
}

// Searches the list as it stands, unlike GetProperties, which would fill an empty one.
PropertyPtr BindingSourceHandler::GetProperty(const PropertyID& propertyId) {
  return BindingSource::FindProperty(_memberProperties, propertyId);
}

// --- BindingSourceBehaviour --------------------------------------------------

void BindingSourceBehaviour::SetSource(BindingSourceRef) {
  SourceChangedHandlers.Raise(*this, SourceChange());
}

// Until this has run, GetProperty finds nothing unless Init or GetProperties filled the list
// earlier.
void BindingSourceBehaviour::Awake() { CollectProperties(); }

void BindingSourceBehaviour::Init() { CollectProperties(); }

void BindingSourceBehaviour::CollectProperties() {
  BindingSource::CollectAllMemberProperties(*this, _memberProperties);
}

std::vector<PropertyPtr> BindingSourceBehaviour::GetProperties() {
  if (_memberProperties.empty()) CollectProperties();
  return _memberProperties;
}

PropertyPtr BindingSourceBehaviour::GetProperty(const PropertyID& propertyId) {
  return BindingSource::FindProperty(_memberProperties, propertyId);
}

// --- DynamicBindingContextBehaviour ------------------------------------------

void DynamicBindingContextBehaviour::SetSource(BindingSourceRef source) {
  // Built before the assignment, while the member still holds the old source and the argument has
  // not been moved from. The event comes last, so a handler that reads Source() gets the new one.
  SourceChange change(_bindingSource, source);
  _bindingSource = std::move(source);
  SourceChangedHandlers.Raise(*this, change);
}

}  // namespace UIBinding::Base

namespace UIBinding {

// Never returns an empty list: no match is reported as no value. With types A, B, C and only A and
// C present, the result is A, C; null types are skipped.
AllowedBindingTargetAttribute::Targets AllowedBindingTypeTargetAttribute::GetTargets(
    const Eng::SceneObject* go) const {
  if (!go) return std::nullopt;
  std::vector<Eng::Handle<Eng::Object>> found;
  for (auto* type : Types) {
    if (!type) continue;
    if (auto component = go->GetComponent(*type)) found.emplace_back(component.Get());
  }
  if (found.empty()) return std::nullopt;
  return found;
}

AllowedBindingTargetAttribute::Targets AllowedBindingSceneObjectTargetAttribute::GetTargets(
    const Eng::SceneObject* go) const {
  return std::vector<Eng::Handle<Eng::Object>>{
      Eng::Handle<Eng::Object>(const_cast<Eng::SceneObject*>(go))};
}

// The generic definition is compared by full name, so only Property with its single type argument
// passes. An allowed type accepts T itself or a type assignable to it, and an empty Types list
// rejects everything.
bool AllowedBindingPropertyTypesAttribute::IsPropertyValidForBinding(
    const Base::Property& property) const {
  const System::TypeInfo& type = System::GetTypeOf(property);
  const System::TypeInfo* definition = type.GenericTypeDefinition();
  if (!definition || definition->FullName() != "UIBinding.Property`1") return false;
  auto args = type.GenericArguments();
  if (args.empty() || !args[0]) return false;
  for (auto* allowed : Types)
    if (allowed && allowed->IsAssignableFrom(*args[0])) return true;
  return false;
}

// Tests for the list interface at run time, so the element type plays no part.
bool BindingPropertyListTypeAttribute::IsPropertyValidForBinding(
    const Base::Property& property) const {
  return dynamic_cast<const IListProperty*>(&property) != nullptr;
}

}  // namespace UIBinding

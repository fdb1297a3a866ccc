/*
 * Turns a short type name into a new object in stages: the name is looked up in a map filled once
 * by the constructor, an optional check may offer other names, and the found type must have a
 * factory and fit the target before an instance is made. An unresolved name or a type with no
 * factory gives an empty result, while a type of the wrong kind throws. The callback creator hands
 * the same request to its function instead.
 */
#include "core/serialization/named_type_creator.h"

#include "core/serialization/named_serializable.h"
#include "core/serialization/serialization_attributes.h"
#include "core/type_util.h"
#include "platform/engine/scene/data_asset.h"

namespace Quarn::Serialization {

void INameTypeCreator::ThrowNotA(const System::TypeInfo& type, const System::TypeInfo& target) {
  throw System::InvalidCastException("Unable to cast object of type '" + type.FullName() +
                                     "' to type '" + target.FullName() + "'.");
}

DefaultNamedTypeCreator::DefaultNamedTypeCreator() {
  for (const System::TypeInfo* type : TypeUtil::GetAllRealTypes<INamedSerializable>())
    _types[type->Name()] = type;
}

const System::TypeInfo* DefaultNamedTypeCreator::FindType(std::string_view name) const {
  auto it = _types.find(std::string(name));
  return it == _types.end() ? nullptr : it->second;
}

namespace {

std::string NoDefaultConstructorText(const System::TypeInfo& type) {
  std::string text = "Type " + type.Name() +
                     " doesn't have default constructor with no arguments!\nExisting constructors:";
  if (auto* constructors = type.GetAttribute<PublicConstructorsAttribute>(false)) {
    for (auto& parameters : constructors->Constructors) {
      // Parameters {int, x} and {float, y} of a type Foo give the line "Foo(int x, float y)".
      text += "\n" + type.Name() + "(";
      for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i) text += ", ";
        text += parameters[i].first + " " + parameters[i].second;
      }
      text += ")";
    }
  }
  return text;
}

}  // namespace

System::ObjectPtr DefaultNamedTypeCreator::CreateObject(std::string_view name,
                                                        const System::TypeInfo& target,
                                                        const System::TypeInfo*& type) {
  // Set before the later checks, so after an empty result the caller can tell an unknown name
  // (null) from a known type that has no factory.
  type = FindType(name);
  if (!type) {
    if (!_additionalNameCheck) return {};
    int counter = 0;
    // The check gets the original name each time, so it must advance the counter to offer
    // something new and finally return none; otherwise the loop does not end.
    while (!type) {
      std::optional<std::string> alternative = _additionalNameCheck(name, counter);
      if (!alternative) return {};
      type = FindType(*alternative);
    }
  }
  if (!type->HasFactory()) {
    if (_creationError) _creationError(nullptr, NoDefaultConstructorText(*type));
    return {};
  }
  if (!target.IsAssignableFrom(*type)) ThrowNotA(*type, target);
  return CreateInstance(*type);
}

System::ObjectPtr DefaultNamedTypeCreator::CreateInstance(const System::TypeInfo& type) {
  std::shared_ptr<void> object = type.CreateInstance();
  const System::TypeInfo& dataAsset = System::TypeOf<Eng::DataAsset>();
  if (dataAsset.IsAssignableFrom(type)) {
    // The void pointer must first be moved to the DataAsset base, which may lie at another
    // address. The aliasing shared_ptr then shares ownership with the object, so there is one
    // deleter.
    auto* part = static_cast<Eng::DataAsset*>(type.Upcast(object.get(), dataAsset));
    Eng::DataAsset::Adopt(std::shared_ptr<Eng::DataAsset>(object, part));
  }
  return {std::move(object), &type};
}

std::string DefaultNamedTypeCreator::GetName(const System::TypeInfo&) {
  throw System::NotImplementedException();
}

System::ObjectPtr CallbackNamedTypeCreator::CreateObject(std::string_view name,
                                                         const System::TypeInfo&,
                                                         const System::TypeInfo*& type) {
  // Clears what the caller's variable held before, in case the function is empty or sets no type.
  type = nullptr;
  return _function ? _function(name, type) : System::ObjectPtr();
}

std::string CallbackNamedTypeCreator::GetName(const System::TypeInfo&) {
  throw System::NotImplementedException();
}

}  // namespace Quarn::Serialization

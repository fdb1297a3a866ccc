#pragma once
// Tests set and read a component's private serialised fields the way a
// template does: through the member rows of its class's description.
#include <stdexcept>
#include <string>

#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::AppServices::Testing {

namespace detail {
inline const System::MemberInfo& Row(const System::TypeInfo& type, const std::string& name) {
  const System::MemberInfo* member = type.FindMember(name);
  if (!member) throw std::runtime_error(type.FullName() + " has no member " + name);
  return *member;
}
}  // namespace detail

// Sets the field `name` of an object of the registered class C (give C when
// the object's own class is an unregistered test subclass). V: the field's
// C++ type.
template <class C, class V>
void SetSerialized(C& object, const std::string& name, const V& value) {
  const System::TypeInfo& type = System::TypeOf<C>();
  const auto& member = detail::Row(type, name);
  void* address = type.Upcast(static_cast<void*>(&object), member.DeclaringType());
  member.SetValue(address, System::ValueKindTraits<V>::ToAny(value));
}

// Reads it back.
template <class V, class C>
V GetSerialized(C& object, const std::string& name) {
  const System::TypeInfo& type = System::TypeOf<C>();
  const auto& member = detail::Row(type, name);
  const void* address = type.Upcast(static_cast<void*>(&object), member.DeclaringType());
  return System::ValueKindTraits<V>::FromAny(member.GetValue(address));
}

}  // namespace Quarn::AppServices::Testing

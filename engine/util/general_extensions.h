#pragma once
// General extension operations (a stateless static class of the global
// namespace, so a namespace): enumeration parsing with a default and the
// base-type test over the type registry.
#include <string>
#include <type_traits>

#include "platform/engine/device/engine_log.h"
#include "platform/runtime/type_registry.h"

namespace GeneralExtensions {

// The constant of T whose name is exactly fromValue (letter case counts;
// numbers and other names give defaultValue). T must be registered with the
// type registry. When T is not an enumeration: the engine error "Trying to
// parse enum to NOT a enum type <name>" and defaultValue.
template <class T>
T TryParseEnum(const std::string& fromValue, T defaultValue) {
  if constexpr (!std::is_enum_v<T>) {
    (void)fromValue;
    Eng::Debug::LogError("Trying to parse enum to NOT a enum type " + System::TypeNameOf(typeid(T)));
    return defaultValue;
  } else {
    const auto* constant = System::TypeOf<T>().FindEnumName(fromValue);
    if (!constant) return defaultValue;
    return static_cast<T>(static_cast<std::underlying_type_t<T>>(constant->value));
  }
}

// True when T is one of the base classes of `type`, walking up from its
// direct base and stopping before the root object type (`type` itself is
// not compared).
template <class T>
bool HasInitialType(const System::TypeInfo& type) {
  const System::TypeInfo& initial = System::TypeOf<T>();
  const System::TypeInfo& root = System::TypeOf<System::Object>();
  for (const System::TypeInfo* base = type.BaseType(); base && base != &root; base = base->BaseType())
    if (base == &initial) return true;
  return false;
}

}  // namespace GeneralExtensions

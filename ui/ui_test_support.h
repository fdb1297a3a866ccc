#pragma once
// Test helpers shared by the UI library's tests: setting and reading a
// component's template fields by their registered names, as a template
// file does (the fields themselves are private to their classes).
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::UI::Testing {

namespace detail {

inline const System::MemberInfo& Member(const System::TypeInfo& type, std::string_view name) {
  const auto* member = type.FindMember(name);
  if (!member || !member->IsField())
    throw System::ArgumentException("No field " + std::string(name) + " in " + type.FullName());
  return *member;
}

// The value in the form the member's kind takes (numbers converted to the
// field's number type, texts to nullable texts).
template <class V>
std::any ValueFor(const System::MemberInfo& member, const V& value) {
  using System::ValueKind;
  if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
    switch (member.Kind()) {
      case ValueKind::Int32:
        return std::any(static_cast<std::int32_t>(value));
      case ValueKind::Int64:
        return std::any(static_cast<std::int64_t>(value));
      case ValueKind::UInt32:
        return std::any(static_cast<std::uint32_t>(value));
      case ValueKind::Single:
        return std::any(static_cast<float>(value));
      case ValueKind::Double:
        return std::any(static_cast<double>(value));
      default:
        break;
    }
  }
  if constexpr (std::is_convertible_v<V, std::string>) {
    if (member.Kind() == ValueKind::NullableString)
      return std::any(std::optional<std::string>(std::string(value)));
    if (member.Kind() == ValueKind::String) return std::any(std::string(value));
  }
  return System::ValueKindTraits<std::remove_cvref_t<V>>::ToAny(value);
}

}  // namespace detail

// Sets the registered field `name` of the object's class or a base of it.
template <class T, class V>
void SetField(T& object, std::string_view name, const V& value) {
  const System::TypeInfo& type = System::GetTypeOf(object);
  const auto& member = detail::Member(type, name);
  void* complete = dynamic_cast<void*>(&object);
  member.SetValue(type.Upcast(complete, member.DeclaringType()), detail::ValueFor(member, value));
}

// Reads the registered field `name` as a V.
template <class V, class T>
V GetField(const T& object, std::string_view name) {
  const System::TypeInfo& type = System::GetTypeOf(object);
  const auto& member = detail::Member(type, name);
  const void* complete = dynamic_cast<const void*>(&object);
  return System::ValueKindTraits<V>::FromAny(
      member.GetValue(type.Upcast(complete, member.DeclaringType())));
}

}  // namespace Quarn::UI::Testing

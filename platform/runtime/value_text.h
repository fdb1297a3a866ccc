#pragma once
// The runtime's text conversion of one value, as string concatenation and
// "{0}" use it: numbers in their invariant default text, booleans "True" and
// "False", an absent reference, optional or string the empty text, objects
// through their ToString() (or a free ToString found by argument-dependent
// lookup, as enumerations give), and an object without a text of its own its
// full type name.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/runtime/format.h"
#include "platform/runtime/type_name.h"

namespace System {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class U>
struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsSmartPointer<std::unique_ptr<U>> : std::true_type {};
}  // namespace detail

template <class T>
std::string ValueText(const T& value) {
  if constexpr (detail::IsSmartPointer<T>::value || std::is_pointer_v<T>) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
      return value ? std::string(value) : std::string();
    } else {
      return value ? ValueText(*value) : std::string();
    }
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ValueText(*value) : std::string();
  } else if constexpr (std::is_constructible_v<FormatArg, const T&>) {
    return FormatArg(value).Text({});
  } else if constexpr (NamedType<T>) {
    return FullTypeName<T>();
  } else {
    static_assert(std::is_constructible_v<FormatArg, const T&>,
                  "give the type a ToString() or a name (see type_name.h)");
    return {};
  }
}

}  // namespace System

#pragma once
// The runtime's text conversion of one value, as string concatenation and
// "{0}" use it: numbers in their invariant default text, booleans "True" and
// "False", an absent reference, optional or string the empty text, objects
// through their ToString() (or a free ToString found by argument-dependent
// lookup, as enumerations give), and an object without a text of its own its
// full type name. An untyped value (std::any) gives the text of the built-in
// value it holds (numbers, booleans, characters, strings), the empty text when
// it is empty, and "System.Object" for any other content.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/runtime/format.h"
#include "platform/runtime/type_registry.h"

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
std::string ValueText(const T& value);

namespace detail {
template <class First, class... Rest>
bool AnyTextOf(const std::any& value, std::string& out) {
  if (auto* v = std::any_cast<First>(&value)) {
    out = ValueText(*v);
    return true;
  }
  if constexpr (sizeof...(Rest) > 0) {
    return AnyTextOf<Rest...>(value, out);
  } else {
    return false;
  }
}
}  // namespace detail

template <class T>
std::string ValueText(const T& value) {
  if constexpr (std::is_same_v<T, std::any>) {
    if (!value.has_value()) return {};
    std::string out;
    if (detail::AnyTextOf<bool, char, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                          std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                          double, std::string, const char*, std::optional<std::string>>(value,
                                                                                         out)) {
      return out;
    }
    return "System.Object";
  } else if constexpr (detail::IsSmartPointer<T>::value || std::is_pointer_v<T>) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
      return value ? std::string(value) : std::string();
    } else {
      return value ? ValueText(*value) : std::string();
    }
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? ValueText(*value) : std::string();
  } else if constexpr (std::is_constructible_v<FormatArg, const T&>) {
    return FormatArg(value).Text({});
  } else {
    return FullTypeNameOf(value);
  }
}

}  // namespace System

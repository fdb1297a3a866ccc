#pragma once
// The runtime's default hash of a value, as the tuples combine it:
// - a type with a GetHashCode() member: that;
// - integers: the value (64-bit ones: low 32 bits XOR high 32 bits); bool 1/0;
// - float and double: their bits, with both zeros and every NaN folded;
// - enumerations: their underlying value;
// - shared pointers and optional values: the held value's hash; an empty one
//   throws NullReferenceException (hashing a null reference);
// - anything else: std::hash (strings, for example; string hashes are not
//   stable across runtimes, so nothing may depend on their values).
#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/runtime/exceptions.h"

namespace Quarn {

template <class T>
std::int32_t DefaultHashCode(const T& value);

namespace HashDetail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

constexpr std::int32_t Fold64(std::uint64_t bits) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^
                                   static_cast<std::uint32_t>(bits >> 32));
}
}  // namespace HashDetail

template <class T>
std::int32_t DefaultHashCode(const T& value) {
  if constexpr (requires { { value.GetHashCode() } -> std::convertible_to<std::int32_t>; }) {
    return value.GetHashCode();
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? 1 : 0;
  } else if constexpr (std::is_enum_v<T>) {
    return DefaultHashCode(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) <= 4) {
      return static_cast<std::int32_t>(value);
    } else {
      return HashDetail::Fold64(static_cast<std::uint64_t>(value));
    }
  } else if constexpr (std::is_same_v<T, float>) {
    if (value == 0.0f) return 0;
    if (value != value) return std::bit_cast<std::int32_t>(std::numeric_limits<float>::quiet_NaN());
    return std::bit_cast<std::int32_t>(value);
  } else if constexpr (std::is_same_v<T, double>) {
    if (value == 0.0) return 0;
    if (value != value)
      return HashDetail::Fold64(std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN()));
    return HashDetail::Fold64(std::bit_cast<std::uint64_t>(value));
  } else if constexpr (HashDetail::IsSharedPtr<T>::value || HashDetail::IsOptional<T>::value) {
    if (!value) throw System::NullReferenceException();
    if constexpr (HashDetail::IsSharedPtr<T>::value) {
      using U = typename T::element_type;
      if constexpr (requires(const U& u) { { u.GetHashCode() } -> std::convertible_to<std::int32_t>; }) {
        return value->GetHashCode();
      } else {
        return HashDetail::Fold64(reinterpret_cast<std::uintptr_t>(value.get()));
      }
    } else {
      return DefaultHashCode(*value);
    }
  } else {
    return static_cast<std::int32_t>(std::hash<T>{}(value));
  }
}

}  // namespace Quarn

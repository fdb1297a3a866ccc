#pragma once
// The runtime's default equality of a type, as collections use it to find an
// element: a type's own Equals when it has one (the engine's vectors compare
// exactly there, while their == is approximate), floating-point values equal
// when both are NaN, references null-safe (two empty pointers are equal; an
// empty pointer never equals a live one; otherwise the pointee's Equals when
// it has one, else identity).
#include <cmath>
#include <concepts>
#include <memory>
#include <type_traits>

namespace System {

namespace detail {
template <class T>
concept HasEqualsMember = requires(const T& a, const T& b) {
  { a.Equals(b) } -> std::convertible_to<bool>;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};
}  // namespace detail

template <class T>
bool DefaultEquals(const T& a, const T& b) {
  if constexpr (detail::IsSharedPtr<T>::value) {
    using U = typename T::element_type;
    if (!a || !b) return !a && !b;
    if (a == b) return true;
    if constexpr (detail::HasEqualsMember<U>) {
      return a->Equals(*b);
    } else {
      return false;
    }
  } else if constexpr (detail::HasEqualsMember<T>) {
    return a.Equals(b);
  } else if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else {
    return a == b;
  }
}

}  // namespace System

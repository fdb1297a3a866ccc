#pragma once
// The runtime's names of a type, where text shows them (a changed-value
// argument's text form starts with its full type name). Built-in types are
// named here; an application type names itself with static members
//   static constexpr const char* kTypeName = "ScoreView";
//   static constexpr const char* kTypeFullName = "Halcyra.App.ScoreView";
// or by specialising System::TypeName<T>. The names are for people reading
// logs; nothing parses them.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace System {

template <class T>
struct TypeName {};

#define SYSTEM_BUILTIN_TYPE_NAME(Type, Short)                                   \
  template <>                                                                   \
  struct TypeName<Type> {                                                       \
    static std::string Name() { return Short; }                                 \
    static std::string FullName() { return std::string("System.") + Short; }   \
  };
SYSTEM_BUILTIN_TYPE_NAME(bool, "Boolean")
SYSTEM_BUILTIN_TYPE_NAME(char, "Char")
SYSTEM_BUILTIN_TYPE_NAME(char16_t, "Char")
SYSTEM_BUILTIN_TYPE_NAME(std::int8_t, "SByte")
SYSTEM_BUILTIN_TYPE_NAME(std::uint8_t, "Byte")
SYSTEM_BUILTIN_TYPE_NAME(std::int16_t, "Int16")
SYSTEM_BUILTIN_TYPE_NAME(std::uint16_t, "UInt16")
SYSTEM_BUILTIN_TYPE_NAME(std::int32_t, "Int32")
SYSTEM_BUILTIN_TYPE_NAME(std::uint32_t, "UInt32")
SYSTEM_BUILTIN_TYPE_NAME(std::int64_t, "Int64")
SYSTEM_BUILTIN_TYPE_NAME(std::uint64_t, "UInt64")
SYSTEM_BUILTIN_TYPE_NAME(float, "Single")
SYSTEM_BUILTIN_TYPE_NAME(double, "Double")
SYSTEM_BUILTIN_TYPE_NAME(std::string, "String")
#undef SYSTEM_BUILTIN_TYPE_NAME

namespace detail {
template <class T>
concept SelfNamedType = requires {
  { T::kTypeName } -> std::convertible_to<const char*>;
  { T::kTypeFullName } -> std::convertible_to<const char*>;
};
template <class T>
concept TraitNamedType = requires {
  { TypeName<T>::Name() } -> std::convertible_to<std::string>;
  { TypeName<T>::FullName() } -> std::convertible_to<std::string>;
};
template <class T>
struct Unwrap {
  using type = T;
};
template <class U>
struct Unwrap<std::shared_ptr<U>> {
  using type = U;
};
}  // namespace detail

// A reference (shared_ptr<U>) is named after the type it refers to.
template <class T>
concept NamedType = detail::SelfNamedType<typename detail::Unwrap<std::remove_cv_t<T>>::type> ||
                    detail::TraitNamedType<typename detail::Unwrap<std::remove_cv_t<T>>::type>;

template <NamedType T>
std::string ShortTypeName() {
  using U = typename detail::Unwrap<std::remove_cv_t<T>>::type;
  if constexpr (detail::TraitNamedType<U>) {
    return TypeName<U>::Name();
  } else {
    return U::kTypeName;
  }
}

template <NamedType T>
std::string FullTypeName() {
  using U = typename detail::Unwrap<std::remove_cv_t<T>>::type;
  if constexpr (detail::TraitNamedType<U>) {
    return TypeName<U>::FullName();
  } else {
    return U::kTypeFullName;
  }
}

}  // namespace System

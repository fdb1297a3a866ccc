#pragma once
// A described field reached by its registered name, typed: the row a content
// template or the editor fills, for code that stands where they stand (tests
// that set up a component as a template would, tools). It reads the class's
// one description (Describe, through System::Described), so fields stay
// private where the class keeps them private.
//
//   System::DescribedField<std::string>(*setter, "_parameterName") = "Speed";
//
// The field is searched in the member chain of the nearest class that
// declares its identity (the object's class or a base), root first; V must
// be the field's exact type. Anything else is a KeyNotFoundException naming
// the field.
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_registry.h"

namespace System {

namespace detail {

template <class V, class Object>
class DescribedFieldFinder : public MemberVisitor<DescribedFieldFinder<V, Object>> {
 public:
  DescribedFieldFinder(Object& object, std::string_view name) : _object(object), _name(name) {}

  template <class M, class C>
  DescribedFieldFinder& Field(std::string_view name, M C::*field, MemberOptions = {}) {
    if constexpr (std::is_same_v<M, V> && std::is_base_of_v<C, std::remove_const_t<Object>>) {
      if (!_found && name == _name) _found = &(_object.*field);
    }
    return *this;
  }

  auto* Found() const { return _found; }

 private:
  Object& _object;
  std::string_view _name;
  std::conditional_t<std::is_const_v<Object>, const V, V>* _found = nullptr;
};

template <class V, class Object>
auto& FindDescribedField(Object& object, std::string_view name) {
  using Declared = Described::DeclaredClass<std::remove_const_t<Object>>;
  DescribedFieldFinder<V, Object> finder(object, name);
  Described::MemberChain<Declared>(finder);
  if (!finder.Found())
    throw KeyNotFoundException("No described field '" + std::string(name) + "' of that type.");
  return *finder.Found();
}

}  // namespace detail

// V& (const V& for a const object).
template <class V, class Object>
auto& DescribedField(Object& object, std::string_view name) {
  return detail::FindDescribedField<V>(object, name);
}

}  // namespace System

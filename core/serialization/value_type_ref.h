#pragma once
// The type a named serializer is asked to read: the value form of a member
// (or of a C++ type), as the type registry describes it. The value travels as
// a std::any in the form of its ValueKind (type_info.h): the C++ value for
// primitives and value structs, std::int64_t for an enumeration, an ObjectPtr
// for a class object, the std::vector itself for an array.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

struct ValueTypeRef {
  System::ValueKind Kind = System::ValueKind::None;
  // The C++ type of the value form.
  std::type_index CppType = typeid(void);
  // The registered type, when there is one (an enum's, a class's, a
  // registered struct's, a primitive's).
  const System::TypeInfo* Type = nullptr;

  // Arrays: the element's type, a new empty array and appending one element
  // (in the element kind's form).
  std::shared_ptr<const ValueTypeRef> Element;
  std::function<std::any()> NewArray;
  std::function<void(std::any&, const std::any&)> Append;

  bool IsEnum() const { return Kind == System::ValueKind::Enum && Type; }
  bool IsArray() const { return Kind == System::ValueKind::List; }
  // The registered full name, else the C++ name (messages).
  std::string Name() const;

  template <class V>
  static ValueTypeRef Of() {
    using Traits = System::ValueKindTraits<V>;
    ValueTypeRef ref;
    ref.Kind = Traits::kind;
    ref.CppType = typeid(V);
    ref.Type = Traits::Type();
    if (ref.Kind == System::ValueKind::Custom && ref.Type && ref.Type->IsValueType())
      ref.Kind = System::ValueKind::Record;
    if constexpr (Traits::kind == System::ValueKind::List) {
      using E = typename V::value_type;
      ref.Element = std::make_shared<ValueTypeRef>(Of<E>());
      ref.NewArray = [] { return std::any(V{}); };
      ref.Append = [](std::any& list, const std::any& element) {
        auto* v = std::any_cast<V>(&list);
        if (!v) throw System::InvalidCastException();
        v->push_back(System::ValueKindTraits<E>::FromAny(element));
      };
    }
    return ref;
  }

  // The type of a field or property.
  static ValueTypeRef OfMember(const System::MemberInfo& member) {
    ValueTypeRef ref;
    ref.Kind = member.Kind();
    ref.CppType = member.CppType();
    ref.Type = member.Type();
    if (ref.Kind == System::ValueKind::List) {
      auto element = std::make_shared<ValueTypeRef>();
      element->Kind = member.ElementKind();
      element->CppType = member.ElementCppType();
      element->Type = member.ElementType();
      ref.Element = std::move(element);
      const System::MemberInfo* m = &member;
      ref.NewArray = [m] { return m->ListNew(); };
      ref.Append = [m](std::any& list, const std::any& value) { m->ListAppend(list, value); };
    }
    return ref;
  }
};

}  // namespace Quarn::Serialization

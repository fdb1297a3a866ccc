#pragma once
// Engine object references in the type registry: a member of type
// Handle<T> (or a list of them) has the value kind EngineObject, travels as
// Handle<Eng::Object>, and names T as its registered type.
#include "platform/engine/scene/object.h"
#include "platform/runtime/type_registry.h"

template <class T>
struct System::ValueKindTraits<Eng::Handle<T>> {
  static constexpr ValueKind kind = ValueKind::EngineObject;
  static std::any ToAny(const Eng::Handle<T>& v) {
    return std::any(Eng::Handle<Eng::Object>(v));
  }
  static Eng::Handle<T> FromAny(const std::any& a) {
    if (!a.has_value()) return nullptr;
    auto handle = detail::AnyCast<Eng::Handle<Eng::Object>>(a, "EngineObject");
    Eng::Object* object = handle.Get();
    if (!object) return nullptr;
    auto* typed = dynamic_cast<T*>(object);
    if (!typed) detail::ThrowInvalidCast(typeid(T).name(), a);
    return Eng::Handle<T>(typed);
  }
  static const TypeInfo* Type() {
    return TypeRegistry::Instance().Find(typeid(std::remove_cv_t<T>));
  }
};

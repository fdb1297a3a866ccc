#pragma once
// The type registry: the one mechanism by which the program knows its classes
// at run time. Wire type tables, the named and CSV serializers, UI binding,
// the controller factory, debug flags, component templates and every "find
// the types that ..." scan are built on it; extend it rather than adding a
// second one.
//
// Registration
//   Each library has one start-up function, `RegisterXxxTypes()`, written with
//   SYSTEM_TYPE_REGISTRATION. It first calls the registration functions of the
//   libraries it stands on, then registers its own types into its module, in
//   a fixed order (the order in which scans must find them). Start-up (and
//   every test) calls the top library's function; calling it again does
//   nothing. Nothing is registered by static initialisers: their order across
//   files is unspecified and the linker drops unused objects of static
//   libraries.
//
//     SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module) {
//       module.Interface<IService, System::IDisposable, ILogMessager>("Quarn.Service.IService");
//       module.Class<ServiceBase, DisposableBase, IService>("Quarn.Service.ServiceBase");
//       module.Class<Point, System::Object>("Quarn.Point", [](auto& t) {
//         t.Field("X", &Point::X).Property("Name", &Point::Name, &Point::SetName);
//       });
//       module.Enum<Colors>("Quarn.Colors", {{"aqua", Colors::aqua}, ...});
//       module.GenericDefinition("Quarn.States.StateMachine`1");
//     }
//
//   A class is registered after its base class and interfaces. Interfaces are
//   abstract classes inherited `virtual`ly, so that a class reaches each of
//   them through one subobject.
//
// Class templates
//   Their closed types (StateMachine<IGameState>) are registered on first use
//   of TypeOf<>, from a `DescribeType(System::TypeTag<X<T>>)` function found
//   by argument-dependent lookup next to the template:
//
//     template <class T>
//     System::TypeDescription DescribeType(System::TypeTag<StateMachine<T>>) {
//       return System::DescribeGenericClass<StateMachine<T>, System::Object, IStateMachine>(
//           "Quarn.States.StateMachine`1", System::TypeArgs<T>());
//     }
//
//   Their definition ("Quarn.States.StateMachine`1") is registered in the
//   module like any type. Closed types belong to no module (as the runtime
//   lists only definitions); their content does not depend on when they are
//   made.
//
// Per-type traits
//   A layer above the runtime can record one word per class, worked out at
//   compile time where the class is registered, by defining next to the root
//   of its class family (found by argument-dependent lookup, which reaches
//   the namespaces of C's base classes):
//
//     template <class C> requires std::is_base_of_v<Component, C>
//     constexpr std::uint32_t SystemTypeTraits(System::TypeTag<C>) { ... }
//
//   Registering C as a class (module.Types<C>(), module.Class<C>, a closed
//   generic class) stores the result in TypeInfo::Traits(); the runtime does
//   not interpret it. One hook per class family: two that both match a class
//   are ambiguous, which does not compile.
//
// Lookup
//   TypeOf<T>() (static type), GetTypeOf(object) (dynamic type: the object's
//   GetType() when it has one, else its typeid), TypeRegistry::Find by
//   std::type_index (exact class only, never a base), FindByFullName,
//   FindByName, and IsInstanceOf / TypeInfo::IsAssignableFrom walking the
//   registered bases and interfaces. Polymorphic roots declare
//   SYSTEM_TYPE_ROOT() to give `virtual const TypeInfo& GetType() const`;
//   a class template under such a root adds SYSTEM_TYPE_OVERRIDE() so that
//   GetType() registers its closed type on first use, and a class under two
//   roots adds it to settle the ambiguity.
//
// Threads
//   The registry is one per process. Registration takes a writer lock and
//   lookups a reader lock, so devices starting on two threads may both call
//   the registration functions (the first registers, the other waits). Once
//   published a TypeInfo never changes, so reading it needs no lock.
#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/described.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/type_info.h"

namespace System {

template <class C>
class TypeBuilder;
template <class C>
using Configure = std::function<void(TypeBuilder<C>&)>;

class ModuleBuilder;

// The readable C++ name of a type (demangled), for messages.
std::string CppTypeName(const std::type_info& type);

namespace detail {

// A type being described, before the registry publishes it.
class TypeDraft {
 public:
  explicit TypeDraft(std::string_view fullName);
  TypeDraft(TypeDraft&&) noexcept = default;
  TypeDraft& operator=(TypeDraft&&) noexcept = default;

  TypeInfo& Info() { return *_info; }
  void SetCppType(std::type_index type) { _info->_cppType = type; }
  void SetBase(const TypeInfo& base, void* (*cast)(void*));
  void AddInterface(const TypeInfo& iface, void* (*cast)(void*));
  void SetInterface() { _info->_isInterface = _info->_isAbstract = true; }
  void SetValueType() { _info->_isValueType = true; }
  void SetTraits(std::uint32_t traits) { _info->_traits = traits; }
  void SetAbstract(bool abstract) { _info->_isAbstract = abstract; }
  void SetFactory(std::function<std::shared_ptr<void>()> factory) {
    _info->_factory = std::move(factory);
  }
  void SetValueOps(std::function<std::any()> make, void* (*address)(std::any&)) {
    _info->_newValue = std::move(make);
    _info->_anyAddress = address;
  }
  void SetEnum(std::vector<EnumValue> values, bool flags, bool isUnsigned);
  void SetGenericDefinition();
  void SetGenericArguments(std::string definitionFullName, std::vector<const TypeInfo*> args);
  void AddAttribute(AttributePtr attribute) { _info->_attributes.push_back(std::move(attribute)); }
  MemberInfo& NewMember(std::string name, MemberType type, MemberAccess access, bool isStatic,
                        std::vector<AttributePtr> attributes);

  MemberInfo& LastMember();

  const std::string& GenericDefinitionName() const { return _genericDefinitionName; }
  std::unique_ptr<TypeInfo> Release() { return std::move(_info); }

 private:
  std::unique_ptr<TypeInfo> _info;
  std::string _genericDefinitionName;
};

[[noreturn]] void ThrowNotRegistered(const std::type_info& type);
[[noreturn]] void ThrowInvalidCast(const char* expected, const std::any& value);

template <class V>
V AnyCast(const std::any& value, const char* expected) {
  if (auto* v = std::any_cast<V>(&value)) return *v;
  ThrowInvalidCast(expected, value);
}

template <class T>
const TypeInfo* Resolve();

template <class T>
concept HasTypeDescription = requires { DescribeType(TypeTag<T>{}); };

// The customisation point of TypeInfo::Traits (see "Per-type traits").
template <class T>
concept HasTypeTraits = requires {
  { SystemTypeTraits(TypeTag<T>{}) } -> std::convertible_to<std::uint32_t>;
};

inline void RunAll(std::initializer_list<void (*)()> functions) {
  for (auto* f : functions) f();
}

}  // namespace detail

using TypeDescription = detail::TypeDraft;

// ---------------------------------------------------------------------------
// The registry

class TypeRegistry {
 public:
  // The process-wide registry, holding the runtime's own types from the
  // start (module "System": the root object type, value-type and enum roots,
  // the primitive types, System.String, System.Action for std::function<void()>
  // and System.IDisposable).
  static TypeRegistry& Instance();

  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // The module of that name, created (after every existing one) on first use.
  ModuleBuilder Module(std::string_view name);

  // Publishes a described type in a module. A C++ class or full name that is
  // already registered is an InvalidOperationException.
  const TypeInfo& Add(const ModuleInfo& module, TypeDescription description);
  // Publishes a closed generic type (no module); when another thread was
  // first, its entry is returned and this description dropped.
  const TypeInfo& AddClosedGeneric(TypeDescription description);

  // Exact class only, never a base.
  const TypeInfo* Find(std::type_index type) const;
  // As Find; an unregistered class is an InvalidOperationException.
  const TypeInfo& Get(std::type_index type) const;
  const TypeInfo* FindByFullName(std::string_view fullName) const;
  // Every module type with that short name, in registration order.
  std::vector<const TypeInfo*> FindByName(std::string_view name) const;
  // The one module type with that short name; null when none or several.
  const TypeInfo* FindUniqueByName(std::string_view name) const;

  // The modules in registration order.
  std::vector<const ModuleInfo*> Modules() const;
  const ModuleInfo* FindModule(std::string_view name) const;

  // The runtime's root types.
  const TypeInfo& ObjectType() const { return *_object; }
  const TypeInfo& ValueTypeType() const { return *_valueType; }
  const TypeInfo& EnumType() const { return *_enum; }

 private:
  friend class ModuleBuilder;
  friend class ModuleInfo;
  TypeRegistry();
  void RegisterRuntimeTypes();
  const TypeInfo& Publish(const ModuleInfo* module, TypeDescription description,
                          bool dropIfPresent);
  void Finish(TypeInfo& info, const std::string& definitionName);
  template <class T>
  void AddPrimitive(std::string_view fullName, const TypeInfo& base);

  mutable std::shared_mutex _mutex;
  std::vector<std::unique_ptr<TypeInfo>> _types;
  std::vector<std::unique_ptr<ModuleInfo>> _modules;
  std::unordered_map<std::type_index, const TypeInfo*> _byCppType;
  std::unordered_map<std::string, const TypeInfo*> _byFullName;
  const TypeInfo* _object = nullptr;
  const TypeInfo* _valueType = nullptr;
  const TypeInfo* _enum = nullptr;
};

// The registered type of T (its static type). A class template's closed type
// is registered here on first use; any other unregistered class is an
// InvalidOperationException naming it.
template <class T>
const TypeInfo& TypeOf() {
  using U = std::remove_cv_t<T>;
  static const TypeInfo* const info = detail::Resolve<U>();
  return *info;
}

// The registered type of an object: its dynamic type when it is polymorphic.
template <class T>
const TypeInfo& GetTypeOf(const T& object) {
  if constexpr (requires {
                  { object.GetType() } -> std::same_as<const TypeInfo&>;
                }) {
    return object.GetType();
  } else if constexpr (std::is_polymorphic_v<T>) {
    return TypeRegistry::Instance().Get(typeid(object));
  } else {
    return TypeOf<T>();
  }
}

// As GetTypeOf, but null for an unregistered class.
template <class T>
const TypeInfo* FindTypeOf(const T& object) noexcept {
  try {
    return &GetTypeOf(object);
  } catch (...) {
    return nullptr;
  }
}

// Whether the object's class is `type`, derives from it or implements it.
template <class T>
bool IsInstanceOf(const T& object, const TypeInfo& type) {
  auto* own = FindTypeOf(object);
  return own && type.IsAssignableFrom(*own);
}

// The full and short names of a class for log texts: the registered names,
// else the C++ name with "::" written as ".".
std::string FullTypeNameOf(const std::type_info& type);
std::string TypeNameOf(const std::type_info& type);
template <class T>
std::string FullTypeNameOf(const T& object) {
  if (auto* t = FindTypeOf(object)) return t->FullName();
  return FullTypeNameOf(typeid(object));
}
template <class T>
std::string TypeNameOf(const T& object) {
  if (auto* t = FindTypeOf(object)) return t->Name();
  return TypeNameOf(typeid(object));
}

// A new instance of `type` as a T; null when `type` is not a T. A type
// without a factory is an InvalidOperationException; a failing constructor's
// exception passes through.
template <class T>
std::shared_ptr<T> CreateInstanceAs(const TypeInfo& type) {
  auto object = type.CreateInstance();
  const TypeInfo* target = detail::Resolve<std::remove_cv_t<T>>();
  void* part = type.Upcast(object.get(), *target);
  if (!part) return nullptr;
  return std::shared_ptr<T>(object, static_cast<T*>(part));
}

// ---------------------------------------------------------------------------
// Value kinds of C++ types (see ValueKind in type_info.h). Specialise
// ValueKindTraits to give a new C++ type its kind.

template <class V, class = void>
struct ValueKindTraits {
  static constexpr ValueKind kind = ValueKind::Custom;
  static std::any ToAny(const V& v) { return std::any(v); }
  static V FromAny(const std::any& a) { return detail::AnyCast<V>(a, typeid(V).name()); }
  static const TypeInfo* Type() { return TypeRegistry::Instance().Find(typeid(V)); }
};

#define SYSTEM_VALUE_KIND(CppType, Kind)                                                   \
  template <>                                                                              \
  struct ValueKindTraits<CppType> {                                                        \
    static constexpr ValueKind kind = ValueKind::Kind;                                     \
    static std::any ToAny(const CppType& v) { return std::any(v); }                        \
    static CppType FromAny(const std::any& a) { return detail::AnyCast<CppType>(a, #Kind); } \
    static const TypeInfo* Type() { return TypeRegistry::Instance().Find(typeid(CppType)); } \
  };
SYSTEM_VALUE_KIND(bool, Bool)
SYSTEM_VALUE_KIND(char16_t, Char)
SYSTEM_VALUE_KIND(std::int8_t, SByte)
SYSTEM_VALUE_KIND(std::uint8_t, Byte)
SYSTEM_VALUE_KIND(std::int16_t, Int16)
SYSTEM_VALUE_KIND(std::uint16_t, UInt16)
SYSTEM_VALUE_KIND(std::int32_t, Int32)
SYSTEM_VALUE_KIND(std::uint32_t, UInt32)
SYSTEM_VALUE_KIND(std::int64_t, Int64)
SYSTEM_VALUE_KIND(std::uint64_t, UInt64)
SYSTEM_VALUE_KIND(float, Single)
SYSTEM_VALUE_KIND(double, Double)
SYSTEM_VALUE_KIND(std::string, String)
#undef SYSTEM_VALUE_KIND

template <>
struct ValueKindTraits<std::optional<std::string>> {
  static constexpr ValueKind kind = ValueKind::NullableString;
  static std::any ToAny(const std::optional<std::string>& v) { return std::any(v); }
  static std::optional<std::string> FromAny(const std::any& a) {
    if (!a.has_value()) return std::nullopt;
    return detail::AnyCast<std::optional<std::string>>(a, "NullableString");
  }
  static const TypeInfo* Type() { return TypeRegistry::Instance().Find(typeid(std::string)); }
};

template <class E>
struct ValueKindTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr ValueKind kind = ValueKind::Enum;
  static std::any ToAny(const E& v) {
    return std::any(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(v)));
  }
  static E FromAny(const std::any& a) {
    return static_cast<E>(
        static_cast<std::underlying_type_t<E>>(detail::AnyCast<std::int64_t>(a, "Enum")));
  }
  static const TypeInfo* Type() { return TypeRegistry::Instance().Find(typeid(E)); }
};

template <class T>
struct ValueKindTraits<std::shared_ptr<T>> {
  static constexpr ValueKind kind = ValueKind::Object;
  static std::any ToAny(const std::shared_ptr<T>& v) { return std::any(ObjectPtr::From(v)); }
  static std::shared_ptr<T> FromAny(const std::any& a) {
    if (!a.has_value()) return nullptr;
    auto object = detail::AnyCast<ObjectPtr>(a, "Object");
    if (!object) return nullptr;
    auto typed = object.template As<T>();
    if (!typed) detail::ThrowInvalidCast(typeid(T).name(), a);
    return typed;
  }
  static const TypeInfo* Type() {
    return TypeRegistry::Instance().Find(typeid(std::remove_cv_t<T>));
  }
};

template <class E>
struct ValueKindTraits<std::vector<E>> {
  static constexpr ValueKind kind = ValueKind::List;
  using Element = ValueKindTraits<E>;
  static std::any ToAny(const std::vector<E>& v) { return std::any(v); }
  static std::vector<E> FromAny(const std::any& a) {
    return detail::AnyCast<std::vector<E>>(a, "List");
  }
  static const TypeInfo* Type() { return TypeRegistry::Instance().Find(typeid(std::vector<E>)); }
};

template <class T>
ObjectPtr ObjectPtr::From(const std::shared_ptr<T>& object) {
  if (!object) return {};
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_polymorphic_v<U>) {
    if (auto* dynamicType = FindTypeOf(*object)) {
      void* complete = const_cast<void*>(dynamic_cast<const void*>(object.get()));
      if (dynamicType->CppType() && *dynamicType->CppType() == std::type_index(typeid(*object)))
        return {std::shared_ptr<void>(object, complete), dynamicType};
    }
  }
  return {std::shared_ptr<void>(object, const_cast<U*>(object.get())), &TypeOf<U>()};
}

template <class T>
std::shared_ptr<T> ObjectPtr::As() const {
  if (!ptr || !type) return nullptr;
  const TypeInfo* target = TypeRegistry::Instance().Find(typeid(std::remove_cv_t<T>));
  if (!target) return nullptr;
  void* part = type->Upcast(ptr.get(), *target);
  return part ? std::shared_ptr<T>(ptr, static_cast<T*>(part)) : nullptr;
}

// ---------------------------------------------------------------------------
// Describing a type

struct MemberOptions {
  MemberAccess access = MemberAccess::Public;
  std::vector<AttributePtr> attributes = {};
};

// Fills a type's flags, attributes and member table during its registration.
// Members are listed in declaration order.
template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(detail::TypeDraft& draft) : _draft(draft) {}

  // Marks a class abstract although C++ could instantiate it (it then has no
  // factory).
  TypeBuilder& Abstract(bool abstract = true) {
    _draft.SetAbstract(abstract);
    if (abstract) _draft.SetFactory(nullptr);
    return *this;
  }
  TypeBuilder& AddAttribute(AttributePtr attribute) {
    _draft.AddAttribute(std::move(attribute));
    return *this;
  }
  // Replaces the parameterless factory (for a class whose constructor is
  // not public, or that must be made in a particular way).
  TypeBuilder& Factory(std::function<std::shared_ptr<C>()> factory) {
    if (!factory) {
      _draft.SetFactory(nullptr);
    } else {
      _draft.SetFactory([f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
    }
    return *this;
  }

  // A data member: readable and writable.
  template <class V>
  TypeBuilder& Field(std::string name, V C::*field, MemberOptions options = {}) {
    using Traits = ValueKindTraits<V>;
    auto& row = NewValueMember<V>(std::move(name), MemberType::Field, std::move(options), false);
    row._get = [field](const void* object) -> std::any {
      return Traits::ToAny(static_cast<const C*>(object)->*field);
    };
    if constexpr (!std::is_const_v<V>) {
      row._set = [field](void* object, const std::any& value) {
        // A kind whose value is only part of the member (an event's
        // configured listeners) writes that part in place.
        if constexpr (requires(V& v) { Traits::AssignFromAny(v, value); })
          Traits::AssignFromAny(static_cast<C*>(object)->*field, value);
        else
          static_cast<C*>(object)->*field = Traits::FromAny(value);
      };
    }
    return *this;
  }

  // A data member of a base that is not registered itself (a class
  // template below the registered base), listed as C's own.
  template <class V, class B>
    requires(!std::is_same_v<B, C> && std::is_base_of_v<B, C>)
  TypeBuilder& Field(std::string name, V B::*field, MemberOptions options = {}) {
    return Field(std::move(name), static_cast<V C::*>(field), std::move(options));
  }

  // A property with a getter (anything callable on `const C&`, such as a
  // const member function) and, when given, a setter (callable on `C&` and
  // the value).
  template <class G>
  TypeBuilder& Property(std::string name, G getter, MemberOptions options = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    auto& row =
        NewValueMember<V>(std::move(name), MemberType::Property, std::move(options), false);
    row._get = [getter](const void* object) -> std::any {
      return ValueKindTraits<V>::ToAny(std::invoke(getter, *static_cast<const C*>(object)));
    };
    return *this;
  }
  template <class G, class S>
    requires(!std::is_same_v<std::remove_cvref_t<S>, MemberOptions>)
  TypeBuilder& Property(std::string name, G getter, S setter, MemberOptions options = {}) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
    Property(std::move(name), getter, std::move(options));
    auto& row = LastMember();
    row._set = [setter](void* object, const std::any& value) {
      std::invoke(setter, *static_cast<C*>(object), ValueKindTraits<V>::FromAny(value));
    };
    return *this;
  }

  // A static property (per-device state is reached by the accessors).
  template <class V>
  TypeBuilder& StaticProperty(std::string name, std::function<V()> getter,
                              std::function<void(V)> setter = {}, MemberOptions options = {}) {
    auto& row =
        NewValueMember<V>(std::move(name), MemberType::Property, std::move(options), true);
    row._get = [getter](const void*) -> std::any { return ValueKindTraits<V>::ToAny(getter()); };
    if (setter) {
      row._set = [setter](void*, const std::any& value) {
        setter(ValueKindTraits<V>::FromAny(value));
      };
    }
    return *this;
  }

  // A static field whose value lives where its accessors put it (per-device
  // state is reached by them); a Field row with the static flag.
  template <class V>
  TypeBuilder& StaticField(std::string name, std::function<V()> getter, std::function<void(V)> setter,
                           MemberOptions options = {}) {
    auto& row = NewValueMember<V>(std::move(name), MemberType::Field, std::move(options), true);
    row._get = [getter](const void*) -> std::any { return ValueKindTraits<V>::ToAny(getter()); };
    row._set = [setter](void*, const std::any& value) { setter(ValueKindTraits<V>::FromAny(value)); };
    return *this;
  }

  // A method (a member function of C, const or not).
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*method)(A...), MemberOptions options = {}) {
    return AddMethod<R, A...>(std::move(name), std::move(options),
                              [method](void* o, auto&&... a) -> R {
                                return (static_cast<C*>(o)->*method)(std::forward<decltype(a)>(a)...);
                              });
  }
  template <class R, class... A>
  TypeBuilder& Method(std::string name, R (C::*method)(A...) const, MemberOptions options = {}) {
    return AddMethod<R, A...>(std::move(name), std::move(options),
                              [method](void* o, auto&&... a) -> R {
                                return (static_cast<const C*>(o)->*method)(
                                    std::forward<decltype(a)>(a)...);
                              });
  }

 private:
  template <class V>
  MemberInfo& NewValueMember(std::string name, MemberType type, MemberOptions options,
                             bool isStatic) {
    using Traits = ValueKindTraits<V>;
    auto& row = _draft.NewMember(std::move(name), type, options.access, isStatic,
                                 std::move(options.attributes));
    row._cppType = typeid(V);
    row._kind = Traits::kind;
    row._type = Traits::Type();
    row._typeLater = &Traits::Type;
    if (row._kind == ValueKind::Custom && row._type && row._type->IsValueType())
      row._kind = ValueKind::Record;
    if constexpr (Traits::kind == ValueKind::List) {
      using E = typename V::value_type;
      using ElementTraits = ValueKindTraits<E>;
      row._elementKind = ElementTraits::kind;
      row._elementCppType = typeid(E);
      row._elementType = ElementTraits::Type();
      row._elementTypeLater = &ElementTraits::Type;
      if (row._elementKind == ValueKind::Custom && row._elementType &&
          row._elementType->IsValueType())
        row._elementKind = ValueKind::Record;
      auto ops = std::make_shared<MemberInfo::ListOps>();
      ops->make = [] { return std::any(V{}); };
      ops->count = [](const std::any& list) {
        return detail::AnyCast<V>(list, "List").size();
      };
      ops->get = [](const std::any& list, std::size_t index) -> std::any {
        auto* v = std::any_cast<V>(&list);
        if (!v) detail::ThrowInvalidCast("List", list);
        if (index >= v->size()) throw ArgumentOutOfRangeException("index");
        return ElementTraits::ToAny((*v)[index]);
      };
      ops->append = [](std::any& list, const std::any& element) {
        auto* v = std::any_cast<V>(&list);
        if (!v) detail::ThrowInvalidCast("List", list);
        v->push_back(ElementTraits::FromAny(element));
      };
      row._list = std::move(ops);
    }
    return row;
  }

  MemberInfo& LastMember() { return _draft.LastMember(); }

  template <class R, class... A, class Call>
  TypeBuilder& AddMethod(std::string name, MemberOptions options, Call call) {
    auto& row = _draft.NewMember(std::move(name), MemberType::Method, options.access, false,
                                 std::move(options.attributes));
    row._parameterCount = static_cast<int>(sizeof...(A));
    row._parameters = {MethodParameter<A>()...};
    row._cppType = typeid(R);
    row._invoke = [call](void* object, std::span<const std::any> args) -> std::any {
      if (args.size() != sizeof...(A)) throw ArgumentException("Parameter count mismatch.");
      return Apply<R, A...>(call, object, args, std::index_sequence_for<A...>());
    };
    return *this;
  }

  template <class A>
  static MemberInfo::Parameter MethodParameter() {
    using Traits = ValueKindTraits<std::remove_cvref_t<A>>;
    MemberInfo::Parameter parameter{Traits::kind, &Traits::Type};
    if (parameter.kind == ValueKind::Custom) {
      const TypeInfo* type = Traits::Type();
      if (type && type->IsValueType()) parameter.kind = ValueKind::Record;
    }
    return parameter;
  }

  template <class R, class... A, class Call, std::size_t... I>
  static std::any Apply(const Call& call, void* object, std::span<const std::any> args,
                        std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      call(object, ValueKindTraits<std::remove_cvref_t<A>>::FromAny(args[I])...);
      return {};
    } else {
      return ValueKindTraits<std::remove_cvref_t<R>>::ToAny(
          call(object, ValueKindTraits<std::remove_cvref_t<A>>::FromAny(args[I])...));
    }
  }

  detail::TypeDraft& _draft;
};

namespace detail {

template <class From, class To>
void* UpcastTo(void* object) {
  return static_cast<To*>(static_cast<From*>(object));
}

template <class C>
void SetClassFactory(TypeDraft& draft) {
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
    draft.SetFactory([]() -> std::shared_ptr<void> { return std::make_shared<C>(); });
  }
  draft.SetAbstract(std::is_abstract_v<C>);
}

template <class C, class... Interfaces>
void AddInterfaces(TypeDraft& draft) {
  static_assert((std::is_base_of_v<Interfaces, C> && ...),
                "the class must derive from each of its interfaces");
  (draft.AddInterface(TypeOf<Interfaces>(), &UpcastTo<C, Interfaces>), ...);
}

template <class C, class Base, class... Interfaces>
TypeDraft DescribeClassDraft(std::string_view fullName, const Configure<C>& configure) {
  static_assert(std::is_class_v<C>);
  TypeDraft draft(fullName);
  draft.SetCppType(typeid(C));
  if constexpr (std::is_same_v<Base, Object>) {
    draft.SetBase(TypeRegistry::Instance().ObjectType(), nullptr);
  } else {
    static_assert(std::is_base_of_v<Base, C>, "the class must derive from its base");
    draft.SetBase(TypeOf<Base>(), &UpcastTo<C, Base>);
  }
  AddInterfaces<C, Interfaces...>(draft);
  SetClassFactory<C>(draft);
  if constexpr (HasTypeTraits<C>) {
    draft.SetTraits(SystemTypeTraits(TypeTag<C>{}));
  }
  if (configure) {
    TypeBuilder<C> builder(draft);
    configure(builder);
  }
  return draft;
}

template <class I, class... Bases>
TypeDraft DescribeInterfaceDraft(std::string_view fullName, const Configure<I>& configure) {
  TypeDraft draft(fullName);
  draft.SetCppType(typeid(I));
  draft.SetInterface();
  AddInterfaces<I, Bases...>(draft);
  if (configure) {
    TypeBuilder<I> builder(draft);
    configure(builder);
  }
  return draft;
}

template <class... Args>
std::vector<const TypeInfo*> TypeList() {
  return {&TypeOf<Args>()...};
}

}  // namespace detail

// Descriptions of classes, interfaces, value structs and enums, for
// ModuleBuilder::Add or a class template's DescribeType.
template <class C, class Base = Object, class... Interfaces>
TypeDescription DescribeClass(std::string_view fullName, const Configure<C>& configure = {}) {
  return detail::DescribeClassDraft<C, Base, Interfaces...>(fullName, configure);
}

template <class I, class... BaseInterfaces>
TypeDescription DescribeInterface(std::string_view fullName, const Configure<I>& configure = {}) {
  return detail::DescribeInterfaceDraft<I, BaseInterfaces...>(fullName, configure);
}

// A value struct (copied on assignment; default value all zero): base
// System.ValueType, parameterless factory, and NewValue/AnyAddress.
template <class R, class... Interfaces>
TypeDescription DescribeStruct(std::string_view fullName, const Configure<R>& configure = {}) {
  detail::TypeDraft draft(fullName);
  draft.SetCppType(typeid(R));
  draft.SetValueType();
  draft.SetBase(TypeRegistry::Instance().ValueTypeType(), nullptr);
  detail::AddInterfaces<R, Interfaces...>(draft);
  detail::SetClassFactory<R>(draft);
  draft.SetValueOps([] { return std::any(R{}); },
                    [](std::any& value) -> void* { return std::any_cast<R>(&value); });
  if (configure) {
    TypeBuilder<R> builder(draft);
    configure(builder);
  }
  return draft;
}

template <class E>
TypeDescription DescribeEnum(std::string_view fullName,
                             std::initializer_list<std::pair<std::string_view, E>> values,
                             bool flags = false) {
  static_assert(std::is_enum_v<E>);
  detail::TypeDraft draft(fullName);
  draft.SetCppType(typeid(E));
  draft.SetValueType();
  draft.SetBase(TypeRegistry::Instance().EnumType(), nullptr);
  draft.SetValueOps([] { return ValueKindTraits<E>::ToAny(E{}); },
                    [](std::any& value) -> void* { return std::any_cast<std::int64_t>(&value); });
  std::vector<EnumValue> list;
  for (auto& [name, value] : values)
    list.push_back({std::string(name),
                    static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value))});
  draft.SetEnum(std::move(list), flags, std::is_unsigned_v<std::underlying_type_t<E>>);
  return draft;
}

// A generic type definition ("Ns.G`1"): listed in its module, never
// instantiated; its closed types are described with DescribeGenericClass or
// DescribeGenericInterface.
struct GenericDefinitionOptions {
  bool isInterface = false;
  bool isAbstract = false;
};
TypeDescription DescribeGenericDefinition(std::string_view fullName,
                                          GenericDefinitionOptions options = {});

// A closed generic class: `definitionFullName` names its registered
// definition, TypeArgs<...> its type arguments.
template <class C, class Base, class... Interfaces, class... Args>
TypeDescription DescribeGenericClass(std::string_view definitionFullName, TypeArgs<Args...>,
                                     const Configure<C>& configure = {}) {
  auto draft = detail::DescribeClassDraft<C, Base, Interfaces...>(definitionFullName, configure);
  draft.SetGenericArguments(std::string(definitionFullName), detail::TypeList<Args...>());
  return draft;
}
template <class I, class... Bases, class... Args>
TypeDescription DescribeGenericInterface(std::string_view definitionFullName, TypeArgs<Args...>,
                                         const Configure<I>& configure = {}) {
  auto draft = detail::DescribeInterfaceDraft<I, Bases...>(definitionFullName, configure);
  draft.SetGenericArguments(std::string(definitionFullName), detail::TypeList<Args...>());
  return draft;
}

// A closed generic value struct, as DescribeGenericClass for classes.
template <class R, class... Interfaces, class... Args>
TypeDescription DescribeGenericStruct(std::string_view definitionFullName, TypeArgs<Args...>,
                                      const Configure<R>& configure = {}) {
  auto draft = DescribeStruct<R, Interfaces...>(definitionFullName, configure);
  draft.SetGenericArguments(std::string(definitionFullName), detail::TypeList<Args...>());
  return draft;
}

// Registers types into one module, in call order.
class ModuleBuilder {
 public:
  const ModuleInfo& Info() const { return *_module; }

  const TypeInfo& Add(TypeDescription description) {
    return _registry->Add(*_module, std::move(description));
  }
  template <class C, class Base = Object, class... Interfaces>
  const TypeInfo& Class(std::string_view fullName, const Configure<C>& configure = {}) {
    return Add(DescribeClass<C, Base, Interfaces...>(fullName, configure));
  }
  template <class I, class... BaseInterfaces>
  const TypeInfo& Interface(std::string_view fullName, const Configure<I>& configure = {}) {
    return Add(DescribeInterface<I, BaseInterfaces...>(fullName, configure));
  }
  template <class R, class... Interfaces>
  const TypeInfo& Struct(std::string_view fullName, const Configure<R>& configure = {}) {
    return Add(DescribeStruct<R, Interfaces...>(fullName, configure));
  }
  template <class E>
  const TypeInfo& Enum(std::string_view fullName,
                       std::initializer_list<std::pair<std::string_view, E>> values,
                       bool flags = false) {
    return Add(DescribeEnum<E>(fullName, values, flags));
  }
  const TypeInfo& GenericDefinition(std::string_view fullName,
                                    GenericDefinitionOptions options = {}) {
    return Add(DescribeGenericDefinition(fullName, options));
  }
  // Registers classes that declare their identity in their own body
  // (SYSTEM_CLASS and friends, below), in the order given.
  template <class... C>
  void Types();

 private:
  friend class TypeRegistry;
  ModuleBuilder(TypeRegistry& registry, const ModuleInfo& module)
      : _registry(&registry), _module(&module) {}
  TypeRegistry* _registry;
  const ModuleInfo* _module;
};

// ---------------------------------------------------------------------------
// Classes that describe themselves
//
// A class names its registered identity in its own body and lists its
// members beside their declarations; the library's registration function is
// then an ordered list of classes (ModuleBuilder::Types).
//
//   class DraggableCamera : public Eng::Behaviour {
//     SYSTEM_CLASS(DraggableCamera, "Halcyra.Lib.Cameras.DraggableCamera", Eng::Behaviour)
//    public:
//     static void Describe(auto& t) {
//       t.Field("AllowXAxisDrag", &DraggableCamera::_allowXAxisDrag)
//           .Field("InertiaFactor", &DraggableCamera::_inertiaFactor);
//     }
//    private:
//     bool _allowXAxisDrag = true;
//     float _inertiaFactor = 1;
//   };
//
//   module.Types<DraggableCamera, BoundedCamera, ...>();
//
// SYSTEM_CLASS(Class, FullName, Base, Interfaces...) (Base is System::Object
// for a root class), SYSTEM_INTERFACE(Interface, FullName, BaseInterfaces...)
// and SYSTEM_STRUCT(Struct, FullName, Interfaces...) may stand in any access
// section; they make System::Described a friend, so Describe and the fields
// it names may be private. A class without a Describe of its own has no own
// members (a base's Describe is never inherited).
//
// Describe takes any member visitor: the registry's TypeBuilder<C>, and the
// codecs that read the same list (the wire codec writes the Field rows in
// order; the JSON codec reads and writes them by name). Visitors other than
// the registry derive from MemberVisitor, which ignores every kind of row
// they do not handle, so one Describe serves all of them.
//
// A class template below a described class describes its closed types with
// SYSTEM_GENERIC_CLASS(Class, "Ns.G`1", Base, Interfaces...) followed by
// SYSTEM_TYPE_ARGUMENTS(T...): the definition is registered in its module
// by name, each closed type on its first TypeOf. A value-struct template does
// the same with SYSTEM_GENERIC_STRUCT(Struct, "Ns.G`1", Interfaces...).

struct Described {
  // Whether C itself (not only a base) declares its identity.
  template <class C>
  static constexpr bool IsDeclared = requires {
    typename C::SystemSelf_;
    requires std::is_same_v<typename C::SystemSelf_, C>;
  };
  template <class C>
  static constexpr bool IsDeclaredGeneric = [] {
    if constexpr (IsDeclared<C>)
      return C::SystemKind_ == detail::DeclaredKind::GenericKind ||
             C::SystemKind_ == detail::DeclaredKind::GenericStructKind;
    else
      return false;
  }();

  // The nearest class that declares its identity: C itself or a base. (The
  // member is named inside a member function of Described, whose friendship
  // covers it; an alias naming it directly is checked where it is used.)
  template <class C>
  static std::type_identity<typename C::SystemSelf_> DeclaredSelf();
  template <class C>
  using DeclaredClass = typename decltype(DeclaredSelf<C>())::type;

  // Whether C has members of its own for visitor V.
  template <class C, class V>
  static constexpr bool HasMembers = requires(V& v) { C::Describe(v); };

  // Runs C's own member list on the visitor (nothing when C has none).
  template <class C, class V>
  static void Members(V& visitor) {
    if constexpr (HasMembers<C, V>) C::Describe(visitor);
  }

  // Runs the member lists of C's described base classes, root first, then
  // C's own: the order a codec that covers inherited fields uses.
  template <class C, class V>
  static void MemberChain(V& visitor) {
    if constexpr (IsDeclared<C>) {
      if constexpr (C::SystemKind_ == detail::DeclaredKind::ClassKind ||
                    C::SystemKind_ == detail::DeclaredKind::GenericKind) {
        using B = typename C::SystemBase_;
        if constexpr (!std::is_same_v<B, Object> && IsDeclared<B>) MemberChain<B>(visitor);
      }
    }
    Members<C>(visitor);
  }

  // The members a codec writes: C's own DescribeWire when it has one (a wire
  // order of its own), else the member chain.
  template <class C, class V>
  static void WireMembers(V& visitor) {
    if constexpr (requires(V& v) { C::DescribeWire(v); })
      C::DescribeWire(visitor);
    else
      MemberChain<C>(visitor);
  }

  template <class C>
  static TypeDescription Description();

  template <class C>
  static const char* FullName() {
    return C::SystemFullName_;
  }
};

namespace detail {
template <class C, class Base, class... Interfaces>
TypeDescription DescribedClass(TypeArgs<Interfaces...>) {
  return DescribeClass<C, Base, Interfaces...>(
      Described::FullName<C>(), [](TypeBuilder<C>& t) { Described::Members<C>(t); });
}
template <class I, class... Bases>
TypeDescription DescribedInterface(TypeArgs<Bases...>) {
  return DescribeInterface<I, Bases...>(Described::FullName<I>(),
                                        [](TypeBuilder<I>& t) { Described::Members<I>(t); });
}
template <class S, class... Interfaces>
TypeDescription DescribedStruct(TypeArgs<Interfaces...>) {
  return DescribeStruct<S, Interfaces...>(Described::FullName<S>(),
                                          [](TypeBuilder<S>& t) { Described::Members<S>(t); });
}
template <class C, class Base, class... Interfaces, class... Args>
TypeDescription DescribedGenericClass(TypeArgs<Interfaces...>, TypeArgs<Args...> args) {
  return DescribeGenericClass<C, Base, Interfaces...>(
      Described::FullName<C>(), args, [](TypeBuilder<C>& t) { Described::Members<C>(t); });
}
template <class S, class... Interfaces, class... Args>
TypeDescription DescribedGenericStruct(TypeArgs<Interfaces...>, TypeArgs<Args...> args) {
  return DescribeGenericStruct<S, Interfaces...>(
      Described::FullName<S>(), args, [](TypeBuilder<S>& t) { Described::Members<S>(t); });
}
}  // namespace detail

template <class C>
TypeDescription Described::Description() {
  static_assert(IsDeclared<C>,
                "the class declares no identity of its own (SYSTEM_CLASS, SYSTEM_INTERFACE, "
                "SYSTEM_STRUCT or SYSTEM_GENERIC_CLASS in its body)");
  if constexpr (C::SystemKind_ == detail::DeclaredKind::InterfaceKind)
    return detail::DescribedInterface<C>(typename C::SystemInterfaces_{});
  else if constexpr (C::SystemKind_ == detail::DeclaredKind::StructKind)
    return detail::DescribedStruct<C>(typename C::SystemInterfaces_{});
  else if constexpr (C::SystemKind_ == detail::DeclaredKind::GenericKind)
    return detail::DescribedGenericClass<C, typename C::SystemBase_>(
        typename C::SystemInterfaces_{}, typename C::SystemTypeArguments_{});
  else if constexpr (C::SystemKind_ == detail::DeclaredKind::GenericStructKind)
    return detail::DescribedGenericStruct<C>(typename C::SystemInterfaces_{},
                                             typename C::SystemTypeArguments_{});
  else
    return detail::DescribedClass<C, typename C::SystemBase_>(typename C::SystemInterfaces_{});
}

template <class... C>
void ModuleBuilder::Types() {
  (Add(Described::Description<C>()), ...);
}

// The base of member visitors other than the registry's TypeBuilder: every
// kind of row is accepted and ignored; a visitor defines the kinds it reads
// (usually Field) and they hide these.
template <class Self>
class MemberVisitor {
 public:
  template <class... A>
  Self& Field(A&&...) {
    return self();
  }
  template <class... A>
  Self& Property(A&&...) {
    return self();
  }
  template <class... A>
  Self& StaticProperty(A&&...) {
    return self();
  }
  template <class V = void, class... A>
  Self& StaticField(A&&...) {
    return self();
  }
  template <class... A>
  Self& Method(A&&...) {
    return self();
  }
  Self& Abstract(bool = true) { return self(); }
  template <class A>
  Self& AddAttribute(A&&) {
    return self();
  }
  template <class F>
  Self& Factory(F&&) {
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

namespace detail {
template <class T>
const TypeInfo* Resolve() {
  auto& registry = TypeRegistry::Instance();
  if (auto* found = registry.Find(typeid(T))) return found;
  if constexpr (HasTypeDescription<T>) {
    return &registry.AddClosedGeneric(DescribeType(TypeTag<T>{}));
  } else if constexpr (Described::IsDeclaredGeneric<T>) {
    return &registry.AddClosedGeneric(Described::Description<T>());
  } else {
    ThrowNotRegistered(typeid(T));
  }
}
}  // namespace detail

}  // namespace System

// Defines a library's start-up registration function `Function` (declare it
// in a header): it calls the given registration functions of the libraries
// below first, then runs the body once with `module` the builder of module
// `ModuleName`. Later calls return at once; concurrent first calls wait for
// the one that registers. Use it at namespace scope:
//
//   SYSTEM_TYPE_REGISTRATION(RegisterCoreTypes, "Quarn", module, Engine::RegisterEngineTypes) {
//     module.Class<...>(...);
//   }
#define SYSTEM_TYPE_REGISTRATION(Function, ModuleName, module, ...)                  \
  static void Function##Body_(::System::ModuleBuilder& module);                      \
  void Function() {                                                                  \
    static const bool registered_ = [] {                                             \
      ::System::detail::RunAll({__VA_ARGS__});                                       \
      ::System::ModuleBuilder builder_ = ::System::TypeRegistry::Instance().Module(ModuleName); \
      Function##Body_(builder_);                                                     \
      return true;                                                                   \
    }();                                                                             \
    (void)registered_;                                                               \
  }                                                                                  \
  static void Function##Body_(::System::ModuleBuilder& module)

// In a polymorphic root class: `virtual const System::TypeInfo& GetType() const`,
// the registered type of the object's class.
#define SYSTEM_TYPE_ROOT()                                               \
  virtual const ::System::TypeInfo& GetType() const {                    \
    return ::System::TypeRegistry::Instance().Get(typeid(*this));        \
  }
// In a class template below such a root (its closed type is registered on
// first use), or in a class below two roots.
#define SYSTEM_TYPE_OVERRIDE()                                           \
  const ::System::TypeInfo& GetType() const override {                   \
    return ::System::TypeOf<std::remove_cvref_t<decltype(*this)>>();     \
  }

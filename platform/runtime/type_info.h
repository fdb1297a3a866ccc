#pragma once
// Run-time type identity: what the program knows about a registered class at
// run time. A TypeInfo carries
//   - its short name ("ServiceBase", "StateMachine`1"), its namespace-qualified
//     full name ("Quarn.Service.ServiceBase"; a closed generic type writes its
//     arguments as "Ns.G`1[Ns.A]"), its namespace and the module it belongs to;
//   - its direct base class, its declared interfaces and all its interfaces
//     (transitive, in a fixed order, see Interfaces());
//   - the flags interface, abstract, value type, enum, generic, generic
//     definition, and the generic definition and arguments of a closed type;
//   - a parameterless factory (when the class has one);
//   - its member table: fields, properties and methods in declaration order,
//     each with name, value kind, accessors and attributes;
//   - its attributes, and the declared values of an enum;
//   - a traits word: a per-type value that a layer above the runtime works
//     out from the C++ class at registration (see SystemTypeTraits in
//     type_registry.h); 0 when no layer gives one.
//
// TypeInfo objects are made only by the TypeRegistry (type_registry.h), live
// for the whole process and never change after registration, so they may be
// shared by every device and thread. Compare them by address.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace System {

class TypeInfo;
class ModuleInfo;
class MemberInfo;
class TypeRegistry;
namespace detail {
class TypeDraft;
}

// Tags standing for the runtime's root types in registrations. A class
// registered with base Object has no registered base class; records have base
// ValueType and enums base Enum. Nothing derives from these tags.
struct Object final {
  Object() = delete;
};
struct ValueType final {
  ValueType() = delete;
};
struct Enum final {
  Enum() = delete;
};

// Metadata attached to a registered type or member (the runtime's
// annotations). Registration code attaches instances; queries find them by
// their C++ class (dynamic_cast), so an attribute class needs no registration.
class Attribute {
 public:
  virtual ~Attribute() = default;
};
using AttributePtr = std::shared_ptr<const Attribute>;

template <class A, class... Args>
AttributePtr MakeAttribute(Args&&... args) {
  return std::make_shared<const A>(std::forward<Args>(args)...);
}

// What a member's value is, and therefore what the std::any of GetValue and
// SetValue holds. Keep this list open: a new kind is added here, given its
// conversion in ValueKindTraits (type_registry.h), and handled by the
// serializers' switches. Kinds are never renumbered.
//
//   kind            std::any holds
//   Bool ... Double the C++ type itself (bool, char16_t, int8_t ... double)
//   String          std::string (UTF-8)
//   NullableString  std::optional<std::string> (absent differs from empty)
//   Enum            std::int64_t, the numeric value (Type() is the enum)
//   Object          System::ObjectPtr (a shared reference to a class object)
//   Record          the value struct itself (Type() is its TypeInfo; use
//                   Type()->AnyAddress to reach its own member table)
//   List            std::vector<E> itself; ElementKind()/ElementType() describe
//                   E, and the List* operations of MemberInfo read and fill it
//                   with elements in their own kind's form
//   Custom          the member's C++ type itself (CppType())
//   EngineObject    a reference to an engine object (scene object, component,
//                   asset), held as Eng::Handle<Eng::Object>; Type() is
//                   the referenced class. The engine layer defines its traits
//                   (platform/engine/scene/engine_value_kinds.h).
//   EngineEvent     an engine event's configured listeners, held as
//                   Eng::EngineEventListeners (the engine layer defines the
//                   form and the traits: platform/engine/device/engine_event.h);
//                   writing the member replaces those listeners only.
enum class ValueKind : std::uint16_t {
  None = 0,
  Bool = 1,
  Char = 2,
  SByte = 3,
  Byte = 4,
  Int16 = 5,
  UInt16 = 6,
  Int32 = 7,
  UInt32 = 8,
  Int64 = 9,
  UInt64 = 10,
  Single = 11,
  Double = 12,
  String = 13,
  NullableString = 14,
  Enum = 15,
  Object = 16,
  Record = 17,
  List = 18,
  Custom = 19,
  EngineObject = 20,
  EngineEvent = 21,
};

const char* ValueKindName(ValueKind kind);

// A shared reference to an object of a registered class, with its type: the
// Object kind's value. `ptr` points to an object of class `type` (the most
// derived registered class when the object is polymorphic).
struct ObjectPtr {
  std::shared_ptr<void> ptr;
  const TypeInfo* type = nullptr;

  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const ObjectPtr& other) const { return ptr == other.ptr; }

  template <class T>
  static ObjectPtr From(const std::shared_ptr<T>& object);
  // The object as a T (through the registered base chain and interfaces);
  // null when it is none or not a T.
  template <class T>
  std::shared_ptr<T> As() const;
};

enum class MemberType : std::uint8_t { Field = 1, Property = 2, Method = 4 };
// "Non-public" in the runtime's sense is Protected or Private. Private
// members of a base class are not inherited into a derived class's table.
enum class MemberAccess : std::uint8_t { Public, Protected, Private };

// One field, property or method of a registered type. Accessors take a
// pointer to an object of the type whose table the row was found in (rows
// inherited from a base adjust the pointer themselves).
class MemberInfo {
 public:
  MemberInfo(const MemberInfo&) = delete;
  MemberInfo& operator=(const MemberInfo&) = delete;

  const std::string& Name() const { return _name; }
  System::MemberType MemberType() const { return _memberType; }
  bool IsField() const { return _memberType == System::MemberType::Field; }
  bool IsProperty() const { return _memberType == System::MemberType::Property; }
  bool IsMethod() const { return _memberType == System::MemberType::Method; }
  MemberAccess Access() const { return _access; }
  bool IsPublic() const { return _access == MemberAccess::Public; }
  bool IsStatic() const { return _isStatic; }
  // The class that declares the member (a base class for inherited rows).
  const TypeInfo& DeclaringType() const { return *_declaringType; }

  // Fields and properties: the value's kind, its registered type (when there
  // is one: the enum, the record, the class of an Object, the primitive) and,
  // for lists, the element's kind and type.
  ValueKind Kind() const { return _kind; }
  // A type registered after the member's own (a class naming itself, or a
  // later one) is found on first read.
  const TypeInfo* Type() const { return _type ? _type : _typeLater ? _typeLater() : nullptr; }
  ValueKind ElementKind() const { return _elementKind; }
  const TypeInfo* ElementType() const {
    return _elementType ? _elementType : _elementTypeLater ? _elementTypeLater() : nullptr;
  }
  std::type_index CppType() const { return _cppType; }
  // Lists: the element's C++ type (typeid(void) for other kinds).
  std::type_index ElementCppType() const { return _elementCppType; }
  bool CanRead() const { return static_cast<bool>(_get); }
  bool CanWrite() const { return static_cast<bool>(_set); }

  // Reads the value (in the form its kind gives). Static members ignore the
  // object. Throws NotSupportedException for a member that cannot be read.
  std::any GetValue(const void* object) const;
  // Writes the value; a value of another form is an InvalidCastException, a
  // member that cannot be written a NotSupportedException.
  void SetValue(void* object, const std::any& value) const;

  // List members: the element count, one element, and appending one (all in
  // the element kind's form), on a std::any holding the list; ListNew makes
  // an empty list of the member's type.
  std::any ListNew() const;
  std::size_t ListCount(const std::any& list) const;
  std::any ListGet(const std::any& list, std::size_t index) const;
  void ListAppend(std::any& list, const std::any& element) const;

  // Methods: the parameter count and a call. Arguments and result use the
  // value-kind forms of their C++ types; a void method returns an empty any.
  int ParameterCount() const { return _parameterCount; }
  // Parameter i's value kind and registered type (as for a field of that
  // C++ type); None and null outside the parameters.
  ValueKind ParameterKind(int index) const;
  const TypeInfo* ParameterType(int index) const;
  std::any Invoke(void* object, std::span<const std::any> arguments) const;

  std::span<const AttributePtr> Attributes() const { return _attributes; }
  template <class A>
  const A* GetAttribute() const {
    for (auto& a : _attributes)
      if (auto* typed = dynamic_cast<const A*>(a.get())) return typed;
    return nullptr;
  }

 private:
  friend class detail::TypeDraft;
  friend class TypeRegistry;
  template <class C>
  friend class TypeBuilder;
  MemberInfo() : _cppType(typeid(void)), _elementCppType(typeid(void)) {}

  using Getter = std::function<std::any(const void*)>;
  using Setter = std::function<void(void*, const std::any&)>;
  using Invoker = std::function<std::any(void*, std::span<const std::any>)>;
  struct ListOps {
    std::function<std::any()> make;
    std::function<std::size_t(const std::any&)> count;
    std::function<std::any(const std::any&, std::size_t)> get;
    std::function<void(std::any&, const std::any&)> append;
  };

  std::string _name;
  System::MemberType _memberType = System::MemberType::Field;
  MemberAccess _access = MemberAccess::Public;
  bool _isStatic = false;
  const TypeInfo* _declaringType = nullptr;
  ValueKind _kind = ValueKind::None;
  const TypeInfo* _type = nullptr;
  const TypeInfo* (*_typeLater)() = nullptr;
  ValueKind _elementKind = ValueKind::None;
  const TypeInfo* _elementType = nullptr;
  const TypeInfo* (*_elementTypeLater)() = nullptr;
  std::type_index _cppType;
  std::type_index _elementCppType;
  Getter _get;
  Setter _set;
  Invoker _invoke;
  std::shared_ptr<const ListOps> _list;
  int _parameterCount = 0;
  struct Parameter {
    ValueKind kind = ValueKind::None;
    const TypeInfo* (*type)() = nullptr;
  };
  std::vector<Parameter> _parameters;
  std::vector<AttributePtr> _attributes;
};

struct EnumValue {
  std::string name;
  std::int64_t value = 0;
};

class TypeInfo {
 public:
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  // Short name without namespace; a generic type keeps its arity mark
  // ("StateMachine`1"); a nested type is named without its outer type.
  const std::string& Name() const { return _name; }
  // Namespace-qualified name as the application writes it; nested types join
  // with "+" ("Ns.Outer+Inner"); closed generic types add their arguments'
  // full names in brackets ("Quarn.States.StateMachine`1[Halcyra.IGameState]").
  const std::string& FullName() const { return _fullName; }
  const std::string& Namespace() const { return _namespace; }
  // The module that registered the type; null for closed generic types,
  // which are made on first use and belong to no module's type list.
  const ModuleInfo* Module() const { return _module; }
  // The C++ class; absent for generic definitions and the root tags.
  const std::optional<std::type_index>& CppType() const { return _cppType; }

  // The direct base class; null for the root object type and for interfaces.
  const TypeInfo* BaseType() const { return _base; }
  // Interfaces named in the registration, in that order.
  std::span<const TypeInfo* const> DeclaredInterfaces() const { return _declaredInterfaces; }
  // Every interface the type implements, each once: first those of the base
  // class (in its order), then each declared interface followed by its own
  // interfaces, skipping any already listed.
  std::span<const TypeInfo* const> Interfaces() const { return _interfaces; }

  bool IsInterface() const { return _isInterface; }
  bool IsValueType() const { return _isValueType; }
  bool IsEnum() const { return _isEnum; }
  bool IsClass() const { return !_isInterface && !_isValueType; }
  // True for interfaces, for classes with pure virtual members and for
  // classes registered as abstract.
  bool IsAbstract() const { return _isAbstract; }
  bool IsGenericType() const { return _isGeneric; }
  bool IsGenericTypeDefinition() const { return _isGenericDefinition; }
  const TypeInfo* GenericTypeDefinition() const { return _genericDefinition; }
  std::span<const TypeInfo* const> GenericArguments() const { return _genericArguments; }
  int GenericArity() const { return _genericArity; }

  // True when a value of `other` can be used as this type: the same type, a
  // class derived from this one, or a type implementing this interface.
  bool IsAssignableFrom(const TypeInfo& other) const;
  // True when `other` is a proper base class of this one.
  bool IsSubclassOf(const TypeInfo& other) const;

  bool HasFactory() const { return static_cast<bool>(_factory); }
  // A new instance made with the parameterless constructor; the pointer
  // designates an object of this type. Throws MissingMethodException when the
  // type has no factory; a failing constructor's exception passes through.
  std::shared_ptr<void> CreateInstance() const;

  // Converts a pointer to an object of this type into a pointer to its
  // `target` part (a registered base class or interface); null when target is
  // neither this type nor one of its bases or interfaces.
  void* Upcast(void* object, const TypeInfo& target) const;
  const void* Upcast(const void* object, const TypeInfo& target) const {
    return Upcast(const_cast<void*>(object), target);
  }

  // Members declared by this type, in declaration order.
  std::span<const MemberInfo* const> DeclaredMembers() const { return _declaredMembers; }
  // Members of this type, then those of its base class that are not private
  // to it, and so on up the chain.
  std::span<const MemberInfo* const> Members() const { return _members; }
  // The first member of that name in Members() (ordinal, or ignoring ASCII
  // letter case); null when none.
  const MemberInfo* FindMember(std::string_view name, bool ignoreCase = false) const;

  // Attributes attached to this type; with `inherit`, those of its base
  // classes follow (nearest first).
  std::span<const AttributePtr> DeclaredAttributes() const { return _attributes; }
  template <class A>
  const A* GetAttribute(bool inherit = true) const {
    for (const TypeInfo* t = this; t; t = inherit ? t->_base : nullptr)
      for (auto& a : t->_attributes)
        if (auto* typed = dynamic_cast<const A*>(a.get())) return typed;
    return nullptr;
  }
  template <class A>
  std::vector<const A*> GetAttributes(bool inherit = true) const {
    std::vector<const A*> out;
    for (const TypeInfo* t = this; t; t = inherit ? t->_base : nullptr)
      for (auto& a : t->_attributes)
        if (auto* typed = dynamic_cast<const A*>(a.get())) out.push_back(typed);
    return out;
  }

  // The word the customisation point SystemTypeTraits gave when the class
  // was registered (type_registry.h); 0 when it has none. Its meaning
  // belongs to the layer that defines the hook for the class's family.
  std::uint32_t Traits() const { return _traits; }

  // Enums: the declared values in declaration order, and whether the enum is
  // a set of bit flags.
  std::span<const EnumValue> EnumValues() const { return _enumValues; }
  bool IsFlagsEnum() const { return _isFlags; }
  bool IsEnumUnsigned() const { return _enumUnsigned; }
  const EnumValue* FindEnumValue(std::int64_t value) const;
  const EnumValue* FindEnumName(std::string_view name, bool ignoreCase = false) const;

  // Value types: a default-constructed value in a std::any, and the address
  // of the value a std::any of this type holds (null when it holds another).
  std::any NewValue() const { return _newValue ? _newValue() : std::any(); }
  void* AnyAddress(std::any& value) const { return _anyAddress ? _anyAddress(value) : nullptr; }

 private:
  friend class detail::TypeDraft;
  friend class TypeRegistry;
  TypeInfo() = default;

  struct Cast {
    const TypeInfo* target;
    void* (*fn)(void*);
  };

  std::string _name;
  std::string _fullName;
  std::string _namespace;
  const ModuleInfo* _module = nullptr;
  std::optional<std::type_index> _cppType;
  const TypeInfo* _base = nullptr;
  std::vector<const TypeInfo*> _declaredInterfaces;
  std::vector<const TypeInfo*> _interfaces;
  std::vector<Cast> _casts;  // to the base class and each declared interface
  bool _isInterface = false;
  bool _isValueType = false;
  bool _isEnum = false;
  bool _isAbstract = false;
  bool _isGeneric = false;
  bool _isGenericDefinition = false;
  bool _isFlags = false;
  bool _enumUnsigned = false;
  std::uint32_t _traits = 0;
  const TypeInfo* _genericDefinition = nullptr;
  std::vector<const TypeInfo*> _genericArguments;
  int _genericArity = 0;
  std::function<std::shared_ptr<void>()> _factory;
  std::function<std::any()> _newValue;
  void* (*_anyAddress)(std::any&) = nullptr;
  std::vector<std::unique_ptr<MemberInfo>> _ownedMembers;
  std::vector<const MemberInfo*> _declaredMembers;
  std::vector<const MemberInfo*> _members;
  std::vector<AttributePtr> _attributes;
  std::vector<EnumValue> _enumValues;
};

// A loaded unit of code: one library's registrations, in registration order.
class ModuleInfo {
 public:
  ModuleInfo(const ModuleInfo&) = delete;
  ModuleInfo& operator=(const ModuleInfo&) = delete;
  const std::string& FullName() const { return _name; }
  // The module's types in registration order (a copy: safe while another
  // library registers).
  std::vector<const TypeInfo*> Types() const;

 private:
  friend class TypeRegistry;
  explicit ModuleInfo(std::string name) : _name(std::move(name)) {}
  std::string _name;
  std::vector<const TypeInfo*> _types;  // guarded by the registry's lock
};

}  // namespace System

#pragma once
// The identity a class declares in its own body: SYSTEM_CLASS,
// SYSTEM_INTERFACE, SYSTEM_STRUCT, SYSTEM_GENERIC_CLASS, SYSTEM_GENERIC_STRUCT
// and SYSTEM_TYPE_ARGUMENTS (see "Classes that describe themselves" in
// type_registry.h). This header is all a class needs to declare itself and
// list its members in `static void Describe(auto& t)`; the registry, which
// reads the declaration, is needed only where the class is registered or
// looked up. So small value types (vectors, colours) carry their
// description without every user of them compiling the registry.
namespace System {

struct Object;  // the root: SYSTEM_CLASS(C, "Ns.C", System::Object)
struct Described;

template <class... T>
struct TypeArgs {};

// Names a type in an argument, for the hooks found by argument-dependent
// lookup (DescribeType, SystemTypeTraits: see type_registry.h).
template <class T>
struct TypeTag {
  using type = T;
};

namespace detail {
struct NoMembers {};
enum class DeclaredKind { ClassKind, InterfaceKind, StructKind, GenericKind, GenericStructKind };
}  // namespace detail

}  // namespace System

#define SYSTEM_DECLARED_(Class, FullName, Kind)                              \
  friend struct ::System::Described;                                         \
  using SystemSelf_ = Class;                                                 \
  static constexpr ::System::detail::DeclaredKind SystemKind_ =              \
      ::System::detail::DeclaredKind::Kind;                                  \
  static constexpr const char* SystemFullName_ = FullName;                   \
  static void Describe(::System::detail::NoMembers) {}
#define SYSTEM_CLASS(Class, FullName, Base, ...)                             \
  SYSTEM_DECLARED_(Class, FullName, ClassKind)                               \
  using SystemBase_ = Base;                                                  \
  using SystemInterfaces_ = ::System::TypeArgs<__VA_ARGS__>;
#define SYSTEM_INTERFACE(Interface, FullName, ...)                           \
  SYSTEM_DECLARED_(Interface, FullName, InterfaceKind)                       \
  using SystemInterfaces_ = ::System::TypeArgs<__VA_ARGS__>;
#define SYSTEM_STRUCT(Struct, FullName, ...)                                 \
  SYSTEM_DECLARED_(Struct, FullName, StructKind)                             \
  using SystemInterfaces_ = ::System::TypeArgs<__VA_ARGS__>;
// A class template's closed types: FullName names the registered definition
// ("Ns.G`1"); SYSTEM_TYPE_ARGUMENTS gives the arguments.
#define SYSTEM_GENERIC_CLASS(Class, FullName, Base, ...)                     \
  SYSTEM_DECLARED_(Class, FullName, GenericKind)                             \
  using SystemBase_ = Base;                                                  \
  using SystemInterfaces_ = ::System::TypeArgs<__VA_ARGS__>;
// A value-struct template's closed types, as SYSTEM_GENERIC_CLASS.
#define SYSTEM_GENERIC_STRUCT(Struct, FullName, ...)                         \
  SYSTEM_DECLARED_(Struct, FullName, GenericStructKind)                      \
  using SystemInterfaces_ = ::System::TypeArgs<__VA_ARGS__>;
#define SYSTEM_TYPE_ARGUMENTS(...) using SystemTypeArguments_ = ::System::TypeArgs<__VA_ARGS__>;

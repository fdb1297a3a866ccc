#pragma once
// Type and member queries over the type registry: the application's own
// types that implement an interface or carry an attribute, base chains and
// interfaces, fields and properties across base classes, members carrying an
// attribute, readable names, and creation through the parameterless
// constructor. Every query scans the registry anew and returns its results
// in a vector (callers always consume the whole sequence).
//
// "Scanned modules" are every registered module except the platform's own
// (names beginning with one of PlatformModulePrefixes()), in registration
// order; each module's types in registration order.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/type_registry.h"

namespace Quarn {

// Member selection, with the runtime's values.
enum class BindingFlags : std::int32_t {
  Default = 0,
  IgnoreCase = 1,
  DeclaredOnly = 2,
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  FlattenHierarchy = 64,
};
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
  return static_cast<BindingFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) {
  return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(flag)) != 0;
}

class TypeUtil {
 public:
  using Type = const System::TypeInfo*;
  using Module = const System::ModuleInfo*;
  using Member = const System::MemberInfo*;
  using TypePredicate = std::function<bool(const System::TypeInfo&)>;

  // Equality of fields: same declaring type and the same name.
  struct FieldInfoComparer {
    bool operator()(Member a, Member b) const;
    std::size_t operator()(Member m) const;
  };

  // Name prefixes of the platform's own modules, left out of the scans.
  static std::span<const std::string_view> PlatformModulePrefixes();

  // The registered modules for which the filter holds, in registration order.
  static std::vector<Module> ListAssemblies(const std::function<bool(const System::ModuleInfo&)>& filter);
  // The scanned modules.
  static std::vector<Module> ListAssemblies();

  // Concrete types (neither abstract nor generic definitions) of the scanned
  // modules that can be assigned to T, or for which the predicate holds.
  template <class T>
  static std::vector<Type> GetAllRealTypes() {
    const auto& target = System::TypeOf<T>();
    return GetAllRealTypes([&target](const System::TypeInfo& t) { return target.IsAssignableFrom(t); });
  }
  static std::vector<Type> GetAllRealTypes(const TypePredicate& predicate);
  // Every type of the scanned modules (the program's own), in module order
  // and registration order within a module: abstract ones, interfaces, enums
  // and generic definitions included.
  static std::vector<Type> GetAllRealTypes();

  // The first type of the scanned modules for which the predicate holds.
  static Type FindType(const TypePredicate& predicate);

  // The first class up the base chain (from the type itself when
  // includingCurrent) for which the predicate holds, stopping before the root
  // object type; null when none.
  static Type FindBaseType(Type type, const TypePredicate& predicate, bool includingCurrent);
  // The base chain below the root object type (from the type itself when
  // includingCurrent).
  static std::vector<Type> GetAllBaseTypes(Type type, bool includingCurrent);
  // All interfaces of the type, then every base class up to and including
  // the root object type; empty for none.
  static std::vector<Type> GetBaseTypesAndInterfaces(Type type);

  // Members the runtime lists for one type under the flags (declared ones,
  // plus inherited non-private ones unless DeclaredOnly; inherited statics
  // only with FlattenHierarchy).
  static std::vector<Member> GetMembers(Type type, BindingFlags flags);
  static std::vector<Member> GetFields(Type type, BindingFlags flags);
  static std::vector<Member> GetProperties(Type type, BindingFlags flags);
  static std::vector<Member> GetMethods(Type type, BindingFlags flags);

  // The fields (or properties) of the type and of its base classes, own
  // first, ending at the stop ancestor (not included) or the root object type.
  static std::vector<Member> GetFieldsIncludingBaseClasses(Type type, Type stopAncestor,
                                                           BindingFlags flags);
  static std::vector<Member> GetPropertiesIncludingBaseClasses(Type type, Type stopAncestor,
                                                               BindingFlags flags);

  // Types of the scanned modules (or of one module) whose first attribute A
  // (inherited ones included) the predicate accepts (no predicate: any).
  template <class A>
  static std::vector<Type> GetTypesWithAttribute(
      const std::function<bool(const A&)>& predicate = {}) {
    std::vector<Type> out;
    for (auto& [type, attribute] : GetTypesWithAttributeStore<A>(predicate)) out.push_back(type);
    return out;
  }
  template <class A>
  static std::vector<Type> GetTypesWithAttribute(Module module,
                                                 const std::function<bool(const A&)>& predicate = {}) {
    std::vector<Type> out;
    for (auto* type : module->Types())
      if (auto* a = type->GetAttribute<A>(); a && (!predicate || predicate(*a))) out.push_back(type);
    return out;
  }
  template <class A>
  static std::vector<std::pair<Type, const A*>> GetTypesWithAttributeStore(
      const std::function<bool(const A&)>& predicate = {}) {
    std::vector<std::pair<Type, const A*>> out;
    for (auto* module : ListAssemblies())
      for (auto* type : module->Types())
        if (auto* a = type->GetAttribute<A>(); a && (!predicate || predicate(*a)))
          out.emplace_back(type, a);
    return out;
  }

  // (member, attribute) pairs of the members carrying an attribute A; a
  // member with two is the runtime's ambiguity error.
  template <class A>
  static std::vector<std::pair<Member, const A*>> GetMembersWithAttribute(Type type,
                                                                          BindingFlags flags) {
    return WithAttribute<A>(GetMembers(type, flags));
  }
  template <class A>
  static std::vector<std::pair<Member, const A*>> GetMethodsWithAttribute(Type type) {
    return WithAttribute<A>(GetMethods(type, BindingFlags::Public | BindingFlags::Instance));
  }
  template <class A>
  static std::vector<std::pair<Member, const A*>> GetFieldsWithAttribute(Type type) {
    return WithAttribute<A>(GetFields(type, BindingFlags::Public | BindingFlags::Instance));
  }
  template <class A>
  static std::vector<std::pair<Member, const A*>> GetPropertiesWithAttribute(Type type) {
    return WithAttribute<A>(GetProperties(type, BindingFlags::Public | BindingFlags::Instance));
  }

  // The attribute A of the first instance member of that name (letter case
  // ignored); null when there is no such member or attribute.
  template <class A>
  static const A* MemberAttribute(Type type, std::string_view name) {
    for (auto* m : GetMembers(type, kInstanceMembers | BindingFlags::IgnoreCase))
      if (System::EqualsIgnoreCase(m->Name(), name)) return m->GetAttribute<A>();
    return nullptr;
  }

  // The registered type of the instance field of that name, else of such a
  // property; null when there is none (or its C++ type is not registered).
  static Type GetFieldOrPropertyType(Type type, std::string_view name);

  // A new instance made with the type's parameterless constructor, as T;
  // null when that fails for any reason.
  template <class T>
  static std::shared_ptr<T> New(Type type) noexcept {
    if (!type) return nullptr;
    try {
      return System::CreateInstanceAs<T>(*type);
    } catch (...) {
      return nullptr;
    }
  }

  // "Dictionary<String,Int32>": the name without its arity mark, then the
  // readable names of the type arguments.
  static std::string ReadableName(Type type);
  static std::string ReadableName(const System::TypeInfo& type) { return ReadableName(&type); }
  // The name without the arity mark.
  static std::string ReadableMainName(Type type);

 private:
  static constexpr BindingFlags kInstanceMembers =
      BindingFlags::Instance | BindingFlags::Public | BindingFlags::NonPublic;

  template <class A>
  static std::vector<std::pair<Member, const A*>> WithAttribute(const std::vector<Member>& members) {
    std::vector<std::pair<Member, const A*>> out;
    for (auto* m : members) {
      const A* found = nullptr;
      for (auto& a : m->Attributes()) {
        auto* typed = dynamic_cast<const A*>(a.get());
        if (!typed) continue;
        if (found)
          throw System::InvalidOperationException(
              "Multiple custom attributes of the same type found.");
        found = typed;
      }
      if (found) out.emplace_back(m, found);
    }
    return out;
  }
};

}  // namespace Quarn

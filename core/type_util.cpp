/*
 * Answers questions about registered types by walking the type registry afresh on each call; the
 * one thing kept here is a constant table of name prefixes. Module listing feeds the type scans,
 * and member queries funnel through one filter that applies the binding flags. Queries across base
 * classes join the two: they take the chain from GetAllBaseTypes and filter the members of each
 * level. Null types are treated in two ways: chain walks and readable names throw, while plain
 * member lists come back empty.
 */
#include "core/type_util.h"

#include <array>
#include <functional>

#include "platform/runtime/string_util.h"

namespace Quarn {

namespace {

// The runtime's, the engine's and the other platform libraries' modules.
constexpr std::array<std::string_view, 3> kPlatformPrefixes = {"System", "Engine", "Platform"};

// Decides whether one listed member passes the flags. Visibility and binding must both be asked
// for, so Public without Instance or Static selects nothing, and neither does Default. Protected
// members count as NonPublic. IgnoreCase is not looked at here; name matching is left to the
// callers.
bool Selected(const System::MemberInfo& m, const System::TypeInfo& type, BindingFlags flags) {
  bool visibility = m.IsPublic() ? HasFlag(flags, BindingFlags::Public)
                                 : HasFlag(flags, BindingFlags::NonPublic);
  bool binding = m.IsStatic() ? HasFlag(flags, BindingFlags::Static)
                              : HasFlag(flags, BindingFlags::Instance);
  if (!visibility || !binding) return false;
  // Types are compared by address. A member declared by the queried type itself needs no further
  // test; the lines below concern inherited ones.
  if (&m.DeclaringType() == &type) return true;
  if (HasFlag(flags, BindingFlags::DeclaredOnly)) return false;
  // An inherited instance member passes, while an inherited static one also needs
  // FlattenHierarchy.
  return !m.IsStatic() || HasFlag(flags, BindingFlags::FlattenHierarchy);
}

// Shared by the public member getters. When anyKind is set, kind is ignored, which is why
// GetMembers can pass Field and still get properties and methods. The order is that of
// type->Members().
std::vector<TypeUtil::Member> MembersOf(TypeUtil::Type type, BindingFlags flags,
                                        System::MemberType kind, bool anyKind) {
  std::vector<TypeUtil::Member> out;
  if (!type) return out;
  for (auto* m : type->Members())
    if ((anyKind || m->MemberType() == kind) && Selected(*m, *type, flags)) out.push_back(m);
  return out;
}

// Joins the members of each level, from the type upwards. The flags apply to each level
// separately, so without DeclaredOnly an inherited member appears once for its own level and again
// for each level below it. A null type throws in GetAllBaseTypes.
std::vector<TypeUtil::Member> IncludingBaseClasses(TypeUtil::Type type, TypeUtil::Type stop,
                                                   BindingFlags flags, System::MemberType kind) {
  std::vector<TypeUtil::Member> out;
  for (auto* t : TypeUtil::GetAllBaseTypes(type, true)) {
    // Tested before collecting, so the stop type adds nothing, and stop == type gives an empty
    // list. A null stop, or one off the chain, never matches and the walk runs to its end.
    if (t == stop) break;
    auto level = MembersOf(t, flags, kind, false);
    out.insert(out.end(), level.begin(), level.end());
  }
  return out;
}

bool IsRoot(TypeUtil::Type type) {
  return type == &System::TypeRegistry::Instance().ObjectType();
}

}  // namespace

// The registry may hold separate MemberInfo objects for one field, seen from its own class and
// from a derived one, so pointer equality is only a shortcut. Two nulls are equal; one null is not
// equal to anything else.
bool TypeUtil::FieldInfoComparer::operator()(Member a, Member b) const {
  if (a == b) return true;
  if (!a || !b) return false;
  return &a->DeclaringType() == &b->DeclaringType() && a->Name() == b->Name();
}

// Hashes the same two things that equality compares, so fields that compare equal also hash equal,
// as unordered containers require.
std::size_t TypeUtil::FieldInfoComparer::operator()(Member m) const {
  if (!m) return 0;
  return std::hash<std::string>()(m->Name()) ^
         std::hash<const void*>()(&m->DeclaringType());
}

std::span<const std::string_view> TypeUtil::PlatformModulePrefixes() { return kPlatformPrefixes; }

std::vector<TypeUtil::Module> TypeUtil::ListAssemblies(
    const std::function<bool(const System::ModuleInfo&)>& filter) {
  std::vector<Module> out;
  for (auto* module : System::TypeRegistry::Instance().Modules())
    if (filter(*module)) out.push_back(module);
  return out;
}

std::vector<TypeUtil::Module> TypeUtil::ListAssemblies() {
  return ListAssemblies([](const System::ModuleInfo& module) {
    // This is a plain prefix test: a module named "EngineTools" is skipped just like "Engine".
    for (auto prefix : kPlatformPrefixes)
      if (System::StartsWith(module.FullName(), prefix)) return false;
    return true;
  });
}

std::vector<TypeUtil::Type> TypeUtil::GetAllRealTypes(const TypePredicate& predicate) {
  // Checked up front so that an empty predicate fails even when the scan would find no module.
  if (!predicate) throw System::ArgumentNullException("predicate");
  std::vector<Type> out;
  for (auto* module : ListAssemblies())
    for (auto* type : module->Types())
      if (!type->IsAbstract() && !type->IsGenericTypeDefinition() && predicate(*type))
        out.push_back(type);
  return out;
}

std::vector<TypeUtil::Type> TypeUtil::GetAllRealTypes() {
  std::vector<Type> out;
  for (auto* module : ListAssemblies())
    for (auto* type : module->Types()) out.push_back(type);
  return out;
}

// Unlike GetAllRealTypes with a predicate, this offers abstract types and generic definitions to
// the predicate too.
TypeUtil::Type TypeUtil::FindType(const TypePredicate& predicate) {
  if (!predicate) throw System::ArgumentNullException("predicate");
  for (auto* module : ListAssemblies())
    for (auto* type : module->Types())
      if (predicate(*type)) return type;
  return nullptr;
}

TypeUtil::Type TypeUtil::FindBaseType(Type type, const TypePredicate& predicate,
                                      bool includingCurrent) {
  if (!type) throw System::ArgumentNullException("type");
  // The root is never handed to the predicate, even when the walk starts on it.
  for (Type t = includingCurrent ? type : type->BaseType(); t && !IsRoot(t); t = t->BaseType())
    if (predicate(*t)) return t;
  return nullptr;
}

std::vector<TypeUtil::Type> TypeUtil::GetAllBaseTypes(Type type, bool includingCurrent) {
  if (!type) throw System::ArgumentNullException("type");
  std::vector<Type> out;
  for (Type t = includingCurrent ? type : type->BaseType(); t && !IsRoot(t); t = t->BaseType())
    out.push_back(t);
  return out;
}

std::vector<TypeUtil::Type> TypeUtil::GetBaseTypesAndInterfaces(Type type) {
  std::vector<Type> out;
  if (!type) return out;
  for (auto* i : type->Interfaces()) out.push_back(i);
  // Runs until BaseType() is null instead of stopping at IsRoot, which is what brings the root
  // object type into the list.
  for (Type t = type->BaseType(); t; t = t->BaseType()) out.push_back(t);
  return out;
}

std::vector<TypeUtil::Member> TypeUtil::GetMembers(Type type, BindingFlags flags) {
  return MembersOf(type, flags, System::MemberType::Field, true);
}
std::vector<TypeUtil::Member> TypeUtil::GetFields(Type type, BindingFlags flags) {
  return MembersOf(type, flags, System::MemberType::Field, false);
}
std::vector<TypeUtil::Member> TypeUtil::GetProperties(Type type, BindingFlags flags) {
  return MembersOf(type, flags, System::MemberType::Property, false);
}
std::vector<TypeUtil::Member> TypeUtil::GetMethods(Type type, BindingFlags flags) {
  return MembersOf(type, flags, System::MemberType::Method, false);
}

std::vector<TypeUtil::Member> TypeUtil::GetFieldsIncludingBaseClasses(Type type, Type stopAncestor,
                                                                      BindingFlags flags) {
  return IncludingBaseClasses(type, stopAncestor, flags, System::MemberType::Field);
}

std::vector<TypeUtil::Member> TypeUtil::GetPropertiesIncludingBaseClasses(Type type,
                                                                          Type stopAncestor,
                                                                          BindingFlags flags) {
  return IncludingBaseClasses(type, stopAncestor, flags, System::MemberType::Property);
}

// Fields are searched first, so a field hides a property of the same name. The comparison is
// exact, including letter case, and a null type gives null because both lists are empty.
TypeUtil::Type TypeUtil::GetFieldOrPropertyType(Type type, std::string_view name) {
  for (auto* m : GetFields(type, kInstanceMembers))
    if (m->Name() == name) return m->Type();
  for (auto* m : GetProperties(type, kInstanceMembers))
    if (m->Name() == name) return m->Type();
  return nullptr;
}

std::string TypeUtil::ReadableMainName(Type type) {
  if (!type) throw System::ArgumentNullException("type");
  const std::string& name = type->Name();
  if (!type->IsGenericType()) return name;
  // "Map`2" becomes "Map". With no mark, find gives npos and substr returns the whole name.
  return name.substr(0, name.find('`'));
}

// Recurses into the type arguments, so nested generics are written from the outside in: G of H of
// String gives "G<H<String>>". Arguments are joined by a comma without a space.
std::string TypeUtil::ReadableName(Type type) {
  if (!type) throw System::ArgumentNullException("type");
  if (!type->IsGenericType()) return type->Name();
  std::string out = ReadableMainName(type) + "<";
  auto args = type->GenericArguments();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ",";
    out += ReadableName(args[i]);
  }
  return out + ">";
}

}  // namespace Quarn

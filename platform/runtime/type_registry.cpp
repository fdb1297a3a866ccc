/*
 * Builds, stores and looks up the run-time descriptions of C++ classes. A registration fills a
 * TypeDraft, and Publish turns the draft into a TypeInfo, lets Finish work out its interface list,
 * member table and closed generic name, then enters it in the class and full-name tables. Bases,
 * interfaces and generic definitions must be published before the types that use them, because
 * Finish copies from their completed data. Registration runs under the exclusive lock and lookups
 * under the shared one, while the root and primitive types go in from the registry's constructor
 * without a lock.
 */
#include "platform/runtime/type_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/runtime/disposable.h"
#include "platform/runtime/string_util.h"

namespace System {

namespace {

// __cxa_demangle allocates its result with malloc, so it must go back through free, which accepts
// the null of a failed call. When demangling fails the raw name is returned instead.
std::string Demangle(const char* name) {
  int status = 0;
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  return out;
}

}  // namespace

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "None";
    case ValueKind::Bool: return "Bool";
    case ValueKind::Char: return "Char";
    case ValueKind::SByte: return "SByte";
    case ValueKind::Byte: return "Byte";
    case ValueKind::Int16: return "Int16";
    case ValueKind::UInt16: return "UInt16";
    case ValueKind::Int32: return "Int32";
    case ValueKind::UInt32: return "UInt32";
    case ValueKind::Int64: return "Int64";
    case ValueKind::UInt64: return "UInt64";
    case ValueKind::Single: return "Single";
    case ValueKind::Double: return "Double";
    case ValueKind::String: return "String";
    case ValueKind::NullableString: return "NullableString";
    case ValueKind::Enum: return "Enum";
    case ValueKind::Object: return "Object";
    case ValueKind::Record: return "Record";
    case ValueKind::List: return "List";
    case ValueKind::Custom: return "Custom";
    case ValueKind::EngineObject: return "EngineObject";
    case ValueKind::EngineEvent: return "EngineEvent";
  }
  // Reached for a number outside the enumerators. The switch has no default, so compilers that
  // warn about unhandled enumerators point at a kind added without a name.
  return "Unknown";
}

std::string CppTypeName(const std::type_info& type) { return Demangle(type.name()); }

std::string FullTypeNameOf(const std::type_info& type) {
  if (auto* t = TypeRegistry::Instance().Find(type)) return t->FullName();
  // An unregistered class still gets a dotted name: Ns::Foo becomes "Ns.Foo".
  return Replace(CppTypeName(type), "::", ".");
}

std::string TypeNameOf(const std::type_info& type) {
  if (auto* t = TypeRegistry::Instance().Find(type)) return t->Name();
  auto name = CppTypeName(type);
  auto end = name.find('<');
  // The search for the last "::" ends at the first '<', so qualifiers inside template arguments
  // are not taken for the class's own: Ns::Foo<Ns::Bar> gives "Foo<Ns::Bar>". Without a '<', end
  // is npos and the whole name is searched.
  auto cut = name.rfind("::", end);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

// ---------------------------------------------------------------------------
// MemberInfo

std::any MemberInfo::GetValue(const void* object) const {
  // An empty getter is the same state that CanRead() reports as false, so callers can test first
  // instead of catching.
  if (!_get) throw NotSupportedException("Property get method not found.");
  return _get(object);
}

void MemberInfo::SetValue(void* object, const std::any& value) const {
  if (!_set) throw NotSupportedException("Property set method not found.");
  _set(object, value);
}

std::any MemberInfo::ListNew() const {
  if (!_list) throw NotSupportedException("The member is not a list.");
  return _list->make();
}

std::size_t MemberInfo::ListCount(const std::any& list) const {
  if (!_list) throw NotSupportedException("The member is not a list.");
  return _list->count(list);
}

std::any MemberInfo::ListGet(const std::any& list, std::size_t index) const {
  if (!_list) throw NotSupportedException("The member is not a list.");
  return _list->get(list, index);
}

void MemberInfo::ListAppend(std::any& list, const std::any& element) const {
  if (!_list) throw NotSupportedException("The member is not a list.");
  _list->append(list, element);
}

ValueKind MemberInfo::ParameterKind(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _parameters.size()) return ValueKind::None;
  return _parameters[static_cast<std::size_t>(index)].kind;
}

const TypeInfo* MemberInfo::ParameterType(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _parameters.size()) return nullptr;
  const auto& parameter = _parameters[static_cast<std::size_t>(index)];
  // The type is looked up through the stored function at each call, not kept as a pointer, so it
  // may be registered later than the method that names it.
  return parameter.type ? parameter.type() : nullptr;
}

std::any MemberInfo::Invoke(void* object, std::span<const std::any> arguments) const {
  if (!_invoke) throw NotSupportedException("The member is not a method.");
  return _invoke(object, arguments);
}

// ---------------------------------------------------------------------------
// TypeInfo

bool TypeInfo::IsAssignableFrom(const TypeInfo& other) const {
  if (&other == this) return true;
  // _interfaces already holds the inherited and transitive interfaces, so one flat search is
  // enough, also when `other` is itself an interface.
  if (_isInterface) {
    return std::find(other._interfaces.begin(), other._interfaces.end(), this) !=
           other._interfaces.end();
  }
  // Interfaces have no base class, so the walk in IsSubclassOf would never reach System.Object
  // from them; the root is therefore recognised by its tag class. _cppType is tested before it is
  // read because generic definitions have none.
  if (!_base && !_isGenericDefinition && _cppType &&
      *_cppType == std::type_index(typeid(Object)))
    return true;  // everything is an object
  return other.IsSubclassOf(*this);
}

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
  // The walk starts at the base, so a type is not a subclass of itself. Interfaces are not
  // considered here.
  for (const TypeInfo* t = _base; t; t = t->_base)
    if (t == &other) return true;
  return false;
}

std::shared_ptr<void> TypeInfo::CreateInstance() const {
  if (!_factory)
    throw InvalidOperationException("No parameterless constructor defined for type '" +
                                    _fullName + "'.");
  return _factory();
}

// Searches depth first through the direct base and declared interfaces, adjusting the pointer at
// each step, because with multiple inheritance a base part can lie at another address than the
// whole object. A base set without a cast is not in _casts: for System.Int32, Upcast to
// System.Object returns null although IsAssignableFrom holds.
void* TypeInfo::Upcast(void* object, const TypeInfo& target) const {
  if (&target == this) return object;
  for (auto& cast : _casts)
    if (void* part = cast.target->Upcast(cast.fn(object), target)) return part;
  return nullptr;
}

// Own members precede inherited ones in _members, so a derived member hides a base member of the
// same name. Among overloaded methods the first one declared is returned.
const MemberInfo* TypeInfo::FindMember(std::string_view name, bool ignoreCase) const {
  for (auto* m : _members)
    if (ignoreCase ? EqualsIgnoreCase(m->Name(), name) : m->Name() == name) return m;
  return nullptr;
}

// Matches whole values only: in a flags enum that declares 1 and 2, looking up 3 gives null unless
// 3 is declared too. When two names share a value, the first declared wins.
const EnumValue* TypeInfo::FindEnumValue(std::int64_t value) const {
  for (auto& v : _enumValues)
    if (v.value == value) return &v;
  return nullptr;
}

const EnumValue* TypeInfo::FindEnumName(std::string_view name, bool ignoreCase) const {
  for (auto& v : _enumValues)
    if (ignoreCase ? EqualsIgnoreCase(v.name, name) : v.name == name) return &v;
  return nullptr;
}

std::vector<const TypeInfo*> ModuleInfo::Types() const {
  // Takes the registry's lock, so it must not be called by code that already holds it.
  std::shared_lock lock(TypeRegistry::Instance()._mutex);
  return _types;
}

// ---------------------------------------------------------------------------
// Drafts

namespace detail {

// Splits the full name. "Ns.Outer+Inner" gives namespace "Ns", taken from the part before '+', and
// name "Inner", taken after the last separator. The draft of a closed generic type must not carry
// bracketed arguments yet, since the last '.' would then be found inside them; Finish appends the
// brackets.
TypeDraft::TypeDraft(std::string_view fullName) : _info(new TypeInfo()) {
  std::string full(fullName);
  auto plus = full.find('+');
  std::string_view head = std::string_view(full).substr(0, plus);
  auto dot = head.rfind('.');
  _info->_namespace = dot == std::string_view::npos ? "" : std::string(head.substr(0, dot));
  auto last = full.find_last_of(".+");
  _info->_name = last == std::string::npos ? full : full.substr(last + 1);
  // `head` views the characters of `full`, so the string may be moved away only after the
  // namespace has been cut out.
  _info->_fullName = std::move(full);
  auto grave = _info->_name.find('`');
  // The arity is the number after the grave accent: "StateMachine`1" gives 1. Finish checks the
  // argument count of closed types against it.
  if (grave != std::string::npos) _info->_genericArity = std::atoi(_info->_name.c_str() + grave + 1);
}

// A null cast is only for a base whose member table is empty, such as the root types: the
// inherited rows that Finish makes call the cast whenever they are used.
void TypeDraft::SetBase(const TypeInfo& base, void* (*cast)(void*)) {
  _info->_base = &base;
  if (cast) _info->_casts.push_back({&base, cast});
}

void TypeDraft::AddInterface(const TypeInfo& iface, void* (*cast)(void*)) {
  if (!iface.IsInterface())
    throw InvalidOperationException("'" + iface.FullName() + "' is not an interface (in '" +
                                    _info->_fullName + "').");
  _info->_declaredInterfaces.push_back(&iface);
  _info->_casts.push_back({&iface, cast});
}

// Sets the enum's own facts only. The value type flag is separate, and without it IsClass() would
// return true for the enum.
void TypeDraft::SetEnum(std::vector<EnumValue> values, bool flags, bool isUnsigned) {
  _info->_isEnum = true;
  _info->_enumValues = std::move(values);
  _info->_isFlags = flags;
  _info->_enumUnsigned = isUnsigned;
}

void TypeDraft::SetGenericDefinition() {
  _info->_isGeneric = true;
  _info->_isGenericDefinition = true;
}

// The definition is kept by name and resolved in Finish, where the tables may be read under the
// lock already held. The argument pointers must not be null, because Finish reads their full
// names.
void TypeDraft::SetGenericArguments(std::string definitionFullName,
                                    std::vector<const TypeInfo*> args) {
  _info->_isGeneric = true;
  _info->_genericArguments = std::move(args);
  _genericDefinitionName = std::move(definitionFullName);
}

// Returns the new row so that the caller can fill in its kind and accessors. Rows are held by
// unique_ptr, so the reference and the pointer in _declaredMembers stay valid as the vectors grow.
MemberInfo& TypeDraft::NewMember(std::string name, MemberType type, MemberAccess access,
                                 bool isStatic, std::vector<AttributePtr> attributes) {
  auto row = std::unique_ptr<MemberInfo>(new MemberInfo());
  row->_name = std::move(name);
  row->_memberType = type;
  row->_access = access;
  row->_isStatic = isStatic;
  row->_declaringType = _info.get();
  row->_attributes = std::move(attributes);
  auto* raw = row.get();
  _info->_ownedMembers.push_back(std::move(row));
  _info->_declaredMembers.push_back(raw);
  return *raw;
}

// Needs at least one earlier NewMember call, as back() on an empty vector is undefined. In a draft
// the last owned row is a declared one, because inherited rows are added only in Finish.
MemberInfo& TypeDraft::LastMember() {
  return *_info->_ownedMembers.back();
}

[[noreturn]] void ThrowNotRegistered(const std::type_info& type) {
  throw InvalidOperationException("Type '" + CppTypeName(type) +
                                  "' is not registered with the type registry.");
}

// An empty std::any reports the type void, so it is written as "null" in the message.
[[noreturn]] void ThrowInvalidCast(const char* expected, const std::any& value) {
  throw InvalidCastException("Unable to cast a value of type '" +
                             (value.has_value() ? CppTypeName(value.type()) : std::string("null")) +
                             "' to '" + expected + "'.");
}

}  // namespace detail

// A definition has no C++ class, so it is entered under its full name only; that is how Finish
// finds it for closed types. An interface definition is marked abstract whatever isAbstract says.
TypeDescription DescribeGenericDefinition(std::string_view fullName,
                                          GenericDefinitionOptions options) {
  detail::TypeDraft draft(fullName);
  draft.SetGenericDefinition();
  if (options.isInterface) draft.SetInterface();
  draft.SetAbstract(options.isInterface || options.isAbstract);
  return draft;
}

// ---------------------------------------------------------------------------
// Registry

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

// T{} and make_shared<T>() value-initialise, so new primitives are zero or false. The pointer form
// of any_cast returns null for a std::any holding another type, which gives AnyAddress its null
// result. The "System" module must already be the first in _modules.
template <class T>
void TypeRegistry::AddPrimitive(std::string_view fullName, const TypeInfo& base) {
  detail::TypeDraft draft(fullName);
  draft.SetCppType(typeid(T));
  draft.SetValueType();
  draft.SetBase(base, nullptr);
  draft.SetFactory([]() -> std::shared_ptr<void> { return std::make_shared<T>(); });
  draft.SetValueOps([] { return std::any(T{}); },
                    [](std::any& value) -> void* { return std::any_cast<T>(&value); });
  Publish(_modules.front().get(), std::move(draft), false);
}

TypeRegistry::TypeRegistry() {
  // Room for the application's types without growing the tables on the way.
  _byCppType.reserve(2048);
  _byFullName.reserve(2048);
  _types.reserve(2048);
  // This still runs inside the initialisation of the static in Instance(), so nothing called from
  // here may use Instance(). No lock is needed, because other threads wait until the constructor
  // has finished.
  RegisterRuntimeTypes();
}

// The order matters: AddPrimitive publishes into the first module, and each root type is the base
// of the next, so Object comes before ValueType and ValueType before Enum.
void TypeRegistry::RegisterRuntimeTypes() {
  _modules.push_back(std::unique_ptr<ModuleInfo>(new ModuleInfo("System")));
  const ModuleInfo* system = _modules.front().get();

  detail::TypeDraft object("System.Object");
  object.SetCppType(typeid(Object));
  _object = &Publish(system, std::move(object), false);

  detail::TypeDraft valueType("System.ValueType");
  valueType.SetCppType(typeid(ValueType));
  valueType.SetBase(*_object, nullptr);
  valueType.SetAbstract(true);
  _valueType = &Publish(system, std::move(valueType), false);

  detail::TypeDraft enumType("System.Enum");
  enumType.SetCppType(typeid(Enum));
  enumType.SetBase(*_valueType, nullptr);
  enumType.SetAbstract(true);
  _enum = &Publish(system, std::move(enumType), false);

  AddPrimitive<bool>("System.Boolean", *_valueType);
  AddPrimitive<char16_t>("System.Char", *_valueType);
  AddPrimitive<std::int8_t>("System.SByte", *_valueType);
  AddPrimitive<std::uint8_t>("System.Byte", *_valueType);
  AddPrimitive<std::int16_t>("System.Int16", *_valueType);
  AddPrimitive<std::uint16_t>("System.UInt16", *_valueType);
  AddPrimitive<std::int32_t>("System.Int32", *_valueType);
  AddPrimitive<std::uint32_t>("System.UInt32", *_valueType);
  AddPrimitive<std::int64_t>("System.Int64", *_valueType);
  AddPrimitive<std::uint64_t>("System.UInt64", *_valueType);
  AddPrimitive<float>("System.Single", *_valueType);
  AddPrimitive<double>("System.Double", *_valueType);

  // Strings derive from Object and are not marked as a value type, yet they get value operations,
  // so NewValue() and AnyAddress() work for them.
  detail::TypeDraft string("System.String");
  string.SetCppType(typeid(std::string));
  string.SetBase(*_object, nullptr);
  string.SetValueOps([] { return std::any(std::string()); },
                     [](std::any& value) -> void* { return std::any_cast<std::string>(&value); });
  Publish(system, std::move(string), false);

  detail::TypeDraft action("System.Action");
  action.SetCppType(typeid(std::function<void()>));
  action.SetBase(*_object, nullptr);
  Publish(system, std::move(action), false);

  detail::TypeDraft disposable("System.IDisposable");
  disposable.SetCppType(typeid(IDisposable));
  disposable.SetInterface();
  Publish(system, std::move(disposable), false);
}

// Finds or creates: a second call with the same name continues the same module. Modules are held
// by unique_ptr, so their addresses survive growth of the list.
ModuleBuilder TypeRegistry::Module(std::string_view name) {
  std::unique_lock lock(_mutex);
  for (auto& m : _modules)
    if (m->FullName() == name) return ModuleBuilder(*this, *m);
  _modules.push_back(std::unique_ptr<ModuleInfo>(new ModuleInfo(std::string(name))));
  return ModuleBuilder(*this, *_modules.back());
}

const TypeInfo& TypeRegistry::Add(const ModuleInfo& module, TypeDescription description) {
  std::unique_lock lock(_mutex);
  return Publish(&module, std::move(description), false);
}

// Two threads may each describe the same closed type before either gets the lock. The later one
// receives the type already published and its own description is dropped, where Add would throw.
const TypeInfo& TypeRegistry::AddClosedGeneric(TypeDescription description) {
  std::unique_lock lock(_mutex);
  return Publish(nullptr, std::move(description), true);
}

// Called with the writer lock held (or from the constructor).
const TypeInfo& TypeRegistry::Publish(const ModuleInfo* module, TypeDescription description,
                                      bool dropIfPresent) {
  // The name is copied out first, because Release hands over the TypeInfo and leaves the
  // description used up.
  std::string definitionName = description.GenericDefinitionName();
  std::unique_ptr<TypeInfo> info = description.Release();
  // Each table is searched once: the class's slot is taken now and given
  // back if the type cannot be published.
  decltype(_byCppType)::iterator classSlot{};
  if (info->_cppType) {
    // The null is a placeholder that is replaced once the name is known to be free. Finish inserts
    // into neither table, so the iterator to the slot stays valid across it.
    auto [existing, added] = _byCppType.try_emplace(*info->_cppType, nullptr);
    if (!added) {
      if (dropIfPresent) return *existing->second;
      throw InvalidOperationException("The class of '" + info->_fullName +
                                      "' is already registered as '" +
                                      existing->second->FullName() + "'.");
    }
    classSlot = existing;
  }
  try {
    Finish(*info, definitionName);
  } catch (...) {
    if (info->_cppType) _byCppType.erase(classSlot);
    throw;
  }
  // The name can be claimed only after Finish, which gives a closed generic type its full name
  // with arguments.
  auto [nameSlot, nameAdded] = _byFullName.try_emplace(info->_fullName, nullptr);
  if (!nameAdded) {
    if (info->_cppType) _byCppType.erase(classSlot);
    throw InvalidOperationException("A type named '" + info->_fullName +
                                    "' is already registered.");
  }
  info->_module = module;
  const TypeInfo* published = info.get();
  if (info->_cppType) classSlot->second = published;
  nameSlot->second = published;
  // Closed generic types come with a null module, so they appear in no module's list and
  // FindByName does not see them; FindByFullName does.
  if (module) const_cast<ModuleInfo*>(module)->_types.push_back(published);
  _types.push_back(std::move(info));
  return *published;
}

void TypeRegistry::Finish(TypeInfo& info, const std::string& definitionName) {
  if (!definitionName.empty()) {
    // The table is read directly: FindByFullName would lock the mutex that the caller already
    // holds exclusively.
    auto found = _byFullName.find(definitionName);
    if (found == _byFullName.end() || !found->second->IsGenericTypeDefinition())
      throw InvalidOperationException("The generic type definition '" + definitionName +
                                      "' is not registered.");
    const TypeInfo& definition = *found->second;
    if (static_cast<int>(info._genericArguments.size()) != definition.GenericArity())
      throw InvalidOperationException("'" + definitionName + "' takes " +
                                      std::to_string(definition.GenericArity()) +
                                      " type arguments.");
    info._genericDefinition = &definition;
    info._genericArity = definition.GenericArity();
    // For definition "Ns.G`2" with arguments Ns.A and System.Int32 this builds
    // "Ns.G`2[Ns.A,System.Int32]", with no space after the comma. FindByFullName needs exactly
    // this form.
    std::string full = definition.FullName() + "[";
    for (std::size_t i = 0; i < info._genericArguments.size(); ++i) {
      if (i) full += ",";
      full += info._genericArguments[i]->FullName();
    }
    info._fullName = full + "]";
  }

  // Every interface once: the base class's first, then each declared one
  // followed by its own.
  auto add = [&info](const TypeInfo* t) {
    if (std::find(info._interfaces.begin(), info._interfaces.end(), t) == info._interfaces.end())
      info._interfaces.push_back(t);
  };
  if (info._base)
    for (auto* t : info._base->_interfaces) add(t);
  // One level is enough, since each declared interface's own list was completed when it was
  // published. With a base listing I1 and a declared I2 that extends I1 and I3, the result is I1,
  // I2, I3.
  for (auto* declared : info._declaredInterfaces) {
    add(declared);
    for (auto* t : declared->_interfaces) add(t);
  }

  // The member table: own members, then the base's (not those private to
  // it), reached through the cast to the base.
  info._members.reserve(info._declaredMembers.size() + (info._base ? info._base->_members.size() : 0));
  info._members = info._declaredMembers;
  if (info._base && !info._base->_members.empty()) {
    void* (*cast)(void*) = nullptr;
    for (auto& c : info._casts)
      if (c.target == info._base) cast = c.fn;
    for (const MemberInfo* inherited : info._base->_members) {
      // Only rows declared by the direct base need the test. Private rows of classes further up
      // were already left out when the base's own table was built.
      if (&inherited->DeclaringType() == info._base && inherited->Access() == MemberAccess::Private)
        continue;
      // Each inherited member gets a new row, because its accessors receive a pointer to the
      // derived object. Casts chain: for C deriving from B deriving from A, C's row casts to B and
      // calls B's row, which casts to A. DeclaringType() remains A.
      auto row = std::unique_ptr<MemberInfo>(new MemberInfo());
      row->_name = inherited->_name;
      row->_memberType = inherited->_memberType;
      row->_access = inherited->_access;
      row->_isStatic = inherited->_isStatic;
      row->_declaringType = inherited->_declaringType;
      row->_kind = inherited->_kind;
      row->_type = inherited->_type;
      row->_typeLater = inherited->_typeLater;
      row->_elementKind = inherited->_elementKind;
      row->_elementType = inherited->_elementType;
      row->_elementTypeLater = inherited->_elementTypeLater;
      row->_cppType = inherited->_cppType;
      row->_elementCppType = inherited->_elementCppType;
      // List operations work on a std::any and not on the object, so they can be shared without a
      // cast.
      row->_list = inherited->_list;
      row->_parameterCount = inherited->_parameterCount;
      row->_parameters = inherited->_parameters;
      row->_attributes = inherited->_attributes;
      // A missing accessor must stay empty. Wrapping it would make CanRead() return true and
      // replace the NotSupportedException with a bad_function_call.
      if (inherited->_get)
        row->_get = [g = inherited->_get, cast](const void* o) {
          return g(cast(const_cast<void*>(o)));
        };
      if (inherited->_set)
        row->_set = [s = inherited->_set, cast](void* o, const std::any& v) { s(cast(o), v); };
      if (inherited->_invoke)
        row->_invoke = [f = inherited->_invoke, cast](void* o, std::span<const std::any> a) {
          return f(cast(o), a);
        };
      // Inherited rows go into _members and _ownedMembers but not into _declaredMembers, which
      // keeps DeclaredMembers() to the type's own.
      info._members.push_back(row.get());
      info._ownedMembers.push_back(std::move(row));
    }
  }
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  // The lock covers only the table search. The returned pointer stays good afterwards because
  // published types are not removed.
  std::shared_lock lock(_mutex);
  auto it = _byCppType.find(type);
  return it == _byCppType.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Get(std::type_index type) const {
  if (auto* t = Find(type)) return *t;
  // A type_index offers only the mangled name and no type_info, so CppTypeName cannot be used
  // here.
  throw InvalidOperationException("Type '" + Demangle(type.name()) +
                                  "' is not registered with the type registry.");
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName) const {
  std::shared_lock lock(_mutex);
  auto it = _byFullName.find(std::string(fullName));
  return it == _byFullName.end() ? nullptr : it->second;
}

// Short names may repeat across namespaces, so all matches are returned, by module and then in
// registration order.
std::vector<const TypeInfo*> TypeRegistry::FindByName(std::string_view name) const {
  std::shared_lock lock(_mutex);
  std::vector<const TypeInfo*> out;
  for (auto& module : _modules)
    for (auto* t : module->_types)
      if (t->Name() == name) out.push_back(t);
  return out;
}

// Returns null both for an unknown name and for an ambiguous one. It takes no lock itself, since
// FindByName does and a shared_mutex must not be locked twice by one thread.
const TypeInfo* TypeRegistry::FindUniqueByName(std::string_view name) const {
  auto all = FindByName(name);
  return all.size() == 1 ? all.front() : nullptr;
}

std::vector<const ModuleInfo*> TypeRegistry::Modules() const {
  std::shared_lock lock(_mutex);
  std::vector<const ModuleInfo*> out;
  for (auto& m : _modules) out.push_back(m.get());
  return out;
}

// Unlike Module(), this does not create a module for an unknown name.
const ModuleInfo* TypeRegistry::FindModule(std::string_view name) const {
  std::shared_lock lock(_mutex);
  for (auto& m : _modules)
    if (m->FullName() == name) return m.get();
  return nullptr;
}

}  // namespace System

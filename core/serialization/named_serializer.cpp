/*
 * Sets members of registered objects by name from a serializer's current value. SetParameter finds
 * the member in the object's type, ReadTypedValue picks a typed reader for the member's type, and
 * the result is stored only if Error is None. The readers come from one table shared by all
 * serializers, built on first use from the marked methods of NamedSerializer. Failures travel
 * through the Error field, so callers must look at it after each call.
 */
#include "core/serialization/named_serializer.h"

#include <typeindex>

#include "core/serialization/serialization_attributes.h"
#include "platform/runtime/exceptions.h"

namespace Quarn::Serialization {

// The fallback is the compiler's own spelling of the type, which differs between platforms; use it
// for display, not as a key.
std::string ValueTypeRef::Name() const {
  return Type ? Type->FullName() : std::string(CppType.name());
}

void NamedSerializableBase::WriteParameters(NamedSerializer&) {
  throw System::NotImplementedException();
}

// Passes the object back so that the serializer, which holds the current value, does the lookup
// and the read.
void NamedSerializableBase::SetParameter(std::string_view name, NamedSerializer& serializer) {
  serializer.SetParameter(*this, name);
}

namespace {

// The typed reads of NamedSerializer, found once through its registered
// methods and their SerializationMethodAttribute marks.
struct ReaderTable {
  // The table borrows these pointers from the type registry and does not own them.
  const System::MemberInfo* enumReader = nullptr;
  const System::MemberInfo* arrayReader = nullptr;
  // In insertion order; a later reader of the same type replaced the earlier
  // one in its place.
  std::vector<std::pair<std::type_index, const System::MemberInfo*>> simple;

  static ReaderTable Build() {
    ReaderTable table;
    const System::TypeInfo& type = System::TypeOf<NamedSerializer>();
    for (const System::MemberInfo* m : type.Members()) {
      if (!m->IsMethod() || !m->IsPublic() || m->IsStatic()) continue;
      const auto* mark = m->GetAttribute<SerializationMethodAttribute>();
      if (!mark) continue;
      const std::type_index result = m->CppType();
      if (result == typeid(void)) continue;
      // The first marked enumeration reader is kept, and likewise the first array reader, whereas
      // for simple readers the last one wins.
      if (!table.enumReader && mark->MethodType == SerializationMethodType::Enum)
        table.enumReader = m;
      if (!table.arrayReader && mark->MethodType == SerializationMethodType::Array &&
          result == typeid(std::any))
        table.arrayReader = m;
      // Simple readers are called without arguments. This also keeps ReadEnum, which returns
      // std::int64_t, from competing with ReadLong for the same key.
      if (m->ParameterCount() != 0) continue;
      bool replaced = false;
      for (auto& entry : table.simple) {
        if (entry.first == result) {
          // Replacing in place keeps the entry's position, which decides the fallback search in
          // FindReader.
          entry.second = m;
          replaced = true;
        }
      }
      if (!replaced) table.simple.emplace_back(result, m);
    }
    return table;
  }
};

const ReaderTable& Table() {
  // The language guarantees a single initialization of this static even when several threads
  // arrive at once.
  static const ReaderTable table = ReaderTable::Build();
  return table;
}

// The key a type is read under: a text of either form is read by ReadString.
std::type_index ReaderKey(const ValueTypeRef& type) {
  if (type.CppType == typeid(std::string)) return typeid(std::optional<std::string>);
  return type.CppType;
}

}  // namespace

const System::MemberInfo* NamedSerializer::FindReader(const ValueTypeRef& type) {
  const auto& table = Table();
  const std::type_index key = ReaderKey(type);
  // The exact type goes first, so a broader entry earlier in the table cannot take a type that has
  // its own reader.
  for (auto& [entryType, reader] : table.simple)
    if (entryType == key) return reader;
  // Only a registered type can be matched by assignability; entries whose own type is not
  // registered are passed over.
  if (type.Type) {
    auto& registry = System::TypeRegistry::Instance();
    for (auto& [entryType, reader] : table.simple) {
      const System::TypeInfo* accepting = registry.Find(entryType);
      if (accepting && accepting->IsAssignableFrom(*type.Type)) return reader;
    }
  }
  return nullptr;
}

std::any NamedSerializer::InvokeReader(const System::MemberInfo& reader, const ValueTypeRef& type) {
  std::any value = reader.Invoke(static_cast<NamedSerializer*>(this), {});
  // ReadString can give an absent text, but a plain string member cannot hold one, so absent
  // becomes the empty text.
  if (type.Kind == System::ValueKind::String) {
    if (auto* text = std::any_cast<std::optional<std::string>>(&value))
      return std::any(text->value_or(std::string()));
  }
  return value;
}

std::any NamedSerializer::ReadTypedValue(const ValueTypeRef& type) {
  const auto& table = Table();
  // An enumeration or array without its reader does not fall through to the simple readers; it
  // ends in WrongValue below.
  if (type.IsEnum()) {
    if (table.enumReader) {
      // The enumeration reader wants just the type pointer, the array reader the whole
      // ValueTypeRef, each passed as a list of one argument.
      std::any argument(type.Type);
      return table.enumReader->Invoke(static_cast<NamedSerializer*>(this), {&argument, 1});
    }
  } else if (type.IsArray()) {
    if (table.arrayReader) {
      std::any argument(type);
      return table.arrayReader->Invoke(static_cast<NamedSerializer*>(this), {&argument, 1});
    }
  } else if (const System::MemberInfo* reader = FindReader(type)) {
    return InvokeReader(*reader, type);
  }
  Error = ErrorCode::WrongValue;
  return {};
}

namespace {

// Gives the first public instance member of the wanted kind whose name matches exactly, including
// case.
const System::MemberInfo* FindSettable(const System::TypeInfo& type, std::string_view name,
                                       System::MemberType kind) {
  for (const System::MemberInfo* m : type.Members()) {
    if (m->MemberType() == kind && m->IsPublic() && !m->IsStatic() && m->Name() == name)
      return m;
  }
  return nullptr;
}

}  // namespace

const System::MemberInfo* NamedSerializer::FindSettableField(const System::TypeInfo& type,
                                                             std::string_view name) {
  return FindSettable(type, name, System::MemberType::Field);
}

const System::MemberInfo* NamedSerializer::FindSettableProperty(const System::TypeInfo& type,
                                                                std::string_view name) {
  return FindSettable(type, name, System::MemberType::Property);
}

void NamedSerializer::SetParameter(INamedSerializable& obj, std::string_view name) {
  const System::TypeInfo& type = System::GetTypeOf(obj);
  // Gives the start of the complete object. INamedSerializable is a virtual base and may lie at
  // another offset, so the address of obj itself would not do for SetValue.
  void* address = dynamic_cast<void*>(&obj);
  const System::MemberInfo* member = FindSettableField(type, name);
  if (!member) {
    member = FindSettableProperty(type, name);
    if (!member) {
      Error = ErrorCode::WrongName;
      return;
    }
  }
  if (!member->CanWrite()) {
    Error = ErrorCode::CanNotWrite;
    return;
  }
  std::any value = ReadTypedValue(ValueTypeRef::OfMember(*member));
  // If Error still holds a code after the read, even one from an earlier call, the value is
  // dropped and the member stays as it was.
  if (Error == ErrorCode::None) member->SetValue(address, value);
}

// Skips the readers, so nothing is converted: the value must already have the member's own type.
void NamedSerializer::SetParameter(INamedSerializable& obj, std::string_view name,
                                   const std::any& value) {
  Error = ErrorCode::None;
  const System::TypeInfo& type = System::GetTypeOf(obj);
  void* address = dynamic_cast<void*>(&obj);
  const System::MemberInfo* member = FindSettableField(type, name);
  if (!member) {
    member = FindSettableProperty(type, name);
    if (!member) {
      Error = ErrorCode::WrongName;
      return;
    }
  }
  if (!member->CanWrite()) {
    Error = ErrorCode::CanNotWrite;
    return;
  }
  member->SetValue(address, value);
}

}  // namespace Quarn::Serialization

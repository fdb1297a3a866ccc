/*
 * Decides which members of a registered type are serialized and copies their values between
 * objects. SerializedMembers builds the list, in which each entry remembers the type it was asked
 * for and the type that declares the member. FieldCopier goes through that list, reads each value,
 * clones it according to its kind and writes it to the target. Its _remap function redirects
 * engine references, and its _objects map records plain objects already cloned.
 */
#include "platform/engine/scene/serialized_fields.h"

#include "platform/engine/device/engine_event.h"
#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/scene/serialized_property.h"

namespace Eng::detail {

using System::MemberInfo;
using System::TypeInfo;
using System::ValueKind;

// typeid on a reference gives the dynamic class, so a derived object yields its own type; the
// result is null when that class is not registered.
const TypeInfo* RegisteredTypeOf(const Object& object) {
  return System::TypeRegistry::Instance().Find(typeid(object));
}

// Gives the start of the most derived object, matching the type from RegisteredTypeOf. The address
// of the Object part may differ from it under multiple inheritance.
void* MemberAddress(Object& object) { return dynamic_cast<void*>(&object); }

// A member must be readable and writable, since copying does both. Fields then always count;
// properties count only in a record or when they carry the attribute.
bool IsSerialized(const MemberInfo& member, bool record) {
  if (member.IsStatic() || !member.CanRead() || !member.CanWrite()) return false;
  if (member.IsField()) return true;
  return member.IsProperty() && (record || member.GetAttribute<SerializedPropertyAttribute>() != nullptr);
}

namespace {
// A private field of a base expects the address of that base part, so the pointer is upcast when
// the declaring type differs. The const_cast only serves the shared signature; GetValue does no
// more than read.
void* PartOf(const SerializedMember& m, const void* object) {
  void* address = const_cast<void*>(object);
  if (m.declaring == m.type) return address;
  return m.type->Upcast(address, *m.declaring);
}
}  // namespace

std::any SerializedMember::GetValue(const void* object) const { return member->GetValue(PartOf(*this, object)); }

void SerializedMember::SetValue(void* object, const std::any& value) const {
  member->SetValue(PartOf(*this, object), value);
}

std::vector<SerializedMember> SerializedMembers(const TypeInfo& type) {
  return SerializedMembers(type, type.IsValueType());
}

std::vector<SerializedMember> SerializedMembers(const TypeInfo& type, bool record) {
  std::vector<SerializedMember> out;
  const auto known = [&out](const std::string& name) {
    for (const auto& m : out)
      if (m.member->Name() == name) return true;
    return false;
  };
  for (const MemberInfo* m : type.Members())
    if (IsSerialized(*m, record)) out.push_back({m, &type, &type});
  // Adds the private fields of base classes, nearest base first. A name already in the list wins:
  // if it holds _speed, a private _speed of a base is left out.
  for (const TypeInfo* base = type.BaseType(); base; base = base->BaseType())
    for (const MemberInfo* m : base->DeclaredMembers())
      if (m->IsField() && m->Access() == System::MemberAccess::Private && IsSerialized(*m, record) &&
          !known(m->Name()))
        out.push_back({m, &type, base});
  return out;
}

std::optional<SerializedMember> FindSerializedMember(const TypeInfo& type, std::string_view name,
                                                     bool record) {
  // Builds the full list on each call, so take the list once when looking up many names.
  for (const auto& m : SerializedMembers(type, record))
    if (m.member->Name() == name) return m;
  return std::nullopt;
}

// Both pointers must be addresses of objects of this type, as given by MemberAddress. Members that
// are not serialized keep their value in the target.
void FieldCopier::Copy(const TypeInfo& type, const void* source, void* target) {
  for (const auto& m : SerializedMembers(type)) {
    std::any value = m.GetValue(source);
    m.SetValue(target, CloneValue(value, m.member->Kind(), m.member->Type(), m.member));
  }
}

std::any FieldCopier::CloneValue(const std::any& value, ValueKind kind, const TypeInfo* type,
                                 const MemberInfo* member) {
  switch (kind) {
    case ValueKind::EngineObject: {
      auto* handle = std::any_cast<Handle<Object>>(&value);
      if (!handle || !*handle) return value;
      // Without a _remap function the copy refers to the same engine object as the source.
      return std::any(Handle<Object>(_remap ? _remap(handle->Get()) : handle->Get()));
    }
    case ValueKind::EngineEvent: {
      // The configured listeners, their targets mapped like references.
      auto* listeners = std::any_cast<EngineEventListeners>(&value);
      if (!listeners) return value;
      EngineEventListeners copy = *listeners;
      for (auto& listener : copy.listeners)
        if (listener.target && _remap) listener.target = Handle<Object>(_remap(listener.target.Get()));
      return std::any(std::move(copy));
    }
    case ValueKind::Record: {
      if (!type) return value;
      // Copying the std::any already brings over plain members. In a record with a number and a
      // handle, only the handle goes through CloneValue again below.
      std::any copy = value;
      void* address = type->AnyAddress(copy);
      const void* from = type->AnyAddress(const_cast<std::any&>(value));
      if (!address || !from) return value;
      for (const auto& s : SerializedMembers(*type)) {
        const MemberInfo* m = s.member;
        if (m->Kind() == ValueKind::Record || m->Kind() == ValueKind::EngineObject ||
            m->Kind() == ValueKind::Object || m->Kind() == ValueKind::List ||
            m->Kind() == ValueKind::EngineEvent)
          s.SetValue(address, CloneValue(s.GetValue(from), m->Kind(), m->Type(), m));
      }
      return copy;
    }
    case ValueKind::List: {
      if (!member) return value;
      const ValueKind element = member->ElementKind();
      // Other element kinds need no work per element.
      if (element != ValueKind::Record && element != ValueKind::EngineObject &&
          element != ValueKind::Object)
        return value;  // a copy of the list is a deep copy already
      std::any out = member->ListNew();
      const std::size_t count = member->ListCount(value);
      // Elements are appended in index order, so positions are kept. They are passed without a
      // member, because an element is not a member itself.
      for (std::size_t i = 0; i < count; ++i)
        member->ListAppend(out, CloneValue(member->ListGet(value, i), element,
                                           member->ElementType(), nullptr));
      return out;
    }
    case ValueKind::Object: {
      auto* object = std::any_cast<System::ObjectPtr>(&value);
      // Without a factory no new instance can be made, so the value is handed on as it is.
      if (!object || !*object || !object->type || !object->type->HasFactory()) return value;
      // Keeps sharing intact: two fields that point to one object X both get the same copy of X.
      auto seen = _objects.find(object->ptr.get());
      if (seen != _objects.end()) return std::any(seen->second);
      System::ObjectPtr copy{object->type->CreateInstance(), object->type};
      // Must come before Copy, which may lead back to this object. With A pointing to B and B to
      // A, the second visit to A finds its copy here; otherwise the recursion would not end.
      _objects.emplace(object->ptr.get(), copy);
      Copy(*object->type, object->ptr.get(), copy.ptr.get());
      return std::any(copy);
    }
    default:
      return value;
  }
}

}  // namespace Eng::detail

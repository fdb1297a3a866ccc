#include "platform/engine/scene/serialized_fields.h"

#include "platform/engine/scene/engine_value_kinds.h"
#include "platform/engine/scene/serialized_property.h"

namespace Eng::detail {

using System::MemberInfo;
using System::TypeInfo;
using System::ValueKind;

const TypeInfo* RegisteredTypeOf(const Object& object) {
  return System::TypeRegistry::Instance().Find(typeid(object));
}

void* MemberAddress(Object& object) { return dynamic_cast<void*>(&object); }

bool IsSerialized(const MemberInfo& member, bool record) {
  if (member.IsStatic() || !member.CanRead() || !member.CanWrite()) return false;
  if (member.IsField()) return true;
  return member.IsProperty() && (record || member.GetAttribute<SerializedPropertyAttribute>() != nullptr);
}

std::vector<const MemberInfo*> SerializedMembers(const TypeInfo& type) {
  std::vector<const MemberInfo*> out;
  const bool record = type.IsValueType();
  for (const MemberInfo* m : type.Members())
    if (IsSerialized(*m, record)) out.push_back(m);
  return out;
}

void FieldCopier::Copy(const TypeInfo& type, const void* source, void* target) {
  for (const MemberInfo* m : SerializedMembers(type)) {
    std::any value = m->GetValue(source);
    m->SetValue(target, CloneValue(value, m->Kind(), m->Type(), m));
  }
}

std::any FieldCopier::CloneValue(const std::any& value, ValueKind kind, const TypeInfo* type,
                                 const MemberInfo* member) {
  switch (kind) {
    case ValueKind::EngineObject: {
      auto* handle = std::any_cast<Handle<Object>>(&value);
      if (!handle || !*handle) return value;
      return std::any(Handle<Object>(_remap ? _remap(handle->Get()) : handle->Get()));
    }
    case ValueKind::Record: {
      if (!type) return value;
      std::any copy = value;
      void* address = type->AnyAddress(copy);
      const void* from = type->AnyAddress(const_cast<std::any&>(value));
      if (!address || !from) return value;
      for (const MemberInfo* m : SerializedMembers(*type)) {
        if (m->Kind() == ValueKind::Record || m->Kind() == ValueKind::EngineObject ||
            m->Kind() == ValueKind::Object || m->Kind() == ValueKind::List)
          m->SetValue(address, CloneValue(m->GetValue(from), m->Kind(), m->Type(), m));
      }
      return copy;
    }
    case ValueKind::List: {
      if (!member) return value;
      const ValueKind element = member->ElementKind();
      if (element != ValueKind::Record && element != ValueKind::EngineObject &&
          element != ValueKind::Object)
        return value;  // a copy of the list is a deep copy already
      std::any out = member->ListNew();
      const std::size_t count = member->ListCount(value);
      for (std::size_t i = 0; i < count; ++i)
        member->ListAppend(out, CloneValue(member->ListGet(value, i), element,
                                           member->ElementType(), nullptr));
      return out;
    }
    case ValueKind::Object: {
      auto* object = std::any_cast<System::ObjectPtr>(&value);
      if (!object || !*object || !object->type || !object->type->HasFactory()) return value;
      auto seen = _objects.find(object->ptr.get());
      if (seen != _objects.end()) return std::any(seen->second);
      System::ObjectPtr copy{object->type->CreateInstance(), object->type};
      _objects.emplace(object->ptr.get(), copy);
      Copy(*object->type, object->ptr.get(), copy.ptr.get());
      return std::any(copy);
    }
    default:
      return value;
  }
}

}  // namespace Eng::detail

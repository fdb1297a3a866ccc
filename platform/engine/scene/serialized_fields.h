#pragma once
// Serialised fields of engine objects, through the type registry's member
// tables (internal to the engine: templates, cloning, data-asset copies).
//
// A component's, data asset's or nested class's serialised members are the
// Field rows of its member table and the read-write properties marked with
// SerializedPropertyAttribute; a value record's are its fields and its
// read-write properties.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/scene/object.h"
#include "platform/runtime/type_registry.h"

namespace Eng::detail {

// The registered type of an object's class, or null.
const System::TypeInfo* RegisteredTypeOf(const Object& object);
// A pointer fit for the accessors of the object's registered type.
void* MemberAddress(Object& object);

bool IsSerialized(const System::MemberInfo& member, bool record);

// One serialised member of a type, with the class that declares it: a base
// class's private serialised fields belong to the object too, and are read
// and written through the base part of the object.
struct SerializedMember {
  const System::MemberInfo* member = nullptr;
  const System::TypeInfo* type = nullptr;     // the object's type
  const System::TypeInfo* declaring = nullptr;  // where the row was found

  std::any GetValue(const void* object) const;
  void SetValue(void* object, const std::any& value) const;
};
// The serialised members of a type: its member table's in table order, then
// the private serialised fields of each base class (nearest first) that the
// table leaves out.
// Records (value types) also serialise their read-write properties; `record`
// says so for other types read as records.
std::vector<SerializedMember> SerializedMembers(const System::TypeInfo& type);
std::vector<SerializedMember> SerializedMembers(const System::TypeInfo& type, bool record);
// The serialised member of that name, if any.
std::optional<SerializedMember> FindSerializedMember(const System::TypeInfo& type, std::string_view name,
                                                     bool record);

// Maps a referenced engine object to its counterpart in a clone (or itself).
using Remap = std::function<Object*(Object*)>;

class FieldCopier {
 public:
  explicit FieldCopier(Remap remap) : _remap(std::move(remap)) {}
  // Copies every serialised member of `type` from source to target, deep:
  // lists and records by value, nested class objects as new objects (shared
  // and cyclic references kept), engine references through the remap.
  void Copy(const System::TypeInfo& type, const void* source, void* target);
  std::any CloneValue(const std::any& value, System::ValueKind kind, const System::TypeInfo* type,
                      const System::MemberInfo* member);

 private:
  Remap _remap;
  std::map<const void*, System::ObjectPtr> _objects;
};

}  // namespace Eng::detail

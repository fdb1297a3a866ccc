#pragma once
// Objects filled from text by parameter name. A reader (CSV, Fon) finds a
// cell or a "name = value" pair, makes it the serializer's current value and
// asks the object to set the parameter of that name; the object asks the
// serializer for a value of the member's type (NamedSerializer::SetParameter
// over the object's registered member table).
//
// An implementing class is registered in the type registry; its public
// instance fields and properties are the members that texts may set.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

class NamedSerializer;

class INamedSerializable {
  SYSTEM_INTERFACE(INamedSerializable, "Quarn.Serialization.INamedSerializable")

 public:
  virtual ~INamedSerializable() = default;
  // Writes the object's parameters (no implementation writes anything).
  virtual void WriteParameters(NamedSerializer& serializer) = 0;
  // Sets the parameter `name` from the serializer's current value.
  virtual void SetParameter(std::string_view name, NamedSerializer& serializer) = 0;
};

// Position-addressed parameters. No type implements it.
class IIndexedSerializable {
  SYSTEM_INTERFACE(IIndexedSerializable, "Quarn.Serialization.IIndexedSerializable")

 public:
  virtual ~IIndexedSerializable() = default;
  virtual void WriteParameters(NamedSerializer& serializer) = 0;
  virtual void SetParameter(std::int32_t index, NamedSerializer& serializer) = 0;
};

// The usual base: writing is not supported (NotImplementedException), setting
// goes through the member table.
class NamedSerializableBase : public virtual INamedSerializable {
  SYSTEM_CLASS(NamedSerializableBase, "Quarn.Serialization.NamedSerializableBase", System::Object,
               INamedSerializable)

 public:
  void WriteParameters(NamedSerializer& serializer) override;
  void SetParameter(std::string_view name, NamedSerializer& serializer) override;
};

}  // namespace Quarn::Serialization

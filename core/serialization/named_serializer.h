#pragma once
// The named serialization contract: an object filled by name asks the
// serializer for a value of the member's type; the serializer turns its
// current value into that type with its typed readers.
//
// The reader table (value type -> typed read) is built from the registered
// methods of NamedSerializer that carry SerializationMethodAttribute (so
// RegisterCoreTypes() must have run), once, on the first ReadTypedValue, and
// shared by all serializers; invoking an entry calls the operation of the
// serializer at hand (its override).
//
// Members settable by name are the public instance fields and properties of
// the object's registered member table (fields first, then properties; the
// base's members count except those private to it). Names come from outside
// input (the columns of a downloaded table), so non-public members are never
// set from text, whatever their name.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/numeric/fint.h"
#include "core/numeric/integer2.h"
#include "core/numeric/modifiable_property_scalar.h"
#include "core/numeric/range_float.h"
#include "core/numeric/scalar2.h"
#include "core/serialization/named_serializable.h"
#include "core/serialization/property_reader.h"
#include "core/serialization/serialization_attributes.h"
#include "core/serialization/value_type_ref.h"
#include "platform/runtime/guid.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

class INameTypeCreator;

class NamedSerializer {
  SYSTEM_CLASS(NamedSerializer, "Quarn.Serialization.NamedSerializer", System::Object)

 public:
  enum class ErrorCode {
    None = 0,
    WrongName = 1,    // no member of that name
    WrongValue = 2,   // the text is no value of the member's type, or no reader exists
    CanNotWrite = 3,  // the member is a read-only property
  };

  virtual ~NamedSerializer() = default;

  // The result of the last read or set.
  ErrorCode Error = ErrorCode::None;

  // ---- writes (value, property name) and reads, in slot order ----
  template <class T>
  void WriteObject(const std::shared_ptr<T>& value, std::string_view property) {
    WriteObjectValue(System::ObjectPtr::From(value), property);
  }
  virtual void WriteObjectValue(const System::ObjectPtr& value, std::string_view property) = 0;
  // The current object value when it is a T; null otherwise.
  template <class T>
  std::shared_ptr<T> ReadObject() {
    std::any value = ReadObjectValue();
    if (auto* object = std::any_cast<System::ObjectPtr>(&value)) return object->As<T>();
    return nullptr;
  }
  virtual std::any ReadObjectValue() = 0;

  template <class T>
  void WriteArray(const std::vector<T>& value, std::string_view property) {
    WriteArrayValue(std::any(value), property);
  }
  virtual void WriteArrayValue(const std::any& value, std::string_view property) = 0;
  // The typed forms of the text serializers read nothing.
  template <class T>
  std::optional<std::vector<T>> ReadArray() {
    return std::nullopt;
  }
  template <class T>
  void ReadArray(std::vector<T>&) {}
  // An array of the given type (its value form: the std::vector itself).
  virtual std::any ReadArray(ValueTypeRef arrayType) = 0;

  template <class E>
  void WriteEnum(E value, std::string_view property) {
    WriteEnumValue(static_cast<std::int64_t>(value), &System::TypeOf<E>(), property);
  }
  virtual void WriteEnumValue(std::int64_t value, const System::TypeInfo* enumType,
                              std::string_view property) = 0;
  // A value of the enumeration (its numeric value).
  virtual std::int64_t ReadEnum(const System::TypeInfo* enumType) = 0;

  virtual void Write(const std::optional<std::string>& value, std::string_view property) = 0;
  void Write(const char* value, std::string_view property) {
    Write(std::optional<std::string>(value), property);
  }
  virtual std::optional<std::string> ReadString() = 0;
  virtual void Write(bool value, std::string_view property) = 0;
  virtual bool ReadBool() = 0;
  virtual void Write(std::uint8_t value, std::string_view property) = 0;
  virtual std::uint8_t ReadByte() = 0;
  virtual void Write(std::uint16_t value, std::string_view property) = 0;
  virtual std::uint16_t ReadUShort() = 0;
  virtual void Write(std::int32_t value, std::string_view property) = 0;
  virtual std::int32_t ReadInt() = 0;
  virtual void Write(float value, std::string_view property) = 0;
  virtual float ReadFloat() = 0;
  virtual void Write(std::uint32_t value, std::string_view property) = 0;
  virtual std::uint32_t ReadUInt() = 0;
  virtual void Write(std::int64_t value, std::string_view property) = 0;
  virtual std::int64_t ReadLong() = 0;
  virtual void Write(FInt value, std::string_view property) = 0;
  virtual FInt ReadScalar() = 0;
  virtual void Write(const Integer2& value, std::string_view property) = 0;
  virtual Integer2 ReadInteger2() = 0;
  virtual void Write(const Scalar2& value, std::string_view property) = 0;
  virtual Scalar2 ReadScalar2() = 0;
  virtual void Write(const RangedProperty& value, std::string_view property) = 0;
  virtual RangedProperty ReadRangedProperty() = 0;
  virtual void Write(const ModifiablePropertyScalar& value, std::string_view property) = 0;
  virtual ModifiablePropertyScalar ReadModifiedProperty() = 0;
  virtual void Write(const ScalarChecker& value, std::string_view property) = 0;
  virtual ScalarChecker ReadScalarCheckerProperty() = 0;
  virtual void Write(const RangeFloat& value, std::string_view property) = 0;
  virtual RangeFloat ReadRangeSingle() = 0;
  virtual void Write(const RangeInt& value, std::string_view property) = 0;
  virtual RangeInt ReadRangeInt() = 0;
  virtual void Write(const System::Guid& value, std::string_view property) = 0;
  virtual System::Guid ReadGuid() = 0;

  // A value of `type` from the current position, or an empty value with
  // Error = WrongValue: an enumeration through ReadEnum, an array through
  // ReadArray, else the table entry for exactly the type, else the first
  // entry whose type accepts it. A reader that raises lets its exception out.
  virtual std::any ReadTypedValue(const ValueTypeRef& type);

  // Sets the member `name` of `obj` to ReadTypedValue(member type) when that
  // leaves Error at None (Error is not cleared first); a missing member gives
  // WrongName, a read-only property CanNotWrite, and the member unchanged.
  void SetParameter(INamedSerializable& obj, std::string_view name);
  // Clears Error, then stores `value` (in the member's value form) unread.
  void SetParameter(INamedSerializable& obj, std::string_view name, const std::any& value);
  void InvokeErrorOnSettingParameter(ErrorCode code) { Error = code; }

  // The member of that name that text may set: a public instance field, else
  // a public instance property; null when none.
  static const System::MemberInfo* FindSettableField(const System::TypeInfo& type,
                                                     std::string_view name);
  static const System::MemberInfo* FindSettableProperty(const System::TypeInfo& type,
                                                        std::string_view name);

 protected:
  // The registered reader for exactly this C++ value type, or the first that
  // accepts the type; null when none.
  static const System::MemberInfo* FindReader(const ValueTypeRef& type);
  // Calls a table entry on this serializer and gives the result in the
  // requested type's form.
  std::any InvokeReader(const System::MemberInfo& reader, const ValueTypeRef& type);

 private:
  static System::MemberOptions Marked(SerializationMethodType kind = SerializationMethodType::Simple) {
    return {System::MemberAccess::Public, {System::MakeAttribute<SerializationMethodAttribute>(kind)}};
  }
  template <class V>
  using WriteOf = void (NamedSerializer::*)(V, std::string_view);

  // The typed writes and reads in slot order; the reader table is built from
  // these marks (the generic forms have no row).
  static void Describe(auto& t) {
    using S = NamedSerializer;
    using Kind = SerializationMethodType;
    t.AddAttribute(System::MakeAttribute<NamedSerializerAttribute>());
    t.Method("WriteObject", &S::WriteObjectValue, Marked(Kind::Object))
        .Method("WriteArray", &S::WriteArrayValue, Marked(Kind::Array))
        .Method("ReadArray", static_cast<std::any (S::*)(ValueTypeRef)>(&S::ReadArray),
                Marked(Kind::Array))
        .Method("WriteEnum", &S::WriteEnumValue, Marked(Kind::Enum))
        .Method("ReadEnum", &S::ReadEnum, Marked(Kind::Enum))
        .Method("Write", static_cast<WriteOf<const std::optional<std::string>&>>(&S::Write), Marked())
        .Method("ReadString", &S::ReadString, Marked())
        .Method("Write", static_cast<WriteOf<bool>>(&S::Write), Marked())
        .Method("ReadBool", &S::ReadBool, Marked())
        .Method("Write", static_cast<WriteOf<std::uint8_t>>(&S::Write), Marked())
        .Method("ReadByte", &S::ReadByte, Marked())
        .Method("Write", static_cast<WriteOf<std::uint16_t>>(&S::Write), Marked())
        .Method("ReadUShort", &S::ReadUShort, Marked())
        .Method("Write", static_cast<WriteOf<std::int32_t>>(&S::Write), Marked())
        .Method("ReadInt", &S::ReadInt, Marked())
        .Method("Write", static_cast<WriteOf<float>>(&S::Write), Marked())
        .Method("ReadFloat", &S::ReadFloat, Marked())
        .Method("Write", static_cast<WriteOf<std::uint32_t>>(&S::Write), Marked())
        .Method("ReadUInt", &S::ReadUInt, Marked())
        .Method("Write", static_cast<WriteOf<std::int64_t>>(&S::Write), Marked())
        .Method("ReadLong", &S::ReadLong, Marked())
        .Method("Write", static_cast<WriteOf<FInt>>(&S::Write), Marked())
        .Method("ReadScalar", &S::ReadScalar, Marked())
        .Method("Write", static_cast<WriteOf<const Integer2&>>(&S::Write), Marked())
        .Method("ReadInteger2", &S::ReadInteger2, Marked())
        .Method("Write", static_cast<WriteOf<const Scalar2&>>(&S::Write), Marked())
        .Method("ReadScalar2", &S::ReadScalar2, Marked())
        .Method("Write", static_cast<WriteOf<const RangedProperty&>>(&S::Write), Marked())
        .Method("ReadRangedProperty", &S::ReadRangedProperty, Marked())
        .Method("Write", static_cast<WriteOf<const ModifiablePropertyScalar&>>(&S::Write), Marked())
        .Method("ReadModifiedProperty", &S::ReadModifiedProperty, Marked())
        .Method("Write", static_cast<WriteOf<const ScalarChecker&>>(&S::Write), Marked())
        .Method("ReadScalarCheckerProperty", &S::ReadScalarCheckerProperty, Marked())
        .Method("Write", static_cast<WriteOf<const RangeFloat&>>(&S::Write), Marked())
        .Method("ReadRangeSingle", &S::ReadRangeSingle, Marked())
        .Method("Write", static_cast<WriteOf<const RangeInt&>>(&S::Write), Marked())
        .Method("ReadRangeInt", &S::ReadRangeInt, Marked())
        .Method("Write", static_cast<WriteOf<const System::Guid&>>(&S::Write), Marked())
        .Method("ReadGuid", &S::ReadGuid, Marked());
  }
};

// Takes over chosen parameters before the member table is used: `handled`
// ends the store, with the code as its result.
class INamedSerializerReadCallback {
  SYSTEM_INTERFACE(INamedSerializerReadCallback, "Quarn.Serialization.INamedSerializerReadCallback")

 public:
  virtual ~INamedSerializerReadCallback() = default;
  virtual std::pair<bool, PropertyReader::ErrorCode> TryReadField(
      NamedSerializer& serializer, INamedSerializable& obj, std::string_view fieldName,
      const std::optional<std::string>& value) = 0;
};

class NamedSerializerReadCallback final : public virtual INamedSerializerReadCallback {
  SYSTEM_CLASS(NamedSerializerReadCallback, "Quarn.Serialization.NamedSerializerReadCallback",
               System::Object, INamedSerializerReadCallback)

 public:
  using Function = std::function<std::pair<bool, PropertyReader::ErrorCode>(
      NamedSerializer&, INamedSerializable&, std::string_view, const std::optional<std::string>&)>;
  explicit NamedSerializerReadCallback(Function function) : _function(std::move(function)) {}
  std::pair<bool, PropertyReader::ErrorCode> TryReadField(
      NamedSerializer& serializer, INamedSerializable& obj, std::string_view fieldName,
      const std::optional<std::string>& value) override {
    return _function(serializer, obj, fieldName, value);
  }

 private:
  Function _function;
};

using ReadCallbackPtr = std::shared_ptr<INamedSerializerReadCallback>;

}  // namespace Quarn::Serialization

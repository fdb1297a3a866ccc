#pragma once
// The named serializer of the text readers (CSV, Fon). A reader first sets
// the current value, the text of one cell or of one "name = value" pair, or an
// object it has already built, then asks the target to set the parameter by
// name; the typed readers turn the current value into the member's type.
// Writing does nothing.
//
// Text forms ('|' between the components of one value, ',' between array
// elements, invariant culture). "Raises" means the reader throws (the
// exception leaves SetParameter); "WrongValue" means Error = WrongValue and a
// default value, so the member stays unchanged.
//   string   the text unchanged, empty included (absent for an absent cell)
//   bool     true/false in any case, white space around: else raises
//   byte, ushort   integers in range: else raises
//   int, uint, long   integers (white space, sign): else WrongValue
//   float    the permissive float form ("1,000.5", "(2)", "1e3"): else WrongValue
//   FInt, Integer2 and Scalar2 ("x|y"), the fixed-point properties, Guid
//            else raise
//   RangeFloat, RangeInt   "a|b", one number, or "a-b": else WrongValue
//   enum     names in any case or numbers, joined by '|' or ',': else raises
//   array    elements split at every ',' (not trimmed, empty pieces kept),
//            each read by its element type's reader; one bad element leaves
//            WrongValue for the whole array
// An absent text (no cell at all) is WrongValue for the readers that give
// WrongValue and for arrays, and raises ArgumentNullException for the others.
#include <any>
#include <memory>
#include <optional>
#include <string>

#include "core/serialization/named_serializer.h"
#include "core/serialization/named_type_creator.h"

namespace Quarn::Serialization {

class NamedStringValueSerializer : public NamedSerializer {
  SYSTEM_CLASS(NamedStringValueSerializer, "Quarn.Serialization.NamedStringValueSerializer",
               NamedSerializer)

 public:
  NamedStringValueSerializer() = default;

  // Used by the derived readers to make objects from type names; may be none.
  const std::shared_ptr<INameTypeCreator>& NameTypeCreator() const { return _nameTypeCreator; }
  void SetNameTypeCreator(std::shared_ptr<INameTypeCreator> creator) {
    _nameTypeCreator = std::move(creator);
  }

  // Error = None, the current string = value, no current object.
  void SetCurrentStringValue(std::optional<std::string> value);
  // Error = None, the current object = value, no current string.
  void SetCurrentObjectValue(std::any value);
  const std::optional<std::string>& CurrentStringValue() const { return _currentString; }
  const std::any& CurrentObjectValue() const { return _currentObject; }

  std::any ReadTypedValue(const ValueTypeRef& type) override;

  void WriteObjectValue(const System::ObjectPtr&, std::string_view) override {}
  std::any ReadObjectValue() override { return _currentObject; }
  void WriteArrayValue(const std::any&, std::string_view) override {}
  std::any ReadArray(ValueTypeRef arrayType) override;
  void WriteEnumValue(std::int64_t, const System::TypeInfo*, std::string_view) override {}
  std::int64_t ReadEnum(const System::TypeInfo* enumType) override;

  using NamedSerializer::Write;
  void Write(const std::optional<std::string>&, std::string_view) override {}
  std::optional<std::string> ReadString() override { return _currentString; }
  void Write(bool, std::string_view) override {}
  bool ReadBool() override;
  void Write(std::uint8_t, std::string_view) override {}
  std::uint8_t ReadByte() override;
  void Write(std::uint16_t, std::string_view) override {}
  std::uint16_t ReadUShort() override;
  void Write(std::int32_t, std::string_view) override {}
  std::int32_t ReadInt() override;
  void Write(float, std::string_view) override {}
  float ReadFloat() override;
  void Write(std::uint32_t, std::string_view) override {}
  std::uint32_t ReadUInt() override;
  void Write(std::int64_t, std::string_view) override {}
  std::int64_t ReadLong() override;
  void Write(FInt, std::string_view) override {}
  FInt ReadScalar() override;
  void Write(const Integer2&, std::string_view) override {}
  Integer2 ReadInteger2() override;
  void Write(const Scalar2&, std::string_view) override {}
  Scalar2 ReadScalar2() override;
  void Write(const RangedProperty&, std::string_view) override {}
  RangedProperty ReadRangedProperty() override;
  void Write(const ModifiablePropertyScalar&, std::string_view) override {}
  ModifiablePropertyScalar ReadModifiedProperty() override;
  void Write(const ScalarChecker&, std::string_view) override {}
  ScalarChecker ReadScalarCheckerProperty() override;
  void Write(const RangeFloat&, std::string_view) override {}
  RangeFloat ReadRangeSingle() override;
  void Write(const RangeInt&, std::string_view) override {}
  RangeInt ReadRangeInt() override;
  void Write(const System::Guid&, std::string_view) override {}
  System::Guid ReadGuid() override;

 protected:
  bool HasCurrentObject() const;
  // The current text for a reader that raises: an absent one is an
  // ArgumentNullException.
  const std::string& RequiredText() const;
  // The reader of an array's elements; an element type without one cannot be
  // read from text (NotSupportedException).
  const System::MemberInfo& ElementReader(const ValueTypeRef& arrayType) const;

  std::shared_ptr<INameTypeCreator> _nameTypeCreator;
  std::optional<std::string> _currentString;
  std::any _currentObject;
};

}  // namespace Quarn::Serialization

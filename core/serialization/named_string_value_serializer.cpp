/*
 * Reads typed values out of one current value, which is either a text or an object. ReadTypedValue
 * is the entry: it passes on an object that already fits, converts a list element by element, and
 * leaves the rest to the base class, which picks a reader for the type. The number and range
 * readers that use a TryParse call report bad text through Error and return a default, while the
 * others raise. Setting a new current value is what clears Error here; the readers do not.
 */
#include "core/serialization/named_string_value_serializer.h"

#include "core/enum_util.h"
#include "core/numeric/scalar2_util.h"
#include "platform/runtime/number_parse.h"
#include "platform/runtime/string_util.h"
#include "platform/runtime/value_text.h"

namespace Quarn::Serialization {

namespace {

// The elements of a list value that a reader handed over: texts, objects, or
// untyped values; none for anything else.
std::optional<std::vector<std::any>> ListElements(const std::any& value) {
  std::vector<std::any> out;
  // The casts match the exact vector type, so a list of numbers, for example, is not taken as a
  // list here. An empty list gives an empty result, which differs from none.
  if (auto* texts = std::any_cast<std::vector<std::string>>(&value)) {
    for (auto& t : *texts) out.emplace_back(t);
    return out;
  }
  if (auto* objects = std::any_cast<std::vector<System::ObjectPtr>>(&value)) {
    for (auto& o : *objects) out.emplace_back(o);
    return out;
  }
  if (auto* values = std::any_cast<std::vector<std::any>>(&value)) return *values;
  return std::nullopt;
}

// A value's default text (an object without a text of its own gives its
// type's full name).
std::string TextForm(const std::any& value) {
  if (auto* text = std::any_cast<std::string>(&value)) return *text;
  if (auto* object = std::any_cast<System::ObjectPtr>(&value)) {
    // A null object has an empty text.
    if (!*object) return {};
    return object->type ? object->type->FullName() : std::string("System.Object");
  }
  return System::ValueText(value);
}

// Tells whether a value can be stored without conversion. An object may be of a derived class,
// other values need exactly the same C++ type, and enum types never match.
bool IsInstance(const std::any& value, const ValueTypeRef& type) {
  if (!value.has_value()) return false;
  if (type.Kind == System::ValueKind::Object) {
    auto* object = std::any_cast<System::ObjectPtr>(&value);
    return object && *object && object->type && type.Type &&
           type.Type->IsAssignableFrom(*object->type);
  }
  if (type.Kind == System::ValueKind::Enum) return false;
  return std::type_index(value.type()) == type.CppType;
}

}  // namespace

// Text and object exclude each other, so setting one drops the other.
void NamedStringValueSerializer::SetCurrentStringValue(std::optional<std::string> value) {
  Error = ErrorCode::None;
  _currentString = std::move(value);
  _currentObject.reset();
}

void NamedStringValueSerializer::SetCurrentObjectValue(std::any value) {
  Error = ErrorCode::None;
  _currentObject = std::move(value);
  _currentString.reset();
}

bool NamedStringValueSerializer::HasCurrentObject() const {
  if (!_currentObject.has_value()) return false;
  // A null object counts as no object, so reading goes on to the text, which is absent then.
  if (auto* object = std::any_cast<System::ObjectPtr>(&_currentObject)) return bool(*object);
  return true;
}

const std::string& NamedStringValueSerializer::RequiredText() const {
  // Only an absent text raises here; an empty one goes on to the parser.
  if (!_currentString) throw System::ArgumentNullException("value");
  return *_currentString;
}

const System::MemberInfo& NamedStringValueSerializer::ElementReader(
    const ValueTypeRef& arrayType) const {
  // Looked up once, before any element is read, so an unsupported element type raises even for an
  // empty list.
  const System::MemberInfo* reader = arrayType.Element ? FindReader(*arrayType.Element) : nullptr;
  if (!reader) {
    throw System::NotSupportedException(
        "Arrays of " + (arrayType.Element ? arrayType.Element->Name() : std::string("?")) +
        " can not be read from text.");
  }
  return *reader;
}

std::any NamedStringValueSerializer::ReadTypedValue(const ValueTypeRef& type) {
  if (HasCurrentObject()) {
    if (IsInstance(_currentObject, type)) return _currentObject;
    if (type.IsArray()) {
      if (auto elements = ListElements(_currentObject)) {
        const System::MemberInfo& reader = ElementReader(type);
        std::any array = type.NewArray();
        for (auto& element : *elements) {
          // The readers take their input from the current text, so each element is placed there
          // first: {"7", " 8"} is read as 7, then 8.
          _currentString = TextForm(element);
          type.Append(array, InvokeReader(reader, *type.Element));
        }
        _currentString.reset();
        return array;
      }
    }
  }
  return NamedSerializer::ReadTypedValue(type);
}

std::any NamedStringValueSerializer::ReadArray(ValueTypeRef arrayType) {
  if (HasCurrentObject()) {
    if (std::type_index(_currentObject.type()) == arrayType.CppType ||
        ListElements(_currentObject))
      return _currentObject;
    // A single object becomes an array of one.
    std::any array = arrayType.NewArray();
    arrayType.Append(array, _currentObject);
    return array;
  }
  if (!_currentString) {
    Error = ErrorCode::WrongValue;
    return {};
  }
  const System::MemberInfo& reader = ElementReader(arrayType);
  std::any array = arrayType.NewArray();
  // Pieces are neither trimmed nor skipped when empty: "a, b,,c" gives "a", " b", "" and "c". A
  // piece that sets Error does not stop the loop, and later pieces do not clear it.
  for (auto& piece : System::Split(*_currentString, ',')) {
    _currentString = piece;
    arrayType.Append(array, InvokeReader(reader, *arrayType.Element));
  }
  return array;
}

std::int64_t NamedStringValueSerializer::ReadEnum(const System::TypeInfo* enumType) {
  const std::string& text = RequiredText();
  // Turns "Red|Blue" into "Red,Blue", so both separators work; with the last argument true,
  // "green" matches Green.
  return EnumUtil::Parse(*enumType, System::Replace(text, "|", ","), true);
}

bool NamedStringValueSerializer::ReadBool() { return System::ParseBool(RequiredText()); }

std::uint8_t NamedStringValueSerializer::ReadByte() {
  // Parsed as a wider integer first, so "256" and "-1" reach the range check and raise an overflow
  // instead of wrapping round.
  const std::int32_t value = System::ParseInt32(RequiredText());
  if (value < 0 || value > 255)
    throw System::OverflowException("Value was either too large or too small for an unsigned byte.");
  return static_cast<std::uint8_t>(value);
}

std::uint16_t NamedStringValueSerializer::ReadUShort() {
  const std::int32_t value = System::ParseInt32(RequiredText());
  if (value < 0 || value > 65535)
    throw System::OverflowException("Value was either too large or too small for a UInt16.");
  return static_cast<std::uint16_t>(value);
}

std::int32_t NamedStringValueSerializer::ReadInt() {
  if (_currentString)
    if (auto value = System::TryParseInt32(*_currentString)) return *value;
  // The 0 returned next is also a good value, so callers must look at Error to tell them apart.
  Error = ErrorCode::WrongValue;
  return 0;
}

float NamedStringValueSerializer::ReadFloat() {
  if (_currentString)
    if (auto value = System::TryParseSingle(*_currentString, System::NumberStyles::Any))
      return *value;
  // Reached for absent and unreadable text alike.
  Error = ErrorCode::WrongValue;
  return 0.0f;
}

std::uint32_t NamedStringValueSerializer::ReadUInt() {
  if (_currentString)
    if (auto value = System::TryParseUInt32(*_currentString)) return *value;
  Error = ErrorCode::WrongValue;
  return 0;
}

std::int64_t NamedStringValueSerializer::ReadLong() {
  if (_currentString)
    if (auto value = System::TryParseInt64(*_currentString)) return *value;
  Error = ErrorCode::WrongValue;
  return 0;
}

FInt NamedStringValueSerializer::ReadScalar() { return FInt::Parse(RequiredText()); }

Integer2 NamedStringValueSerializer::ReadInteger2() { return Integer2::Parse(RequiredText()); }

Scalar2 NamedStringValueSerializer::ReadScalar2() { return Scalar2Util::Parse(RequiredText()); }

ScalarChecker NamedStringValueSerializer::ReadScalarCheckerProperty() {
  return ScalarChecker::Parse(RequiredText());
}

RangedProperty NamedStringValueSerializer::ReadRangedProperty() {
  return RangedProperty::Parse(RequiredText());
}

ModifiablePropertyScalar NamedStringValueSerializer::ReadModifiedProperty() {
  return ModifiablePropertyScalar::Parse(RequiredText());
}

RangeFloat NamedStringValueSerializer::ReadRangeSingle() {
  RangeFloat range;
  if (_currentString && RangeFloat::TryParse(*_currentString, range)) return range;
  // Returns a new empty range, so nothing a failed parse may have put into the local one gets out.
  Error = ErrorCode::WrongValue;
  return {};
}

RangeInt NamedStringValueSerializer::ReadRangeInt() {
  RangeInt range;
  if (_currentString && RangeInt::TryParse(*_currentString, range)) return range;
  Error = ErrorCode::WrongValue;
  return {};
}

System::Guid NamedStringValueSerializer::ReadGuid() { return System::Guid::Parse(RequiredText()); }

}  // namespace Quarn::Serialization

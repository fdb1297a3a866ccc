/*
 * Builds the two-part inline values from the stream's primitive operations, so an implementation
 * of IStreamSerializer gets them without code of its own. A writer and its reader must keep the
 * same field order, as nothing in the bytes names the fields. The throw helpers at the end build
 * their messages outside the header's templates.
 */
#include "core/serialization/stream_contract.h"

#include "core/numeric/float_elapsed.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

void IStreamSerializer::Write(const Scalar2& value) {
  WriteLong(value.X.RawValue);
  WriteLong(value.Y.RawValue);
}

// Both halves are 8 bytes, so reading Y first would swap the coordinates without any error.
Scalar2 IStreamSerializer::ReadScalar2() {
  const std::int64_t x = ReadLong();
  const std::int64_t y = ReadLong();
  return {FInt::FromRaw(x), FInt::FromRaw(y)};
}

// {3, -1} becomes 03 00 00 00 FF FF FF FF.
void IStreamSerializer::Write(const Integer2& value) {
  WriteInt(value.X);
  WriteInt(value.Y);
}

Integer2 IStreamSerializer::ReadInteger2() {
  const std::int32_t x = ReadInt();
  const std::int32_t y = ReadInt();
  return {x, y};
}

void IStreamSerializer::WriteFloatElapsed(const FloatElapsed& value) {
  WriteFloat(value.Value);
  WriteFloat(value.Target);
}

FloatElapsed IStreamSerializer::ReadFloatElapsed() {
  FloatElapsed result;
  result.Value = ReadFloat();
  result.Target = ReadFloat();
  return result;
}

void IStreamSerializer::WriteRemaining(const FloatRemaining& value) {
  WriteFloat(value.Value);
  WriteFloat(value.Initial);
}

FloatRemaining IStreamSerializer::ReadFloatRemaining() {
  FloatRemaining result;
  result.Value = ReadFloat();
  result.Initial = ReadFloat();
  return result;
}

}  // namespace Quarn::Serialization

namespace Quarn::Serialization::detail {

void ThrowWrongObjectType(const std::type_info& found, const std::type_info& expected) {
  throw System::InvalidCastException("The message holds an object of type '" +
                                     System::FullTypeNameOf(found) + "' where '" +
                                     System::FullTypeNameOf(expected) + "' is expected.");
}

// For example, 10 elements of at least 4 bytes with 12 bytes left: 12 / 4 allows 3, so ReadArray
// ends up here.
void ThrowArrayTooLong(std::int64_t count, std::size_t remaining, std::size_t minElementSize) {
  throw System::FormatException("Array count " + std::to_string(count) + " is more than the " +
                                std::to_string(remaining) + " bytes left can hold (" +
                                std::to_string(minElementSize) + " or more bytes each).");
}

}  // namespace Quarn::Serialization::detail

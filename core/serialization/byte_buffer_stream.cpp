/*
 * Stores and loads values in a growable byte vector through one cursor shared by reads and writes.
 * Writes reach the vector through Reserve, which grows it as needed, and reads through Take, which
 * refuses to pass the end. The integer methods are casts around PutLittleEndian and
 * GetLittleEndian, and the float, scalar and string methods build on those. The cursor stays
 * within 0 and the data length, which the subtractions here rely on.
 */
#include "core/serialization/byte_buffer_stream.h"

#include <algorithm>
#include <cstring>

#include "core/serialization/buffer_extensions.h"

namespace Quarn::Serialization {

// The data length itself is a valid index: a write there appends. Anything larger would make the
// unsigned size minus cursor wrap to a huge number and defeat the later range checks.
void ByteBufferStream::SetCurrentIndex(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) > _bytes.size())
    throw System::IndexOutOfRangeException();
  _cursor = static_cast<std::size_t>(index);
}

// Overwrites what lies under the cursor and grows the vector only by the shortfall: with 8 bytes
// and the cursor at 6, reserving 4 resizes to 10. The pointer must be used before the next
// Reserve, since a resize can move the storage.
std::uint8_t* ByteBufferStream::Reserve(std::size_t count) {
  if (_bytes.size() - _cursor < count) _bytes.resize(_cursor + count);
  std::uint8_t* at = _bytes.data() + _cursor;
  _cursor += count;
  return at;
}

// Checks before it moves the cursor, so a failed read changes nothing. Comparing with the bytes
// left avoids a sum that could overflow.
const std::uint8_t* ByteBufferStream::Take(std::size_t count) {
  if (_bytes.size() - _cursor < count) throw System::IndexOutOfRangeException();
  const std::uint8_t* at = _bytes.data() + _cursor;
  _cursor += count;
  return at;
}

// Writes the low `count` bytes (at most 8) and drops the rest. Shifting gives the same order on
// any host.
void ByteBufferStream::PutLittleEndian(std::uint64_t value, int count) {
  std::uint8_t* at = Reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t ByteBufferStream::GetLittleEndian(int count) {
  const std::uint8_t* at = Take(static_cast<std::size_t>(count));
  std::uint64_t value = 0;
  // The widening must come before the shift: a byte promotes to int, and shifting an int by 32 or
  // more is undefined.
  for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return value;
}

void ByteBufferStream::WriteByte(std::uint8_t value) { PutLittleEndian(value, 1); }
std::uint8_t ByteBufferStream::ReadByte() { return static_cast<std::uint8_t>(GetLittleEndian(1)); }
void ByteBufferStream::WriteShort(std::int16_t value) {
  // Goes through the unsigned type of the same width, so -2 becomes 0xFFFE and reading reverses
  // the cast.
  PutLittleEndian(static_cast<std::uint16_t>(value), 2);
}
std::int16_t ByteBufferStream::ReadShort() {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(GetLittleEndian(2)));
}
void ByteBufferStream::WriteUshort(std::uint16_t value) { PutLittleEndian(value, 2); }
std::uint16_t ByteBufferStream::ReadUShort() {
  return static_cast<std::uint16_t>(GetLittleEndian(2));
}

void ByteBufferStream::WriteInt(std::int32_t value) {
  PutLittleEndian(static_cast<std::uint32_t>(value), 4);
}
std::int32_t ByteBufferStream::ReadInt() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLittleEndian(4)));
}
void ByteBufferStream::WriteUint(std::uint32_t value) { PutLittleEndian(value, 4); }
std::uint32_t ByteBufferStream::ReadUInt() {
  return static_cast<std::uint32_t>(GetLittleEndian(4));
}
void ByteBufferStream::WriteLong(std::int64_t value) {
  PutLittleEndian(static_cast<std::uint64_t>(value), 8);
}
std::int64_t ByteBufferStream::ReadLong() { return static_cast<std::int64_t>(GetLittleEndian(8)); }
void ByteBufferStream::WriteBool(bool value) { PutLittleEndian(value ? 1 : 0, 1); }
// Only the byte 1 is true; 2 or 0xFF reads as false.
bool ByteBufferStream::ReadBool() { return GetLittleEndian(1) == 1; }

void ByteBufferStream::WriteString(const std::optional<std::string>& value) {
  if (!value) {
    PutLittleEndian(0, 2);
    return;
  }
  // The cap keeps the word within 16 bits: 2 × 32,766 + 1 = 65,533. Longer text is cut without an
  // error.
  const std::size_t units = std::min(detail::Utf16UnitCount(*value), detail::kMaxStringUnits);
  PutLittleEndian(2 * units + 1, 2);
  detail::EncodeUtf16LE(*value, units, Reserve(2 * units));
}

std::optional<std::string> ByteBufferStream::ReadString() {
  const std::size_t start = _cursor;
  const auto word = static_cast<std::size_t>(GetLittleEndian(2));
  if (word == 0) return std::nullopt;
  const std::size_t byteCount = word - 1;
  // The word has already been consumed here, so the cursor is put back before either throw. An
  // even word such as 4 would mean 3 bytes, half a unit too many, and is reported as a format
  // error even when the data is also too short.
  if (Remaining() < byteCount || byteCount % 2 != 0) {
    _cursor = start;
    if (byteCount % 2 != 0)
      throw System::FormatException("String length word " + std::to_string(word) +
                                    " gives an odd number of UTF-16 bytes.");
    throw System::IndexOutOfRangeException();
  }
  return detail::DecodeUtf16LE(Take(byteCount), byteCount);
}

void ByteBufferStream::WriteScalar(FInt value) { WriteLong(value.RawValue); }
FInt ByteBufferStream::ReadScalar() { return FInt::FromRaw(ReadLong()); }

void ByteBufferStream::WriteFloat(float value) {
  std::uint32_t bits;
  // Copies the bit pattern instead of converting the number, so 1.0f is written as 0x3F800000.
  std::memcpy(&bits, &value, sizeof bits);
  WriteUint(bits);
}
float ByteBufferStream::ReadFloat() {
  const std::uint32_t bits = ReadUInt();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void ByteBufferStream::WriteObject(const Pointer&, bool) {
  throw System::NotSupportedException("Object references need the message serializer.");
}
IStreamSerializer::Pointer ByteBufferStream::ReadObject() {
  throw System::NotSupportedException("Object references need the message serializer.");
}

}  // namespace Quarn::Serialization

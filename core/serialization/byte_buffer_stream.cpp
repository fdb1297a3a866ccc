#include "core/serialization/byte_buffer_stream.h"

#include <cstring>

#include "platform/runtime/utf16.h"

namespace Quarn::Serialization {

namespace {
constexpr std::size_t kMaxStringUnits = 32766;
}

void ByteBufferStream::SetCurrentIndex(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) > _bytes.size())
    throw System::IndexOutOfRangeException();
  _cursor = static_cast<std::size_t>(index);
}

std::uint8_t* ByteBufferStream::Reserve(std::size_t count) {
  if (_bytes.size() - _cursor < count) _bytes.resize(_cursor + count);
  std::uint8_t* at = _bytes.data() + _cursor;
  _cursor += count;
  return at;
}

const std::uint8_t* ByteBufferStream::Take(std::size_t count) {
  if (_bytes.size() - _cursor < count) throw System::IndexOutOfRangeException();
  const std::uint8_t* at = _bytes.data() + _cursor;
  _cursor += count;
  return at;
}

void ByteBufferStream::PutLittleEndian(std::uint64_t value, int count) {
  std::uint8_t* at = Reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t ByteBufferStream::GetLittleEndian(int count) {
  const std::uint8_t* at = Take(static_cast<std::size_t>(count));
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return value;
}

void ByteBufferStream::WriteByte(std::uint8_t value) { PutLittleEndian(value, 1); }
std::uint8_t ByteBufferStream::ReadByte() { return static_cast<std::uint8_t>(GetLittleEndian(1)); }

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
bool ByteBufferStream::ReadBool() { return GetLittleEndian(1) == 1; }

void ByteBufferStream::WriteString(const std::optional<std::string>& value) {
  if (!value) {
    PutLittleEndian(0, 2);
    return;
  }
  std::u16string units = System::ToUtf16(*value);
  if (units.size() > kMaxStringUnits) units.resize(kMaxStringUnits);
  const std::size_t byteCount = units.size() * 2;
  PutLittleEndian(byteCount + 1, 2);
  std::uint8_t* at = Reserve(byteCount);
  for (std::size_t i = 0; i < units.size(); ++i) {
    at[2 * i] = static_cast<std::uint8_t>(units[i]);
    at[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
}

std::optional<std::string> ByteBufferStream::ReadString() {
  const std::size_t start = _cursor;
  const auto word = static_cast<std::size_t>(GetLittleEndian(2));
  if (word == 0) return std::nullopt;
  const std::size_t byteCount = word - 1;
  if (Remaining() < byteCount) {
    _cursor = start;
    throw System::IndexOutOfRangeException();
  }
  const std::uint8_t* at = Take(byteCount);
  std::u16string units(byteCount / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8));
  return System::FromUtf16(units);
}

void ByteBufferStream::WriteScalar(FInt value) { WriteLong(value.RawValue); }
FInt ByteBufferStream::ReadScalar() { return FInt::FromRaw(ReadLong()); }

void ByteBufferStream::WriteFloat(float value) {
  std::uint32_t bits;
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

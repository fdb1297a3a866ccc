#pragma once
// A little-endian byte buffer with one cursor, implementing the stream
// contract for values that need no object graph (tests, stored blobs). Reads
// are bounded by the bytes written (or given): a read past them throws
// IndexOutOfRangeException and leaves the cursor where it was. Object
// references need the message serializer: WriteObject and ReadObject throw
// NotSupportedException here.
#include <cstdint>
#include <vector>

#include "core/serialization/stream_contract.h"

namespace Quarn::Serialization {

class ByteBufferStream final : public IStreamSerializer {
 public:
  ByteBufferStream() = default;
  // Reads the given bytes (the cursor at 0).
  explicit ByteBufferStream(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}

  const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
  std::int32_t CurrentIndex() const { return static_cast<std::int32_t>(_cursor); }
  // Moves the cursor (0 .. the data length).
  void SetCurrentIndex(std::int32_t index);
  std::size_t Remaining() const override { return _bytes.size() - _cursor; }

  void WriteByte(std::uint8_t value) override;
  std::uint8_t ReadByte() override;
  void WriteShort(std::int16_t value) override;
  std::int16_t ReadShort() override;
  void WriteUshort(std::uint16_t value) override;
  std::uint16_t ReadUShort() override;

  void WriteInt(std::int32_t value) override;
  std::int32_t ReadInt() override;
  void WriteUint(std::uint32_t value) override;
  std::uint32_t ReadUInt() override;
  void WriteLong(std::int64_t value) override;
  std::int64_t ReadLong() override;
  void WriteBool(bool value) override;
  bool ReadBool() override;
  void WriteString(const std::optional<std::string>& value) override;
  std::optional<std::string> ReadString() override;
  void WriteScalar(FInt value) override;
  FInt ReadScalar() override;
  void WriteFloat(float value) override;
  float ReadFloat() override;
  void WriteObject(const Pointer& value, bool linkOnly = false) override;
  Pointer ReadObject() override;

 private:
  std::uint8_t* Reserve(std::size_t count);
  const std::uint8_t* Take(std::size_t count);
  void PutLittleEndian(std::uint64_t value, int count);
  std::uint64_t GetLittleEndian(int count);

  std::vector<std::uint8_t> _bytes;
  std::size_t _cursor = 0;
};

}  // namespace Quarn::Serialization

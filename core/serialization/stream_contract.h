#pragma once
// The binary stream contract that serialisable values write themselves into
// and read themselves from. The message serializer (object graph, linker,
// type registry) implements IStreamSerializer; so does ByteBufferStream, a
// plain little-endian buffer that needs no registry.
//
// Every multi-byte value is little-endian. "The cursor" is the stream's
// current byte position; a write makes room for its bytes first (the buffer
// grows, keeping its content) and advances the cursor past them; a read past
// the end of the data throws IndexOutOfRangeException.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/numeric/fint.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
struct Scalar2;
struct Integer2;
struct FloatElapsed;
struct FloatRemaining;
}  // namespace Quarn

namespace Quarn::Serialization {

template <class T>
class ISerializationLinker;

// A slot on every serialisable object that the serializer (and its linker)
// set and read while the object takes part in a message; the object only
// stores it.
template <class T>
class ISerializablePointer {
 public:
  virtual ~ISerializablePointer() = default;
  virtual std::int32_t BufferIndex() const = 0;
  virtual void SetBufferIndex(std::int32_t value) = 0;
};

// The contract of every stream-serialisable object, T being the stream it is
// written to (IStreamSerializer in this system).
template <class T>
class ISerializable : public ISerializablePointer<T> {
 public:
  // The registered stream type id.
  virtual std::int32_t TypeID() const = 0;
  // Writes the fields at the cursor.
  virtual void Write(T& writer) = 0;
  // Reads them back in the same order, into an object the registry created
  // with its parameterless constructor.
  virtual void Read(T& reader) = 0;
  // Registers the shared objects this object refers to; may do nothing.
  virtual void CollectLinks(ISerializationLinker<T>& linker) = 0;
};

class IStreamSerializer {
 public:
  using Pointer = std::shared_ptr<ISerializablePointer<IStreamSerializer>>;

  virtual ~IStreamSerializer() = default;

  // 4 bytes, two's complement.
  virtual void WriteInt(std::int32_t value) = 0;
  virtual std::int32_t ReadInt() = 0;
  virtual void WriteUint(std::uint32_t value) = 0;
  virtual std::uint32_t ReadUInt() = 0;
  // 8 bytes, least significant first.
  virtual void WriteLong(std::int64_t value) = 0;
  virtual std::int64_t ReadLong() = 0;
  // 1 byte: 1 for true, 0 for false; only a byte equal to 1 reads as true.
  virtual void WriteBool(bool value) = 0;
  virtual bool ReadBool() = 0;
  // An unsigned 16-bit length word (0 for none, else the number of text bytes
  // plus 1), then the UTF-16LE units of at most the first 32,766 characters.
  virtual void WriteString(const std::optional<std::string>& value) = 0;
  virtual std::optional<std::string> ReadString() = 0;
  // An FInt as its raw signed 64-bit value.
  virtual void WriteScalar(FInt value) = 0;
  virtual FInt ReadScalar() = 0;
  // A 32-bit IEEE-754 single (all bits kept).
  virtual void WriteFloat(float value) = 0;
  virtual float ReadFloat() = 0;

  // Inline value forms, built on the operations above (no type id, no
  // header). A serializer that declares its own Write overloads brings these
  // in with `using IStreamSerializer::Write;`.
  // Scalar2: the raw X, then the raw Y, 8 bytes each (16 in all).
  void Write(const Scalar2& value);
  Scalar2 ReadScalar2();
  // Integer2: X, then Y, each a signed 32-bit value (8 in all).
  void Write(const Integer2& value);
  Integer2 ReadInteger2();
  // FloatElapsed: its Value, then its Target, 4-byte floats.
  void WriteFloatElapsed(const FloatElapsed& value);
  FloatElapsed ReadFloatElapsed();
  // FloatRemaining: its Value, then its Initial, 4-byte floats.
  void WriteRemaining(const FloatRemaining& value);
  FloatRemaining ReadFloatRemaining();

  // A signed 32-bit object reference: 0 for none, otherwise the reference
  // that adding the object to the message's object graph gives (linkOnly: the
  // object is referred to through the linker and its contents are not sent).
  virtual void WriteObject(const Pointer& value, bool linkOnly = false) = 0;
  // Reads a reference back; nullptr for 0.
  virtual Pointer ReadObject() = 0;

  // A reference read back as a TO; another kind of object throws
  // InvalidCastException.
  template <class TO>
  std::shared_ptr<TO> Read() {
    Pointer p = ReadObject();
    if (!p) return nullptr;
    auto typed = std::dynamic_pointer_cast<TO>(p);
    if (!typed) throw System::InvalidCastException();
    return typed;
  }
};

using IStreamSerializable = ISerializable<IStreamSerializer>;
using IStreamLinker = ISerializationLinker<IStreamSerializer>;

}  // namespace Quarn::Serialization

#pragma once
// The binary stream contract that serialisable values write themselves into
// and read themselves from. The message serializer (object graph, linker,
// type registry; stream_serializer.h) implements IStreamSerializer; so does
// ByteBufferStream, a plain little-endian buffer that needs no registry.
//
// Every multi-byte value is little-endian. "The cursor" is the stream's
// current byte position; a write makes room for its bytes first (the buffer
// grows, keeping its content) and advances the cursor past them; a read past
// the end of the readable data throws IndexOutOfRangeException. For the
// message serializer the readable data is the message (what SetBytes was
// given, or what was last written), never older bytes of its buffer.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/numeric/fint.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/runtime/exceptions.h"

namespace Quarn {
// Value types of the numeric library that the stream writes inline
// (core/numeric/integer2.h, scalar2.h, float_elapsed.h).
struct Scalar2;
struct Integer2;
struct FloatElapsed;
struct FloatRemaining;
}  // namespace Quarn

namespace Quarn::Serialization {

template <class T>
class ISerializable;

// A slot on every serialisable object that the serializer (and its linker)
// set and read while the object takes part in a message; the object only
// stores it. 0 while the object is free, 2k while it is the k-th object of a
// message being written, odd while it is linked.
template <class T>
class ISerializablePointer {
 public:
  virtual ~ISerializablePointer() = default;
  virtual std::int32_t BufferIndex() const = 0;
  virtual void SetBufferIndex(std::int32_t value) = 0;
  // The full contract when the object has it (no contents otherwise).
  virtual ISerializable<T>* AsSerializable() { return nullptr; }
};

// Resolves the objects that a message refers to without carrying them
// (data_linker.h).
template <class T>
class ISerializationLinker {
 public:
  using Pointer = std::shared_ptr<ISerializablePointer<T>>;
  virtual ~ISerializationLinker() = default;
  virtual void AddLink(const Pointer& data) = 0;
  // The linked object for a reference shifted right by one; an unknown
  // index throws.
  virtual Pointer Get(std::int32_t index) = 0;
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

  ISerializable<T>* AsSerializable() override { return this; }
};

// Shapes of the inline value types (see the forward declarations above).
template <class V>
concept IntegerPair = requires(const V& v) {
  requires std::same_as<std::remove_cvref_t<decltype(v.X)>, std::int32_t>;
  requires std::same_as<std::remove_cvref_t<decltype(v.Y)>, std::int32_t>;
};
template <class V>
concept ScalarPair = requires(const V& v) {
  requires std::same_as<std::remove_cvref_t<decltype(v.X)>, FInt>;
  requires std::same_as<std::remove_cvref_t<decltype(v.Y)>, FInt>;
};
namespace detail {
[[noreturn]] void ThrowWrongObjectType(const std::type_info& found, const std::type_info& expected);
[[noreturn]] void ThrowArrayTooLong(std::int64_t count, std::size_t remaining,
                                    std::size_t minElementSize);
}  // namespace detail

class StreamSerializer;

class IStreamSerializer {
 public:
  using Pointer = std::shared_ptr<ISerializablePointer<IStreamSerializer>>;

  virtual ~IStreamSerializer() = default;

  // The message serializer when this stream is one (its value operations
  // can then be called directly); null for every other stream.
  virtual StreamSerializer* MessageSerializer() { return nullptr; }

  // 1 byte.
  virtual void WriteByte(std::uint8_t value) = 0;
  virtual std::uint8_t ReadByte() = 0;
  // 2 bytes.
  virtual void WriteShort(std::int16_t value) = 0;
  virtual std::int16_t ReadShort() = 0;
  virtual void WriteUshort(std::uint16_t value) = 0;
  virtual std::uint16_t ReadUShort() = 0;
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
  // plus 1), then the UTF-16LE units of at most the first 32,766 units. A
  // word promising more bytes than are left, or an odd byte count, fails.
  virtual void WriteString(const std::optional<std::string>& value) = 0;
  virtual std::optional<std::string> ReadString() = 0;
  // The same read into `into` (its storage reused); on failure `into` is
  // left as it was.
  virtual void ReadStringInto(std::optional<std::string>& into) { into = ReadString(); }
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
  // that adding the object to the message's object graph gives (linkOnly has
  // no effect: the reference is the same).
  virtual void WriteObject(const Pointer& value, bool linkOnly = false) = 0;
  // Reads a reference back; nullptr for 0.
  virtual Pointer ReadObject() = 0;

  // Bytes that may still be read before the end of the readable data.
  virtual std::size_t Remaining() const = 0;

  // A reference read back as a TO; another kind of object throws
  // InvalidCastException naming both classes (ReadReference below).
  template <class TO>
  std::shared_ptr<TO> Read();

  // ---- inline values built on the operations above ----

  // Engine vectors: x, y (and z) as floats.
  void Write(const Eng::Vector2& v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
  }
  Eng::Vector2 ReadVector2() {
    Eng::Vector2 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    return v;
  }
  void Write(const Eng::Vector3& v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
    WriteFloat(v.z);
  }
  Eng::Vector3 ReadVector3() {
    Eng::Vector3 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
  }
  // Arrays: an int32 element count, -1 for none, then each element through
  // write(stream, element).
  template <class E, class F>
  void WriteArray(const std::vector<E>& array, F&& write) {
    WriteInt(static_cast<std::int32_t>(array.size()));
    for (const E& e : array) write(*this, e);
  }
  template <class E, class F>
  void WriteArray(const std::optional<std::vector<E>>& array, F&& write) {
    if (!array) {
      WriteInt(-1);
      return;
    }
    WriteArray(*array, std::forward<F>(write));
  }
  // A negative count gives none; otherwise that many elements, each from
  // read(stream). Every element takes at least `minElementSize` bytes
  // (at least 1), so a count the rest of the data cannot hold fails before
  // anything is allocated.
  template <class E, class F>
  std::optional<std::vector<E>> ReadArray(F&& read, std::size_t minElementSize = 1) {
    const std::int32_t count = ReadInt();
    if (count < 0) return std::nullopt;
    const std::size_t each = std::max<std::size_t>(minElementSize, 1);
    if (static_cast<std::size_t>(count) > Remaining() / each)
      detail::ThrowArrayTooLong(count, Remaining(), each);
    std::vector<E> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) out.push_back(read(*this));
    return out;
  }
};

// A reference read from stream `r` (an IStreamSerializer or a class derived
// from it) as a TO (CastReference: one already read); another kind of object throws InvalidCastException
// naming both classes. An object of exactly the class TO (the usual case)
// needs no dynamic_cast, and the reference read is handed on, so the
// object's count is raised once.
template <class TO>
std::shared_ptr<TO> CastReference(IStreamSerializer::Pointer p) {
  using Base = ISerializablePointer<IStreamSerializer>;
  if (!p) return nullptr;
  if constexpr (std::is_same_v<TO, Base>) {
    return p;
  } else {
    const auto& object = *p;
    TO* typed = nullptr;
    if constexpr (requires(Base* base) { static_cast<TO*>(base); }) {
      if (typeid(object) == typeid(TO)) typed = static_cast<TO*>(p.get());
    }
    if (!typed) typed = dynamic_cast<TO*>(p.get());
    if (!typed) detail::ThrowWrongObjectType(typeid(object), typeid(TO));
    return std::shared_ptr<TO>(std::move(p), typed);
  }
}

template <class TO, class S>
std::shared_ptr<TO> ReadReference(S& r) {
  return CastReference<TO>(r.ReadObject());
}

template <class TO>
std::shared_ptr<TO> IStreamSerializer::Read() {
  return ReadReference<TO>(*this);
}

using IStreamSerializable = ISerializable<IStreamSerializer>;
using IStreamSerializablePointer = ISerializablePointer<IStreamSerializer>;
using IStreamLinker = ISerializationLinker<IStreamSerializer>;

}  // namespace Quarn::Serialization

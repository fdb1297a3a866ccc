#pragma once
// The wire members of a serialisable class, derived from its description:
// the class lists its members once (static Describe, see "Classes that
// describe themselves" in type_registry.h) and QUARN_WIRE_DESCRIBED gives it
// Write, Read and CollectLinks that walk the Field rows in order.
//
//   class LessonInfo final : public Serialization::SerializableObject {
//     SYSTEM_CLASS(LessonInfo, "Lessons.LessonInfo", System::Object, IStreamSerializable)
//    public:
//     QUARN_WIRE_TYPE_ID(25)
//     QUARN_WIRE_DESCRIBED(LessonInfo)
//     static void Describe(auto& t) {
//       t.Field("Name", &LessonInfo::_name).Field("Rounds", &LessonInfo::_rounds);
//     }
//    private:
//     std::optional<std::string> _name;
//     std::int32_t _rounds = 0;
//   };
//
// A class whose wire order is not its member order writes that order once,
// beside the class, as `static void DescribeWire(auto& t)` with the same
// Field rows; the wire codec then reads it instead of Describe.
//
// Field encodings (FieldCodec): bool, uint8, int16, uint16, int32, uint32,
// int64, float, FInt (scalar), enumerations (their underlying integer),
// std::optional<std::string> (the string form; plain std::string is not a
// wire field: null and empty differ), engine Vector2/Vector3, Integer2,
// Scalar2, FloatElapsed, FloatRemaining, a reference to a serialisable class
// (std::shared_ptr<E>: WriteObject / Read<E>, linked by CollectLinks),
// arrays (std::optional<std::vector<E>>: int32 count, -1 for none; a plain
// std::vector<E> reads none as empty), and value structs with their own
// Write(IStreamSerializer&) const and Read(IStreamSerializer&), written in
// place. A class with a member OnTeleported(IStreamSerializer&, bool) has it
// called last by Write (true) and Read (false).
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/numeric/float_elapsed.h"
#include "core/numeric/integer2.h"
#include "core/numeric/scalar2.h"
#include "core/serialization/stream_contract.h"
#include "core/serialization/stream_serializer.h"
#include "core/serialization/type_creator_stream.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Serialization {

// BufferIndex storage for a serialisable class (free: 0).
class SerializableObject : public IStreamSerializable {
 public:
  std::int32_t BufferIndex() const final { return _bufferIndex; }
  void SetBufferIndex(std::int32_t value) final { _bufferIndex = value; }

 private:
  std::int32_t _bufferIndex = 0;
};

template <class V, class = void>
struct FieldCodec;

// The codecs below take the stream as a template parameter S: the message
// serializer itself (its value operations are final, so each field's write
// or read is a direct, inlined buffer access) or any other IStreamSerializer
// (a virtual call per value). A codec of another library may keep the plain
// IStreamSerializer& signature; the message serializer converts to it.
namespace detail {
#define QUARN_WIRE_PRIMITIVE_CODEC_(V, Size, WriteOp, ReadOp)                 \
  template <>                                                                \
  struct FieldCodec<V> {                                                     \
    static constexpr std::size_t MinSize = Size;                             \
    template <class S>                                                       \
    static void Write(S& w, const V& v) {                                    \
      w.WriteOp(v);                                                          \
    }                                                                        \
    template <class S>                                                       \
    static void Read(S& r, V& v) {                                           \
      v = r.ReadOp();                                                        \
    }                                                                        \
    static void Collect(IStreamLinker&, const V&) {}                         \
  };
}  // namespace detail

QUARN_WIRE_PRIMITIVE_CODEC_(bool, 1, WriteBool, ReadBool)
QUARN_WIRE_PRIMITIVE_CODEC_(std::uint8_t, 1, WriteByte, ReadByte)
QUARN_WIRE_PRIMITIVE_CODEC_(std::int16_t, 2, WriteShort, ReadShort)
QUARN_WIRE_PRIMITIVE_CODEC_(std::uint16_t, 2, WriteUshort, ReadUShort)
QUARN_WIRE_PRIMITIVE_CODEC_(std::int32_t, 4, WriteInt, ReadInt)
QUARN_WIRE_PRIMITIVE_CODEC_(std::uint32_t, 4, WriteUint, ReadUInt)
QUARN_WIRE_PRIMITIVE_CODEC_(std::int64_t, 8, WriteLong, ReadLong)
QUARN_WIRE_PRIMITIVE_CODEC_(float, 4, WriteFloat, ReadFloat)
QUARN_WIRE_PRIMITIVE_CODEC_(FInt, 8, WriteScalar, ReadScalar)
#undef QUARN_WIRE_PRIMITIVE_CODEC_

template <>
struct FieldCodec<std::optional<std::string>> {
  static constexpr std::size_t MinSize = 2;
  template <class S>
  static void Write(S& w, const std::optional<std::string>& v) {
    w.WriteString(v);
  }
  template <class S>
  static void Read(S& r, std::optional<std::string>& v) {
    r.ReadStringInto(v);
  }
  static void Collect(IStreamLinker&, const std::optional<std::string>&) {}
};

template <>
struct FieldCodec<Eng::Vector2> {
  static constexpr std::size_t MinSize = 8;
  template <class S>
  static void Write(S& w, const Eng::Vector2& v) {
    w.WriteFloat(v.x);
    w.WriteFloat(v.y);
  }
  template <class S>
  static void Read(S& r, Eng::Vector2& v) {
    v.x = r.ReadFloat();
    v.y = r.ReadFloat();
  }
  static void Collect(IStreamLinker&, const Eng::Vector2&) {}
};
template <>
struct FieldCodec<Eng::Vector3> {
  static constexpr std::size_t MinSize = 12;
  template <class S>
  static void Write(S& w, const Eng::Vector3& v) {
    w.WriteFloat(v.x);
    w.WriteFloat(v.y);
    w.WriteFloat(v.z);
  }
  template <class S>
  static void Read(S& r, Eng::Vector3& v) {
    v.x = r.ReadFloat();
    v.y = r.ReadFloat();
    v.z = r.ReadFloat();
  }
  static void Collect(IStreamLinker&, const Eng::Vector3&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static constexpr std::size_t MinSize = FieldCodec<U>::MinSize;
  template <class S>
  static void Write(S& w, const E& v) {
    FieldCodec<U>::Write(w, static_cast<U>(v));
  }
  template <class S>
  static void Read(S& r, E& v) {
    U u{};
    FieldCodec<U>::Read(r, u);
    v = static_cast<E>(u);
  }
  static void Collect(IStreamLinker&, const E&) {}
};

template <>
struct FieldCodec<Integer2> {
  static constexpr std::size_t MinSize = 8;
  template <class S>
  static void Write(S& w, const Integer2& v) {
    w.WriteInt(v.X);
    w.WriteInt(v.Y);
  }
  template <class S>
  static void Read(S& r, Integer2& v) {
    const std::int32_t x = r.ReadInt();
    const std::int32_t y = r.ReadInt();
    v = {x, y};
  }
  static void Collect(IStreamLinker&, const Integer2&) {}
};
template <>
struct FieldCodec<Scalar2> {
  static constexpr std::size_t MinSize = 16;
  template <class S>
  static void Write(S& w, const Scalar2& v) {
    w.WriteLong(v.X.RawValue);
    w.WriteLong(v.Y.RawValue);
  }
  template <class S>
  static void Read(S& r, Scalar2& v) {
    const std::int64_t x = r.ReadLong();
    const std::int64_t y = r.ReadLong();
    v = {FInt::FromRaw(x), FInt::FromRaw(y)};
  }
  static void Collect(IStreamLinker&, const Scalar2&) {}
};
template <>
struct FieldCodec<FloatElapsed> {
  static constexpr std::size_t MinSize = 8;
  template <class S>
  static void Write(S& w, const FloatElapsed& v) {
    w.WriteFloat(v.Value);
    w.WriteFloat(v.Target);
  }
  template <class S>
  static void Read(S& r, FloatElapsed& v) {
    FloatElapsed result;
    result.Value = r.ReadFloat();
    result.Target = r.ReadFloat();
    v = result;
  }
  static void Collect(IStreamLinker&, const FloatElapsed&) {}
};
template <>
struct FieldCodec<FloatRemaining> {
  static constexpr std::size_t MinSize = 8;
  template <class S>
  static void Write(S& w, const FloatRemaining& v) {
    w.WriteFloat(v.Value);
    w.WriteFloat(v.Initial);
  }
  template <class S>
  static void Read(S& r, FloatRemaining& v) {
    FloatRemaining result;
    result.Value = r.ReadFloat();
    result.Initial = r.ReadFloat();
    v = result;
  }
  static void Collect(IStreamLinker&, const FloatRemaining&) {}
};

// A reference to a serialisable object.
template <class E>
struct FieldCodec<std::shared_ptr<E>,
                  std::enable_if_t<std::is_base_of_v<ISerializablePointer<IStreamSerializer>, E>>> {
  static constexpr std::size_t MinSize = 4;
  template <class S>
  static void Write(S& w, const std::shared_ptr<E>& v) {
    if constexpr (std::is_same_v<S, StreamSerializer>) {
      w.WriteReference(v);
    } else {
      w.WriteObject(v, false);
    }
  }
  template <class S>
  static void Read(S& r, std::shared_ptr<E>& v) {
    if constexpr (std::is_same_v<S, StreamSerializer>) {
      r.template ReadReferenceInto<E>(v);
    } else {
      v = ReadReference<E>(r);
    }
  }
  static void Collect(IStreamLinker& linker, const std::shared_ptr<E>& v) {
    if (v) linker.AddLink(v);
  }
};

// Arrays: an int32 count, -1 for none (IStreamSerializer::WriteArray and
// ReadArray, element by element through the element's codec).
template <class E>
struct FieldCodec<std::optional<std::vector<E>>> {
  static constexpr std::size_t MinSize = 4;
  template <class S>
  static void Write(S& w, const std::optional<std::vector<E>>& v) {
    if (!v) {
      w.WriteInt(-1);
      return;
    }
    w.WriteInt(static_cast<std::int32_t>(v->size()));
    for (const E& e : *v) FieldCodec<E>::Write(w, e);
  }
  template <class S>
  static void Read(S& r, std::optional<std::vector<E>>& v) {
    const std::int32_t count = r.ReadInt();
    if (count < 0) {
      v.reset();
      return;
    }
    constexpr std::size_t each = FieldCodec<E>::MinSize > 1 ? FieldCodec<E>::MinSize : 1;
    if (static_cast<std::size_t>(count) > r.Remaining() / each)
      detail::ThrowArrayTooLong(count, r.Remaining(), each);
    std::vector<E> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) FieldCodec<E>::Read(r, out.emplace_back());
    v = std::move(out);
  }
  static void Collect(IStreamLinker& linker, const std::optional<std::vector<E>>& v) {
    if (v)
      for (const E& e : *v) FieldCodec<E>::Collect(linker, e);
  }
};
template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr std::size_t MinSize = 4;
  template <class S>
  static void Write(S& w, const std::vector<E>& v) {
    w.WriteInt(static_cast<std::int32_t>(v.size()));
    for (const E& e : v) FieldCodec<E>::Write(w, e);
  }
  template <class S>
  static void Read(S& r, std::vector<E>& v) {
    std::optional<std::vector<E>> read;
    FieldCodec<std::optional<std::vector<E>>>::Read(r, read);
    v = read ? std::move(*read) : std::vector<E>();
  }
  static void Collect(IStreamLinker& linker, const std::vector<E>& v) {
    for (const E& e : v) FieldCodec<E>::Collect(linker, e);
  }
};

// A value struct with its own Write and Read, in place.
template <class V>
concept InlineSerializable = requires(V& v, const V& cv, IStreamSerializer& s) {
  cv.Write(s);
  v.Read(s);
};
template <class V>
struct FieldCodec<V, std::enable_if_t<InlineSerializable<V> && !std::is_same_v<V, Integer2> &&
                                      !std::is_same_v<V, Scalar2>>> {
  static constexpr std::size_t MinSize = 1;
  static void Write(IStreamSerializer& w, const V& v) { v.Write(w); }
  static void Read(IStreamSerializer& r, V& v) { v.Read(r); }
  static void Collect(IStreamLinker& linker, const V& v) {
    if constexpr (requires { v.CollectLinks(linker); }) v.CollectLinks(linker);
  }
};

namespace detail {
// Registers a class template's closed type on first use when its
// description can be made (TypeOf); nothing otherwise.
template <class C>
void MakeTypeKnown() {
  static const bool known = [] {
    try {
      (void)System::TypeOf<C>();
      return true;
    } catch (const System::Exception&) {
      return false;
    }
  }();
  (void)known;
}
}  // namespace detail

// The wire members of a class: the Field rows of its description, in order
// (System::Described::WireMembers: the described base classes' rows first,
// then its own; or its DescribeWire when its wire order is its own). Other
// kinds of rows (properties, methods, attributes) are not on the wire.
template <class C>
struct DescribedWire {
  template <class S>
  struct Writer : System::MemberVisitor<Writer<S>> {
    Writer(S& w, C& o) : writer(w), object(o) {}
    // Without options, so that no options object is made per field and message.
    template <class O, class V>
    Writer& Field(std::string_view, V O::*member) {
      FieldCodec<std::remove_cv_t<V>>::Write(writer, object.*member);
      return *this;
    }
    template <class O, class V>
    Writer& Field(std::string_view name, V O::*member, const System::MemberOptions&) {
      return Field(name, member);
    }
    S& writer;
    C& object;
  };
  template <class S>
  struct Reader : System::MemberVisitor<Reader<S>> {
    Reader(S& r, C& o) : reader(r), object(o) {}
    // Without options, so that no options object is made per field and message.
    template <class O, class V>
    Reader& Field(std::string_view, V O::*member) {
      FieldCodec<std::remove_cv_t<V>>::Read(reader, object.*member);
      return *this;
    }
    template <class O, class V>
    Reader& Field(std::string_view name, V O::*member, const System::MemberOptions&) {
      return Field(name, member);
    }
    S& reader;
    C& object;
  };
  struct Linker : System::MemberVisitor<Linker> {
    Linker(IStreamLinker& l, C& o) : linker(l), object(o) {}
    // Without options, so that no options object is made per field and message.
    template <class O, class V>
    Linker& Field(std::string_view, V O::*member) {
      FieldCodec<std::remove_cv_t<V>>::Collect(linker, object.*member);
      return *this;
    }
    template <class O, class V>
    Linker& Field(std::string_view name, V O::*member, const System::MemberOptions&) {
      return Field(name, member);
    }
    IStreamLinker& linker;
    C& object;
  };

  // The rows are walked once per object; through the message serializer
  // itself when that is the stream (the usual case), else through the
  // stream's virtual operations.
  static void Write(IStreamSerializer& writer, C& object) {
    if (StreamSerializer* message = writer.MessageSerializer()) {
      Writer<StreamSerializer> visitor(*message, object);
      System::Described::WireMembers<C>(visitor);
    } else {
      Writer<IStreamSerializer> visitor(writer, object);
      System::Described::WireMembers<C>(visitor);
    }
    if constexpr (requires { object.OnTeleported(writer, true); }) object.OnTeleported(writer, true);
  }
  static void Read(IStreamSerializer& reader, C& object) {
    if (StreamSerializer* message = reader.MessageSerializer()) {
      Reader<StreamSerializer> visitor(*message, object);
      System::Described::WireMembers<C>(visitor);
    } else {
      Reader<IStreamSerializer> visitor(reader, object);
      System::Described::WireMembers<C>(visitor);
    }
    if constexpr (requires { object.OnTeleported(reader, false); }) object.OnTeleported(reader, false);
  }
  static void CollectLinks(IStreamLinker& linker, C& object) {
    Linker visitor(linker, object);
    System::Described::WireMembers<C>(visitor);
  }
};

}  // namespace Quarn::Serialization

// A class's own wire type id.
#define QUARN_WIRE_TYPE_ID(id)                                   \
  static constexpr std::int32_t kTypeID = (id);                  \
  std::int32_t TypeID() const override { return kTypeID; }

// A closed generic class's id: the one its registration stored (0 before;
// the closed type is then made known to the type registry, so that a write
// reports it as a generic type without a registration).
#define QUARN_GENERIC_WIRE_TYPE_ID(Class)                                    \
  std::int32_t TypeID() const override {                                     \
    const std::int32_t id = ::Quarn::Serialization::GenericTypeID<Class>::Get(); \
    if (id == 0) ::Quarn::Serialization::detail::MakeTypeKnown<Class>();     \
    return id;                                                               \
  }

// Write, Read and CollectLinks from the class's description (DescribedWire).
#define QUARN_WIRE_DESCRIBED(Class)                                                      \
  void Write(::Quarn::Serialization::IStreamSerializer& writer) override {                \
    ::Quarn::Serialization::DescribedWire<Class>::Write(writer, *this);                   \
  }                                                                                        \
  void Read(::Quarn::Serialization::IStreamSerializer& reader) override {                 \
    ::Quarn::Serialization::DescribedWire<Class>::Read(reader, *this);                    \
  }                                                                                        \
  void CollectLinks(::Quarn::Serialization::IStreamLinker& linker) override {             \
    ::Quarn::Serialization::DescribedWire<Class>::CollectLinks(linker, *this);            \
  }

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

namespace detail {
template <class V, std::size_t Size, auto WriteOp, auto ReadOp>
struct PrimitiveCodec {
  static constexpr std::size_t MinSize = Size;
  static void Write(IStreamSerializer& w, const V& v) { (w.*WriteOp)(v); }
  static void Read(IStreamSerializer& r, V& v) { v = (r.*ReadOp)(); }
  static void Collect(IStreamLinker&, const V&) {}
};
}  // namespace detail

template <>
struct FieldCodec<bool>
    : detail::PrimitiveCodec<bool, 1, &IStreamSerializer::WriteBool, &IStreamSerializer::ReadBool> {};
template <>
struct FieldCodec<std::uint8_t> : detail::PrimitiveCodec<std::uint8_t, 1, &IStreamSerializer::WriteByte,
                                                        &IStreamSerializer::ReadByte> {};
template <>
struct FieldCodec<std::int16_t> : detail::PrimitiveCodec<std::int16_t, 2, &IStreamSerializer::WriteShort,
                                                        &IStreamSerializer::ReadShort> {};
template <>
struct FieldCodec<std::uint16_t>
    : detail::PrimitiveCodec<std::uint16_t, 2, &IStreamSerializer::WriteUshort,
                             &IStreamSerializer::ReadUShort> {};
template <>
struct FieldCodec<std::int32_t> : detail::PrimitiveCodec<std::int32_t, 4, &IStreamSerializer::WriteInt,
                                                        &IStreamSerializer::ReadInt> {};
template <>
struct FieldCodec<std::uint32_t> : detail::PrimitiveCodec<std::uint32_t, 4, &IStreamSerializer::WriteUint,
                                                         &IStreamSerializer::ReadUInt> {};
template <>
struct FieldCodec<std::int64_t> : detail::PrimitiveCodec<std::int64_t, 8, &IStreamSerializer::WriteLong,
                                                        &IStreamSerializer::ReadLong> {};
template <>
struct FieldCodec<float> : detail::PrimitiveCodec<float, 4, &IStreamSerializer::WriteFloat,
                                                 &IStreamSerializer::ReadFloat> {};
template <>
struct FieldCodec<FInt> : detail::PrimitiveCodec<FInt, 8, &IStreamSerializer::WriteScalar,
                                                &IStreamSerializer::ReadScalar> {};
template <>
struct FieldCodec<std::optional<std::string>> {
  static constexpr std::size_t MinSize = 2;
  static void Write(IStreamSerializer& w, const std::optional<std::string>& v) { w.WriteString(v); }
  static void Read(IStreamSerializer& r, std::optional<std::string>& v) { r.ReadStringInto(v); }
  static void Collect(IStreamLinker&, const std::optional<std::string>&) {}
};

template <>
struct FieldCodec<Eng::Vector2> {
  static constexpr std::size_t MinSize = 8;
  static void Write(IStreamSerializer& w, const Eng::Vector2& v) { w.Write(v); }
  static void Read(IStreamSerializer& r, Eng::Vector2& v) { v = r.ReadVector2(); }
  static void Collect(IStreamLinker&, const Eng::Vector2&) {}
};
template <>
struct FieldCodec<Eng::Vector3> {
  static constexpr std::size_t MinSize = 12;
  static void Write(IStreamSerializer& w, const Eng::Vector3& v) { w.Write(v); }
  static void Read(IStreamSerializer& r, Eng::Vector3& v) { v = r.ReadVector3(); }
  static void Collect(IStreamLinker&, const Eng::Vector3&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static constexpr std::size_t MinSize = FieldCodec<U>::MinSize;
  static void Write(IStreamSerializer& w, const E& v) { FieldCodec<U>::Write(w, static_cast<U>(v)); }
  static void Read(IStreamSerializer& r, E& v) {
    U u{};
    FieldCodec<U>::Read(r, u);
    v = static_cast<E>(u);
  }
  static void Collect(IStreamLinker&, const E&) {}
};

template <>
struct FieldCodec<Integer2> {
  static constexpr std::size_t MinSize = 8;
  static void Write(IStreamSerializer& w, const Integer2& v) { w.Write(v); }
  static void Read(IStreamSerializer& r, Integer2& v) { v = r.ReadInteger2(); }
  static void Collect(IStreamLinker&, const Integer2&) {}
};
template <>
struct FieldCodec<Scalar2> {
  static constexpr std::size_t MinSize = 16;
  static void Write(IStreamSerializer& w, const Scalar2& v) { w.Write(v); }
  static void Read(IStreamSerializer& r, Scalar2& v) { v = r.ReadScalar2(); }
  static void Collect(IStreamLinker&, const Scalar2&) {}
};
template <>
struct FieldCodec<FloatElapsed> {
  static constexpr std::size_t MinSize = 8;
  static void Write(IStreamSerializer& w, const FloatElapsed& v) { w.WriteFloatElapsed(v); }
  static void Read(IStreamSerializer& r, FloatElapsed& v) { v = r.ReadFloatElapsed(); }
  static void Collect(IStreamLinker&, const FloatElapsed&) {}
};
template <>
struct FieldCodec<FloatRemaining> {
  static constexpr std::size_t MinSize = 8;
  static void Write(IStreamSerializer& w, const FloatRemaining& v) { w.WriteRemaining(v); }
  static void Read(IStreamSerializer& r, FloatRemaining& v) { v = r.ReadFloatRemaining(); }
  static void Collect(IStreamLinker&, const FloatRemaining&) {}
};

// A reference to a serialisable object.
template <class E>
struct FieldCodec<std::shared_ptr<E>,
                  std::enable_if_t<std::is_base_of_v<ISerializablePointer<IStreamSerializer>, E>>> {
  static constexpr std::size_t MinSize = 4;
  static void Write(IStreamSerializer& w, const std::shared_ptr<E>& v) { w.WriteObject(v, false); }
  static void Read(IStreamSerializer& r, std::shared_ptr<E>& v) { v = r.Read<E>(); }
  static void Collect(IStreamLinker& linker, const std::shared_ptr<E>& v) {
    if (v) linker.AddLink(v);
  }
};

template <class E>
struct FieldCodec<std::optional<std::vector<E>>> {
  static constexpr std::size_t MinSize = 4;
  static void Write(IStreamSerializer& w, const std::optional<std::vector<E>>& v) {
    w.WriteArray(v, [](IStreamSerializer& s, const E& e) { FieldCodec<E>::Write(s, e); });
  }
  static void Read(IStreamSerializer& r, std::optional<std::vector<E>>& v) {
    v = r.ReadArray<E>(
        [](IStreamSerializer& s) {
          E e{};
          FieldCodec<E>::Read(s, e);
          return e;
        },
        FieldCodec<E>::MinSize);
  }
  static void Collect(IStreamLinker& linker, const std::optional<std::vector<E>>& v) {
    if (v)
      for (const E& e : *v) FieldCodec<E>::Collect(linker, e);
  }
};
template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr std::size_t MinSize = 4;
  static void Write(IStreamSerializer& w, const std::vector<E>& v) {
    w.WriteArray(v, [](IStreamSerializer& s, const E& e) { FieldCodec<E>::Write(s, e); });
  }
  static void Read(IStreamSerializer& r, std::vector<E>& v) {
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
  struct Writer : System::MemberVisitor<Writer> {
    Writer(IStreamSerializer& w, C& o) : writer(w), object(o) {}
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
    IStreamSerializer& writer;
    C& object;
  };
  struct Reader : System::MemberVisitor<Reader> {
    Reader(IStreamSerializer& r, C& o) : reader(r), object(o) {}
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
    IStreamSerializer& reader;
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

  static void Write(IStreamSerializer& writer, C& object) {
    Writer visitor(writer, object);
    System::Described::WireMembers<C>(visitor);
    if constexpr (requires { object.OnTeleported(writer, true); }) object.OnTeleported(writer, true);
  }
  static void Read(IStreamSerializer& reader, C& object) {
    Reader visitor(reader, object);
    System::Described::WireMembers<C>(visitor);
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

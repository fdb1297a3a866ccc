/*
 * Turns room messages into frames and back. Encoding writes a type byte, then hands the message's
 * own Fields a WriteArchive; decoding checks size and type, default-builds the variant alternative
 * the byte selects and runs the same Fields over a ReadArchive. Both archives offer the same
 * method names, so a new field encoding has to be added to each. Input refused here leaves
 * decoding as a WireError, not as a half-filled message.
 */
#include "platform/room/protocol.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/room/wire.h"

namespace Net {

namespace {

// Writes a record's fields (Fields only reads through the archive here, so
// a const record is walked as it is).
class WriteArchive {
 public:
  explicit WriteArchive(ByteWriter& w) : _w(w) {}
  WriteArchive& U8(std::uint8_t v) { return Put(&ByteWriter::U8, v); }
  WriteArchive& Bool(bool v) { return Put(&ByteWriter::Bool, v); }
  WriteArchive& U16(std::uint16_t v) { return Put(&ByteWriter::U16, v); }
  WriteArchive& I16(std::int16_t v) { return Put(&ByteWriter::I16, v); }
  WriteArchive& I32(std::int32_t v) { return Put(&ByteWriter::I32, v); }
  WriteArchive& U32(std::uint32_t v) { return Put(&ByteWriter::U32, v); }
  WriteArchive& Str(const std::string& v) { return Put(&ByteWriter::Str, v); }
  WriteArchive& Vector3(const Vec3& v) { return Put(&ByteWriter::Vector3, v); }
  WriteArchive& Quaternion(const Quat& v) { return Put(&ByteWriter::Quaternion, v); }
  WriteArchive& Val(const Value& v) { return Put(&ByteWriter::Val, v); }
  WriteArchive& Array(const ValueArray& v) { return Put(&ByteWriter::Array, v); }
  WriteArchive& Props(const Properties& v) { return Put(&ByteWriter::Props, v); }
  template <class E>
  WriteArchive& Enum(E v, std::uint8_t, const char*) {
    return U8(static_cast<std::uint8_t>(v));
  }
  WriteArchive& OptBool(const std::optional<bool>& b) { return U8(b ? (*b ? 2 : 1) : 0); }
  WriteArchive& Optional(const std::optional<ValueArray>& values) {
    Bool(values.has_value());
    if (values) Array(*values);
    return *this;
  }
  template <class T>
  WriteArchive& List(const std::vector<T>& items, std::size_t) {
    U32(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) Item(item);
    return *this;
  }
  template <class R>
  WriteArchive& Record(const R& record) {
    // Fields is non-const because reading fills the record. The cast holds while Fields bodies
    // just pass members to the archive and assign none themselves.
    const_cast<R&>(record).Fields(*this);
    return *this;
  }

 private:
  // F is deduced from a member pointer such as &ByteWriter::U8, which works only while that name
  // has a single overload.
  template <class F, class V>
  WriteArchive& Put(F f, const V& v) {
    (_w.*f)(v);
    return *this;
  }
  // Strings and int32 values have no Fields; for them these plain overloads win over the record
  // template below.
  void Item(const std::string& s) { Str(s); }
  void Item(std::int32_t v) { I32(v); }
  template <class R>
  void Item(const R& record) {
    Record(record);
  }
  ByteWriter& _w;
};

// Reads a record's fields in the same order.
class ReadArchive {
 public:
  explicit ReadArchive(ByteReader& r) : _r(r) {}
  ReadArchive& U8(std::uint8_t& v) { return Set(v, _r.U8()); }
  ReadArchive& Bool(bool& v) { return Set(v, _r.Bool()); }
  ReadArchive& U16(std::uint16_t& v) { return Set(v, _r.U16()); }
  ReadArchive& I16(std::int16_t& v) { return Set(v, _r.I16()); }
  ReadArchive& I32(std::int32_t& v) { return Set(v, _r.I32()); }
  ReadArchive& U32(std::uint32_t& v) { return Set(v, _r.U32()); }
  ReadArchive& Str(std::string& v) { return Set(v, _r.Str()); }
  ReadArchive& Vector3(Vec3& v) { return Set(v, _r.Vector3()); }
  ReadArchive& Quaternion(Quat& v) { return Set(v, _r.Quaternion()); }
  ReadArchive& Val(Value& v) { return Set(v, _r.Val()); }
  ReadArchive& Array(ValueArray& v) { return Set(v, _r.Array()); }
  ReadArchive& Props(Properties& v) { return Set(v, _r.Props()); }
  template <class E>
  ReadArchive& Enum(E& v, std::uint8_t max, const char* error) {
    const auto raw = _r.U8();
    // Checked before the cast, so v keeps its old value on failure: with max 2, a byte of 3
    // throws.
    if (raw > max) throw WireError(error);
    v = static_cast<E>(raw);
    return *this;
  }
  ReadArchive& OptBool(std::optional<bool>& b) {
    const auto v = _r.U8();
    if (v > 2) throw WireError("bad optional flag");
    if (v == 0)
      b.reset();
    else
      b = v == 2;
    return *this;
  }
  ReadArchive& Optional(std::optional<ValueArray>& values) {
    if (_r.Bool())
      values = _r.Array();
    else
      values.reset();
    return *this;
  }
  // Count applies minBytes before resize allocates anything. Serialize passes 8, the size of a
  // TickEntry with no values: 4 bytes of view id and 4 of array count. Items are then
  // default-built and filled in place.
  template <class T>
  ReadArchive& List(std::vector<T>& items, std::size_t minBytes) {
    const auto n = _r.Count(minBytes);
    items.clear();
    items.resize(n);
    for (auto& item : items) Item(item);
    return *this;
  }
  template <class R>
  ReadArchive& Record(R& record) {
    record.Fields(*this);
    return *this;
  }

 private:
  template <class V, class W>
  ReadArchive& Set(V& target, W&& value) {
    target = std::forward<W>(value);
    return *this;
  }
  void Item(std::string& s) { Str(s); }
  void Item(std::int32_t& v) { I32(v); }
  template <class R>
  void Item(R& record) {
    Record(record);
  }
  ByteReader& _r;
};

// Turns a run-time index into a compile-time type by trying I = 0, 1, 2 and so on. For C2R index 3
// it passes Hello, JoinLobby and LeaveLobby, then fills a CreateRoom and returns it.
template <class Variant, std::size_t I = 0>
Variant DecodeAt(std::size_t index, ByteReader& r) {
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      std::variant_alternative_t<I, Variant> m;
      ReadArchive archive(r);
      archive.Record(m);
      return Variant(std::move(m));
    }
    return DecodeAt<Variant, I + 1>(index, r);
  } else {
    throw WireError("unknown message type");
  }
}

template <class Variant>
Frame EncodeVariant(const Variant& message, std::uint8_t base) {
  ByteWriter w;
  w.Buffer().reserve(64);
  // CreateRoom has index 3, so it goes out as 1 + 3 = 4; RoomJoined has index 6 and goes out as 64
  // + 6 = 70.
  w.U8(static_cast<std::uint8_t>(base + message.index()));
  WriteArchive archive(w);
  std::visit([&](const auto& m) { archive.Record(m); }, message);
  return w.Take();
}

template <class Variant>
Variant DecodeVariant(const std::uint8_t* data, std::size_t size, std::uint8_t base) {
  if (size == 0) throw WireError("empty frame");
  if (size > kMaxFrameBytes) throw WireError("frame too large");
  ByteReader r(data, size);
  auto type = r.U8();
  // Also catches a frame sent the wrong way. Ping is 17, below the R2C base of 64; Pong is 84, and
  // 84 - 1 = 83 lies past the 17 C2R alternatives.
  if (type < base || static_cast<std::size_t>(type - base) >= std::variant_size_v<Variant>)
    throw WireError("unknown message type " + std::to_string(type));
  auto message = DecodeAt<Variant>(type - base, r);
  // Bytes still unread after the last field mean the frame does not fit its type.
  r.ExpectEnd();
  return message;
}

// Looked up by variant index, so both tables must follow the order of their Message lists. The
// asserts below compare lengths only: two swapped names would compile and mislabel log lines.
constexpr const char* kC2RNames[] = {"Hello", "JoinLobby", "LeaveLobby", "CreateRoom",
                                     "JoinRoom", "LeaveRoom", "SetRoomProperties",
                                     "SetRoomFlags", "SetPlayerProperties", "ChangeMaster",
                                     "Kick", "RaiseEvent", "Rpc", "Instantiate", "Destroy",
                                     "Serialize", "Ping"};
constexpr const char* kR2CNames[] = {
    "Welcome", "LobbyJoined", "LobbyLeft", "RoomList", "CreateFailed", "JoinFailed",
    "RoomJoined", "RoomLeft", "PlayerEntered", "PlayerLeft", "PlayerRemoved", "MasterSwitched",
    "RoomPropertiesChanged", "RoomFlags", "PlayerPropertiesChanged", "Event", "Rpc",
    "Instantiate", "Destroy", "Serialize", "Pong", "Closing"};
static_assert(std::size(kC2RNames) == std::variant_size_v<C2R::Message>);
static_assert(std::size(kR2CNames) == std::variant_size_v<R2C::Message>);
// Keeps the two type ranges apart: C2R uses 1 to 17, and R2C starts at 64.
static_assert(kC2RBase + std::variant_size_v<C2R::Message> <= kR2CBase);
// kPingType and kPongType are fixed offsets, 16 and 20. Inserting a message ahead of Ping or Pong
// stops the build here until the offsets are moved too.
static_assert(std::is_same_v<std::variant_alternative_t<kPingType - kC2RBase, C2R::Message>, C2R::Ping>);
static_assert(std::is_same_v<std::variant_alternative_t<kPongType - kR2CBase, R2C::Message>, R2C::Pong>);

}  // namespace

Frame Encode(const C2R::Message& message) { return EncodeVariant(message, kC2RBase); }
Frame Encode(const R2C::Message& message) { return EncodeVariant(message, kR2CBase); }
C2R::Message DecodeC2R(const std::uint8_t* data, std::size_t size) {
  return DecodeVariant<C2R::Message>(data, size, kC2RBase);
}
R2C::Message DecodeR2C(const std::uint8_t* data, std::size_t size) {
  return DecodeVariant<R2C::Message>(data, size, kR2CBase);
}
const char* MessageName(const C2R::Message& message) { return kC2RNames[message.index()]; }
const char* MessageName(const R2C::Message& message) { return kR2CNames[message.index()]; }

}  // namespace Net

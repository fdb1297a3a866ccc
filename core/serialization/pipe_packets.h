#pragma once
// The small serialisable classes that the network pipes carry: a signal, the
// query envelope, and generic value, multi-value, array and array-change
// packets. Contents, in the order written ("own": the packet's Write/Read;
// "registered": the functions its closed type was registered with, which
// run after the own part):
//   SignalPacket (id 1)          nothing
//   DataPacket (id 3)            own: IsAnswer (1 byte), Data (reference, may be none)
//   ValuePacket<T>               registered: Value
//   ValuesPacket<T, T2[, T3]>    registered: Value, Value2[, Value3]
//   ArrayPacket<T>               registered: int32 count (-1 for none), each element
//   ArrayChangePacket<T>         own: Change (int32), Index (int32); registered: Value
// Generic packets take their id from their closed type's registration
// (ValuePacket<string> 7, <int> 8, <bool> 9; no other closed type has one, so
// writing one fails with "Can not find WriteFunc for generic type ...").
//
// The value type of a string packet is std::optional<std::string> (none and
// empty differ on the wire); it is named System.String in type names.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/serialization_markers.h"
#include "core/serialization/stream_contract.h"
#include "core/serialization/type_creator_stream.h"
#include "core/serialization/wire_type_argument.h"
#include "core/serialization/wire_fields.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Network {

using Serialization::IStreamLinker;
using Serialization::IStreamSerializer;

class SignalPacket final : public Serialization::SerializableObject {
  SYSTEM_CLASS(SignalPacket, "Quarn.Network.SignalPacket", System::Object)

 public:
  QUARN_WIRE_TYPE_ID(1)
  QUARN_WIRE_DESCRIBED(SignalPacket)
  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<Serialization::GenerateRerovureviInterfaceAttribute>());
  }
};

// The pipes' query envelope (the network pipe's nested DataPacket): a query
// travels with IsAnswer false, its answer with IsAnswer true. No request
// number.
class DataPacket final : public Serialization::SerializableObject {
  SYSTEM_CLASS(DataPacket, "Quarn.Network.NetworkPipe+DataPacket", System::Object)

 public:
  bool IsAnswer = false;
  IStreamSerializer::Pointer Data;

  QUARN_WIRE_TYPE_ID(3)
  QUARN_WIRE_DESCRIBED(DataPacket)
  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<Serialization::GenerateRerovureviInterfaceAttribute>());
    t.Field("IsAnswer", &DataPacket::IsAnswer).Field("Data", &DataPacket::Data);
  }
};

enum class ArrayChange : std::int32_t { Add = 0, Remove = 1, Set = 2, Clear = 3 };

template <class T>
class ValuePacket final : public Serialization::SerializableObject {
  SYSTEM_GENERIC_CLASS(ValuePacket, "Quarn.Network.ValuePacket`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>)

 public:
  T Value{};

  ValuePacket() = default;
  explicit ValuePacket(T value) : Value(std::move(value)) {}

  QUARN_GENERIC_WIRE_TYPE_ID(ValuePacket)
  void Write(IStreamSerializer&) override {}
  void Read(IStreamSerializer&) override {}
  void CollectLinks(IStreamLinker&) override {}

  // The callbacks get (writer, packet, value) and (reader, packet).
  template <class W>
  static void _genericWrite(IStreamSerializer& writer, ValuePacket& item, W&& writeCallbackT) {
    writeCallbackT(writer, item, item.Value);
  }
  template <class R>
  static void _genericRead(IStreamSerializer& reader, ValuePacket& item, R&& readCallbackT) {
    item.Value = readCallbackT(reader, item);
  }
  // Nothing: the id comes from the registration alone.
  static void _generatedTypeInitializeID() {}
};

template <class T, class T2, class T3 = void>
class ValuesPacket final : public Serialization::SerializableObject {
  SYSTEM_GENERIC_CLASS(ValuesPacket, "Quarn.Network.ValuesPacket`3", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>, Serialization::WireTypeArgumentT<T2>,
                        Serialization::WireTypeArgumentT<T3>)

 public:
  T Value{};
  T2 Value2{};
  T3 Value3{};

  QUARN_GENERIC_WIRE_TYPE_ID(ValuesPacket)
  void Write(IStreamSerializer&) override {}
  void Read(IStreamSerializer&) override {}
  void CollectLinks(IStreamLinker&) override {}

  template <class W, class W2, class W3>
  static void _genericWrite(IStreamSerializer& writer, ValuesPacket& item, W&& writeCallbackT,
                            W2&& writeCallbackT2, W3&& writeCallbackT3) {
    writeCallbackT(writer, item, item.Value);
    writeCallbackT2(writer, item, item.Value2);
    writeCallbackT3(writer, item, item.Value3);
  }
  template <class R, class R2, class R3>
  static void _genericRead(IStreamSerializer& reader, ValuesPacket& item, R&& readCallbackT,
                           R2&& readCallbackT2, R3&& readCallbackT3) {
    item.Value = readCallbackT(reader, item);
    item.Value2 = readCallbackT2(reader, item);
    item.Value3 = readCallbackT3(reader, item);
  }
  static void _generatedTypeInitializeID() {}
};

template <class T, class T2>
class ValuesPacket<T, T2, void> final : public Serialization::SerializableObject {
  SYSTEM_GENERIC_CLASS(ValuesPacket, "Quarn.Network.ValuesPacket`2", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>, Serialization::WireTypeArgumentT<T2>)

 public:
  T Value{};
  T2 Value2{};

  QUARN_GENERIC_WIRE_TYPE_ID(ValuesPacket)
  void Write(IStreamSerializer&) override {}
  void Read(IStreamSerializer&) override {}
  void CollectLinks(IStreamLinker&) override {}

  template <class W, class W2>
  static void _genericWrite(IStreamSerializer& writer, ValuesPacket& item, W&& writeCallbackT,
                            W2&& writeCallbackT2) {
    writeCallbackT(writer, item, item.Value);
    writeCallbackT2(writer, item, item.Value2);
  }
  template <class R, class R2>
  static void _genericRead(IStreamSerializer& reader, ValuesPacket& item, R&& readCallbackT,
                           R2&& readCallbackT2) {
    item.Value = readCallbackT(reader, item);
    item.Value2 = readCallbackT2(reader, item);
  }
  static void _generatedTypeInitializeID() {}
};

template <class T>
class ArrayPacket final : public Serialization::SerializableObject {
  SYSTEM_GENERIC_CLASS(ArrayPacket, "Quarn.Network.ArrayPacket`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>)

 public:
  std::optional<std::vector<T>> Values;

  QUARN_GENERIC_WIRE_TYPE_ID(ArrayPacket)
  void Write(IStreamSerializer&) override {}
  void Read(IStreamSerializer&) override {}
  void CollectLinks(IStreamLinker&) override {}

  template <class W>
  static void _genericWrite(IStreamSerializer& writer, ArrayPacket& item, W&& writeCallbackT) {
    writer.WriteArray(item.Values,
                      [&](IStreamSerializer& w, const T& value) { writeCallbackT(w, item, value); });
  }
  // A negative count reads as no array; every element takes a byte or more.
  template <class R>
  static void _genericRead(IStreamSerializer& reader, ArrayPacket& item, R&& readCallbackT) {
    item.Values = reader.ReadArray<T>([&](IStreamSerializer& r) { return readCallbackT(r, item); });
  }
  static void _generatedTypeInitializeID() {}
};

template <class T>
class ArrayChangePacket final : public Serialization::SerializableObject {
  SYSTEM_GENERIC_CLASS(ArrayChangePacket, "Quarn.Network.ArrayChangePacket`1", System::Object)
  SYSTEM_TYPE_ARGUMENTS(Serialization::WireTypeArgumentT<T>)

 public:
  ArrayChange Change = ArrayChange::Add;
  std::int32_t Index = 0;
  T Value{};

  QUARN_GENERIC_WIRE_TYPE_ID(ArrayChangePacket)
  QUARN_WIRE_DESCRIBED(ArrayChangePacket)
  static void Describe(auto& t) { t.Field("Change", &ArrayChangePacket::Change).Field("Index", &ArrayChangePacket::Index); }

  template <class W>
  static void _genericWrite(IStreamSerializer& writer, ArrayChangePacket& item, W&& writeCallbackT) {
    writeCallbackT(writer, item, item.Value);
  }
  template <class R>
  static void _genericRead(IStreamSerializer& reader, ArrayChangePacket& item, R&& readCallbackT) {
    item.Value = readCallbackT(reader, item);
  }
  static void _generatedTypeInitializeID() {}
};

// ---- element callbacks fixed by the element type ----

template <class E, class = void>
struct ElementCallbacks;  // an element type without a wire form has none

template <>
struct ElementCallbacks<std::optional<std::string>> {
  template <class P>
  static void Write(IStreamSerializer& w, P&, const std::optional<std::string>& v) { w.WriteString(v); }
  template <class P>
  static std::optional<std::string> Read(IStreamSerializer& r, P&) { return r.ReadString(); }
};
template <>
struct ElementCallbacks<std::int32_t> {
  template <class P>
  static void Write(IStreamSerializer& w, P&, std::int32_t v) { w.WriteInt(v); }
  template <class P>
  static std::int32_t Read(IStreamSerializer& r, P&) { return r.ReadInt(); }
};
template <>
struct ElementCallbacks<bool> {
  template <class P>
  static void Write(IStreamSerializer& w, P&, bool v) { w.WriteBool(v); }
  template <class P>
  static bool Read(IStreamSerializer& r, P&) { return r.ReadBool(); }
};
template <class E>
struct ElementCallbacks<std::shared_ptr<E>,
                        std::enable_if_t<std::is_base_of_v<Serialization::IStreamSerializablePointer, E>>> {
  template <class P>
  static void Write(IStreamSerializer& w, P&, const std::shared_ptr<E>& v) { w.WriteObject(v, false); }
  template <class P>
  static std::shared_ptr<E> Read(IStreamSerializer& r, P&) { return r.Read<E>(); }
};

// Registers ValuePacket<T> under `id` with T's element callbacks.
template <class T>
void AddValuePacketType(Serialization::ITypeCreator& typeCreator, std::int32_t id) {
  using P = ValuePacket<T>;
  Serialization::AddGenericType<P>(
      typeCreator, id,
      [](IStreamSerializer& w, P& p) {
        P::_genericWrite(w, p, [](IStreamSerializer& s, P& item, const T& v) {
          ElementCallbacks<T>::Write(s, item, v);
        });
      },
      [](IStreamSerializer& r, P& p) {
        P::_genericRead(r, p, [](IStreamSerializer& s, P& item) { return ElementCallbacks<T>::Read(s, item); });
      });
}

}  // namespace Quarn::Network

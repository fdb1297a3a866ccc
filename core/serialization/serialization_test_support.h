#pragma once
// Test classes and fixtures of the wire format tests: the application's
// wire table (ids 1-40) followed by a few test classes at ids 41 and up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/pipe_packets.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"
#include "platform/engine/device/device.h"

namespace Quarn::Serialization::Testing {

using Bytes = std::vector<std::uint8_t>;

// One reference (contents: 4 bytes). Two classes so that a message can name
// two type ids.
class NodeA final : public SerializableObject {
  SYSTEM_CLASS(NodeA, "Tests.Serialization.NodeA", System::Object)

 public:
  IStreamSerializer::Pointer Other;
  QUARN_WIRE_TYPE_ID(41)
  QUARN_WIRE_DESCRIBED(NodeA)
  static void Describe(auto& t) { t.Field("Other", &NodeA::Other); }
};
class NodeB final : public SerializableObject {
  SYSTEM_CLASS(NodeB, "Tests.Serialization.NodeB", System::Object)

 public:
  IStreamSerializer::Pointer Other;
  QUARN_WIRE_TYPE_ID(42)
  QUARN_WIRE_DESCRIBED(NodeB)
  static void Describe(auto& t) { t.Field("Other", &NodeB::Other); }
};

// A record with one field of each common kind.
class Record final : public SerializableObject {
  SYSTEM_CLASS(Record, "Tests.Serialization.Record", System::Object)

 public:
  std::int32_t Count = 0;
  std::optional<std::string> Name;
  bool Flag = false;
  float Ratio = 0.0f;
  FInt Amount;
  Eng::Vector2 Position;
  std::optional<std::vector<std::int32_t>> Numbers;
  std::shared_ptr<Record> Parent;
  std::optional<std::vector<std::shared_ptr<Record>>> Children;
  QUARN_WIRE_TYPE_ID(43)
  QUARN_WIRE_DESCRIBED(Record)
  static void Describe(auto& t) { t.Field("Count", &Record::Count).Field("Name", &Record::Name).Field("Flag", &Record::Flag).Field("Ratio", &Record::Ratio).Field("Amount", &Record::Amount).Field("Position", &Record::Position).Field("Numbers", &Record::Numbers).Field("Parent", &Record::Parent).Field("Children", &Record::Children); }
};

// A theme with its modes (linked through CollectLinks).
class Mode final : public SerializableObject {
  SYSTEM_CLASS(Mode, "Tests.Serialization.Mode", System::Object)

 public:
  std::int32_t Number = 0;
  QUARN_WIRE_TYPE_ID(44)
  QUARN_WIRE_DESCRIBED(Mode)
  static void Describe(auto& t) { t.Field("Number", &Mode::Number); }
};
class Theme final : public SerializableObject {
  SYSTEM_CLASS(Theme, "Tests.Serialization.Theme", System::Object)

 public:
  std::optional<std::string> Name;
  std::optional<std::vector<std::shared_ptr<Mode>>> Modes;
  QUARN_WIRE_TYPE_ID(45)
  QUARN_WIRE_DESCRIBED(Theme)
  static void Describe(auto& t) { t.Field("Name", &Theme::Name).Field("Modes", &Theme::Modes); }
};

// Implements only the pointer contract: it has no contents.
class PointerOnly final : public IStreamSerializablePointer {
 public:
  std::int32_t BufferIndex() const override { return _index; }
  void SetBufferIndex(std::int32_t value) override { _index = value; }

 private:
  std::int32_t _index = 0;
};

// Writes a fixed number of ints but its Read can be told to throw.
class Faulty final : public SerializableObject {
  SYSTEM_CLASS(Faulty, "Tests.Serialization.Faulty", System::Object)

 public:
  IStreamSerializer::Pointer Other;
  bool failWrite = false;
  static inline bool failRead = false;
  QUARN_WIRE_TYPE_ID(46)
  void Write(IStreamSerializer& w) override {
    w.WriteObject(Other);
    if (failWrite) throw System::InvalidOperationException("write failed");
  }
  void Read(IStreamSerializer& r) override {
    Other = r.ReadObject();
    if (failRead) throw System::InvalidOperationException("read failed");
  }
  void CollectLinks(IStreamLinker&) override {}
};

// Counts its live instances.
class Counted final : public SerializableObject {
  SYSTEM_CLASS(Counted, "Tests.Serialization.Counted", System::Object)

 public:
  IStreamSerializer::Pointer Other;
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  QUARN_WIRE_TYPE_ID(47)
  QUARN_WIRE_DESCRIBED(Counted)
  static void Describe(auto& t) { t.Field("Other", &Counted::Other); }
};

// Registers the test classes with the type registry (after core's types).
void RegisterSerializationTestTypes();

// The wire table, then NodeA 41, NodeB 42, Record 43, Mode 44, Theme 45,
// Faulty 46, Counted 47. Built once, shared.
std::shared_ptr<const TypeCreatorStream> TestRegistry();

// A device (current for the test) with a serializer of the given size over
// the test registry, and a linker.
class SerializerTest : public ::testing::Test {
 protected:
  explicit SerializerTest(std::int32_t size = 1024)
      : _scope(_device),
        linker(std::make_shared<DataLinker>()),
        serializer(std::make_shared<EngineStreamSerializer>(TestRegistry(), size)) {
    serializer->SetLinker(linker);
  }

  // Reads `bytes` as a message whose root is an S.
  template <class S>
  std::shared_ptr<S> Read(const Bytes& bytes) {
    serializer->SetBytes(std::span<const std::uint8_t>(bytes));
    return serializer->Deserialize<S>();
  }

  Eng::Device _device;
  Eng::Device::Scope _scope;
  std::shared_ptr<DataLinker> linker;
  std::shared_ptr<EngineStreamSerializer> serializer;
};

}  // namespace Quarn::Serialization::Testing

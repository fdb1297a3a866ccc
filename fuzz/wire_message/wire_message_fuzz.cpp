// The message reader (the lesson's wire messages, core/serialization) fed
// arbitrary bytes. Properties:
// - every way of reading a message (one root, an array root, members into an
//   existing object, the byte-buffer codecs) gives a result or throws one of
//   the runtime's exception kinds (System::Exception), nothing else;
// - no read out of bounds, no undefined behaviour, no leak (a failed read
//   breaks its own cycles), no allocation beyond what the bytes justify;
// - the serializer is usable after any input: a message written after it
//   reads back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/numeric/fast_random.h"
#include "core/serialization/buffer_extensions.h"
#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/pipe_packets.h"
#include "core/serialization/wire_fields.h"
#include "core/serialization/wire_type_table.h"
#include "fuzz/fuzz.h"

namespace Quarn::Serialization::Fuzz {

class Item final : public SerializableObject {
  SYSTEM_CLASS(Item, "Fuzz.Serialization.Item", System::Object)

 public:
  std::int32_t Count = 0;
  std::optional<std::string> Name;
  Eng::Vector3 Position;
  FInt Amount;
  std::optional<std::vector<std::optional<std::string>>> Tags;
  std::shared_ptr<Item> Next;
  std::optional<std::vector<std::shared_ptr<Item>>> Children;
  IStreamSerializer::Pointer Any;
  QUARN_WIRE_TYPE_ID(41)
  QUARN_WIRE_DESCRIBED(Item)
  static void Describe(auto& t) { t.Field("Count", &Item::Count).Field("Name", &Item::Name).Field("Position", &Item::Position).Field("Amount", &Item::Amount).Field("Tags", &Item::Tags).Field("Next", &Item::Next).Field("Children", &Item::Children).Field("Any", &Item::Any); }
};

SYSTEM_TYPE_REGISTRATION(RegisterFuzzTypes, "Fuzz.Serialization", module, Quarn::RegisterCoreTypes) {
  module.Types<Item>();
}

struct State {
  std::shared_ptr<TypeCreatorStreamEngine> registry;
  std::shared_ptr<DataLinker> linker;
  std::unique_ptr<EngineStreamSerializer> serializer;
  std::vector<std::shared_ptr<Item>> linked;
};

State& Current() {
  static State state = [] {
    RegisterFuzzTypes();
    State s;
    s.registry = CreateWireTypeRegistry();
    AddType<Item>(*s.registry, 41);
    s.linker = std::make_shared<DataLinker>();
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_shared<Item>();
      item->Count = i;
      s.linked.push_back(item);
    }
    DataLinkerUtil::Add(*s.linker, s.linked);
    s.serializer = std::make_unique<EngineStreamSerializer>(s.registry, 64);
    s.serializer->SetLinker(s.linker);
    return s;
  }();
  return state;
}

std::vector<std::vector<std::uint8_t>> Seeds() {
  auto& s = Current();
  std::vector<std::vector<std::uint8_t>> seeds;
  auto root = std::make_shared<Item>();
  root->Name = std::string("r\xC3\xA9");
  root->Tags = std::vector<std::optional<std::string>>{std::nullopt, std::string("t")};
  auto child = std::make_shared<Item>();
  child->Next = root;
  child->Any = std::make_shared<Network::ValuePacket<std::int32_t>>(5);
  root->Children = std::vector<std::shared_ptr<Item>>{child, child};
  root->Next = s.linked[1];
  seeds.push_back(s.serializer->Serialize(root));
  auto query = std::make_shared<Network::DataPacket>();
  query->Data = std::make_shared<Network::ValuePacket<std::optional<std::string>>>(std::string("q"));
  seeds.push_back(s.serializer->Serialize(query));
  seeds.push_back(s.serializer->Serialize(std::vector<std::shared_ptr<Item>>{root, nullptr}));
  seeds.push_back(s.serializer->SerializeMembers(child));
  seeds.push_back(s.serializer->Serialize(std::make_shared<FastRandom>(7)));
  child->Next = nullptr;
  return seeds;
}

// A graph read whole may hold cycles; its owner breaks them: here every
// reference reachable from the root is dropped. (A failed read breaks its
// own: leak detection checks that.)
void BreakCycles(const IStreamSerializer::Pointer& root) {
  std::vector<IStreamSerializer::Pointer> pending{root};
  while (!pending.empty()) {
    IStreamSerializer::Pointer p = std::move(pending.back());
    pending.pop_back();
    if (auto* item = dynamic_cast<Item*>(p.get())) {
      pending.push_back(std::move(item->Next));
      pending.push_back(std::move(item->Any));
      if (item->Children)
        for (auto& c : *item->Children) pending.push_back(std::move(c));
      item->Next = nullptr;
      item->Any = nullptr;
      item->Children.reset();
    } else if (auto* packet = dynamic_cast<Network::DataPacket*>(p.get())) {
      pending.push_back(std::move(packet->Data));
      packet->Data = nullptr;
    }
  }
}

void ReadAll(std::span<const std::uint8_t> data) {
  auto& s = Current();
  EngineStreamSerializer& serializer = *s.serializer;
  try {
    serializer.SetBytes(data);
    auto root = serializer.Deserialize<IStreamSerializablePointer>();
    serializer.Reset();
    BreakCycles(root);
  } catch (const System::Exception&) {
  }
  try {
    serializer.SetBytes(data);
    auto list = serializer.DeserializeArray<Item>();
    serializer.Reset();
    if (list)
      for (auto& item : *list) BreakCycles(item);
  } catch (const System::Exception&) {
  }
  auto target = std::make_shared<Item>();
  try {
    serializer.SetBytes(data);
    serializer.DeserializeMembers(target);
  } catch (const System::Exception&) {
  }
  BreakCycles(target);
  // The byte-buffer codecs over the same bytes.
  namespace BE = BufferExtensions;
  std::int32_t pos = 0;
  try {
    while (static_cast<std::size_t>(pos) < data.size()) {
      switch (BE::ReadByte(data, pos) % 4) {
        case 0: (void)BE::ReadShortString(data, pos); break;
        case 1: (void)BE::ReadLongString(data, pos); break;
        case 2: (void)BE::ReadArray<std::int32_t>(data, pos, [](std::span<const std::uint8_t> b, std::int32_t& p) { return BE::ReadInt32(b, p); }); break;
        default: (void)BE::ReadInt32BigEndian(data, pos); break;
      }
    }
  } catch (const System::Exception&) {
  }
  // The serializer must be usable after any of this.
  auto probe = std::make_shared<Network::ValuePacket<bool>>(true);
  const auto bytes = serializer.Serialize(probe);
  serializer.SetBytes(std::span<const std::uint8_t>(bytes));
  ::Fuzz::Require(serializer.Deserialize<Network::ValuePacket<bool>>()->Value,
                  "the serializer reads a good message after any input");
}

}  // namespace Quarn::Serialization::Fuzz

std::vector<Fuzz::Bytes> FuzzSeeds() { return Quarn::Serialization::Fuzz::Seeds(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quarn::Serialization::Fuzz::ReadAll(std::span<const std::uint8_t>(data, size));
  return 0;
}

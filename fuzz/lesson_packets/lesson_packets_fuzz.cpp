// The packets of a live lesson as a peer sends them (the payload of a pipe
// message, a room event, a start packet, a piece's creation data): any bytes
// read by the device's serializer with the wire table of every lesson
// library (core's kinds, the classroom activities' and the lessons' records,
// start packets, the board game's and the puzzles lesson's), the puzzles
// themes linked as start-up links them.
//
// Properties:
// - a read gives a packet or throws one of the runtime's exception kinds
//   (System::Exception), nothing else, with no read out of bounds, no
//   undefined behaviour and no leak;
// - a packet that reads re-encodes canonically: written, read and written
//   again, it gives the same bytes (the reader takes more than the writer
//   writes: any negative count reads as no array, as the format says, and
//   writes as -1);
// - the serializer is usable after any input.
//
// One device for the run: the serializer keeps nothing between reads but
// its buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/serialization/pipe_packets.h"
#include "core/serialization/data_linker.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/wire_type_table.h"
#include "fuzz/fuzz.h"
#include "lessons/games/lesson_games_setup.h"
#include "lessons/games/lessons_games_types.h"
#include "lessons/games/puzzles/puzzles_lesson.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/exceptions.h"

namespace {

using namespace Quarn::Serialization;

struct Fixture {
  Eng::Device device;
  Eng::Device::Scope scope{device};
  std::shared_ptr<TypeCreatorStreamEngine> registry;
  std::shared_ptr<EngineStreamSerializerService> service;
  Fixture() {
    device.Log().SetLimit(64);
    Lessons::Games::RegisterLessonsGamesTypes();
    registry = CreateWireTypeRegistry(Lessons::Games::LessonGamesWireTypeLibraries());
    service = CreateStreamSerializerService(registry, 1024);
    const auto& themes = Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson::Themes();
    DataLinkerUtil::Add(*service->Serializer().Linker(),
                        std::vector<IStreamSerializer::Pointer>(themes.begin(), themes.end()));
  }
};

Fixture& Current() {
  static Fixture fixture;
  return fixture;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  auto& f = Current();
  std::vector<Fuzz::Bytes> seeds;
  // A packet of every kind the table can make, as a new object of it.
  for (const auto& entry : f.registry->Entries()) {
    if (entry.IsReserved()) continue;
    try {
      auto packet = f.registry->Create(entry);
      if (packet) seeds.push_back(f.service->Serialize(packet));
    } catch (const System::Exception&) {
    }
  }
  // A value packet holding a theme (a link).
  const auto& themes = Dedoreruz::Lessons::WanderingBoard::PuzzlesLesson::Themes();
  if (!themes.empty()) {
    auto query = std::make_shared<Quarn::Network::DataPacket>();
    query->Data = themes.front();
    seeds.push_back(f.service->Serialize(query));
  }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& f = Current();
  const std::span<const std::uint8_t> bytes(data, size);
  IStreamSerializer::Pointer packet;
  try {
    packet = f.service->Deserialize<IStreamSerializablePointer>(bytes);
  } catch (const System::Exception&) {
    packet = nullptr;
  }
  if (packet) {
    const std::string name = System::TypeNameOf(*packet);
    std::vector<std::uint8_t> once, twice;
    try {
      once = f.service->Serialize(packet);
      auto again = f.service->Deserialize<IStreamSerializablePointer>(std::span<const std::uint8_t>(once));
      Fuzz::Require(again != nullptr, "a written packet reads back", name);
      twice = f.service->Serialize(again);
    } catch (const System::Exception& e) {
      Fuzz::Fail("a packet that reads writes and reads back", name + ": " + e.what());
    }
    Fuzz::Require(once == twice, "a packet that reads re-encodes canonically",
                  name + " read " + Hex(bytes) + " wrote " + Hex(once) + " then " + Hex(twice));
  }
  // The serializer reads a good packet after any input.
  auto probe = std::make_shared<Quarn::Network::ValuePacket<bool>>(true);
  const auto good = f.service->Serialize(probe);
  auto back = f.service->Deserialize<Quarn::Network::ValuePacket<bool>>(std::span<const std::uint8_t>(good));
  Fuzz::Require(back && back->Value, "the serializer reads a good packet after any input");
  return 0;
}

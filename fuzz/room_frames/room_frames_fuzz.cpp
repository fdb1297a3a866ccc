// Room frames from a hostile peer, both ways: into the relay as if a
// connected client sent them, and into a room client as if the relay did.
// A lesson is under way first (a teacher's room, a pupil in it), so the
// frames reach the room handlers, not only the hello check.
//
// Input: records of [kind: 1 byte][length: 2 bytes, little-endian][frame].
// kind bit 0: 0 to the relay, 1 to a client; bit 1: the teacher's or the
// pupil's connection; bit 2: a frame step after this record.
//
// Properties:
// - nothing escapes a frame step: a malformed or out-of-place frame is
//   dropped (and logged) or ends that one connection;
// - a frame that decodes re-encodes canonically: encoding what it decoded to
//   gives bytes that decode and encode to those same bytes again;
// - the relay keeps serving: afterwards a new device connects, creates a
//   room, and the relay holds it.
//
// Every input starts from the same state: a harness of its own, its lesson
// set up afresh. The devices' persistent folders go under the process's
// scratch folder (the memory file system), so making and removing them per
// input costs little.
#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/room/protocol.h"
#include "platform/room/room_harness.h"
#include "platform/room/wire.h"

namespace {

using namespace Net;

template <class Decode>
void RequireCanonical(std::span<const std::uint8_t> frame, Decode decode, const char* which) {
  Frame once;
  try {
    once = Encode(decode(frame.data(), frame.size()));
  } catch (const WireError&) {
    return;  // malformed: refused, as it should be
  }
  Frame twice;
  try {
    twice = Encode(decode(once.data(), once.size()));
  } catch (const WireError& e) {
    Fuzz::Fail("a re-encoded frame decodes", std::string(which) + ": " + e.what());
  }
  Fuzz::Require(once == twice, "a decoded frame re-encodes canonically", which);
}

struct Lesson {
  RoomHarness h;
  Lesson() {
    h.AddDevice("teacher");
    h.AddDevice("pupil");
    Fuzz::Require(h.Client(0).Connect() && h.Client(1).Connect(), "the lesson's devices connect");
    Fuzz::Require(h.RunUntil([&] { return h.Client(0).State() == ClientState::ConnectedToMaster &&
                                          h.Client(1).State() == ClientState::ConnectedToMaster; },
                             60),
                  "the lesson's devices reach the master");
    RoomOptions options;
    options.MaxPlayers = 4;
    h.Client(0).CreateRoom("Fuzz_room", options);
    Fuzz::Require(h.RunUntil([&] { return h.Client(0).IsInRoom(); }, 60), "the teacher's room opens");
    h.Client(1).JoinRoom("Fuzz_room");
    Fuzz::Require(h.RunUntil([&] { return h.Client(1).IsInRoom(); }, 60), "the pupil joins");
  }
};

}  // namespace

std::vector<Fuzz::Bytes> FuzzSeeds() {
  auto record = [](std::uint8_t kind, const Frame& frame) {
    Fuzz::Bytes out(3 + frame.size());
    out[0] = kind;
    out[1] = static_cast<std::uint8_t>(frame.size() & 0xFF);
    out[2] = static_cast<std::uint8_t>(frame.size() >> 8);
    std::copy(frame.begin(), frame.end(), out.begin() + 3);
    return out;
  };
  std::vector<Fuzz::Bytes> seeds;
  // To the relay: an event, properties, a second create, a ping.
  {
    C2R::RaiseEvent e;
    e.Code = 7;
    e.Content = Value(std::string("answer"));
    seeds.push_back(record(4, Encode(C2R::Message(e))));
    C2R::SetRoomProperties p;
    p.Changes.Set("step", Value(3));
    seeds.push_back(record(4, Encode(C2R::Message(p))));
    C2R::CreateRoom c;
    c.Name = "Fuzz_room";
    seeds.push_back(record(6, Encode(C2R::Message(c))));
    seeds.push_back(record(4, Encode(C2R::Message(C2R::Ping{}))));
  }
  // To the clients: an event from a stranger, a master switch to nobody, a
  // room left, a closing.
  {
    R2C::Event e;
    e.Sender = 99;
    e.Code = 7;
    e.Content = Value(std::int32_t{1});
    seeds.push_back(record(7, Encode(R2C::Message(e))));
    R2C::MasterSwitched m;
    m.Actor = 42;
    seeds.push_back(record(5, Encode(R2C::Message(m))));
    seeds.push_back(record(7, Encode(R2C::Message(R2C::RoomLeft{}))));
    seeds.push_back(record(5, Encode(R2C::Message(R2C::Closing{1}))));
  }
  // Several records in one input.
  Fuzz::Bytes all;
  for (const auto& s : seeds) all.insert(all.end(), s.begin(), s.end());
  seeds.push_back(all);
  return seeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The harness's devices make their folders under the temp folder.
  ::setenv("TMPDIR", Fuzz::ScratchFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lesson lesson;
  auto& h = lesson.h;
  std::size_t pos = 0;
  int records = 0;
  while (pos + 3 <= size && records < 64) {
    const std::uint8_t kind = data[pos];
    std::size_t length = data[pos + 1] | (static_cast<std::size_t>(data[pos + 2]) << 8);
    pos += 3;
    length = std::min(length, size - pos);
    const std::span<const std::uint8_t> frame(data + pos, length);
    pos += length;
    ++records;
    const std::size_t device = (kind >> 1) & 1;
    if (kind & 1) {
      RequireCanonical(frame, [](const std::uint8_t* d, std::size_t n) { return DecodeR2C(d, n); }, "to a client");
      h.Transport(device).InjectToClient(Frame(frame.begin(), frame.end()));
    } else {
      RequireCanonical(frame, [](const std::uint8_t* d, std::size_t n) { return DecodeC2R(d, n); }, "to the relay");
      h.Transport(device).InjectToRelay(Frame(frame.begin(), frame.end()));
    }
    if (kind & 4) h.StepFrame();
  }
  h.StepFrames(3);
  // Still serving: a new device opens a room of its own.
  auto& late = RoomClient::Of(h.AddDevice("late"));
  Fuzz::Require(late.Connect(), "a new device can connect after the frames");
  Fuzz::Require(h.RunUntil([&] { return late.State() == ClientState::ConnectedToMaster; }, 60),
                "the relay welcomes a new device after the frames");
  late.CreateRoom("Fuzz_after", RoomOptions{});
  Fuzz::Require(h.RunUntil([&] { return late.IsInRoom() && h.GetRelay().FindRoom("Fuzz_after"); }, 60),
                "the relay opens a room after the frames");
  return 0;
}

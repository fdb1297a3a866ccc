// Relay fan-out: one teacher and 30 pupils in one room, exchanging ticks at
// 10 per second and room events, in-process and over loopback TCP.
// "messages/s" counts deliveries the relay makes (one message to one
// client); "cpu/message" is the time per delivery.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/room/loopback.h"
#include "platform/room/room_harness.h"

namespace {

using namespace Net;

constexpr int kPupils = 30;

// Writes a synchroniser-sized frame on the controller; reads it elsewhere.
class Ticker : public IRoomObservable {
 public:
  void OnRoomSerializeView(SerializationStream& s, const MessageInfo&) override {
    if (s.IsWriting()) {
      s.SendNext(1);                // session
      s.SendNext(0);                // creations
      s.SendNext(4);                // items
      for (int i = 0; i < 4; ++i) {
        s.SendNext(true);
        s.SendNext(i + 1);
        s.SendNext(Vec3{1.0f * i, 2, 0});
      }
      s.SendNext(0);                // end messages
    } else {
      while (s.Position() < s.Count()) s.ReceiveNext();
    }
  }
};

struct Room31 {
  std::vector<std::shared_ptr<TemplatePool>> pools;
  std::vector<std::shared_ptr<Ticker>> tickers;

  void Prepare(RoomClient& c) {
    auto pool = std::make_shared<TemplatePool>();
    pool->Register("Sync", [this] {
      auto o = std::make_shared<BasicNetworkObject>("Sync");
      tickers.push_back(std::make_shared<Ticker>());
      o->View().AddObserved(tickers.back());
      return o;
    });
    c.SetPrefabPool(pool);
    pools.push_back(pool);
  }
};

RoomOptions Options() {
  RoomOptions o;
  o.MaxPlayers = 0;
  return o;
}

// Each frame the teacher sends one event to all; every sixth frame each pupil
// answers the master; every device writes its ticks at 10 per second.
void Traffic(RoomClient& c, bool teacher, std::int64_t frame) {
  if (!c.IsInRoom()) return;
  if (teacher)
    c.SendRoomEvent(100, ValueArray{Value(1), Value(2), Value(Bytes(64, 7))}, {ReceiverGroup::All, {}});
  else if (frame % 6 == 3)
    c.SendRoomEvent(100, ValueArray{Value(1), Value(3), Value(Bytes(16, 1))},
                    {ReceiverGroup::MasterClient, {}});
}

void BM_RelayFanoutInProcess(benchmark::State& state) {
  RoomHarness h;
  Room31 room;
  for (int i = 0; i <= kPupils; ++i) {
    auto& d = h.AddDevice(i == 0 ? "teacher" : "pupil" + std::to_string(i));
    room.Prepare(RoomClient::Of(d));
    RoomClient::Of(d).Connect();
  }
  h.RunUntil([&] { return h.Client(0).IsConnected(); }, 10);
  h.StepFrames(2);
  h.Client(0).CreateRoom("Bench", Options());
  h.RunUntil([&] { return h.Client(0).IsInRoom(); }, 10);
  for (int i = 1; i <= kPupils; ++i) h.Client(i).JoinRoom("Bench");
  h.StepFrames(4);
  for (int i = 0; i <= kPupils; ++i) {
    Eng::Device::Scope scope(h.Device(i));
    if (i == 0) h.Client(i).CreateRoomObject("Sync");
    else h.Client(i).CreatePlayerObject("Sync");
  }
  for (int i = 0; i <= kPupils; ++i) h.Device(i).AddPhaseHook(Eng::FramePhase::Update, [&, i](Eng::Device& d) {
    Traffic(RoomClient::Of(d), i == 0, d.Clock().FrameCount());
  });
  h.StepFrames(12);
  const auto before = h.GetRelay().FramesOut();
  for (auto _ : state) h.StepFrame();
  const double messages = static_cast<double>(h.GetRelay().FramesOut() - before);
  state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["cpu/message"] =
      benchmark::Counter(messages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["messages/frame"] = messages / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelayFanoutInProcess)->Unit(benchmark::kMicrosecond);

// The relay alone: one tick from the teacher fanned out to 30 pupils.
void BM_RelayTickFanoutOnly(benchmark::State& state) {
  Eng::LogSink log;
  std::uint64_t sent = 0;
  Relay relay(log, {[&](ConnectionId, const SharedFrame&) { ++sent; }, nullptr});
  for (ConnectionId id = 1; id <= kPupils + 1; ++id) {
    relay.Open(id);
    C2R::Hello hello;
    hello.ClientName = "d" + std::to_string(id);
    relay.Receive(id, Encode(C2R::Message(hello)));
    if (id == 1)
      relay.Receive(id, Encode(C2R::Message(C2R::CreateRoom{"Bench", Options()})));
    else
      relay.Receive(id, Encode(C2R::Message(C2R::JoinRoom{"Bench"})));
  }
  CreationRecord record;
  record.TemplateName = "Sync";
  record.ViewId = 1;
  relay.Receive(1, Encode(C2R::Message(C2R::Instantiate{record, true})));
  SerializationStream s;
  Ticker().OnRoomSerializeView(s, MessageInfo{});
  auto tick = Encode(C2R::Message(C2R::Serialize{{TickEntry{1, s.Values()}}}));
  const auto before = sent;
  for (auto _ : state) relay.Receive(1, tick);
  const double messages = static_cast<double>(sent - before);
  state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["cpu/message"] =
      benchmark::Counter(messages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RelayTickFanoutOnly);

void BM_RelayFanoutLoopback(benchmark::State& state) {
  LoopbackServer server;
  server.Start();
  Room31 room;
  std::vector<std::unique_ptr<Eng::Device>> devices;
  for (int i = 0; i <= kPupils; ++i) {
    Eng::DeviceOptions o;
    o.name = i == 0 ? "teacher" : "pupil" + std::to_string(i);
    devices.push_back(std::make_unique<Eng::Device>(o));
    auto& c = RoomClient::Of(*devices.back());
    LoopbackTransport::Options t;
    t.port = server.Port();
    c.SetTransport(std::make_shared<LoopbackTransport>(t));
    room.Prepare(c);
    c.Connect();
  }
  auto stepAll = [&] {
    for (auto& d : devices) d->StepFrame();
  };
  auto waitFor = [&](const std::function<bool()>& pred) {
    for (int k = 0; k < 5000 && !pred(); ++k) {
      stepAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  auto& teacher = RoomClient::Of(*devices[0]);
  waitFor([&] { return teacher.IsConnected(); });
  teacher.CreateRoom("Bench", Options());
  waitFor([&] { return teacher.IsInRoom(); });
  waitFor([&] {
    for (int i = 1; i <= kPupils; ++i) {
      auto& c = RoomClient::Of(*devices[i]);
      if (c.State() == ClientState::ConnectedToMaster) c.JoinRoom("Bench");
      if (!c.IsInRoom()) return false;
    }
    return true;
  });
  for (int i = 0; i <= kPupils; ++i) {
    Eng::Device::Scope scope(*devices[i]);
    auto& c = RoomClient::Of(*devices[i]);
    if (i == 0) c.CreateRoomObject("Sync");
    else c.CreatePlayerObject("Sync");
    devices[i]->AddPhaseHook(Eng::FramePhase::Update, [i](Eng::Device& d) {
      Traffic(RoomClient::Of(d), i == 0, d.Clock().FrameCount());
    });
  }
  std::uint64_t before = 0, after = 0;
  server.Call([&](Relay& r) { before = r.FramesOut(); });
  for (auto _ : state) stepAll();
  server.Call([&](Relay& r) { after = r.FramesOut(); });
  const double messages = static_cast<double>(after - before);
  state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["cpu/message"] =
      benchmark::Counter(messages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  devices.clear();
  server.Stop();
}
BENCHMARK(BM_RelayFanoutLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

}  // namespace

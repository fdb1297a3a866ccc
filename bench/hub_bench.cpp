// The in-process hub (many devices' transports and one relay in one
// process): rooms of 31 light transports (no devices) exchanging what a
// classroom room exchanges: the teacher's event to all every frame, each
// pupil's answer to the master at 10 per second, every member's ticks at 10
// per second to the others.
//   BM_HubRooms               cost per delivery at 1, 10 and 100 rooms
//   BM_Ratio_HubPerDelivery   the three sizes alternately in one run; the
//                             largest cost per delivery over the smallest
//   BM_RelayOnlyRooms         the relay alone, the same rooms and traffic
// "Delivery" is one message from the relay to one client, counted by the
// relay; a step is the whole frame: sends, flushes, the relay, the polls.
// Costs are the benchmark thread's CPU time per delivery.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/room_traffic.h"
#include "platform/room/in_process_hub.h"
#include "platform/room/protocol.h"
#include "platform/room/serialization_stream.h"

namespace {

using namespace Net;

constexpr int kPupils = 30;

// This thread's CPU time: steadier than the wall clock on a shared machine.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

RoomOptions Options() {
  RoomOptions o;
  o.MaxPlayers = 0;
  return o;
}

// Rooms of 31 light transports on one hub: the same traffic, no devices.
class HubRooms {
 public:
  explicit HubRooms(int rooms) {
    _tick = RoomTraffic::TickValues();
    _teacherEvent = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(2), Value(Bytes(64, 7))}), ReceiverGroup::All, {}, true}));
    _answer = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(3), Value(Bytes(16, 1))}), ReceiverGroup::MasterClient, {}, true}));
    for (int r = 0; r < rooms; ++r)
      for (int i = 0; i <= kPupils; ++i) {
        Member m;
        m.transport = _hub.CreateTransport("light " + std::to_string(r) + "." + std::to_string(i));
        m.room = r;
        m.index = i;
        _members.push_back(std::move(m));
      }
    for (auto& m : _members) {
      m.transport->Start();
      C2R::Hello hello;
      hello.ClientName = m.transport->Name();
      m.transport->Send(Encode(C2R::Message(hello)));
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (auto& m : _members) {
        const std::string name = "Room " + std::to_string(m.room);
        if (pass == 0 && m.index == 0) m.transport->Send(Encode(C2R::Message(C2R::CreateRoom{name, Options()})));
        if (pass == 1 && m.index != 0) m.transport->Send(Encode(C2R::Message(C2R::JoinRoom{name})));
      }
      for (int f = 0; f < 4; ++f) Step(false);
    }
    for (int f = 0; f < 12; ++f) Step(true);
  }
  void Step(bool traffic) {
    _hub.BeginFrame();
    ++_frame;
    for (auto& m : _members) {
      if (traffic && m.actor != 0) {
        if (m.index == 0) m.transport->Send(_teacherEvent);
        else if (_frame % 6 == 3) m.transport->Send(_answer);
        if ((_frame + m.index) % 6 == 0)
          m.transport->Send(Encode(C2R::Message(C2R::Serialize{{TickEntry{m.actor * 1000 + 1, _tick}}})));
      }
      m.transport->Flush();
    }
    _hub.EndFrame();
    for (auto& m : _members) {
      _events.clear();
      m.transport->Poll(_events);
      if (m.actor != 0) continue;
      for (auto& e : _events) {
        if (!e.frame) continue;
        auto message = DecodeR2C(*e.frame);
        if (auto* joined = std::get_if<R2C::RoomJoined>(&message)) {
          m.actor = joined->LocalActor;
          CreationRecord record;
          record.TemplateName = "Sync";
          record.ViewId = m.actor * 1000 + 1;
          m.transport->Send(Encode(C2R::Message(C2R::Instantiate{record, false})));
        }
      }
    }
  }
  // The measured frames (kept out of line, so a profiler can select them).
  [[gnu::noinline]] void Run(int frames) {
    for (int f = 0; f < frames; ++f) Step(true);
  }
  std::uint64_t Deliveries() { return _hub.GetRelay().FramesOut(); }

 private:
  struct Member {
    std::shared_ptr<InProcessTransport> transport;
    int room = 0, index = 0, actor = 0;
  };
  InProcessHub _hub;
  std::vector<Member> _members;
  std::vector<TransportEvent> _events;
  ValueArray _tick;
  Frame _teacherEvent, _answer;
  std::int64_t _frame = 0;
};

void BM_HubRooms(benchmark::State& state) {
  HubRooms hub(static_cast<int>(state.range(0)));
  const auto before = hub.Deliveries();
  const double start = ThreadCpuSeconds();
  for (auto _ : state) hub.Run(1);
  const double seconds = ThreadCpuSeconds() - start;
  const double messages = static_cast<double>(hub.Deliveries() - before);
  state.counters["ns/delivery"] = messages > 0 ? seconds / messages * 1e9 : 0;
  state.counters["messages/frame"] = messages / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HubRooms)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The three sizes alternately, about the same deliveries each round; the
// largest cost per delivery over the smallest.
void BM_Ratio_HubPerDelivery(benchmark::State& state) {
  const int sizes[3] = {1, 10, 100};
  std::vector<std::unique_ptr<HubRooms>> hubs;
  for (int n : sizes) hubs.push_back(std::make_unique<HubRooms>(n));
  double seconds[3] = {0, 0, 0}, messages[3] = {0, 0, 0};
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      const int frames = std::max(1, 100 / sizes[k]);
      const auto before = hubs[k]->Deliveries();
      const double start = ThreadCpuSeconds();
      hubs[k]->Run(frames);
      seconds[k] += ThreadCpuSeconds() - start;
      messages[k] += static_cast<double>(hubs[k]->Deliveries() - before);
    }
  }
  double lo = 1e30, hi = 0;
  for (int k = 0; k < 3; ++k) {
    const double perDelivery = messages[k] > 0 ? seconds[k] / messages[k] * 1e9 : 0;
    state.counters["ns/delivery@" + std::to_string(sizes[k])] = perDelivery;
    lo = std::min(lo, perDelivery);
    hi = std::max(hi, perDelivery);
  }
  state.counters["ratio"] = lo > 0 ? hi / lo : 0;
}
BENCHMARK(BM_Ratio_HubPerDelivery)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {

// The relay alone with the same rooms and traffic (its hooks only count):
// what the relay's own lookups cost as the rooms grow, beside the hub's.
void BM_RelayOnlyRooms(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  Eng::LogSink log;
  std::uint64_t sent = 0;
  std::vector<std::int32_t> actorOf(static_cast<std::size_t>(rooms * (kPupils + 1) + 1), 0);
  bool joining = true;  // the answers are read until every client has its actor
  Relay relay(log, {[&](ConnectionId c, const SharedFrame& f) {
    ++sent;
    if (!joining) return;
    auto m = DecodeR2C(*f);
    if (auto* j = std::get_if<R2C::RoomJoined>(&m)) actorOf[c] = j->LocalActor;
  }, nullptr, nullptr, nullptr, nullptr});
  for (int r = 0; r < rooms; ++r)
    for (int i = 0; i <= kPupils; ++i) {
      const auto id = static_cast<ConnectionId>(r * (kPupils + 1) + i + 1);
      relay.Open(id);
      C2R::Hello hello;
      hello.ClientName = "d" + std::to_string(id);
      relay.Receive(id, Encode(C2R::Message(hello)));
    }
  for (int r = 0; r < rooms; ++r)
    for (int i = 0; i <= kPupils; ++i) {
      const auto id = static_cast<ConnectionId>(r * (kPupils + 1) + i + 1);
      const std::string name = "Room " + std::to_string(r);
      if (i == 0) relay.Receive(id, Encode(C2R::Message(C2R::CreateRoom{name, Options()})));
      else relay.Receive(id, Encode(C2R::Message(C2R::JoinRoom{name})));
    }
  for (ConnectionId id = 1; id < actorOf.size(); ++id) {
    CreationRecord record;
    record.TemplateName = "Sync";
    record.ViewId = actorOf[id] * 1000 + 1;
    relay.Receive(id, Encode(C2R::Message(C2R::Instantiate{record, false})));
  }
  joining = false;
  auto tick = RoomTraffic::TickValues();
  const auto ev = Encode(C2R::Message(C2R::RaiseEvent{
      100, Value(ValueArray{Value(1), Value(2), Value(Bytes(64, 7))}), ReceiverGroup::All, {}, true}));
  const auto ans = Encode(C2R::Message(C2R::RaiseEvent{
      100, Value(ValueArray{Value(1), Value(3), Value(Bytes(16, 1))}), ReceiverGroup::MasterClient, {}, true}));
  std::int64_t frame = 0;
  const auto before = sent;
  auto step = [&] {
    ++frame;
    relay.Advance(frame * 16);
    for (int r = 0; r < rooms; ++r)
      for (int i = 0; i <= kPupils; ++i) {
        const auto id = static_cast<ConnectionId>(r * (kPupils + 1) + i + 1);
        if (i == 0) relay.Receive(id, ev);
        else if (frame % 6 == 3) relay.Receive(id, ans);
        if ((frame + i) % 6 == 0)
          relay.Receive(id, Encode(C2R::Message(C2R::Serialize{{TickEntry{actorOf[id] * 1000 + 1, tick}}})));
      }
  };
  const double start = ThreadCpuSeconds();
  for (auto _ : state) step();
  const double seconds = ThreadCpuSeconds() - start;
  state.counters["ns/delivery"] = seconds / static_cast<double>(sent - before) * 1e9;
  state.counters["messages/frame"] = static_cast<double>(sent - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelayOnlyRooms)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

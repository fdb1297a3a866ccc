// Relay fan-out: one teacher and 30 pupils in a room, exchanging ticks at
// 10 per second and room events, in-process and over loopback TCP.
// "messages/s" counts deliveries the relay makes (one message to one
// client). Over loopback, "relay cpu/message" is the relay threads' own CPU
// time per delivery (their thread clocks added up, so client devices and
// other threads are not in it); "cpu/message" elsewhere is the benchmark's
// time per delivery.
//   BM_RelayRoomsRealTime   rooms of 31 light clients (bench/room_load.cpp,
//                           a program that speaks the protocol with no
//                           devices, run as a few child processes) in real
//                           time at 60 frames/s; reports the relay's share
//                           of one core (all its threads), its CPU per
//                           delivery, and the ratio of that to a raw
//                           loopback send of the same bytes (one send() per
//                           frame) measured in every one-second window, the
//                           median of the windows' ratios with their spread.
// The in-process hub's own rows are in hub_bench.cpp.
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/room_traffic.h"
#include "platform/room/in_process_hub.h"
#include "platform/room/loopback.h"
#include "platform/room/protocol.h"
#include "platform/room/room_harness.h"

namespace {

using namespace Net;

constexpr int kPupils = 30;

// Writes a synchroniser-sized frame on the controller; reads it elsewhere.
class Ticker : public IRoomObservable {
 public:
  void OnRoomSerializeView(SerializationStream& s, const MessageInfo&) override {
    if (s.IsWriting()) {
      RoomTraffic::WriteTick(s);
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
  Relay relay(log, {[&](ConnectionId, const SharedFrame&) { ++sent; }, nullptr, nullptr, nullptr, nullptr});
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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The relay threads' CPU clocks and their deliveries so far, added up.
struct RelaySample {
  double cpu = 0;
  std::uint64_t framesOut = 0;
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  static RelaySample Of(LoopbackServer& server) {
    RelaySample s;
    server.Call([&](Relay& r) {
      s.cpu += ThreadCpuSeconds();
      s.framesOut += r.FramesOut();
    });
    s.wall = std::chrono::steady_clock::now();
    return s;
  }
};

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
  const auto before = RelaySample::Of(server);
  for (auto _ : state) stepAll();
  const auto after = RelaySample::Of(server);
  const double messages = static_cast<double>(after.framesOut - before.framesOut);
  state.counters["messages/s"] = benchmark::Counter(messages, benchmark::Counter::kIsRate);
  state.counters["relay cpu/message"] = messages > 0 ? (after.cpu - before.cpu) / messages : 0;
  devices.clear();
  server.Stop();
}
BENCHMARK(BM_RelayFanoutLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

// ---------------------------------------------------------------- raw send

// CPU of the sending thread per frame: one blocking send() of `frameBytes`
// bytes at a time over loopback TCP, a reader thread draining the far end.
double RawSendCpuPerMessage(std::size_t frameBytes, int messages) {
  using tcp = asio::ip::tcp;
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  tcp::socket a(io), b(io);
  a.connect(acceptor.local_endpoint());
  acceptor.accept(b);
  a.set_option(tcp::no_delay(true));
  const std::size_t total = frameBytes * static_cast<std::size_t>(messages);
  std::thread reader([&] {
    std::vector<std::uint8_t> buffer(1 << 16);
    std::size_t got = 0;
    std::error_code ec;
    while (got < total && !ec) got += b.read_some(asio::buffer(buffer), ec);
  });
  const std::vector<std::uint8_t> frame(frameBytes, 7);
  const double start = ThreadCpuSeconds();
  for (int i = 0; i < messages; ++i) asio::write(a, asio::buffer(frame));
  const double cpu = ThreadCpuSeconds() - start;
  reader.join();
  return cpu / messages;
}

void BM_RawLoopbackSend(benchmark::State& state) {
  double cpu = 0;
  int n = 0;
  for (auto _ : state) {
    cpu += RawSendCpuPerMessage(static_cast<std::size_t>(state.range(0)), 20000);
    ++n;
  }
  state.counters["cpu/message"] = cpu / n;
}
BENCHMARK(BM_RawLoopbackSend)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- load generator

// The light clients run in child processes (bench/room_load.cpp), a share of
// the rooms each, so neither their CPU nor their threads are the relay's.
class LoadProcess {
 public:
  LoadProcess(std::uint16_t port, int firstRoom, int rooms, int threads) {
    // Close-on-exec, so no other child holds this one's input open.
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> args{ROOM_LOAD_PATH, std::to_string(port), std::to_string(firstRoom),
                                  std::to_string(rooms), std::to_string(threads)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, ROOM_LOAD_PATH, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    _to = fdopen(toChild[1], "w");
    _from = fdopen(fromChild[0], "r");
  }
  ~LoadProcess() {
    if (_to) fclose(_to);  // the end of its input ends it
    if (_from) fclose(_from);
    if (_pid > 0) waitpid(_pid, nullptr, 0);
  }
  bool Joined() { return _pid > 0 && Line() == "joined"; }
  void Say(const char* line) {
    std::fputs(line, _to);
    std::fputc('\n', _to);
    std::fflush(_to);
  }
  // Bytes its clients received so far, and how many of them were lost.
  std::pair<std::uint64_t, int> Report() {
    Say("report");
    unsigned long long bytes = 0;
    int lost = 0;
    std::sscanf(Line().c_str(), "bytes %llu lost %d", &bytes, &lost);
    return {bytes, lost};
  }

 private:
  std::string Line() {
    char buffer[256];
    if (!_from || !std::fgets(buffer, sizeof buffer, _from)) return {};
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  pid_t _pid = -1;
  FILE* _to = nullptr;
  FILE* _from = nullptr;
};

// The rooms over a few processes of two client threads each.
class LoadGenerator {
 public:
  LoadGenerator(std::uint16_t port, int rooms) {
    const int processes = std::min(4, rooms);
    for (int p = 0, first = 0; p < processes; ++p) {
      const int share = rooms / processes + (p < rooms % processes ? 1 : 0);
      _children.push_back(std::make_unique<LoadProcess>(port, first, share, 2));
      first += share;
    }
  }
  // Every client is in its room, then the traffic starts everywhere at once.
  bool Join() {
    for (auto& c : _children)
      if (!c->Joined()) return false;
    for (auto& c : _children) c->Say("go");
    return true;
  }
  std::pair<std::uint64_t, int> Report() {
    std::uint64_t bytes = 0;
    int lost = 0;
    for (auto& c : _children) {
      auto [b, l] = c->Report();
      bytes += b;
      lost += l;
    }
    return {bytes, lost};
  }

 private:
  std::vector<std::unique_ptr<LoadProcess>> _children;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rooms of 31 light clients in real time, after a second of warm-up, in
// windows of a second: in each, the relay's CPU per delivery, then the raw
// loopback send of a delivery's bytes measured at once, while the rooms
// keep going (so both see the same machine: a shared machine's load moves
// the baseline from window to window). The ratio is each window's relay
// cost over its own baseline: its median, and its lowest and highest as
// the spread.
constexpr int kWindows = 5;

void BM_RelayRoomsRealTime(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  LoopbackServer::Options options;
  options.maxConnections = rooms * (kPupils + 1) + 64;
  options.maxConnectionsPerAddress = options.maxConnections;
  // Every client connects at once before any says Hello; the bound on
  // connections waiting for Hello (against idle connections crowding out
  // devices) would close most of them. This measures the steady relay.
  options.maxWaitingForHello = options.maxConnections;
  LoopbackServer server(options);
  server.Start();
  std::vector<double> cores, relayCosts, rawCosts, ratios, rates, sizes;
  int lost = 0;
  {
    LoadGenerator load(server.Port(), rooms);
    if (!load.Join()) {
      state.SkipWithError("the light clients did not all join");
      server.Stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
      for (int w = 0; w < kWindows; ++w) {
        const auto before = RelaySample::Of(server);
        const auto bytesBefore = load.Report().first;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto after = RelaySample::Of(server);
        const auto bytesAfter = load.Report().first;
        const double wall = std::chrono::duration<double>(after.wall - before.wall).count();
        const double messages = static_cast<double>(after.framesOut - before.framesOut);
        if (messages <= 0) continue;
        const double relay = (after.cpu - before.cpu) / messages;
        const double bytes = static_cast<double>(bytesAfter - bytesBefore) / messages;
        const double raw = RawSendCpuPerMessage(static_cast<std::size_t>(bytes + 0.5), 20000);
        cores.push_back((after.cpu - before.cpu) / wall);
        relayCosts.push_back(relay);
        rawCosts.push_back(raw);
        if (raw > 0) ratios.push_back(relay / raw);
        rates.push_back(messages / wall);
        sizes.push_back(bytes);
      }
    }
    lost = load.Report().second;
  }
  server.Stop();
  if (ratios.empty()) {
    state.SkipWithError("no window saw a delivery");
    return;
  }
  state.counters["rooms"] = rooms;
  state.counters["relay threads"] = static_cast<double>(server.Threads());
  state.counters["relay core"] = Median(cores);
  state.counters["relay cpu/message"] = Median(relayCosts);
  state.counters["raw cpu/message"] = Median(rawCosts);
  state.counters["raw cpu/message min"] = *std::min_element(rawCosts.begin(), rawCosts.end());
  state.counters["raw cpu/message max"] = *std::max_element(rawCosts.begin(), rawCosts.end());
  state.counters["ratio vs raw"] = Median(ratios);
  state.counters["ratio vs raw min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio vs raw max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["windows"] = static_cast<double>(ratios.size());
  state.counters["messages/s"] = Median(rates);
  state.counters["bytes/message"] = Median(sizes);
  state.counters["lost clients"] = lost;
  // Deliveries a room should see each second: the teacher's event to all 31
  // at 60/s, 30 answers at 10/s, 31 ticks at 10/s to 30 others.
  constexpr double kPerRoom = 31 * 60 + 30 * 10 + 31 * 10 * 30;
  state.counters["kept up"] = Median(rates) / (kPerRoom * rooms);
}
BENCHMARK(BM_RelayRoomsRealTime)
    ->Arg(1)->Arg(10)->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// Relay fan-out: one teacher and 30 pupils in a room, exchanging ticks at
// 10 per second and room events, in-process and over loopback TCP.
// "messages/s" counts deliveries the relay makes (one message to one
// client). Over loopback, "relay cpu/message" is the relay thread's own CPU
// time per delivery (its thread clock, so client devices and other threads
// are not in it); "cpu/message" elsewhere is the benchmark's time per
// delivery.
//   BM_RelayRoomsRealTime   rooms of 31 light clients (a load generator on
//                           a few threads that speaks the protocol: no
//                           devices) in real time at 60 frames/s; reports
//                           the relay's share of one core, its CPU per
//                           delivery, and the ratio of that to a raw
//                           loopback send of the same bytes (one send() per
//                           frame) measured in the same run.
// The in-process hub's own rows are in hub_bench.cpp.
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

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

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The relay thread's CPU clock and its deliveries so far.
struct RelaySample {
  double cpu = 0;
  std::uint64_t framesOut = 0;
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  static RelaySample Of(LoopbackServer& server) {
    RelaySample s;
    server.Call([&](Relay& r) {
      s.cpu = ThreadCpuSeconds();
      s.framesOut = r.FramesOut();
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

// A light client: a socket that speaks the protocol, no device. It joins,
// creates its own view, then sends what a device of the room sends; what
// arrives after the join is counted, not decoded.
class LightClient : public std::enable_shared_from_this<LightClient> {
 public:
  LightClient(asio::io_context& io, int room, int index, std::atomic<std::uint64_t>& bytesIn)
      : _socket(io), _room(room), _index(index), _bytesIn(bytesIn) {}

  void Connect(std::uint16_t port) {
    _socket.connect({asio::ip::address_v4::loopback(), port});
    _socket.set_option(asio::ip::tcp::no_delay(true));
  }
  bool Teacher() const { return _index == 0; }
  int Actor() const { return _actor.load(); }
  bool Lost() const { return _lost.load(); }

  // On the client's io thread.
  void Begin() {
    C2R::Hello hello;
    hello.ClientName = "light " + std::to_string(_room) + "." + std::to_string(_index);
    Send(Encode(C2R::Message(hello)));
    const std::string name = "Room " + std::to_string(_room);
    if (Teacher()) Send(Encode(C2R::Message(C2R::CreateRoom{name, Options()})));
    else Send(Encode(C2R::Message(C2R::JoinRoom{name})));
    Read();
  }
  // One 60 fps frame of traffic, as Traffic() and the ticks of a device.
  void Frame(std::int64_t frame, const Net::Frame& teacherEvent, const Net::Frame& answer,
             const ValueArray& tick) {
    if (_actor.load() == 0 || _lost.load()) return;
    if (Teacher()) Send(teacherEvent);
    else if (frame % 6 == 3) Send(answer);
    if ((frame + _index) % 6 == 0)
      Send(Encode(C2R::Message(C2R::Serialize{{TickEntry{_actor.load() * 1000 + 1, tick}}})));
  }

 private:
  void Send(const Net::Frame& f) {
    std::uint8_t header[4];
    for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(f.size() >> (8 * i));
    _out.insert(_out.end(), header, header + 4);
    _out.insert(_out.end(), f.begin(), f.end());
    if (!_writing) Flush();
  }
  void Flush() {
    if (_out.empty()) {
      _writing = false;
      return;
    }
    _writing = true;
    std::swap(_out, _sending);
    _out.clear();
    auto self = shared_from_this();
    asio::async_write(_socket, asio::buffer(_sending), [self](std::error_code ec, std::size_t) {
      if (ec) {
        self->_lost = true;
        return;
      }
      self->Flush();
    });
  }
  void Read() {
    auto self = shared_from_this();
    _socket.async_read_some(asio::buffer(_in), [self](std::error_code ec, std::size_t n) {
      if (ec) {
        self->_lost = true;
        return;
      }
      self->_bytesIn.fetch_add(n, std::memory_order_relaxed);
      if (self->_actor.load() == 0) self->Parse(n);
      self->Read();
    });
  }
  void Parse(std::size_t n) {
    _join.insert(_join.end(), _in.begin(), _in.begin() + static_cast<std::ptrdiff_t>(n));
    std::size_t at = 0;
    while (_join.size() - at >= 4) {
      std::uint32_t len = 0;
      for (int i = 0; i < 4; ++i) len |= static_cast<std::uint32_t>(_join[at + i]) << (8 * i);
      if (_join.size() - at - 4 < len) break;
      auto m = DecodeR2C(_join.data() + at + 4, len);
      at += 4 + len;
      if (auto* joined = std::get_if<R2C::RoomJoined>(&m)) {
        CreationRecord record;
        record.TemplateName = "Sync";
        record.ViewId = joined->LocalActor * 1000 + 1;
        Send(Encode(C2R::Message(C2R::Instantiate{record, false})));
        _actor = joined->LocalActor;
        _join.clear();
        return;
      }
    }
    _join.erase(_join.begin(), _join.begin() + static_cast<std::ptrdiff_t>(at));
  }

  asio::ip::tcp::socket _socket;
  int _room, _index;
  std::atomic<std::uint64_t>& _bytesIn;
  std::atomic<int> _actor{0};
  std::atomic<bool> _lost{false};
  std::array<std::uint8_t, 16384> _in{};
  std::vector<std::uint8_t> _join, _out, _sending;
  bool _writing = false;
};

// Light clients on a few io threads; every thread drives its rooms' frames
// at 60 per second.
class LoadGenerator {
 public:
  LoadGenerator(std::uint16_t port, int rooms, int threads) {
    SerializationStream s;
    Ticker().OnRoomSerializeView(s, MessageInfo{});
    _tick = s.Values();
    _teacherEvent = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(2), Value(Bytes(64, 7))}), ReceiverGroup::All, {}, true}));
    _answer = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(3), Value(Bytes(16, 1))}), ReceiverGroup::MasterClient, {}, true}));
    for (int t = 0; t < threads; ++t) _workers.push_back(std::make_unique<Worker>());
    for (int r = 0; r < rooms; ++r) {
      auto& w = *_workers[static_cast<std::size_t>(r % threads)];
      for (int i = 0; i <= kPupils; ++i) {
        auto c = std::make_shared<LightClient>(w.io, r, i, _bytesIn);
        c->Connect(port);
        w.clients.push_back(c);
      }
    }
    for (auto& w : _workers) w->thread = std::thread([&w = *w] { w.io.run(); });
  }
  ~LoadGenerator() {
    for (auto& w : _workers) {
      w->running = false;
      asio::post(w->io, [&w = *w] {
        w.timer.cancel();
        for (auto& c : w.clients) c.reset();
      });
      w->guard.reset();
    }
    for (auto& w : _workers) {
      w->io.stop();
      w->thread.join();
    }
  }
  // Teachers create the rooms, then pupils join; true once all are in.
  bool Join() {
    if (!Begin(true) || !Begin(false)) return false;
    for (auto& w : _workers) asio::post(w->io, [this, &w = *w] { Tick(w); });
    return true;
  }
  std::uint64_t BytesIn() const { return _bytesIn.load(); }
  int Lost() const {
    int lost = 0;
    for (auto& w : _workers)
      for (auto& c : w->clients) lost += c->Lost() ? 1 : 0;
    return lost;
  }

 private:
  struct Worker {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::steady_timer timer{io};
    std::vector<std::shared_ptr<LightClient>> clients;
    std::thread thread;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    std::int64_t frame = 0;
    bool running = true;
  };
  bool Begin(bool teachers) {
    for (auto& w : _workers)
      for (auto& c : w->clients)
        if (c->Teacher() == teachers) asio::post(w->io, [c] { c->Begin(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      bool all = true;
      for (auto& w : _workers)
        for (auto& c : w->clients)
          if (c->Teacher() == teachers && c->Actor() == 0) all = false;
      if (all) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  void Tick(Worker& w) {
    if (!w.running) return;
    ++w.frame;
    for (auto& c : w.clients) c->Frame(w.frame, _teacherEvent, _answer, _tick);
    w.next += std::chrono::microseconds(16667);
    w.timer.expires_at(w.next);
    w.timer.async_wait([this, &w](std::error_code ec) {
      if (!ec) Tick(w);
    });
  }

  ValueArray _tick;
  Frame _teacherEvent, _answer;
  std::atomic<std::uint64_t> _bytesIn{0};
  std::vector<std::unique_ptr<Worker>> _workers;
};

// Rooms of 31 light clients in real time for two seconds (after one of
// warm-up).
void BM_RelayRoomsRealTime(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  LoopbackServer::Options options;
  options.maxConnections = rooms * (kPupils + 1) + 64;
  options.maxConnectionsPerAddress = options.maxConnections;
  LoopbackServer server(options);
  server.Start();
  double core = 0, cpuPerMessage = 0, messagesPerSecond = 0, bytesPerMessage = 0;
  int lost = 0;
  {
    LoadGenerator load(server.Port(), rooms, std::min(8, rooms));
    if (!load.Join()) {
      state.SkipWithError("the light clients did not all join");
      server.Stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
      const auto before = RelaySample::Of(server);
      const auto bytesBefore = load.BytesIn();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const auto after = RelaySample::Of(server);
      const double wall = std::chrono::duration<double>(after.wall - before.wall).count();
      const double messages = static_cast<double>(after.framesOut - before.framesOut);
      core = (after.cpu - before.cpu) / wall;
      cpuPerMessage = messages > 0 ? (after.cpu - before.cpu) / messages : 0;
      messagesPerSecond = messages / wall;
      bytesPerMessage = messages > 0 ? static_cast<double>(load.BytesIn() - bytesBefore) / messages : 0;
    }
    lost = load.Lost();
  }
  server.Stop();
  const double raw = RawSendCpuPerMessage(static_cast<std::size_t>(bytesPerMessage + 0.5), 20000);
  state.counters["rooms"] = rooms;
  state.counters["relay core"] = core;
  state.counters["relay cpu/message"] = cpuPerMessage;
  state.counters["raw cpu/message"] = raw;
  state.counters["ratio vs raw"] = raw > 0 ? cpuPerMessage / raw : 0;
  state.counters["messages/s"] = messagesPerSecond;
  state.counters["bytes/message"] = bytesPerMessage;
  state.counters["lost clients"] = lost;
  // Deliveries a room should see each second: the teacher's event to all 31
  // at 60/s, 30 answers at 10/s, 31 ticks at 10/s to 30 others.
  constexpr double kPerRoom = 31 * 60 + 30 * 10 + 31 * 10 * 30;
  state.counters["kept up"] = messagesPerSecond / (kPerRoom * rooms);
}
BENCHMARK(BM_RelayRoomsRealTime)
    ->Arg(1)->Arg(10)->Arg(100)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

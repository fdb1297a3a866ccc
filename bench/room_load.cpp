// room_load: light clients of the room relay for the relay benchmark, in a
// process of their own so that the relay's CPU is measured apart from theirs.
//
//   room_load PORT FIRST_ROOM ROOMS [THREADS]
//
// For each room, a teacher creates "Room <n>" and 30 pupils join it; each
// client then creates its own view and, once told to go, sends what a
// device of the room sends at 60 frames per second: the teacher an event to
// all every frame, each pupil an answer to the master every sixth frame,
// everyone a tick every sixth frame. What arrives after the join is counted,
// not decoded.
//
// It speaks on its standard streams, one line each way:
//   prints "joined" once every client is in its room ("failed" if not),
//   reads  "go"     starts the traffic,
//   reads  "report" prints "bytes <received so far> lost <clients lost>",
// and ends at the end of its input.
#include <asio.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/room_traffic.h"
#include "platform/room/protocol.h"
#include "platform/room/serialization_stream.h"
#include "platform/room/wire.h"

namespace {

using namespace Net;

constexpr int kPupils = 30;

RoomOptions Options() {
  RoomOptions o;
  o.MaxPlayers = 0;
  return o;
}

class LightClient : public std::enable_shared_from_this<LightClient> {
 public:
  LightClient(asio::io_context& io, int room, int index, std::atomic<std::uint64_t>& bytesIn)
      : _socket(io), _room(room), _index(index), _bytesIn(bytesIn) {}

  bool Connect(std::uint16_t port) {
    std::error_code ec;
    _socket.connect({asio::ip::address_v4::loopback(), port}, ec);
    if (!ec) _socket.set_option(asio::ip::tcp::no_delay(true), ec);
    return !ec;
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
  void Frame(std::int64_t frame, const Net::Frame& teacherEvent, const Net::Frame& answer,
             const ValueArray& tick) {
    if (_actor.load() == 0 || _lost.load()) return;
    if (Teacher()) Send(teacherEvent);
    else if (frame % 6 == 3) Send(answer);
    if ((frame + _index) % 6 == 0)
      Send(Encode(C2R::Message(C2R::Serialize{{TickEntry{_actor.load() * 1000 + 1, tick}}})));
  }
  void Close() {
    std::error_code ec;
    _socket.close(ec);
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

// The clients of a few rooms on a few io threads; each thread drives its
// rooms' frames at 60 per second.
class LoadGenerator {
 public:
  LoadGenerator(std::uint16_t port, int firstRoom, int rooms, int threads) {
    _tick = RoomTraffic::TickValues();
    _teacherEvent = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(2), Value(Bytes(64, 7))}), ReceiverGroup::All, {}, true}));
    _answer = Encode(C2R::Message(C2R::RaiseEvent{
        100, Value(ValueArray{Value(1), Value(3), Value(Bytes(16, 1))}), ReceiverGroup::MasterClient, {}, true}));
    for (int t = 0; t < threads; ++t) _workers.push_back(std::make_unique<Worker>());
    for (int r = 0; r < rooms; ++r) {
      auto& w = *_workers[static_cast<std::size_t>(r % threads)];
      for (int i = 0; i <= kPupils; ++i) {
        auto c = std::make_shared<LightClient>(w.io, firstRoom + r, i, _bytesIn);
        if (!c->Connect(port)) _connectFailures++;
        w.clients.push_back(c);
      }
    }
    for (auto& w : _workers) w->thread = std::thread([&w = *w] { w.io.run(); });
  }
  ~LoadGenerator() {
    for (auto& w : _workers) {
      asio::post(w->io, [&w = *w] {
        w.running = false;
        w.timer.cancel();
        for (auto& c : w.clients) c->Close();
      });
      w->guard.reset();
    }
    for (auto& w : _workers) w->thread.join();
  }
  // Teachers create the rooms, then pupils join; true once all are in.
  bool Join() { return _connectFailures == 0 && Begin(true) && Begin(false); }
  void Go() {
    for (auto& w : _workers)
      asio::post(w->io, [this, &w = *w] {
        w.next = std::chrono::steady_clock::now();
        Tick(w);
      });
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
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    asio::steady_timer timer{io};
    std::vector<std::shared_ptr<LightClient>> clients;
    std::thread thread;
    std::chrono::steady_clock::time_point next;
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
  Net::Frame _teacherEvent, _answer;
  std::atomic<std::uint64_t> _bytesIn{0};
  int _connectFailures = 0;
  std::vector<std::unique_ptr<Worker>> _workers;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: room_load PORT FIRST_ROOM ROOMS [THREADS]\n";
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int first = std::atoi(argv[2]);
  const int rooms = std::atoi(argv[3]);
  const int threads = argc > 4 ? std::atoi(argv[4]) : 2;
  if (port <= 0 || port > 65535 || rooms <= 0 || threads <= 0) {
    std::cerr << "room_load: bad arguments\n";
    return 2;
  }
  LoadGenerator load(static_cast<std::uint16_t>(port), first, rooms, std::min(threads, rooms));
  std::cout << (load.Join() ? "joined" : "failed") << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "go") load.Go();
    if (line == "report") std::cout << "bytes " << load.BytesIn() << " lost " << load.Lost() << std::endl;
  }
  return 0;
}

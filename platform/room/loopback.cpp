#include "platform/room/loopback.h"

#include <asio.hpp>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/room/wire.h"
#include "platform/runtime/exceptions.h"

namespace Net {

namespace {
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

void PutLength(std::uint8_t* out, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(n >> (8 * i));
}
std::uint32_t GetLength(const std::uint8_t* in) {
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return n;
}
std::int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}
constexpr std::size_t kSkipChunk = 64 * 1024;
constexpr std::size_t kReadChunk = 8 * 1024;     // one read on the relay side
constexpr std::size_t kGatherBytes = 64 * 1024;  // one write on the relay side
}  // namespace

// ================================================================ server
//
// Each I/O thread (a shard) has its own io_context, relay and sessions; the
// relays share one RoomDirectory. The acceptor lives on shard 0 and places
// every admitted connection on the next shard in turn. A room belongs to the
// shard its (partition, name) hashes to: a connection whose create or join
// names a room of another shard finishes its writes, lets go of its socket
// and is adopted there (a posted task), with the frame that named the room
// and whatever arrived after it. That handover, and telling the other shards
// that room lists changed, are the only steps between threads; everything a
// room does happens on its shard, so fan-out takes no lock.

struct LoopbackServer::Impl {
  struct Shard;
  struct Session;

  // A connection on its way to another shard.
  struct Moved {
    tcp::socket socket;
    ConnectionId id;
    std::string address;
    Relay::Visitor visitor;
    std::vector<std::uint8_t> bytes;  // the frame that named the room, then what followed
    Clock::time_point lastRead;
  };

  struct Session : std::enable_shared_from_this<Session> {
    struct Out {
      std::uint8_t header[4];
      SharedFrame frame;
    };
    Shard& shard;
    Impl& server;
    tcp::socket socket;
    ConnectionId id;
    std::string address;
    std::vector<std::uint8_t> in;  // what one read takes
    std::uint8_t header[4] = {};
    std::size_t headerHave = 0;  // bytes of the length prefix read so far
    bool inBody = false;         // the prefix is read; `want` bytes follow
    std::vector<std::uint8_t> body;
    std::size_t want = 0;  // length of the frame being read
    std::size_t skipLeft = 0;
    std::deque<Out> out;
    std::size_t queued = 0;  // bytes in `out`, length prefixes included
    std::vector<std::uint8_t> gather;  // the frames of the write in flight, prefixes included
    std::size_t inFlight = 0;          // frames of `out` in it
    // writing: a write is in flight or posted to start.
    bool writing = false, closeAfterWrites = false, closed = false, overflowed = false;
    Clock::time_point lastRead = Clock::now();
    Clock::time_point writeStart;
    // Lifecycle: when it opened and whether it has said Hello (until then
    // it holds one of the server's places for connections on their way in).
    Clock::time_point opened = Clock::now();
    bool welcomed = false;
    // Handed over to another shard: reads no more, goes once its writes are done.
    struct Leaving {
      std::size_t to;
      Relay::Visitor visitor;
      std::vector<std::uint8_t> bytes;  // the frame that named the room, then what followed
    };
    std::unique_ptr<Leaving> moving;

    Session(Shard& sh, tcp::socket sock, ConnectionId i, std::string a)
        : shard(sh), server(sh.server), socket(std::move(sock)), id(i), address(std::move(a)) {}

    std::string Name() const { return "connection " + std::to_string(id); }

    // Reads take whatever has arrived (up to kReadChunk bytes) and hand every
    // whole frame in it to the relay, so a burst of frames costs one system
    // call. A frame split over reads is gathered in `body`, which grows with
    // what arrives: a length prefix alone reserves nothing.
    void Read() {
      if (in.empty()) in.resize(kReadChunk);
      auto self = shared_from_this();
      socket.async_read_some(asio::buffer(in), [self](std::error_code ec, std::size_t n) {
        if (ec) return self->Lost(ec);
        self->lastRead = Clock::now();
        self->Consume(self->in.data(), n);
        self->Next();
      });
    }
    // After the frames of a read: read on, or go to the shard of the room.
    void Next() {
      if (closed) return;
      if (!moving) return Read();
      if (!writing) Move();
    }
    void Consume(const std::uint8_t* p, std::size_t n) {
      while (n > 0 && !closed && !moving) {
        if (skipLeft > 0) {
          const std::size_t k = std::min(skipLeft, n);
          skipLeft -= k;
          p += k;
          n -= k;
          continue;
        }
        if (!inBody) {
          const std::size_t k = std::min<std::size_t>(4 - headerHave, n);
          std::memcpy(header + headerHave, p, k);
          headerHave += k;
          p += k;
          n -= k;
          if (headerHave < 4) return;
          headerHave = 0;
          const auto length = GetLength(header);
          if (length > kMaxFrameBytes) {
            server.Warn(Name() + ": oversized frame of " + std::to_string(length) + " bytes skipped");
            skipLeft = length;
            continue;
          }
          want = length;
          inBody = true;
          body.clear();
          if (want == 0) {
            Deliver(body.data(), 0);
            continue;
          }
        }
        if (body.empty() && n >= want) {  // the whole frame is here: no copy
          const std::size_t k = want;
          Deliver(p, k);
          p += k;
          n -= k;
          continue;
        }
        const std::size_t k = std::min(want - body.size(), n);
        body.insert(body.end(), p, p + k);
        p += k;
        n -= k;
        if (body.size() == want) {
          Deliver(body.data(), body.size());
          if (body.capacity() > kSkipChunk) std::vector<std::uint8_t>().swap(body);
        }
      }
      if (moving && !closed) moving->bytes.insert(moving->bytes.end(), p, p + n);
    }
    void Deliver(const std::uint8_t* data, std::size_t size) {
      inBody = false;
      shard.relay->Receive(id, data, size);
    }
    // The relay let go of this connection (inside Deliver): keep the frame
    // and what follows for the shard that owns the room.
    void HandOver(std::size_t to, Relay::Visitor visitor, const std::uint8_t* data, std::size_t size) {
      moving = std::make_unique<Leaving>(Leaving{to, std::move(visitor), {}});
      std::uint8_t prefix[4];
      PutLength(prefix, static_cast<std::uint32_t>(size));
      moving->bytes.assign(prefix, prefix + 4);
      moving->bytes.insert(moving->bytes.end(), data, data + size);
    }
    // No read or write is pending: the socket leaves this shard's context
    // and joins the other's, descriptor and all.
    void Move() {
      Shard& to = *server.shards[moving->to];
      auto m = std::make_shared<Moved>(Moved{tcp::socket(to.io), id, address,
                                             std::move(moving->visitor), std::move(moving->bytes),
                                             lastRead});
      std::error_code ec;
      const auto protocol = socket.local_endpoint(ec).protocol();
      const auto fd = ec ? -1 : socket.release(ec);
      if (!ec) m->socket.assign(protocol, fd, ec);
      if (ec) return Lost(ec);
      closed = true;
      shard.sessions.erase(id);
      ++server.counters.handovers;
      asio::post(to.io, [&to, m] { to.Adopt(std::move(*m)); });
    }
    // Called by the relay (through its send hook), so never closes here.
    void Enqueue(const SharedFrame& f) {
      if (closed || overflowed) return;
      std::size_t bytes = f->size() + 4;
      if (!out.empty() && queued + bytes > server.opts.maxSendQueueBytes) return Overflow();
      Out o;
      PutLength(o.header, static_cast<std::uint32_t>(f->size()));
      o.frame = f;
      out.push_back(std::move(o));
      queued += bytes;
      if (!writing) {
        // The write starts with the shard's next batch of writes, so every
        // frame queued for this connection until then goes in one write.
        writing = true;
        writeStart = Clock::now();
        shard.Batch(shared_from_this());
      }
    }
    void Overflow() {
      overflowed = true;
      ++server.counters.overflowed;
      auto self = shared_from_this();
      asio::post(shard.io, [self] {
        self->Abort("send queue past " + std::to_string(self->server.opts.maxSendQueueBytes) +
                    " bytes (the client is not reading), disconnected");
      });
    }
    // One write for everything queued (up to kGatherBytes, and at least one
    // frame): the frames, each after its length prefix, copied end to end.
    void WriteNext() {
      if (out.empty()) {
        writing = false;
        if (closeAfterWrites) Shutdown();
        else if (moving) Move();
        return;
      }
      writing = true;
      writeStart = Clock::now();
      gather.clear();
      inFlight = 0;
      for (const auto& o : out) {
        if (inFlight > 0 && gather.size() + o.frame->size() + 4 > kGatherBytes) break;
        gather.insert(gather.end(), o.header, o.header + 4);
        gather.insert(gather.end(), o.frame->begin(), o.frame->end());
        ++inFlight;
      }
      auto self = shared_from_this();
      asio::async_write(socket, asio::buffer(gather), [self](std::error_code ec, std::size_t) {
        if (ec) return self->Lost(ec);
        for (std::size_t i = 0; i < self->inFlight; ++i) {
          self->queued -= self->out.front().frame->size() + 4;
          self->out.pop_front();
        }
        self->inFlight = 0;
        if (self->gather.capacity() > 4 * kGatherBytes) std::vector<std::uint8_t>().swap(self->gather);
        self->WriteNext();
      });
    }
    void CloseAfterWrites() {
      closeAfterWrites = true;
      if (!writing) Shutdown();
    }
    void Shutdown() {
      if (closed) return;
      closed = true;
      std::error_code ec;
      socket.shutdown(tcp::socket::shutdown_both, ec);
      socket.close(ec);
      shard.Forget(*this);
    }
    // Ends the connection now, whatever it still had to send, and tells the
    // relay (which may still hold it). Never called from inside the relay.
    void Abort(const std::string& why) {
      if (closed) return;
      server.Warn(Name() + ": " + why);
      auto self = shared_from_this();
      Shutdown();
      shard.relay->Closed(id, DisconnectCause::Timeout);
    }
    void Lost(std::error_code ec) {
      if (closed) return;
      auto self = shared_from_this();
      Shutdown();
      shard.relay->Closed(id, ec == asio::error::eof ? DisconnectCause::ClientRequest
                                                      : DisconnectCause::Timeout);
    }
  };

  // One I/O thread: its context, its relay, the connections it serves.
  struct Shard {
    Impl& server;
    std::size_t index;
    asio::io_context io{1};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::steady_timer timer{io};
    asio::steady_timer deadline{io};
    std::unique_ptr<Relay> relay;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::vector<std::shared_ptr<Session>> batch, writers;  // to start writing; being started
    bool batchDue = false;  // StartWrites is posted
    bool ticking = false;   // the timer runs (while there are connections or rooms)
    std::thread thread;
    bool stopping = false;

    Shard(Impl& s, std::size_t i, std::size_t count) : server(s), index(i) {
      Relay::Hooks hooks;
      hooks.send = [this](ConnectionId id, const SharedFrame& f) {
        auto it = sessions.find(id);
        if (it != sessions.end()) it->second->Enqueue(f);
      };
      hooks.close = [this](ConnectionId id, DisconnectCause) {
        auto it = sessions.find(id);
        if (it != sessions.end()) it->second->CloseAfterWrites();
      };
      hooks.welcomed = [this](ConnectionId id) {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        it->second->welcomed = true;
        server.StopWaiting(id, true);
      };
      Relay::Peers peers;
      peers.directory = server.directory;
      if (count > 1) {
        peers.roomElsewhere = [this](const std::string& partition, const std::string& room) {
          return server.ShardOf(partition, room) != index;
        };
        peers.handOver = [this](ConnectionId id, Relay::Visitor v, const std::string& room,
                                const std::uint8_t* data, std::size_t size) {
          auto it = sessions.find(id);
          if (it == sessions.end()) return;
          const auto to = server.ShardOf(v.partition, room);
          it->second->HandOver(to, std::move(v), data, size);
        };
        peers.listsChanged = [this](const std::vector<std::string>& partitions) {
          auto shared = std::make_shared<const std::vector<std::string>>(partitions);
          for (auto& other : server.shards)
            if (other.get() != this)
              asio::post(other->io, [to = other.get(), shared] {
                if (!to->stopping) to->relay->RefreshLists(*shared);
              });
        };
      }
      relay = std::make_unique<Relay>(server.log, std::move(hooks), std::move(peers));
    }

    void Open(tcp::socket socket, ConnectionId id, std::string address) {
      if (stopping) {
        std::error_code ec;
        socket.close(ec);
        return server.Release(address);
      }
      auto s = std::make_shared<Session>(*this, std::move(socket), id, std::move(address));
      sessions[id] = s;
      Wake();
      relay->Open(id);
      s->Read();
    }

    void Adopt(Moved m) {
      if (stopping) {
        std::error_code ec;
        m.socket.close(ec);
        return server.Release(m.address);
      }
      auto s = std::make_shared<Session>(*this, std::move(m.socket), m.id, std::move(m.address));
      s->lastRead = m.lastRead;
      s->welcomed = m.visitor.welcomed;  // only a welcomed connection names a room
      sessions[m.id] = s;
      Wake();
      relay->Adopt(m.id, std::move(m.visitor));
      s->Consume(m.bytes.data(), m.bytes.size());
      s->Next();
    }

    // Connections with frames to send and no write going start their writes
    // together once the handlers that are ready now have run, so the frames
    // of a burst (from many senders) for one connection leave in one write.
    void Batch(std::shared_ptr<Session> s) {
      batch.push_back(std::move(s));
      if (batchDue) return;
      batchDue = true;
      asio::post(io, [this] { StartWrites(); });
    }
    void StartWrites() {
      batchDue = false;
      writers.swap(batch);
      for (auto& s : writers)
        if (!s->closed) s->WriteNext();
      writers.clear();
    }

    void Forget(const Session& s) {
      if (!s.welcomed) server.StopWaiting(s.id, false);
      if (sessions.erase(s.id)) server.Release(s.address);
      if (stopping && sessions.empty()) deadline.cancel();
    }

    // A shard with no connections and no rooms has nothing to time: its
    // timer stops, and starts again (clock first) with the next connection.
    void Wake() {
      if (ticking || stopping) return;
      relay->Advance(MsSince(server.start));
      Tick();
    }
    void Tick() {
      ticking = true;
      timer.expires_after(std::chrono::milliseconds(server.opts.timerMs));
      timer.async_wait([this](std::error_code ec) {
        ticking = false;
        if (ec || stopping) return;
        relay->Advance(MsSince(server.start));
        CheckDeadlines();
        if (!sessions.empty() || relay->RoomCount() > 0) Tick();
      });
    }

    // Closes the connections that have not said Hello within the time,
    // whatever they sent meanwhile, oldest first.
    void CloseLateHellos(Clock::time_point now) {
      const auto limit = std::chrono::milliseconds(server.opts.helloTimeoutMs);
      std::vector<std::shared_ptr<Session>> late;
      for (auto& [id, s] : sessions)
        if (!s->welcomed && !s->closeAfterWrites && !s->closed && now - s->opened > limit) late.push_back(s);
      std::sort(late.begin(), late.end(), [](auto& a, auto& b) { return a->id < b->id; });
      for (auto& s : late) {
        ++server.counters.helloTimeouts;
        server.Warn(s->Name() + ": no Hello within " + std::to_string(server.opts.helloTimeoutMs) + " ms, closed");
        CloseBeforeHello(*s);
      }
    }
    // A connection that has not said Hello goes: "Closing", then the socket
    // once that is written.
    void CloseBeforeHello(Session& s) {
      relay->Disconnect(s.id, DisconnectCause::Timeout);
      if (!s.closeAfterWrites) s.CloseAfterWrites();
    }
    // Posted by the acceptor: this connection's place is given to a newer
    // one, unless it has said Hello since (or is gone).
    void MakeRoom(ConnectionId id) {
      auto it = sessions.find(id);
      if (it == sessions.end()) return;
      auto s = it->second;
      if (s->welcomed || s->closed || s->closeAfterWrites) return;
      CloseBeforeHello(*s);
    }

    void CheckDeadlines() {
      const auto& opts = server.opts;
      auto now = Clock::now();
      CloseLateHellos(now);
      auto ms = [&](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - t).count();
      };
      std::vector<std::shared_ptr<Session>> stuck, silent;
      for (auto& [id, s] : sessions) {
        if (s->writing && ms(s->writeStart) > opts.writeTimeoutMs)
          stuck.push_back(s);
        else if (!s->closeAfterWrites && !s->moving && ms(s->lastRead) > opts.silenceTimeoutMs)
          silent.push_back(s);
      }
      // In connection order, as the log shows them.
      auto byId = [](auto& a, auto& b) { return a->id < b->id; };
      std::sort(stuck.begin(), stuck.end(), byId);
      std::sort(silent.begin(), silent.end(), byId);
      for (auto& s : stuck) {
        if (s->closed) continue;
        ++server.counters.writeTimeouts;
        s->Abort("write stuck for more than " + std::to_string(opts.writeTimeoutMs) + " ms, closed");
      }
      // Dropped once: the connection then only finishes its writes (within
      // the write deadline).
      for (auto& s : silent) {
        if (s->closed || s->closeAfterWrites) continue;
        ++server.counters.silenceDrops;
        server.Warn(s->Name() + ": silent, dropped");
        relay->Disconnect(s->id, DisconnectCause::Timeout);
        if (!s->closeAfterWrites) s->CloseAfterWrites();
      }
    }

    // On this shard's thread.
    void BeginStop() {
      if (stopping) return;
      stopping = true;
      relay->CloseAll(DisconnectCause::RelayClosed);
      timer.cancel();
      // Let the closing frames leave, but never wait for ever.
      if (!sessions.empty()) {
        deadline.expires_after(std::chrono::seconds(1));
        deadline.async_wait([this](std::error_code ec) {
          if (ec) return;
          std::vector<std::shared_ptr<Session>> all;
          for (auto& [id, s] : sessions) all.push_back(s);
          for (auto& s : all) s->Shutdown();
        });
      }
      work.reset();
    }
  };

  struct Counters {
    std::atomic<std::uint64_t> accepted{0}, refused{0}, acceptFailures{0}, overflowed{0},
        writeTimeouts{0}, silenceDrops{0}, handovers{0}, helloTimeouts{0}, madeRoom{0};
  };

  Options opts;
  Eng::LogSink log{"relay"};
  std::shared_ptr<RoomDirectory> directory = std::make_shared<RoomDirectory>();
  std::vector<std::unique_ptr<Shard>> shards;
  std::optional<tcp::acceptor> acceptor;      // on shard 0
  std::optional<asio::steady_timer> acceptRetry;
  Clock::time_point start = Clock::now();
  std::uint16_t port = 0;
  bool listening = false;
  bool threaded = false;  // the shards run on threads of their own (Start)
  // On the accepting thread.
  ConnectionId nextId = 1;
  std::size_t nextShard = 0;
  bool refusing = false;           // a connection was refused since the last one admitted
  std::uint64_t failedInARow = 0;  // accepts failed since the last one that worked
  // Every shard.
  std::mutex addressMutex;
  std::unordered_map<std::string, int> perAddress;
  // The connections that have not said Hello yet (by id: oldest first) and
  // the shard of each; `makingRoom`: one was closed for a newer one since
  // the last Hello (logged once until then).
  std::map<ConnectionId, std::size_t> waitingForHello;
  bool makingRoom = false;
  std::atomic<std::size_t> open{0};
  Counters counters;

  static std::size_t ThreadCount(int wanted) {
    if (wanted > 0) return static_cast<std::size_t>(wanted);
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  }

  explicit Impl(Options o) : opts(std::move(o)) {
    log.SetEcho(opts.echoLog);
    log.SetLimit(opts.logLimit);
    const std::size_t n = ThreadCount(opts.threads);
    shards.reserve(n);
    for (std::size_t i = 0; i < n; ++i) shards.push_back(std::make_unique<Shard>(*this, i, n));
    acceptor.emplace(shards[0]->io);
    acceptRetry.emplace(shards[0]->io);
  }

  std::size_t ShardOf(const std::string& partition, const std::string& room) const {
    const std::size_t h = std::hash<std::string>{}(room) ^ (std::hash<std::string>{}(partition) * 31);
    return h % shards.size();
  }

  void Warn(const std::string& text) { log.Write(Eng::LogType::Warning, "[Relay] " + text); }

  // A connection said Hello (welcomed) or went before it (from any shard).
  void StopWaiting(ConnectionId id, bool welcomed) {
    std::lock_guard lock(addressMutex);
    waitingForHello.erase(id);
    if (welcomed) makingRoom = false;
  }

  // A connection is gone (from any shard).
  void Release(const std::string& address) {
    {
      std::lock_guard lock(addressMutex);
      auto it = perAddress.find(address);
      if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }
    open.fetch_sub(1);
  }

  void Listen() {
    if (listening) return;
    std::error_code ec;
    auto address = asio::ip::make_address(opts.host, ec);
    if (ec) throw System::IOException("Bad listen address " + opts.host + ": " + ec.message());
    tcp::endpoint endpoint(address, opts.port);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
      throw System::IOException("Cannot listen on " + opts.host + ":" + std::to_string(opts.port) +
                                ": " + ec.message());
    port = acceptor->local_endpoint().port();
    listening = true;
    for (auto& s : shards) s->work.emplace(asio::make_work_guard(s->io));
    Accept();
  }

  // Accepting goes on after every error: a connection that went away before
  // it was taken is skipped, anything else (descriptors or memory running
  // out) waits a little first, so the loop neither stops nor spins. Each
  // connection is accepted straight into the context of the shard it goes to.
  void Accept() {
    Shard& to = *shards[nextShard];
    acceptor->async_accept(to.io, [this, &to](std::error_code ec, tcp::socket socket) {
      if (shards[0]->stopping || ec == asio::error::operation_aborted) return;
      if (ec) {
        ++counters.acceptFailures;
        if (failedInARow++ == 0) Warn("accept failed (" + ec.message() + "); retrying");
        if (ec == asio::error::connection_aborted) return Accept();
        acceptRetry->expires_after(std::chrono::milliseconds(opts.acceptRetryMs));
        acceptRetry->async_wait([this](std::error_code e) {
          if (!e && !shards[0]->stopping) Accept();
        });
        return;
      }
      if (failedInARow) {
        Warn("accepting again after " + std::to_string(failedInARow) + " failed accepts");
        failedInARow = 0;
      }
      Admit(to, std::move(socket));
      Accept();
    });
  }

  void Admit(Shard& to, tcp::socket socket) {
    std::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // gone already; the socket closes with this scope
    std::string address = remote.address().to_string();
    const char* limit = nullptr;
    {
      std::lock_guard lock(addressMutex);
      if (open.load() >= static_cast<std::size_t>(opts.maxConnections))
        limit = "the connection limit";
      else if (auto it = perAddress.find(address);
               it != perAddress.end() && it->second >= opts.maxConnectionsPerAddress)
        limit = "the limit per address";
      if (!limit) {
        ++perAddress[address];
        open.fetch_add(1);
      }
    }
    if (limit) {
      ++counters.refused;
      if (!refusing)
        Warn("connection from " + address + " refused: " + limit + " is reached (" +
             std::to_string(open.load()) + " open); more may follow");
      refusing = true;
      socket.close(ec);
      return;
    }
    refusing = false;
    socket.set_option(tcp::no_delay(true), ec);
    ++counters.accepted;
    const auto id = nextId++;
    WaitForHello(id, to);
    nextShard = (nextShard + 1) % shards.size();
    if (&to == shards[0].get()) return to.Open(std::move(socket), id, std::move(address));
    auto moved = std::make_shared<tcp::socket>(std::move(socket));
    asio::post(to.io, [&to, moved, id, address = std::move(address)]() mutable {
      to.Open(std::move(*moved), id, std::move(address));
    });
  }

  // On the accepting thread: a new connection takes a place among those
  // waiting for their Hello; when they are all taken, the one that has
  // waited longest is closed (on its shard) to make room.
  void WaitForHello(ConnectionId id, const Shard& to) {
    std::optional<std::pair<ConnectionId, std::size_t>> oldest;
    bool first = false;
    std::size_t waiting = 0;
    {
      std::lock_guard lock(addressMutex);
      if (static_cast<int>(waitingForHello.size()) >= opts.maxWaitingForHello && !waitingForHello.empty()) {
        oldest = *waitingForHello.begin();
        waitingForHello.erase(waitingForHello.begin());
        first = !makingRoom;
        makingRoom = true;
      }
      waitingForHello.emplace(id, to.index);
      waiting = waitingForHello.size();
    }
    if (!oldest) return;
    ++counters.madeRoom;
    if (first)
      Warn("connection " + std::to_string(oldest->first) + " closed before its Hello to make room: " +
           std::to_string(waiting) + " connections are waiting for theirs (the most there may be); more may follow");
    Shard& shard = *shards[oldest->second];
    asio::post(shard.io, [&shard, id = oldest->first] {
      if (!shard.stopping) shard.MakeRoom(id);
    });
  }

  // On shard 0's thread: stops accepting, then every shard stops.
  void BeginStop() {
    if (shards[0]->stopping) return;
    std::error_code ec;
    acceptor->close(ec);
    acceptRetry->cancel();
    for (auto& s : shards)
      if (s.get() == shards[0].get()) s->BeginStop();
      else asio::post(s->io, [sh = s.get()] { sh->BeginStop(); });
  }

  Stats Snapshot() const {
    Stats s;
    s.open = open.load();
    s.accepted = counters.accepted.load();
    s.refused = counters.refused.load();
    s.acceptFailures = counters.acceptFailures.load();
    s.overflowed = counters.overflowed.load();
    s.writeTimeouts = counters.writeTimeouts.load();
    s.silenceDrops = counters.silenceDrops.load();
    s.handovers = counters.handovers.load();
    s.helloTimeouts = counters.helloTimeouts.load();
    s.madeRoom = counters.madeRoom.load();
    return s;
  }
};

LoopbackServer::LoopbackServer(Options options) : _impl(std::make_unique<Impl>(std::move(options))) {}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Listen() { _impl->Listen(); }

void LoopbackServer::Start() {
  Listen();
  if (_impl->threaded) return;
  _impl->threaded = true;
  for (auto& s : _impl->shards) s->thread = std::thread([sh = s.get()] { sh->io.run(); });
}

void LoopbackServer::Run() {
  Listen();
  auto& first = *_impl->shards[0];
  asio::signal_set signals(first.io, SIGINT, SIGTERM);
  signals.async_wait([this](std::error_code ec, int) {
    if (!ec) _impl->BeginStop();
  });
  for (std::size_t i = 1; i < _impl->shards.size(); ++i) {
    auto* sh = _impl->shards[i].get();
    sh->thread = std::thread([sh] { sh->io.run(); });
  }
  first.io.run();
  for (auto& s : _impl->shards)
    if (s->thread.joinable()) s->thread.join();
}

void LoopbackServer::Stop() {
  if (!_impl->listening) return;
  asio::post(_impl->shards[0]->io, [this] { _impl->BeginStop(); });
  if (_impl->threaded)  // Run() joins its own threads
    for (auto& s : _impl->shards)
      if (s->thread.joinable() && s->thread.get_id() != std::this_thread::get_id()) s->thread.join();
  _impl->listening = false;
}

std::uint16_t LoopbackServer::Port() const { return _impl->port; }

std::size_t LoopbackServer::Threads() const { return _impl->shards.size(); }

Eng::LogSink& LoopbackServer::Log() { return _impl->log; }

void LoopbackServer::Call(const std::function<void(Relay&)>& fn) {
  for (auto& s : _impl->shards) {
    if (!_impl->threaded) {
      fn(*s->relay);
      continue;
    }
    std::promise<void> done;
    asio::post(s->io, [&] {
      try {
        fn(*s->relay);
      } catch (...) {
      }
      done.set_value();
    });
    done.get_future().wait();
  }
}

LoopbackServer::Stats LoopbackServer::Statistics() { return _impl->Snapshot(); }

// ================================================================ client

struct LoopbackTransport::Conn : std::enable_shared_from_this<Conn> {
  struct Out {
    std::uint8_t header[4];
    Frame body;
    bool raw = false;  // bytes as they are, with no length in front
  };
  Options opts;
  std::atomic<int>& rtt;
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::socket socket{io};
  asio::steady_timer pingTimer{io};
  asio::steady_timer deadline{io};
  std::thread thread;
  std::mutex mutex;
  std::vector<TransportEvent> inbox;
  bool ended = false;  // a Closed event was queued
  std::atomic<bool> stopped{false};  // the worker has nothing left to do
  std::deque<Out> out;
  bool writing = false, connected = false, closing = false, closed = false;
  std::uint8_t header[4] = {};
  std::vector<std::uint8_t> body;
  std::size_t skipLeft = 0;
  Clock::time_point lastRead = Clock::now();
  Clock::time_point start = Clock::now();

  Conn(Options o, std::atomic<int>& r) : opts(std::move(o)), rtt(r) {}

  void Push(TransportEvent e) {
    std::lock_guard lock(mutex);
    if (ended) return;
    if (e.kind == TransportEvent::Kind::Closed) ended = true;
    inbox.push_back(std::move(e));
  }
  void PushLog(std::string text) {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Log;
    e.text = std::move(text);
    Push(std::move(e));
  }
  void PushClosed(DisconnectCause cause) {
    TransportEvent e;
    e.kind = TransportEvent::Kind::Closed;
    e.cause = cause;
    Push(std::move(e));
  }

  void Begin(tcp::endpoint endpoint) {
    work.emplace(asio::make_work_guard(io));
    auto self = shared_from_this();
    socket.async_connect(endpoint, [self](std::error_code ec) {
      if (ec) {
        self->PushClosed(DisconnectCause::ConnectFailed);
        return self->Shutdown();
      }
      std::error_code nd;
      self->socket.set_option(tcp::no_delay(true), nd);
      self->connected = true;
      self->lastRead = Clock::now();
      self->ReadHeader();
      self->Ping();
      if (self->closing && self->out.empty()) return self->Shutdown();
      if (!self->writing) self->WriteNext();
    });
    thread = std::thread([self] { self->io.run(); });
  }

  void ReadHeader() {
    auto self = shared_from_this();
    asio::async_read(socket, asio::buffer(header, 4), [self](std::error_code ec, std::size_t) {
      if (ec) return self->Lost();
      self->lastRead = Clock::now();
      auto n = GetLength(self->header);
      if (n > kMaxFrameBytes) {
        self->PushLog("oversized frame of " + std::to_string(n) + " bytes from the relay skipped");
        self->skipLeft = n;
        return self->Skip();
      }
      self->body.resize(n);
      asio::async_read(self->socket, asio::buffer(self->body), [self](std::error_code ec2, std::size_t) {
        if (ec2) return self->Lost();
        self->lastRead = Clock::now();
        self->Deliver();
        self->ReadHeader();
      });
    });
  }
  void Skip() {
    body.resize(std::min(skipLeft, kSkipChunk));
    auto self = shared_from_this();
    asio::async_read(socket, asio::buffer(body), [self](std::error_code ec, std::size_t n) {
      if (ec) return self->Lost();
      self->skipLeft -= n;
      if (self->skipLeft > 0) return self->Skip();
      self->ReadHeader();
    });
  }
  void Deliver() {
    if (!body.empty() && body[0] == kPongType) {
      try {
        auto m = DecodeR2C(body);
        auto token = std::get<R2C::Pong>(m).Token;
        auto now = static_cast<std::uint32_t>(MsSince(start));
        rtt.store(static_cast<int>(now - token));
        return;
      } catch (const WireError&) {
        // not a pong after all: let the client report it
      }
    }
    TransportEvent e;
    e.frame = std::make_shared<const Frame>(body);
    Push(std::move(e));
  }
  void Ping() {
    pingTimer.expires_after(std::chrono::milliseconds(opts.pingMs));
    auto self = shared_from_this();
    pingTimer.async_wait([self](std::error_code ec) {
      if (ec || self->closed) return;
      if (MsSince(self->lastRead) > self->opts.silenceTimeoutMs) {
        self->PushClosed(DisconnectCause::Timeout);
        return self->Shutdown();
      }
      self->Enqueue(Encode(C2R::Message(C2R::Ping{static_cast<std::uint32_t>(MsSince(self->start))})));
      self->Ping();
    });
  }
  void Enqueue(Frame f) {
    if (closed) return;
    Out o;
    PutLength(o.header, static_cast<std::uint32_t>(f.size()));
    o.body = std::move(f);
    out.push_back(std::move(o));
    if (connected && !writing) WriteNext();
  }
  void EnqueueRaw(std::vector<std::uint8_t> bytes) {
    if (closed) return;
    Out o{};
    o.body = std::move(bytes);
    o.raw = true;
    out.push_back(std::move(o));
    if (connected && !writing) WriteNext();
  }
  void WriteNext() {
    if (out.empty()) {
      writing = false;
      if (closing) Shutdown();
      return;
    }
    writing = true;
    auto self = shared_from_this();
    auto& o = out.front();
    std::vector<asio::const_buffer> buffers;
    if (!o.raw) buffers.push_back(asio::buffer(o.header, 4));
    buffers.push_back(asio::buffer(o.body));
    asio::async_write(socket, buffers, [self](std::error_code ec, std::size_t) {
      if (ec) return self->Lost();
      self->out.pop_front();
      self->WriteNext();
    });
  }
  void Lost() {
    if (closed) return;
    if (!closing) PushClosed(DisconnectCause::RelayClosed);
    Shutdown();
  }
  void Shutdown() {
    if (closed) return;
    closed = true;
    std::error_code ec;
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
    pingTimer.cancel();
    deadline.cancel();
    stopped.store(true);
    work.reset();
  }
  // From the device thread: after the queued frames, end and wait for the worker.
  void CloseAndJoin() {
    auto self = shared_from_this();
    asio::post(io, [self] {
      self->closing = true;
      if (!self->connected || !self->writing) self->Shutdown();
    });
    // A peer that stops reading cannot hold the device for ever.
    asio::post(io, [self] {
      if (self->closed) return;
      self->deadline.expires_after(std::chrono::seconds(1));
      self->deadline.async_wait([self](std::error_code ec) {
        if (!ec) self->Shutdown();
      });
    });
    if (thread.joinable()) thread.join();
    // The worker may have ended before the handlers above were posted (a
    // failed connect, a lost relay): what is still queued holds this
    // connection, and with it the context's descriptors, so run it here.
    io.restart();
    io.run();
  }
};

LoopbackTransport::LoopbackTransport(Options options) : _options(std::move(options)) {}

LoopbackTransport::~LoopbackTransport() { Close(); }

bool LoopbackTransport::Start() {
  Close();
  std::error_code ec;
  auto address = asio::ip::make_address(_options.host, ec);
  if (ec || _options.port == 0) return false;
  _rtt.store(0);
  _pending.clear();
  _conn = std::make_shared<Conn>(_options, _rtt);
  _conn->Begin(tcp::endpoint(address, _options.port));
  return true;
}

void LoopbackTransport::Send(Frame frame) { _pending.push_back(std::move(frame)); }

void LoopbackTransport::Flush() {
  if (!_conn || _pending.empty()) return;
  if (_conn->stopped.load()) {  // lost: nothing will send them
    _pending.clear();
    return;
  }
  auto frames = std::make_shared<std::vector<Frame>>(std::move(_pending));
  _pending.clear();
  auto conn = _conn;
  asio::post(conn->io, [conn, frames] {
    for (auto& f : *frames) conn->Enqueue(std::move(f));
  });
}

void LoopbackTransport::SendRaw(std::vector<std::uint8_t> bytes) {
  if (!_conn || _conn->stopped.load()) return;
  auto conn = _conn;
  auto data = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  asio::post(conn->io, [conn, data] { conn->EnqueueRaw(std::move(*data)); });
}

void LoopbackTransport::Close() {
  if (!_conn) return;
  Flush();
  auto conn = std::move(_conn);
  _conn.reset();
  conn->CloseAndJoin();
}

void LoopbackTransport::Poll(std::vector<TransportEvent>& out) {
  if (!_conn) return;
  std::lock_guard lock(_conn->mutex);
  for (auto& e : _conn->inbox) out.push_back(std::move(e));
  _conn->inbox.clear();
}

}  // namespace Net

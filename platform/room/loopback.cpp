#include "platform/room/loopback.h"

#include <asio.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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
    Clock::time_point placedAt;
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
    // it holds one of the server's places for connections on their way in);
    // after its Hello, where it is and since when.
    Clock::time_point opened = Clock::now();
    bool welcomed = false;
    bool counted = false;  // among the connections the limits count (it has said Hello)
    Relay::Place place = Relay::Place::Nowhere;
    Clock::time_point placedAt = opened;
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

    // The relay welcomed it, or moved it to another place.
    void Welcome() {
      welcomed = true;
      place = Relay::Place::Nowhere;
      placedAt = Clock::now();
      server.Welcomed(*this);
    }
    void MoveTo(Relay::Place to) {
      if (to == place) return;
      place = to;
      placedAt = Clock::now();
      server.Relist(*this);
    }

    // Whether a whole Hello has reached this connection, handed to the relay
    // or not: the frame being gathered and what waits in the socket (looked
    // at, not taken), read frame by frame as far as they are whole.
    bool HelloWaiting() {
      if (skipLeft > 0) return false;
      std::vector<std::uint8_t> bytes;
      if (inBody) {
        bytes.resize(4);
        PutLength(bytes.data(), static_cast<std::uint32_t>(want));
        bytes.insert(bytes.end(), body.begin(), body.end());
      } else {
        bytes.assign(header, header + headerHave);
      }
      const std::size_t had = bytes.size();
      bytes.resize(had + kReadChunk);
      const auto n = ::recv(socket.native_handle(), bytes.data() + had, kReadChunk, MSG_PEEK | MSG_DONTWAIT);
      bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      for (std::size_t at = 0; bytes.size() - at >= 4;) {
        const std::uint32_t length = GetLength(bytes.data() + at);
        if (length > kMaxFrameBytes || bytes.size() - at - 4 < length) return false;
        try {
          if (std::holds_alternative<C2R::Hello>(DecodeC2R(bytes.data() + at + 4, length))) return true;
        } catch (const WireError&) {
        }
        at += 4 + length;
      }
      return false;
    }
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
                                             lastRead, placedAt});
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
      hooks.admit = [this](ConnectionId id) {
        auto it = sessions.find(id);
        return it != sessions.end() && server.AdmitHello(*it->second);
      };
      hooks.welcomed = [this](ConnectionId id) {
        auto it = sessions.find(id);
        if (it != sessions.end()) it->second->Welcome();
      };
      hooks.placed = [this](ConnectionId id, Relay::Place place) {
        auto it = sessions.find(id);
        if (it != sessions.end()) it->second->MoveTo(place);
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
          server.Unlist(id);  // on its way into a room: it gives way no more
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
        return server.Release();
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
        server.Gone(m.id, m.address, m.visitor.welcomed);
        return server.Release();
      }
      auto s = std::make_shared<Session>(*this, std::move(m.socket), m.id, std::move(m.address));
      s->lastRead = m.lastRead;
      s->welcomed = m.visitor.welcomed;  // only a welcomed connection names a room
      s->counted = m.visitor.welcomed;
      s->place = m.visitor.inLobby ? Relay::Place::Lobby : Relay::Place::Nowhere;
      s->placedAt = m.placedAt;
      sessions[m.id] = s;
      server.Relist(*s);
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
      server.Gone(s.id, s.address, s.counted);
      if (sessions.erase(s.id)) server.Release();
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

    // Closes, oldest first, the connections that have not said Hello
    // within the time, whatever they sent meanwhile, and those that said it
    // but have sat in no lobby and no room for too long.
    void CloseLateOnes(Clock::time_point now) {
      const auto& opts = server.opts;
      const auto helloLimit = std::chrono::milliseconds(opts.helloTimeoutMs);
      const auto lobbyLimit = std::chrono::milliseconds(opts.lobbyTimeoutMs);
      std::vector<std::shared_ptr<Session>> late;
      for (auto& [id, s] : sessions) {
        if (s->closeAfterWrites || s->closed || s->moving) continue;
        if (!s->welcomed ? now - s->opened > helloLimit
                         : s->place == Relay::Place::Nowhere && now - s->placedAt > lobbyLimit)
          late.push_back(s);
      }
      std::sort(late.begin(), late.end(), [](auto& a, auto& b) { return a->id < b->id; });
      for (auto& s : late) {
        if (!s->welcomed) {
          ++server.counters.helloTimeouts;
          server.Warn(s->Name() + ": no Hello within " + std::to_string(opts.helloTimeoutMs) + " ms, closed");
        } else {
          ++server.counters.lobbyTimeouts;
          server.Warn(s->Name() + ": in no lobby or room for " + std::to_string(opts.lobbyTimeoutMs) +
                      " ms, closed");
        }
        CloseIdle(*s, DisconnectCause::Timeout);
      }
    }
    // A connection in no room goes: "Closing", then the socket once that is
    // written.
    void CloseIdle(Session& s, DisconnectCause cause) {
      relay->Disconnect(s.id, cause);
      if (!s.closeAfterWrites) s.CloseAfterWrites();
    }
    // Posted by the acceptor: this connection's place among those waiting
    // for their Hello is given to a newer one. It runs once more after what
    // the shard has ready now (a read that has taken the Hello in, for one),
    // and the connection stays if it has said Hello by then, or if its
    // Hello has arrived, handed to the relay or not. `first`: the first
    // chosen since the last Hello, whose closing is logged (one that stays
    // leaves that to the next).
    void MakeRoom(ConnectionId id, bool again, bool first) {
      auto it = sessions.find(id);
      if (it == sessions.end()) return;
      auto s = it->second;
      const bool stays = s->welcomed || s->closed || s->closeAfterWrites || (again && s->HelloWaiting());
      if (!stays && !again) {
        asio::post(io, [this, id, first] {
          if (!stopping) MakeRoom(id, true, first);
        });
        return;
      }
      if (stays) {
        if (again && !s->welcomed && !s->closed && !s->closeAfterWrites) ++server.counters.keptForHello;
        if (first && !s->welcomed) server.StopMakingRoom();  // a Hello has done that already
        return;
      }
      ++server.counters.madeRoom;
      if (first)
        server.Warn(s->Name() + " closed before its Hello to make room: " +
                    std::to_string(server.opts.maxWaitingForHello) +
                    " connections are waiting for theirs (the most there may be); more may follow");
      CloseIdle(*s, DisconnectCause::Timeout);
    }
    // Posted when a newer connection's Hello met a limit (`why`): this
    // connection, in no room when it was chosen, gives way to it, unless it
    // has gone into a room since (or is on its way to one, or gone).
    void GiveWay(ConnectionId id, const std::string& why) {
      auto it = sessions.find(id);
      if (it == sessions.end()) return;
      auto s = it->second;
      if (s->closed || s->closeAfterWrites || s->moving || s->place == Relay::Place::Room) return;
      ++server.counters.gaveWay;
      if (!server.gaveWayLogged.exchange(true))
        server.Warn(s->Name() + " (in no room) closed to make room: " + why + "; more may follow");
      CloseIdle(*s, DisconnectCause::RelayClosed);
    }

    void CheckDeadlines() {
      const auto& opts = server.opts;
      auto now = Clock::now();
      CloseLateOnes(now);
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
        writeTimeouts{0}, silenceDrops{0}, handovers{0}, helloTimeouts{0}, madeRoom{0}, keptForHello{0},
        lobbyTimeouts{0}, gaveWay{0};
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
  std::uint64_t failedInARow = 0;  // accepts failed since the last one that worked
  // Every shard.
  std::mutex addressMutex;
  // The connections the limits count (those that have said Hello), in all
  // and by address.
  std::size_t welcomedTotal = 0;
  std::unordered_map<std::string, int> welcomedFrom;
  // The connections that have not said Hello yet (by id: oldest first) and
  // the shard of each.
  std::map<ConnectionId, std::size_t> waitingForHello;
  // The connections that have said Hello and sit in no room, by address,
  // each address's in the order they give way in: those in no lobby
  // first, then by when they got where they are.
  struct RoomlessKey {
    bool inLobby;
    Clock::rep since;
    ConnectionId id;
    auto operator<=>(const RoomlessKey&) const = default;
  };
  struct Roomless {
    std::string address;
    std::size_t shard;
    RoomlessKey key;
  };
  std::unordered_map<ConnectionId, Roomless> roomless;
  std::unordered_map<std::string, std::set<RoomlessKey>> roomlessByAddress;
  std::atomic<std::size_t> open{0};
  Counters counters;
  // `makingRoom`: one was chosen to make room for a newer one since the
  // last Hello (its closing is logged, once until then).
  bool makingRoom = false;
  // Logged once until a connection is admitted below the limits: one in no
  // room gave way at a limit. Logged once until the next one is admitted: a
  // connection was refused.
  std::atomic<bool> gaveWayLogged{false}, refusedLogged{false};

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

  // From the connection's shard: it said Hello; it moved to another place
  // (or to another shard); it went.
  void Welcomed(const Session& s) {
    std::lock_guard lock(addressMutex);
    waitingForHello.erase(s.id);
    makingRoom = false;
    ListLocked(s);
  }
  // The first chosen to make room stayed: the next one chosen is logged.
  void StopMakingRoom() {
    std::lock_guard lock(addressMutex);
    makingRoom = false;
  }
  void Relist(const Session& s) {
    std::lock_guard lock(addressMutex);
    ListLocked(s);
  }
  void Unlist(ConnectionId id) {
    std::lock_guard lock(addressMutex);
    UnlistLocked(id);
  }
  void Gone(ConnectionId id, const std::string& address, bool counted) {
    std::lock_guard lock(addressMutex);
    waitingForHello.erase(id);
    UnlistLocked(id);
    if (!counted) return;
    --welcomedTotal;
    if (auto it = welcomedFrom.find(address); it != welcomedFrom.end() && --it->second <= 0) welcomedFrom.erase(it);
  }
  // On the connection's shard, when it says Hello: whether it may stay. At
  // a limit (its address's, or the overall one), one in no room gives way
  // to it, if one may; else it is refused.
  bool AdmitHello(Session& s) {
    const char* limit = nullptr;
    std::optional<Roomless> givesWay;
    std::size_t counted = 0;
    {
      std::lock_guard lock(addressMutex);
      auto it = welcomedFrom.find(s.address);
      const int fromHere = it == welcomedFrom.end() ? 0 : it->second;
      if (fromHere >= opts.maxConnectionsPerAddress) {
        limit = "the limit per address";
        counted = static_cast<std::size_t>(fromHere);
        givesWay = TakeOneToGiveWayLocked(&s.address);
      } else if (welcomedTotal >= static_cast<std::size_t>(opts.maxConnections)) {
        limit = "the connection limit";
        counted = welcomedTotal;
        givesWay = TakeOneToGiveWayLocked(nullptr);
      }
      if (!limit || givesWay) {
        ++welcomedFrom[s.address];
        ++welcomedTotal;
        s.counted = true;
      }
    }
    const std::string why = limit ? std::string(limit) + " is reached (" + std::to_string(counted) + " open)" : "";
    if (limit && !givesWay) {
      ++counters.refused;
      if (!refusedLogged.exchange(true))
        Warn("connection from " + s.address + " refused: " + why + "; more may follow");
      return false;
    }
    refusedLogged = false;
    if (!givesWay) {
      gaveWayLogged = false;
      return true;
    }
    // Posted, also to this shard: the relay is handling this Hello now.
    Shard& shard = *shards[givesWay->shard];
    asio::post(shard.io, [&shard, id = givesWay->key.id, why] {
      if (!shard.stopping) shard.GiveWay(id, why);
    });
    return true;
  }
  void ListLocked(const Session& s) {
    UnlistLocked(s.id);
    if (!s.welcomed || s.place == Relay::Place::Room) return;
    Roomless r{s.address, s.shard.index,
               {s.place == Relay::Place::Lobby, s.placedAt.time_since_epoch().count(), s.id}};
    roomlessByAddress[r.address].insert(r.key);
    roomless.emplace(s.id, std::move(r));
  }
  void UnlistLocked(ConnectionId id) {
    auto it = roomless.find(id);
    if (it == roomless.end()) return;
    auto at = roomlessByAddress.find(it->second.address);
    at->second.erase(it->second.key);
    if (at->second.empty()) roomlessByAddress.erase(at);
    roomless.erase(it);
  }
  // The connection that gives way next, from the address or (none) from
  // any, taken off the list; none when every one in no room got where it
  // is too recently.
  std::optional<Roomless> TakeOneToGiveWayLocked(const std::string* address) {
    const Clock::rep settled =
        (Clock::now() - std::chrono::milliseconds(opts.giveWayAfterMs)).time_since_epoch().count();
    std::optional<RoomlessKey> best;
    auto consider = [&](const std::set<RoomlessKey>& keys) {
      for (bool inLobby : {false, true}) {
        auto it = keys.lower_bound(RoomlessKey{inLobby, std::numeric_limits<Clock::rep>::min(), 0});
        if (it == keys.end() || it->inLobby != inLobby || it->since > settled) continue;
        if (!best || *it < *best) best = *it;
        return;
      }
    };
    if (address) {
      if (auto it = roomlessByAddress.find(*address); it != roomlessByAddress.end()) consider(it->second);
    } else {
      for (auto& [a, keys] : roomlessByAddress) consider(keys);
    }
    if (!best) return std::nullopt;
    auto taken = roomless.at(best->id);
    UnlistLocked(best->id);
    return taken;
  }

  // A connection is gone (from any shard).
  void Release() { open.fetch_sub(1); }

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
    // The limits count connections that have said Hello (AdmitHello); the
    // others are at most maxWaitingForHello. Past both together (closings
    // still under way) a new connection is refused at once.
    const std::size_t most =
        static_cast<std::size_t>(opts.maxConnections) + static_cast<std::size_t>(opts.maxWaitingForHello);
    if (open.load() >= most) {
      ++counters.refused;
      if (!refusedLogged.exchange(true))
        Warn("connection from " + address + " refused: " + std::to_string(open.load()) +
             " connections are open (the limit and the places of those waiting for their Hello); more may "
             "follow");
      socket.close(ec);
      return;
    }
    open.fetch_add(1);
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
    {
      std::lock_guard lock(addressMutex);
      if (static_cast<int>(waitingForHello.size()) >= opts.maxWaitingForHello && !waitingForHello.empty()) {
        oldest = *waitingForHello.begin();
        waitingForHello.erase(waitingForHello.begin());
        first = !makingRoom;
        makingRoom = true;
      }
      waitingForHello.emplace(id, to.index);
    }
    if (!oldest) return;
    Shard& shard = *shards[oldest->second];
    asio::post(shard.io, [&shard, id = oldest->first, first] {
      if (!shard.stopping) shard.MakeRoom(id, false, first);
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
    s.keptForHello = counters.keptForHello.load();
    s.lobbyTimeouts = counters.lobbyTimeouts.load();
    s.gaveWay = counters.gaveWay.load();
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
  bool started = false;  // Run() was called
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

  // Starts the connection (the connect itself begins here, on the calling
  // thread); the worker that sees it through starts with Run().
  void Begin(tcp::endpoint endpoint) {
    work.emplace(asio::make_work_guard(io));
    std::error_code ec;
    socket.open(endpoint.protocol(), ec);
    if (!ec) socket.set_option(tcp::no_delay(true), ec);
    auto self = shared_from_this();
    socket.async_connect(endpoint, [self](std::error_code ec) {
      if (ec) {
        self->PushClosed(DisconnectCause::ConnectFailed);
        return self->Shutdown();
      }
      self->connected = true;
      self->lastRead = Clock::now();
      self->ReadHeader();
      self->Ping();
      if (self->closing && self->out.empty()) return self->Shutdown();
      if (!self->writing) self->WriteNext();
    });
  }
  // The worker starts with the connection's first frame, or with the first
  // flush, poll or close before it, so that frame can go onto the socket
  // from the calling thread while nothing else touches the connection.
  void Run() {
    if (started) return;
    started = true;
    auto self = shared_from_this();
    thread = std::thread([self] { self->io.run(); });
  }
  // Before Run(): the first frame straight onto the socket, as much of it
  // as the socket takes without waiting (on loopback the connection is
  // made by the time the connect call returns, so all of it); the rest
  // waits for the connection.
  void SendFirst(Frame f) {
    // Only once connected: a send on a refused connection would take its
    // error, which the connect's completion reports.
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = socket.native_handle();
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return Enqueue(std::move(f));
    std::uint8_t prefix[4];
    PutLength(prefix, static_cast<std::uint32_t>(f.size()));
    std::vector<std::uint8_t> bytes(prefix, prefix + 4);
    bytes.insert(bytes.end(), f.begin(), f.end());
    const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) return Enqueue(std::move(f));
    if (static_cast<std::size_t>(n) < bytes.size())
      EnqueueRaw(std::vector<std::uint8_t>(bytes.begin() + n, bytes.end()));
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
  _firstSent = false;
  _conn = std::make_shared<Conn>(_options, _rtt);
  _conn->Begin(tcp::endpoint(address, _options.port));
  return true;
}

// A connection's first frame (the client's Hello) leaves at once, from the
// device's thread, as the connection is made: the server closes connections
// that have not said Hello to make room for newer ones, so the Hello waits
// neither for the device's flush nor for the worker to start. The rest wait
// for the flush.
void LoopbackTransport::Send(Frame frame) {
  if (_firstSent || !_conn) return _pending.push_back(std::move(frame));
  _firstSent = true;
  if (_conn->started) {  // polled first: the worker has the connection
    _pending.push_back(std::move(frame));
    return Flush();
  }
  _conn->SendFirst(std::move(frame));
  _conn->Run();
}

void LoopbackTransport::Flush() {
  if (!_conn || _pending.empty()) return;
  _conn->Run();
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
  _conn->Run();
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
  _conn->Run();
  std::lock_guard lock(_conn->mutex);
  for (auto& e : _conn->inbox) out.push_back(std::move(e));
  _conn->inbox.clear();
}

}  // namespace Net

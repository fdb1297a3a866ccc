#include "platform/room/loopback.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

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
}  // namespace

// ================================================================ server

struct LoopbackServer::Impl {
  struct Session;

  Options opts;
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
  asio::steady_timer timer{io};
  asio::steady_timer deadline{io};
  Eng::LogSink log{"relay"};
  std::unique_ptr<Relay> relay;
  std::map<ConnectionId, std::shared_ptr<Session>> sessions;
  ConnectionId nextId = 1;
  Clock::time_point start = Clock::now();
  std::thread thread;
  std::uint16_t port = 0;
  bool listening = false;
  bool stopping = false;

  struct Session : std::enable_shared_from_this<Session> {
    struct Out {
      std::uint8_t header[4];
      SharedFrame frame;
    };
    Impl& server;
    tcp::socket socket;
    ConnectionId id;
    std::uint8_t header[4] = {};
    std::vector<std::uint8_t> body;
    std::size_t skipLeft = 0;
    std::deque<Out> out;
    bool writing = false, closeAfterWrites = false, closed = false;
    Clock::time_point lastRead = Clock::now();

    Session(Impl& s, tcp::socket sock, ConnectionId i) : server(s), socket(std::move(sock)), id(i) {}

    void ReadHeader() {
      auto self = shared_from_this();
      asio::async_read(socket, asio::buffer(header, 4), [self](std::error_code ec, std::size_t) {
        if (ec) return self->Lost(ec);
        self->lastRead = Clock::now();
        auto n = GetLength(self->header);
        if (n > kMaxFrameBytes) {
          self->server.Warn("connection " + std::to_string(self->id) + ": oversized frame of " +
                            std::to_string(n) + " bytes skipped");
          self->skipLeft = n;
          return self->Skip();
        }
        self->ReadBody(n);
      });
    }
    void ReadBody(std::uint32_t n) {
      body.resize(n);
      auto self = shared_from_this();
      asio::async_read(socket, asio::buffer(body), [self](std::error_code ec, std::size_t) {
        if (ec) return self->Lost(ec);
        self->lastRead = Clock::now();
        self->server.relay->Receive(self->id, self->body.data(), self->body.size());
        if (!self->closed) self->ReadHeader();
      });
    }
    void Skip() {
      body.resize(std::min(skipLeft, kSkipChunk));
      auto self = shared_from_this();
      asio::async_read(socket, asio::buffer(body), [self](std::error_code ec, std::size_t n) {
        if (ec) return self->Lost(ec);
        self->lastRead = Clock::now();
        self->skipLeft -= n;
        if (self->skipLeft > 0) return self->Skip();
        self->ReadHeader();
      });
    }
    void Enqueue(const SharedFrame& f) {
      if (closed) return;
      Out o;
      PutLength(o.header, static_cast<std::uint32_t>(f->size()));
      o.frame = f;
      out.push_back(std::move(o));
      if (!writing) WriteNext();
    }
    void WriteNext() {
      if (out.empty()) {
        writing = false;
        if (closeAfterWrites) Shutdown();
        return;
      }
      writing = true;
      auto self = shared_from_this();
      std::array<asio::const_buffer, 2> buffers{asio::buffer(out.front().header, 4),
                                                asio::buffer(*out.front().frame)};
      asio::async_write(socket, buffers, [self](std::error_code ec, std::size_t) {
        if (ec) return self->Lost(ec);
        self->out.pop_front();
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
      server.sessions.erase(id);
      if (server.stopping && server.sessions.empty()) server.deadline.cancel();
    }
    void Lost(std::error_code ec) {
      if (closed) return;
      auto self = shared_from_this();
      Shutdown();
      server.relay->Closed(id, ec == asio::error::eof ? DisconnectCause::ClientRequest
                                                      : DisconnectCause::Timeout);
    }
  };

  explicit Impl(Options o) : opts(std::move(o)) {
    log.SetEcho(opts.echoLog);
    Relay::Hooks hooks;
    hooks.send = [this](ConnectionId id, const SharedFrame& f) {
      auto it = sessions.find(id);
      if (it != sessions.end()) it->second->Enqueue(f);
    };
    hooks.close = [this](ConnectionId id, DisconnectCause) {
      auto it = sessions.find(id);
      if (it != sessions.end()) it->second->CloseAfterWrites();
    };
    relay = std::make_unique<Relay>(log, std::move(hooks));
  }

  void Warn(const std::string& text) { log.Write(Eng::LogType::Warning, "[Relay] " + text); }

  void Listen() {
    if (listening) return;
    std::error_code ec;
    auto address = asio::ip::make_address(opts.host, ec);
    if (ec) throw System::IOException("Bad listen address " + opts.host + ": " + ec.message());
    tcp::endpoint endpoint(address, opts.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
      throw System::IOException("Cannot listen on " + opts.host + ":" + std::to_string(opts.port) +
                                ": " + ec.message());
    port = acceptor.local_endpoint().port();
    listening = true;
    work.emplace(asio::make_work_guard(io));
    Accept();
    Tick();
  }

  void Accept() {
    acceptor.async_accept([this](std::error_code ec, tcp::socket socket) {
      if (ec) return;  // closed
      if (stopping) return;
      std::error_code nd;
      socket.set_option(tcp::no_delay(true), nd);
      auto id = nextId++;
      auto s = std::make_shared<Session>(*this, std::move(socket), id);
      sessions[id] = s;
      relay->Open(id);
      s->ReadHeader();
      Accept();
    });
  }

  void Tick() {
    timer.expires_after(std::chrono::milliseconds(opts.timerMs));
    timer.async_wait([this](std::error_code ec) {
      if (ec || stopping) return;
      relay->Advance(MsSince(start));
      std::vector<ConnectionId> silent;
      for (auto& [id, s] : sessions)
        if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s->lastRead)
                .count() > opts.silenceTimeoutMs)
          silent.push_back(id);
      for (auto id : silent) {
        Warn("connection " + std::to_string(id) + ": silent, dropped");
        relay->Disconnect(id, DisconnectCause::Timeout);
      }
      Tick();
    });
  }

  // On the I/O thread.
  void BeginStop() {
    if (stopping) return;
    stopping = true;
    relay->CloseAll(DisconnectCause::RelayClosed);
    std::error_code ec;
    acceptor.close(ec);
    timer.cancel();
    // Let the closing frames leave, but never wait for ever.
    if (!sessions.empty()) {
      deadline.expires_after(std::chrono::seconds(1));
      deadline.async_wait([this](std::error_code ec) {
        if (ec) return;
        for (auto& [id, s] : std::map(sessions)) s->Shutdown();
      });
    }
    work.reset();
  }
};

LoopbackServer::LoopbackServer(Options options) : _impl(std::make_unique<Impl>(std::move(options))) {}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Listen() { _impl->Listen(); }

void LoopbackServer::Start() {
  Listen();
  if (_impl->thread.joinable()) return;
  _impl->thread = std::thread([this] { _impl->io.run(); });
}

void LoopbackServer::Run() {
  Listen();
  asio::signal_set signals(_impl->io, SIGINT, SIGTERM);
  signals.async_wait([this](std::error_code ec, int) {
    if (!ec) _impl->BeginStop();
  });
  _impl->io.run();
}

void LoopbackServer::Stop() {
  if (!_impl->listening) return;
  asio::post(_impl->io, [this] { _impl->BeginStop(); });
  if (_impl->thread.joinable()) {
    if (_impl->thread.get_id() != std::this_thread::get_id()) _impl->thread.join();
  }
  _impl->listening = false;
}

std::uint16_t LoopbackServer::Port() const { return _impl->port; }

Eng::LogSink& LoopbackServer::Log() { return _impl->log; }

void LoopbackServer::Call(const std::function<void(Relay&)>& fn) {
  if (!_impl->thread.joinable()) {
    fn(*_impl->relay);
    return;
  }
  std::promise<void> done;
  asio::post(_impl->io, [&] {
    try {
      fn(*_impl->relay);
    } catch (...) {
    }
    done.set_value();
  });
  done.get_future().wait();
}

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
  auto frames = std::make_shared<std::vector<Frame>>(std::move(_pending));
  _pending.clear();
  auto conn = _conn;
  asio::post(conn->io, [conn, frames] {
    for (auto& f : *frames) conn->Enqueue(std::move(f));
  });
}

void LoopbackTransport::SendRaw(std::vector<std::uint8_t> bytes) {
  if (!_conn) return;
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

#pragma once
// A small HTTP/1.1 server on a loopback port for tests, started and stopped
// by the test itself. Each path has a scripted answer: status, headers and
// body, with delays before the answer and between body pieces, a missing
// Content-Length, or a connection closed in the middle of the body.
#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Web::Testing {

struct ServedAnswer {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool contentLength = true;             // send "Content-Length" (the full size)
  int delayMs = 0;                       // before the status line
  std::size_t pieceSize = 0;             // 0: the body in one write
  int pieceDelayMs = 0;                  // after each piece
  std::size_t closeAfter = SIZE_MAX;     // body bytes sent before the connection closes
};

class TestHttpServer {
 public:
  TestHttpServer() : _acceptor(_io, {asio::ip::make_address("127.0.0.1"), 0}) {
    _port = _acceptor.local_endpoint().port();
    Accept();
    _thread = std::thread([this] { _io.run(); });
  }
  ~TestHttpServer() {
    asio::post(_io, [this] {
      asio::error_code ec;
      _acceptor.close(ec);
      for (auto& weak : _sessions)
        if (auto s = weak.lock()) s->socket.close(ec);
      _io.stop();
    });
    _thread.join();
  }

  std::uint16_t Port() const { return _port; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  void Serve(const std::string& path, ServedAnswer answer) {
    std::lock_guard lock(_mutex);
    _answers[path] = std::move(answer);
  }
  // Request lines seen so far ("GET /a HTTP/1.1").
  std::vector<std::string> Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  std::vector<std::string> RequestHeads() const {
    std::lock_guard lock(_mutex);
    return _heads;
  }

 private:
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(asio::io_context& io) : socket(io), timer(io) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    asio::streambuf input;
    ServedAnswer answer;
    std::string head;
    std::size_t sent = 0;
  };

  void Accept() {
    auto session = std::make_shared<Session>(_io);
    _acceptor.async_accept(session->socket, [this, session](asio::error_code ec) {
      if (ec) return;
      _sessions.push_back(session);
      ReadHead(session);
      Accept();
    });
  }

  void ReadHead(const std::shared_ptr<Session>& s) {
    // A client that sends no request head (a TLS handshake, say) is cut off.
    s->timer.expires_after(std::chrono::milliseconds(500));
    s->timer.async_wait([s](asio::error_code ec) {
      if (ec) return;
      asio::error_code ignored;
      s->socket.close(ignored);
    });
    asio::async_read_until(s->socket, s->input, "\r\n\r\n",
                           [this, s](asio::error_code ec, std::size_t) {
                             if (ec) return;
                             s->timer.cancel();
                             std::string all(asio::buffers_begin(s->input.data()),
                                             asio::buffers_end(s->input.data()));
                             const std::string line = all.substr(0, all.find("\r\n"));
                             std::string path = line.substr(line.find(' ') + 1);
                             path = path.substr(0, path.find(' '));
                             path = path.substr(0, path.find('?'));  // answers by path
                             {
                               std::lock_guard lock(_mutex);
                               _requests.push_back(line);
                               _heads.push_back(all.substr(0, all.find("\r\n\r\n")));
                               auto it = _answers.find(path);
                               if (it != _answers.end()) {
                                 s->answer = it->second;
                               } else {
                                 s->answer.status = 404;
                                 s->answer.reason = "Not Found";
                                 s->answer.body = "missing";
                               }
                             }
                             After(s, s->answer.delayMs, [this, s] { WriteHead(s); });
                           });
  }

  template <class F>
  void After(const std::shared_ptr<Session>& s, int ms, F then) {
    if (ms <= 0) {
      then();
      return;
    }
    s->timer.expires_after(std::chrono::milliseconds(ms));
    s->timer.async_wait([then](asio::error_code ec) {
      if (!ec) then();
    });
  }

  void WriteHead(const std::shared_ptr<Session>& s) {
    const auto& a = s->answer;
    s->head = "HTTP/1.1 " + std::to_string(a.status) + " " + a.reason + "\r\n";
    for (auto& [name, value] : a.headers) s->head += name + ": " + value + "\r\n";
    if (a.contentLength) s->head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    s->head += "Connection: close\r\n\r\n";
    asio::async_write(s->socket, asio::buffer(s->head), [this, s](asio::error_code ec, std::size_t) {
      if (!ec) WriteBody(s);
    });
  }

  void WriteBody(const std::shared_ptr<Session>& s) {
    const auto& a = s->answer;
    const std::size_t limit = std::min(a.body.size(), a.closeAfter);
    if (s->sent >= limit) {
      asio::error_code ec;
      s->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
      s->socket.close(ec);
      return;
    }
    std::size_t size = a.pieceSize ? std::min(a.pieceSize, limit - s->sent) : limit - s->sent;
    asio::async_write(s->socket, asio::buffer(a.body.data() + s->sent, size),
                      [this, s, size](asio::error_code ec, std::size_t) {
                        if (ec) return;
                        s->sent += size;
                        After(s, s->answer.pieceDelayMs, [this, s] { WriteBody(s); });
                      });
  }

  asio::io_context _io;
  asio::ip::tcp::acceptor _acceptor;
  std::uint16_t _port = 0;
  std::thread _thread;
  mutable std::mutex _mutex;
  std::map<std::string, ServedAnswer> _answers;
  std::vector<std::string> _requests;
  std::vector<std::string> _heads;
  std::vector<std::weak_ptr<Session>> _sessions;
};

}  // namespace Web::Testing

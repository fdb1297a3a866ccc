/*
 * Serves scripted HTTP answers on the loopback address, over real sockets. Each connection becomes
 * a Session that goes through Accept, ReadHead, ReadBody, Answer, WriteHead and WriteBody, each
 * step starting the next from its completion handler on a single io thread. A session handles one
 * request and then closes. The script and the records are shared with the test's thread under
 * _mutex, while sockets and sessions belong to the io thread once it runs.
 */
#include "platform/web/test_http_server.h"

#include <asio.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Web::Testing {

struct TestHttpServer::Impl {
  Impl() : _acceptor(_io, {asio::ip::make_address("127.0.0.1"), 0}) {
    // Binding to port 0 lets the system choose a free port. It is read before the thread starts
    // and does not change afterwards, so Port() needs no lock.
    _port = _acceptor.local_endpoint().port();
    // Must come before run(), which returns at once when there is no work.
    Accept();
    _thread = std::thread([this] { _io.run(); });
  }
  ~Impl() {
    // Closing is posted because the io thread may be using the sockets and _sessions. The join
    // then makes sure that no handler runs while the members are destroyed.
    asio::post(_io, [this] {
      asio::error_code ec;
      _acceptor.close(ec);
      for (auto& weak : _sessions)
        if (auto s = weak.lock()) s->socket.close(ec);
      _io.stop();
    });
    _thread.join();
  }

  // Kept alive by the handlers that capture it. It also holds the buffers of its pending reads and
  // writes, since asio only refers to them.
  struct Session : std::enable_shared_from_this<Session> {
    explicit Session(asio::io_context& io) : socket(io), timer(io) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    asio::streambuf input;
    ServedAnswer answer;
    std::string head;
    std::size_t sent = 0;
    ReceivedRequest request;
    std::size_t bodyLength = 0;
  };
  struct Series {
    std::vector<ServedAnswer> answers;
    std::size_t next = 0;
  };

  // Each accepted connection starts the next accept, so one wait is pending at a time. An error,
  // such as the closed acceptor at shutdown, ends the chain.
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
    // Cancelling the timer completes this wait with an error, so only a real expiry closes the
    // socket.
    s->timer.async_wait([s](asio::error_code ec) {
      if (ec) return;
      asio::error_code ignored;
      s->socket.close(ignored);
    });
    asio::async_read_until(s->socket, s->input, "\r\n\r\n", [this, s](asio::error_code ec, std::size_t headSize) {
      if (ec) return;
      s->timer.cancel();
      // The read may go past the blank line. headSize ends just after it, and what follows stays
      // in input as the start of the body.
      std::string head(asio::buffers_begin(s->input.data()), asio::buffers_begin(s->input.data()) + headSize);
      s->input.consume(headSize);
      const std::string line = head.substr(0, head.find("\r\n"));
      auto& r = s->request;
      // "GET /a?x=1 HTTP/1.1" gives method "GET", target "/a?x=1", path "/a" and query "x=1".
      r.method = line.substr(0, line.find(' '));
      r.target = line.substr(line.find(' ') + 1);
      r.target = r.target.substr(0, r.target.find(' '));
      const auto mark = r.target.find('?');
      r.path = r.target.substr(0, mark);
      r.query = mark == std::string::npos ? "" : r.target.substr(mark + 1);
      // Skips the request line. The head ends in an empty line, so each search finds its line end
      // and the last, empty field is passed over.
      std::size_t at = head.find("\r\n") + 2;
      while (at < head.size()) {
        const auto end = head.find("\r\n", at);
        const std::string field = head.substr(at, end - at);
        at = end + 2;
        const auto colon = field.find(':');
        if (field.empty() || colon == std::string::npos) continue;
        std::string value = field.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        r.headers.emplace_back(field.substr(0, colon), value);
      }
      // Without this header bodyLength stays 0, and ReadBody answers without reading further.
      if (auto length = r.Header("Content-Length")) s->bodyLength = std::stoul(*length);
      {
        // Recorded before the body is read, so Requests() and RequestHeads() also show a request
        // whose body never arrives; Received() does not.
        std::lock_guard lock(_mutex);
        _requests.push_back(line);
        _heads.push_back(head.substr(0, head.find("\r\n\r\n")));
      }
      auto expect = r.Header("Expect");
      // Such a client may hold its body back until it gets this interim answer. None is sent when
      // the whole body is already buffered.
      if (expect && ReceivedRequest::Lower(*expect) == "100-continue" && s->input.size() < s->bodyLength) {
        // Static because the text must outlive the asynchronous write.
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        asio::async_write(s->socket, asio::buffer(kContinue), [this, s](asio::error_code ec, std::size_t) {
          if (!ec) ReadBody(s);
        });
        return;
      }
      ReadBody(s);
    });
  }

  // Runs again after its own read. With a length of 10 and 4 bytes buffered it asks for exactly 6
  // more, then takes the body and answers.
  void ReadBody(const std::shared_ptr<Session>& s) {
    if (s->input.size() >= s->bodyLength) {
      std::string body(asio::buffers_begin(s->input.data()), asio::buffers_begin(s->input.data()) + s->bodyLength);
      s->input.consume(s->bodyLength);
      s->request.body = std::move(body);
      Answer(s);
      return;
    }
    asio::async_read(s->socket, s->input, asio::transfer_exactly(s->bodyLength - s->input.size()),
                     [this, s](asio::error_code ec, std::size_t) {
                       if (!ec) ReadBody(s);
                     });
  }

  void Answer(const std::shared_ptr<Session>& s) {
    {
      std::lock_guard lock(_mutex);
      _received.push_back(s->request);
      // A script for "POST /a" wins over one for "/a". The query plays no part in the lookup.
      auto it = _answers.find(s->request.method + " " + s->request.path);
      if (it == _answers.end()) it = _answers.find(s->request.path);
      if (it != _answers.end() && !it->second.answers.empty()) {
        auto& series = it->second;
        // The index stops at the last answer: three requests to two answers get 0, 1, 1. The
        // session takes a copy, so a later Script call does not change an answer under way.
        s->answer = series.answers[std::min(series.next, series.answers.size() - 1)];
        ++series.next;
      } else {
        s->answer.status = 404;
        s->answer.reason = "Not Found";
        s->answer.body = "missing";
      }
    }
    After(s, s->answer.delayMs, [this, s] {
      // The client sees the connection end without a status line.
      if (s->answer.dropBeforeAnswer) {
        asio::error_code ignored;
        s->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        s->socket.close(ignored);
        return;
      }
      WriteHead(s);
    });
  }

  // Runs the continuation directly when there is no delay, otherwise from the session's timer.
  // ReadHead used the same timer for its deadline and has cancelled it by now.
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
    // The full body size, even when closeAfter cuts the body short, which lets a client notice the
    // truncation.
    if (a.contentLength) s->head += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    s->head += "Connection: close\r\n\r\n";
    asio::async_write(s->socket, asio::buffer(s->head), [this, s](asio::error_code ec, std::size_t) {
      if (!ec) WriteBody(s);
    });
  }

  // Sends one piece per call and comes back after the piece delay. A body of 10 with closeAfter 6
  // and pieceSize 4 goes out as 4 and 2 bytes, then the connection closes. A pieceSize of 0 sends
  // the rest in one write.
  void WriteBody(const std::shared_ptr<Session>& s) {
    const auto& a = s->answer;
    const std::size_t limit = std::min(a.body.size(), a.closeAfter);
    if (s->sent >= limit) {
      // Without a Content-Length, this close is what marks the end of the body.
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

  // Declared ahead of the acceptor, which is constructed from it, and therefore destroyed after
  // it.
  asio::io_context _io;
  asio::ip::tcp::acceptor _acceptor;
  std::uint16_t _port = 0;
  std::thread _thread;
  // Guards _answers and the three record lists.
  mutable std::mutex _mutex;
  std::map<std::string, Series> _answers;
  std::vector<ReceivedRequest> _received;
  std::vector<std::string> _requests;
  std::vector<std::string> _heads;
  // Used on the io thread only. Weak, so the list does not keep finished sessions alive; the
  // destructor closes those that remain.
  std::vector<std::weak_ptr<Session>> _sessions;
};

TestHttpServer::TestHttpServer() : _impl(std::make_unique<Impl>()) {}
TestHttpServer::~TestHttpServer() = default;

std::uint16_t TestHttpServer::Port() const { return _impl->_port; }

void TestHttpServer::Script(const std::string& path, std::vector<ServedAnswer> answers) {
  std::lock_guard lock(_impl->_mutex);
  // Replaces an earlier script for this key and starts again at its first answer.
  _impl->_answers[path] = {std::move(answers), 0};
}

void TestHttpServer::Script(const std::string& method, const std::string& path,
                            std::vector<ServedAnswer> answers) {
  std::lock_guard lock(_impl->_mutex);
  // The key has the form that Answer builds, so the method must be spelled as the client sends it.
  _impl->_answers[method + " " + path] = {std::move(answers), 0};
}

// Returns a copy, because the io thread may append as soon as the lock is released.
std::vector<ReceivedRequest> TestHttpServer::Received() const {
  std::lock_guard lock(_impl->_mutex);
  return _impl->_received;
}

std::size_t TestHttpServer::ReceivedCount() const {
  std::lock_guard lock(_impl->_mutex);
  return _impl->_received.size();
}

// Empties the records only; scripts keep their place in their series.
void TestHttpServer::ClearReceived() {
  std::lock_guard lock(_impl->_mutex);
  _impl->_received.clear();
  _impl->_requests.clear();
  _impl->_heads.clear();
}

std::vector<std::string> TestHttpServer::Requests() const {
  std::lock_guard lock(_impl->_mutex);
  return _impl->_requests;
}

std::vector<std::string> TestHttpServer::RequestHeads() const {
  std::lock_guard lock(_impl->_mutex);
  return _impl->_heads;
}

}  // namespace Web::Testing

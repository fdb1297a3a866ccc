#pragma once
// A small HTTP/1.1 server on a loopback port for tests, started and stopped
// by the test itself. Each path (or method and path) has a scripted answer:
// status, headers and body, with delays before the answer and between body
// pieces, a missing Content-Length, a connection closed in the middle of the
// body or before any answer. Script() gives a path a series of recorded
// answers, one per request in order (the last repeats). Every request is
// recorded whole (method, target, headers, body of its Content-Length); an
// "Expect: 100-continue" is answered before the body is read.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
  bool dropBeforeAnswer = false;         // close once the request is read, nothing sent
};

// One request as the server read it.
struct ReceivedRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::string path;
  std::string query;   // after "?", or empty
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first value of a header (names compared ignoring case).
  std::optional<std::string> Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
      if (Lower(key) == Lower(name)) return value;
    return std::nullopt;
  }
  static std::string Lower(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  }
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::uint16_t Port() const;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }
  void Serve(const std::string& path, ServedAnswer answer) { Script(path, {std::move(answer)}); }
  // Only for requests of this method (these come before the path's own).
  void Serve(const std::string& method, const std::string& path, ServedAnswer answer) {
    Script(method, path, {std::move(answer)});
  }
  void Script(const std::string& path, std::vector<ServedAnswer> answers);
  void Script(const std::string& method, const std::string& path, std::vector<ServedAnswer> answers);
  std::vector<ReceivedRequest> Received() const;
  std::size_t ReceivedCount() const;
  void ClearReceived();
  // Request lines seen so far ("GET /a HTTP/1.1").
  std::vector<std::string> Requests() const;
  std::vector<std::string> RequestHeads() const;

 private:
  // The server's loop on its own thread and what it has recorded
  // (test_http_server.cpp).
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace Web::Testing

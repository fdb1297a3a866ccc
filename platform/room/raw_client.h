#pragma once
// A bare TCP client of the loopback server for tests of the server itself:
// it speaks the protocol by hand (frames it encodes, frames it decodes) or
// misbehaves (raw bytes, a source address of its own choosing, a small
// receive buffer it never reads).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/room/protocol.h"
#include "platform/room/wire.h"

namespace Net::Testing {

// A bare socket that speaks the protocol by hand, or misbehaves.
class RawClient {
 public:
  RawClient(std::uint16_t port, const char* source = nullptr, int receiveBuffer = 0) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);  // not inherited by the lesson-client processes
    if (_fd < 0) return;
    if (receiveBuffer) setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (source) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      inet_pton(AF_INET, source, &a.sin_addr);
      if (bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        Drop();
        return;
      }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Drop();
  }
  ~RawClient() { Drop(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Ok() const { return _fd >= 0; }
  bool SendBytes(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (_fd >= 0 && sent < bytes.size()) {
      auto n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return sent == bytes.size();
  }
  // The message as it goes on the wire: its length, then its bytes.
  static std::vector<std::uint8_t> FrameBytes(const C2R::Message& m) {
    const auto body = Encode(m);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + body.size());
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(body.size() >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }
  bool Send(const C2R::Message& m) { return SendBytes(FrameBytes(m)); }
  // The next whole frame, or none (closed, or nothing within the time).
  std::optional<R2C::Message> Read(int timeoutMs = 5000) {
    std::uint8_t header[4];
    if (!ReadExactly(header, 4, timeoutMs)) return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(header[i]) << (8 * i);
    Frame body(n);
    if (!ReadExactly(body.data(), n, timeoutMs)) return std::nullopt;
    return DecodeR2C(body);
  }
  template <class M>
  bool ReadUntil(int timeoutMs = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      auto m = Read(timeoutMs);
      if (!m) return false;
      if (std::holds_alternative<M>(*m)) return true;
    }
    return false;
  }
  // The server ended the connection: reading (and discarding) meets its end.
  bool ClosedByServer(int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (_fd >= 0 && std::chrono::steady_clock::now() < until) {
      pollfd p{_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      auto n = recv(_fd, buf, sizeof buf, 0);
      if (n <= 0) return true;
    }
    return false;
  }
  void Drop() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
  }
  int Fd() const { return _fd; }

 private:
  bool ReadExactly(std::uint8_t* out, std::size_t n, int timeoutMs) {
    std::size_t got = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (_fd >= 0 && got < n && std::chrono::steady_clock::now() < until) {
      pollfd p{_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      auto r = recv(_fd, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return got == n;
  }
  int _fd = -1;
};

}  // namespace Net::Testing

// room-server: the room service's relay on a loopback TCP port.
//
//   room-server [--port N] [--host ADDRESS] [--verbose]
//               [--max-connections N] [--max-per-address N]
//               [--send-queue-bytes N] [--write-timeout-ms N]
//               [--silence-timeout-ms N] [--hello-timeout-ms N]
//               [--max-waiting-for-hello N]
//
// Prints "room-server listening on <host>:<port>" once it accepts
// connections (port 0 picks a free one) and runs until SIGINT or SIGTERM.
// It serves loopback addresses only: the relay checks no credentials, so it
// must not be reachable from other machines.
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

#include <asio/ip/address.hpp>

#include "platform/room/loopback.h"

namespace {

int Usage() {
  std::cerr << "usage: room-server [--port N] [--host ADDRESS] [--verbose]\n"
               "                   [--max-connections N] [--max-per-address N]\n"
               "                   [--send-queue-bytes N] [--write-timeout-ms N]\n"
               "                   [--silence-timeout-ms N] [--hello-timeout-ms N]\n"
               "                   [--max-waiting-for-hello N]\n";
  return 2;
}

// A whole number in [min, max], or nothing.
bool ReadNumber(const char* text, long long min, long long max, long long& out) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno || end == text || *end || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Net::LoopbackServer::Options options;
  options.port = 47800;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    long long n = 0;
    auto number = [&](long long min, long long max) {
      return i + 1 < argc && ReadNumber(argv[++i], min, max, n);
    };
    if (arg == "--port") {
      if (!number(0, 65535)) return Usage();
      options.port = static_cast<std::uint16_t>(n);
    } else if (arg == "--host" && i + 1 < argc) {
      options.host = argv[++i];
    } else if (arg == "--verbose") {
      options.echoLog = true;
    } else if (arg == "--max-connections") {
      if (!number(1, 1 << 20)) return Usage();
      options.maxConnections = static_cast<int>(n);
    } else if (arg == "--max-per-address") {
      if (!number(1, 1 << 20)) return Usage();
      options.maxConnectionsPerAddress = static_cast<int>(n);
    } else if (arg == "--send-queue-bytes") {
      if (!number(1, 1ll << 40)) return Usage();
      options.maxSendQueueBytes = static_cast<std::size_t>(n);
    } else if (arg == "--write-timeout-ms") {
      if (!number(1, 1 << 30)) return Usage();
      options.writeTimeoutMs = static_cast<int>(n);
    } else if (arg == "--silence-timeout-ms") {
      if (!number(1, 1 << 30)) return Usage();
      options.silenceTimeoutMs = static_cast<int>(n);
    } else if (arg == "--hello-timeout-ms") {
      if (!number(1, 1 << 30)) return Usage();
      options.helloTimeoutMs = static_cast<int>(n);
    } else if (arg == "--max-waiting-for-hello") {
      if (!number(1, 1 << 20)) return Usage();
      options.maxWaitingForHello = static_cast<int>(n);
    } else {
      return Usage();
    }
  }
  std::error_code ec;
  auto address = asio::ip::make_address(options.host, ec);
  if (ec || !address.is_loopback()) {
    std::cerr << "room-server: " << options.host << " is not a loopback address\n";
    return 2;
  }
  try {
    Net::LoopbackServer server(options);
    server.Listen();
    std::cout << "room-server listening on " << options.host << ":" << server.Port() << std::endl;
    server.Run();
    std::cout << "room-server stopped" << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "room-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

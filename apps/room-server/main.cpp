// room-server: the room service's relay on a loopback TCP port.
//
//   room-server [--port N] [--host ADDRESS] [--verbose]
//
// Prints "room-server listening on <host>:<port>" once it accepts
// connections (port 0 picks a free one) and runs until SIGINT or SIGTERM.
// It serves loopback addresses only: the relay checks no credentials, so it
// must not be reachable from other machines.
#include <cstdlib>
#include <iostream>
#include <string>

#include <asio/ip/address.hpp>

#include "platform/room/loopback.h"

namespace {

int Usage() {
  std::cerr << "usage: room-server [--port N] [--host ADDRESS] [--verbose]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Net::LoopbackServer::Options options;
  options.port = 47800;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      long port = std::strtol(argv[++i], &end, 10);
      if (!end || *end || port < 0 || port > 65535) return Usage();
      options.port = static_cast<std::uint16_t>(port);
    } else if (arg == "--host" && i + 1 < argc) {
      options.host = argv[++i];
    } else if (arg == "--verbose") {
      options.echoLog = true;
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

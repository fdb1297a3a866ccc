// room-server: the room service's relay on a loopback TCP port.
// `room-server --help` lists the options.
//
// Prints "room-server listening on <host>:<port>" once it accepts
// connections (port 0 picks a free one) and runs until SIGINT or SIGTERM.
// It serves loopback addresses only: the relay checks no credentials, so it
// must not be reachable from other machines. A bad command line is named on
// standard error and exits 2 before anything listens.
#include <cstdint>
#include <iostream>
#include <string>
#include <system_error>

#include <asio/ip/address.hpp>

#include "apps/common/command_line.h"
#include "platform/room/loopback.h"

int main(int argc, char** argv) {
  Net::LoopbackServer::Options options;
  options.port = 47800;
  CLI::App app{"", "room-server"};
  Apps::Describe(app,
                 "The room service's relay on a loopback TCP port. It prints \"room-server listening on "
                 "<host>:<port>\" once it accepts connections and runs until SIGINT or SIGTERM.");
  Apps::AddNumber(app, "--port", options.port, std::uint16_t{0}, std::uint16_t{65535},
                  "the port to listen on; 0 picks a free one");
  app.add_option("--host", options.host, "the loopback address to listen on (default " + options.host + ")")
      ->type_name("ADDRESS")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            std::error_code ec;
            const auto address = asio::ip::make_address(text, ec);
            return !ec && address.is_loopback() ? std::string() : "'" + text + "' is not a loopback address";
          },
          ""));
  app.add_flag("--verbose", options.echoLog, "echo the relay's log to standard output");
  Apps::AddNumber(app, "--max-connections", options.maxConnections, 1, 1 << 20, "connections that have said Hello, at once, in all");
  Apps::AddNumber(app, "--max-per-address", options.maxConnectionsPerAddress, 1, 1 << 20,
                  "connections that have said Hello, at once, from one remote address");
  Apps::AddNumber(app, "--send-queue-bytes", options.maxSendQueueBytes, std::size_t{1}, std::size_t{1} << 40,
                  "bytes of frames waiting for one connection before it is dropped");
  Apps::AddNumber(app, "--write-timeout-ms", options.writeTimeoutMs, 1, 1 << 30,
                  "milliseconds a write to a connection may take before it is closed", "MS");
  Apps::AddNumber(app, "--silence-timeout-ms", options.silenceTimeoutMs, 1, 1 << 30,
                  "milliseconds a connection may stay silent before it is dropped", "MS");
  Apps::AddNumber(app, "--hello-timeout-ms", options.helloTimeoutMs, 1, 1 << 30,
                  "milliseconds a connection may take to say Hello before it is closed", "MS");
  Apps::AddNumber(app, "--max-waiting-for-hello", options.maxWaitingForHello, 1, 1 << 20,
                  "connections that have not said Hello yet, at once (the oldest goes to make room)");
  Apps::AddNumber(app, "--lobby-timeout-ms", options.lobbyTimeoutMs, 1, 1 << 30,
                  "milliseconds a connection that has said Hello may sit in no lobby and no room before it is "
                  "closed",
                  "MS");
  Apps::AddNumber(app, "--give-way-after-ms", options.giveWayAfterMs, 0, 1 << 30,
                  "milliseconds a connection in no room keeps its place at a limit before it may be closed to "
                  "make room for a new one",
                  "MS");
  if (auto code = Apps::Parse(app, argc, argv)) return *code;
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

#pragma once
// The loopback network transport: a TCP relay server on 127.0.0.1 and the
// client transport that reaches it. Every frame on the wire is a 32-bit
// little-endian length followed by that many bytes of one message; frames
// are bounded to kMaxFrameBytes. A frame above the bound is skipped with a
// log line; a frame that does not decode is dropped with a log line (by the
// relay or by the client). Neither ever ends the process.
//
// The server runs on a few I/O threads, each with a relay of its own: a
// connection starts on one, and moves to the thread of its room when it
// creates or joins one, so all members of a room are served by one thread.
// A client does its socket I/O on a worker thread and only queues what
// arrives; the device reads the queue in its dispatch step and hands frames
// over in its flush step.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/device/engine_log.h"
#include "platform/room/relay.h"
#include "platform/room/transport.h"

namespace Net {

class LoopbackServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;   // 0: any free port (see Port())
    int silenceTimeoutMs = 10000;  // a client silent this long is dropped ("Timeout")
    int timerMs = 20;              // relay clock and time-to-live resolution
    bool echoLog = false;
    // I/O threads, each serving the rooms that hash to it and their
    // members; 0: the machine's hardware threads, at most 4.
    int threads = 0;
    // Connections that have said Hello, at once, in all and from one remote
    // address; one whose Hello finds either reached is refused (closed,
    // "RelayClosed") unless one in no room gives way (giveWayAfterMs).
    int maxConnections = 1024;
    int maxConnectionsPerAddress = 512;
    // A connection that has not said Hello this long after it opened is
    // closed; frames before its Hello (pings) do not extend it.
    int helloTimeoutMs = 5000;
    // Connections that have not said Hello yet, at most, from all addresses
    // together (besides the ones above): a new one past it closes the one
    // that has waited longest (unless that one's Hello has arrived
    // meanwhile), so connections that never say Hello take at most these
    // places and never those of the devices that do (from the same address,
    // all of them local). A connection past both counts together is
    // closed as soon as it is accepted.
    int maxWaitingForHello = 64;
    // A connection that has said Hello and sits in no lobby and no room
    // this long (since its Hello, or since it left the lobby or its room)
    // is closed.
    int lobbyTimeoutMs = 5000;
    // When a connection's Hello meets a limit above, a connection that sits
    // in no room gives way to it (is closed) rather than the new one being
    // refused: the one in no lobby either first, then the one in the lobby,
    // each time the one that got where it is longest ago, and never one
    // that got there less than this long ago (it has just said Hello, or
    // just left its room). A connection in a room never gives way.
    int giveWayAfterMs = 250;
    // Bytes of frames waiting to be sent to one connection; a client that
    // stops reading while frames for it go past this is disconnected.
    std::size_t maxSendQueueBytes = 8u << 20;
    // A frame whose write to a client has not completed this long closes the
    // connection (so does a closing connection whose last frames are stuck).
    int writeTimeoutMs = 10000;
    // After a failed accept (no descriptors left, for one), accepting
    // resumes this much later.
    int acceptRetryMs = 50;
    // Log entries the server keeps (the oldest go first).
    std::size_t logLimit = 10000;
  };

  // What the server has done so far (tests, status lines).
  struct Stats {
    std::size_t open = 0;              // connections open now
    std::uint64_t accepted = 0;        // connections admitted
    std::uint64_t refused = 0;         // closed at once: a connection limit
    std::uint64_t acceptFailures = 0;  // accepts that failed
    std::uint64_t overflowed = 0;      // disconnected: send queue past its bound
    std::uint64_t writeTimeouts = 0;   // closed: a write past its deadline
    std::uint64_t silenceDrops = 0;    // dropped: silent past the timeout
    std::uint64_t helloTimeouts = 0;   // closed: no Hello in time
    std::uint64_t madeRoom = 0;        // closed before their Hello to admit a newer connection
    std::uint64_t keptForHello = 0;    // to make room, but kept: their Hello had arrived
    std::uint64_t lobbyTimeouts = 0;   // closed: said Hello, but no lobby or room in time
    std::uint64_t gaveWay = 0;         // closed at a limit, from no room, to admit a newer connection
    std::uint64_t handovers = 0;       // connections moved to their room's thread
  };

  explicit LoopbackServer(Options options);
  LoopbackServer() : LoopbackServer(Options{}) {}
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds and listens (throws System::IOException when it cannot).
  void Listen();
  // Runs the server on a thread of its own.
  void Start();
  // Runs the server on the calling thread until Stop() (or SIGINT/SIGTERM).
  void Run();
  // Closes every connection ("RelayClosed") and stops.
  void Stop();
  std::uint16_t Port() const;
  std::size_t Threads() const;
  Eng::LogSink& Log();
  // Runs fn on each I/O thread in turn with that thread's relay, waiting for
  // each (inspection in tests and benchmarks).
  void Call(const std::function<void(Relay&)>& fn);
  Stats Statistics();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

class LoopbackTransport : public IClientTransport {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    int pingMs = 1000;
    int silenceTimeoutMs = 10000;  // the relay silent this long: "Timeout"
  };

  explicit LoopbackTransport(Options options);
  ~LoopbackTransport() override;

  bool Start() override;
  // Queues the frame for the next Flush; a connection's first frame (the
  // Hello) is sent at once.
  void Send(Frame frame) override;
  void Flush() override;
  void Close() override;
  void Poll(std::vector<TransportEvent>& out) override;
  int RoundTripTime() const override { return _rtt.load(); }

  // Raw bytes onto the socket as they are (tests of the relay's framing).
  void SendRaw(std::vector<std::uint8_t> bytes);

 private:
  struct Conn;
  Options _options;
  std::vector<Frame> _pending;
  bool _firstSent = false;  // the connection's first frame has gone (at once)
  std::shared_ptr<Conn> _conn;
  std::atomic<int> _rtt{0};
};

}  // namespace Net

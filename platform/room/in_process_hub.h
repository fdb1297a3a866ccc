#pragma once
// The in-process transport: one relay and any number of devices in one
// process, deterministic. A global frame drives it: BeginFrame runs the
// relay's timers, the devices step (each flush queues its frames), and
// EndFrame hands every device's frames to the relay in device order. A
// delivery is due at the global frame + latency (at least 1) and reaches the
// client at its dispatch; order depends only on (due frame, relay sequence),
// never on threads.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/device/engine_log.h"
#include "platform/room/relay.h"
#include "platform/room/transport.h"

namespace Net {

class InProcessHub;
struct InProcessLink;

class InProcessTransport : public IClientTransport {
 public:
  InProcessTransport(InProcessHub& hub, std::string name) : _hub(hub), _name(std::move(name)) {}

  bool Start() override;
  void Send(Frame frame) override { _pending.push_back(std::move(frame)); }
  void Flush() override;
  void Close() override;
  void Poll(std::vector<TransportEvent>& out) override;
  int RoundTripTime() const override;

  // --- fault injection ---
  // The next `count` Start()s refuse (Connect() returns false and raises nothing).
  void RefuseNextConnect(int count = 1);
  // Extra frames of latency for deliveries to this client (order is kept).
  void SetExtraLatency(int frames);
  // The link is lost: the client sees "Timeout", the relay a drop.
  void Drop();
  // A raw frame to the relay as if this client sent it (at the next EndFrame).
  void InjectToRelay(Frame raw);
  // A raw frame to this client as if the relay sent it (at its next dispatch).
  void InjectToClient(Frame raw);

  const std::string& Name() const { return _name; }
  // The relay's id of the current connection (0: none).
  ConnectionId Connection() const;

 private:
  friend class InProcessHub;
  InProcessHub& _hub;
  std::string _name;
  std::vector<Frame> _pending;
  mutable InProcessLink* _link = nullptr;  // the hub's record of this transport, found once
};

class InProcessHub {
 public:
  struct Options {
    double frameDelta = 1.0 / 60.0;  // seconds per global frame (the relay clock)
    int latencyFrames = 1;
  };

  explicit InProcessHub(Options options);
  InProcessHub() : InProcessHub(Options{}) {}
  ~InProcessHub();
  InProcessHub(const InProcessHub&) = delete;
  InProcessHub& operator=(const InProcessHub&) = delete;

  std::shared_ptr<InProcessTransport> CreateTransport(const std::string& name);

  void BeginFrame();
  void EndFrame();
  std::int64_t Frame() const;
  std::int64_t NowMs() const;

  Relay& GetRelay() { return *_relay; }
  Eng::LogSink& Log() { return _log; }
  // The relay ends a client's connection (for example "RelayClosed").
  void CloseConnection(const InProcessTransport& transport, DisconnectCause cause);
  int LatencyFrames() const { return _options.latencyFrames; }

 private:
  friend class InProcessTransport;
  struct Outbound {
    enum class Kind : std::uint8_t { Open, Frame, Close } kind;
    DisconnectCause cause = DisconnectCause::None;
    ConnectionId conn;
    std::uint32_t link;  // its index: the relay takes them in device order
    Net::Frame frame;
  };
  // A frame the relay sent, held once however many links it goes to, with
  // the count of deliveries still waiting for it.
  struct Sent {
    SharedFrame frame;
    std::uint32_t waiting = 0;
  };
  // One delivery waiting in a link's inbox: its frame's place in _sent (or
  // kEnd: the end of the connection, whose cause is the link's; a
  // connection ends once, and a new one starts with an empty inbox) and
  // its due frame (frames are counted in 32 bits here: more than two years
  // at 60 frames a second).
  static constexpr std::uint32_t kEnd = 0xffffffffu;
  struct Delivery {
    std::uint32_t sent;
    std::uint32_t due;
  };
  struct Link;
  friend struct InProcessLink;

  // With _mutex held.
  Link& LinkOf(const InProcessTransport& t);
  Link& NewLink(const InProcessTransport& t);
  void Queue(Link& link, Outbound::Kind kind, Net::Frame frame, DisconnectCause cause);
  // A link's inbox: its slice of _rings (oldest first), then its spill.
  void Push(Link& link, const SharedFrame& frame, std::int64_t due);
  void Release(std::uint32_t sent);
  void ClearInbox(Link& link);
  void TakeDue(Link& link, std::vector<TransportEvent>& out);
  std::int64_t NowMsLocked() const;
  // The relay's hooks.
  void Deliver(ConnectionId conn, const SharedFrame& frame, DisconnectCause cause);

  Options _options;
  Eng::LogSink _log{"relay"};
  std::unique_ptr<Relay> _relay;
  mutable std::mutex _mutex;
  std::int64_t _frame = 0;
  ConnectionId _nextConn = 1;
  // Every link in creation order, in blocks that never move (a transport
  // keeps a pointer to its link), so neighbours in a room sit side by side.
  std::deque<Link> _links;
  // The first kRing deliveries waiting for each link, link after link in
  // creation order: the relay fills a room's slices together and the
  // devices' polls read them in order.
  static constexpr std::size_t kRing = 16;
  std::vector<Delivery> _rings;
  // The frames waiting, each once, and the free places (reused last first,
  // so the table stays small).
  std::vector<Sent> _sent;
  std::vector<std::uint32_t> _freeSent;
  std::uint32_t _lastSent = kEnd;  // the relay fans one frame out to many
  // The link of each connection id ever made (ids are dense, from 1).
  std::vector<Link*> _byConn;
  // What every link queued since the last EndFrame, in queueing order; the
  // two vectors take turns, so both keep their capacity.
  std::vector<Outbound> _outbound, _work;
};

// One transport's state in the hub; the transport keeps a pointer to it, so
// no call searches the hub's links.
struct InProcessLink {
  const InProcessTransport* transport = nullptr;
  std::size_t index = 0;  // creation order
  ConnectionId current = 0;
  bool closed = true;
  DisconnectCause closeCause = DisconnectCause::None;  // of the end waiting in the inbox
  int refuseNext = 0;
  int extraLatency = 0;
  std::int64_t lastDue = 0;
  // The current connection's deliveries in arrival order: ringCount in the
  // link's slice of the hub's rings from ringHead on, then (once the slice
  // is full) the spill from spillHead on; the spill keeps its capacity.
  std::uint32_t ringHead = 0, ringCount = 0;
  std::vector<InProcessHub::Delivery> spill;
  std::size_t spillHead = 0;
};

struct InProcessHub::Link : InProcessLink {};

}  // namespace Net

/*
 * Carries frames between client transports and one relay inside a single process, paced by a frame
 * counter. Clients' opens, frames and closes collect in one queue, which EndFrame passes to the
 * relay; the relay answers through hooks that put deliveries into each link's inbox, and Poll
 * takes out those that are due. One mutex guards the queue, the links and the inboxes. It is not
 * recursive and the hooks lock it, so the relay is always called with it released. A transport's
 * unsent frames lie outside the lock, so a transport must not be used from two threads at once.
 */
#include "platform/room/in_process_hub.h"

#include <algorithm>

namespace Net {

// ------------------------------------------------------------ transport

bool InProcessTransport::Start() {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  // A refusal returns before anything changes, so a connection that is already open stays open.
  if (link.refuseNext > 0) {
    --link.refuseNext;
    return false;
  }
  using Kind = InProcessHub::Outbound::Kind;
  // Must come before the new id is assigned, because Queue stamps the entry with link.current. The
  // relay then sees the old connection close before the new one opens.
  if (link.current != 0 && !link.closed) _hub.Queue(link, Kind::Close, {}, DisconnectCause::ClientRequest);
  link.current = _hub._nextConn++;
  link.closed = false;
  link.closeCause = DisconnectCause::None;
  // The new stream starts afresh; a late due frame of the old connection must not hold it back.
  link.lastDue = 0;
  // What was still on its way to the last connection is never seen.
  _hub.ClearInbox(link);
  // Ids index this table directly, and slot 0 stays null because 0 means no connection. Entries of
  // old ids remain and still point to their link, so Deliver also compares the id with
  // link.current.
  if (_hub._byConn.size() <= link.current) _hub._byConn.resize(link.current + 1, nullptr);
  _hub._byConn[link.current] = &link;
  _hub.Queue(link, Kind::Open, {}, DisconnectCause::None);
  _pending.clear();
  return true;
}

void InProcessTransport::Flush() {
  if (_pending.empty()) return;
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  // Frames for a closed link are dropped, not kept for the next connection.
  if (!link.closed)
    for (auto& f : _pending) _hub.Queue(link, InProcessHub::Outbound::Kind::Frame, std::move(f), DisconnectCause::None);
  _pending.clear();
}

void InProcessTransport::Close() {
  // Flush comes first so that the last frames reach the relay ahead of the close. It takes the
  // mutex itself, so it has to run before the lock below.
  Flush();
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  if (link.current == 0 || link.closed) return;
  _hub.Queue(link, InProcessHub::Outbound::Kind::Close, {}, DisconnectCause::ClientRequest);
  // From here on Deliver ignores the link, so a client that closes itself gets no Closed event
  // from the relay. Deliveries already in the inbox can still be polled.
  link.closed = true;
}

void InProcessTransport::Poll(std::vector<TransportEvent>& out) {
  std::lock_guard lock(_hub._mutex);
  _hub.TakeDue(_hub.LinkOf(*this), out);
}

int InProcessTransport::RoundTripTime() const {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  // A frame reaches the relay at the end of the frame that sent it; the
  // answer is due the latency (and this link's extra latency) later.
  double ms = (_hub._options.latencyFrames + link.extraLatency) * _hub._options.frameDelta * 1000.0;
  // Rounds to the nearest millisecond: one frame at 1/60 s is 16.67 ms and gives 17.
  return static_cast<int>(ms + 0.5);
}

void InProcessTransport::RefuseNextConnect(int count) {
  std::lock_guard lock(_hub._mutex);
  _hub.LinkOf(*this).refuseNext = std::max(0, count);
}

void InProcessTransport::SetExtraLatency(int frames) {
  std::lock_guard lock(_hub._mutex);
  _hub.LinkOf(*this).extraLatency = std::max(0, frames);
}

void InProcessTransport::Drop() {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  if (link.current == 0 || link.closed) return;
  _hub.Queue(link, InProcessHub::Outbound::Kind::Close, {}, DisconnectCause::Timeout);
  link.closed = true;
  // Whatever was still on its way is lost with the link.
  _hub.ClearInbox(link);
  link.closeCause = DisconnectCause::Timeout;
  // The null frame marks the end of the connection. It is due at the current frame and alone in
  // the inbox, so the next Poll reports the timeout.
  _hub.Push(link, nullptr, _hub._frame);
}

void InProcessTransport::InjectToRelay(Frame raw) {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  if (link.current == 0 || link.closed) return;
  _hub.Queue(link, InProcessHub::Outbound::Kind::Frame, std::move(raw), DisconnectCause::None);
}

void InProcessTransport::InjectToClient(Frame raw) {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  // Joins the back of the inbox. If a delivery due at frame 12 is already waiting, a frame
  // injected at frame 10 also comes out at 12.
  _hub.Push(link, std::make_shared<const Frame>(std::move(raw)), _hub._frame);
}

ConnectionId InProcessTransport::Connection() const {
  std::lock_guard lock(_hub._mutex);
  auto& link = _hub.LinkOf(*this);
  return link.closed ? 0 : link.current;
}

// ------------------------------------------------------------ hub

InProcessHub::InProcessHub(Options options) : _options(options) {
  if (_options.latencyFrames < 1) _options.latencyFrames = 1;
  Relay::Hooks hooks;
  hooks.send = [this](ConnectionId conn, const SharedFrame& f) {
    // A null frame means the end of the connection to Deliver, so an empty send must not get
    // through.
    if (f) Deliver(conn, f, DisconnectCause::None);
  };
  hooks.close = [this](ConnectionId conn, DisconnectCause cause) { Deliver(conn, nullptr, cause); };
  _relay = std::make_unique<Relay>(_log, std::move(hooks));
}

InProcessHub::~InProcessHub() = default;

InProcessHub::Link& InProcessHub::LinkOf(const InProcessTransport& t) {
  if (t._link) return static_cast<Link&>(*t._link);
  // A transport made with its constructor rather than CreateTransport: its
  // link is made (or found) on its first call.
  for (auto& l : _links)
    if (l.transport == &t) return l;
  return NewLink(t);
}

InProcessHub::Link& InProcessHub::NewLink(const InProcessTransport& t) {
  // Growing a deque at its end leaves its elements in place, so the pointers held by transports
  // and by _byConn stay valid.
  Link& link = _links.emplace_back();
  link.index = _links.size() - 1;
  link.transport = &t;
  t._link = &link;
  // The link at index i owns the kRing entries from i * kRing. This resize may move them, so a
  // slice is found by index each time and its address is not kept.
  _rings.resize(_links.size() * kRing);
  return link;
}

void InProcessHub::Push(Link& link, const SharedFrame& frame, std::int64_t due) {
  Delivery delivery{kEnd, static_cast<std::uint32_t>(due)};
  if (frame) {
    // Sending the same frame again right after itself reuses its slot: one frame for three links
    // takes one slot with waiting at 3.
    if (_lastSent == kEnd || _sent[_lastSent].frame != frame) {
      if (_freeSent.empty()) {
        _lastSent = static_cast<std::uint32_t>(_sent.size());
        _sent.emplace_back();
      } else {
        _lastSent = _freeSent.back();
        _freeSent.pop_back();
      }
      _sent[_lastSent].frame = frame;
    }
    ++_sent[_lastSent].waiting;
    delivery.sent = _lastSent;
  }
  // Once anything has spilled, later deliveries spill too, even if the ring has room again. The
  // ring is emptied first, so putting a newer delivery there would let it overtake the spilled
  // ones.
  if (link.ringCount == kRing || !link.spill.empty()) {
    link.spill.push_back(delivery);
    return;
  }
  // With index 2, head 14 and count 3 this is 2 * 16 + 17 % 16 = 33, wrapping inside the link's
  // own slice.
  _rings[link.index * kRing + (link.ringHead + link.ringCount) % kRing] = delivery;
  ++link.ringCount;
}

void InProcessHub::Release(std::uint32_t sent) {
  // The end marker has no slot, so it must be tested before the count is touched.
  if (sent == kEnd || --_sent[sent].waiting > 0) return;
  _sent[sent].frame.reset();
  _freeSent.push_back(sent);
  if (_lastSent == sent) _lastSent = kEnd;
}

// Each waiting delivery goes through Release, since other links may share its frame; just
// resetting the counters would leave slots that never become free.
void InProcessHub::ClearInbox(Link& link) {
  const Delivery* ring = &_rings[link.index * kRing];
  for (; link.ringCount > 0; --link.ringCount, link.ringHead = (link.ringHead + 1) % kRing)
    Release(ring[link.ringHead].sent);
  link.ringHead = 0;
  for (std::size_t i = link.spillHead; i < link.spill.size(); ++i) Release(link.spill[i].sent);
  link.spill.clear();
  link.spillHead = 0;
}

void InProcessHub::TakeDue(Link& link, std::vector<TransportEvent>& out) {
  const auto now = static_cast<std::uint32_t>(_frame);
  auto take = [&](const Delivery& d) {
    TransportEvent& e = out.emplace_back();
    if (d.sent == kEnd) {
      e.kind = TransportEvent::Kind::Closed;
      e.cause = link.closeCause;
      return;
    }
    Sent& sent = _sent[d.sent];
    // The last delivery to wait for a frame takes the pointer over and frees the slot; earlier
    // ones copy it.
    if (sent.waiting == 1) {
      e.frame = std::move(sent.frame);
      sent.waiting = 0;
      _freeSent.push_back(d.sent);
      if (_lastSent == d.sent) _lastSent = kEnd;
    } else {
      e.frame = sent.frame;
      --sent.waiting;
    }
  };
  const Delivery* ring = &_rings[link.index * kRing];
  for (; link.ringCount > 0; --link.ringCount, link.ringHead = (link.ringHead + 1) % kRing) {
    const Delivery& d = ring[link.ringHead];
    // Stops at the first delivery that is not due. The spill holds only newer ones, so it is left
    // alone as well.
    if (d.due > now) return;
    take(d);
  }
  link.ringHead = 0;
  auto& spill = link.spill;
  std::size_t head = link.spillHead;
  for (; head < spill.size() && spill[head].due <= now; ++head) take(spill[head]);
  if (head == spill.size()) {
    spill.clear();
    head = 0;
  } else if (head > 64 && head * 2 > spill.size()) {
    spill.erase(spill.begin(), spill.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
  link.spillHead = head;
}

std::shared_ptr<InProcessTransport> InProcessHub::CreateTransport(const std::string& name) {
  auto t = std::make_shared<InProcessTransport>(*this, name);
  std::lock_guard lock(_mutex);
  // Making the link here fixes the device's place in the order in which the relay takes frames.
  NewLink(*t);
  return t;
}

void InProcessHub::Queue(Link& link, Outbound::Kind kind, Net::Frame frame, DisconnectCause cause) {
  _outbound.push_back({kind, cause, link.current, static_cast<std::uint32_t>(link.index), std::move(frame)});
}

void InProcessHub::Deliver(ConnectionId conn, const SharedFrame& frame, DisconnectCause cause) {
  std::lock_guard lock(_mutex);
  Link* link = conn < _byConn.size() ? _byConn[conn] : nullptr;
  // Drops what the relay still sends to an id that has been replaced or closed.
  if (!link || link->current != conn || link->closed) return;
  std::int64_t due = _frame + _options.latencyFrames + link->extraLatency;
  // At frame 10 with latency 1 and extra latency 3 a frame is due at 14. If the extra latency then
  // falls to 0, a frame sent at 11 would be due at 12 and is held until 14.
  due = std::max(due, link->lastDue);  // one connection's stream never reorders
  link->lastDue = due;
  if (!frame) {
    // The link counts as closed at once, so nothing can follow the end, but the client learns of
    // it only when the marker is due, after the frames sent before it.
    link->closed = true;
    link->closeCause = cause;
  }
  Push(*link, frame, due);
}

void InProcessHub::BeginFrame() {
  std::int64_t now;
  {
    std::lock_guard lock(_mutex);
    ++_frame;
    now = NowMsLocked();
  }
  _relay->Advance(now);
}

std::int64_t InProcessHub::NowMsLocked() const {
  // Computed from the frame count rather than summed, so the cut-off fractions do not pile up: at
  // 1/60 s, frames 1 and 2 give 16 and 33.
  return static_cast<std::int64_t>(static_cast<double>(_frame) * _options.frameDelta * 1000.0);
}

void InProcessHub::EndFrame() {
  std::vector<Outbound> work;
  {
    std::lock_guard lock(_mutex);
    // Takes the whole queue and leaves the spare buffer in its place. Whatever is queued while the
    // relay works waits for the next EndFrame.
    work.swap(_outbound);
    _outbound.swap(_work);
  }
  // Device order: the order the links were made (devices on threads queue
  // in any order; each link's own order stays).
  auto byLink = [](const Outbound& a, const Outbound& b) { return a.link < b.link; };
  // The sort has to be stable, or a link's close could move ahead of its own frames. It is skipped
  // when the entries are already in order.
  if (!std::is_sorted(work.begin(), work.end(), byLink)) std::stable_sort(work.begin(), work.end(), byLink);
  for (auto& o : work) {
    switch (o.kind) {
      case Outbound::Kind::Open: _relay->Open(o.conn); break;
      case Outbound::Kind::Frame: _relay->Receive(o.conn, o.frame); break;
      case Outbound::Kind::Close: _relay->Closed(o.conn, o.cause); break;
    }
  }
  work.clear();
  std::lock_guard lock(_mutex);
  // Hands the emptied buffer back as the spare for the next swap, keeping the larger of the two.
  if (_work.capacity() < work.capacity()) _work.swap(work);
}

std::int64_t InProcessHub::Frame() const {
  std::lock_guard lock(_mutex);
  return _frame;
}

std::int64_t InProcessHub::NowMs() const {
  std::lock_guard lock(_mutex);
  return NowMsLocked();
}

void InProcessHub::CloseConnection(const InProcessTransport& transport, DisconnectCause cause) {
  ConnectionId conn;
  {
    std::lock_guard lock(_mutex);
    conn = LinkOf(transport).current;
  }
  // The id is copied under the lock and used after its release, since the relay's close hook locks
  // again. A transport that never started has id 0 and is left alone.
  if (conn != 0) _relay->Disconnect(conn, cause);
}

}  // namespace Net

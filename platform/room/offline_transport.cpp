/*
 * Queues client frames in _outbox until Flush gives them to an in-process relay. The relay's hooks
 * queue its replies in _inbox, which Poll drains. Start and Close both raise _conn, so what the
 * hooks report for an older connection is ignored.
 */
#include "platform/room/offline_transport.h"

namespace Net {

OfflineTransport::OfflineTransport(std::function<std::int64_t()> nowMs)
    : _nowMs(std::move(nowMs)) {
  Relay::Hooks hooks;
  hooks.send = [this](ConnectionId id, const SharedFrame& f) {
    if (id == _conn) _inbox.push_back({TransportEvent::Kind::Frame, f, DisconnectCause::None, {}});
  };
  hooks.close = [this](ConnectionId id, DisconnectCause cause) {
    if (id == _conn) _inbox.push_back({TransportEvent::Kind::Closed, nullptr, cause, {}});
  };
  _relay = std::make_unique<Relay>(_log, std::move(hooks));
}

bool OfflineTransport::Start() {
  ++_conn;
  _outbox.clear();
  _inbox.clear();
  _relay->Open(_conn);
  return true;
}

void OfflineTransport::Flush() {
  _relay->Advance(_nowMs());
  // Taken out first, so a Send during Receive waits for the next flush.
  auto frames = std::move(_outbox);
  _outbox.clear();
  for (auto& f : frames) _relay->Receive(_conn, f);
}

void OfflineTransport::Close() {
  Flush();
  _relay->Closed(_conn, DisconnectCause::ClientRequest);
  _inbox.clear();
  ++_conn;
}

void OfflineTransport::Poll(std::vector<TransportEvent>& out) {
  for (auto& e : _inbox) out.push_back(std::move(e));
  _inbox.clear();
}

}  // namespace Net

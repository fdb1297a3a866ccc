#pragma once
// Offline mode: the client talks to a relay of its own, inside the device.
// Frames handed over at a flush are answered at the next dispatch, so an
// event to all comes back one frame later, as it would online.
#include <functional>
#include <memory>

#include "platform/engine/device/engine_log.h"
#include "platform/room/relay.h"
#include "platform/room/transport.h"

namespace Net {

class OfflineTransport : public IClientTransport {
 public:
  explicit OfflineTransport(std::function<std::int64_t()> nowMs);
  bool Start() override;
  void Send(Frame frame) override { _outbox.push_back(std::move(frame)); }
  void Flush() override;
  void Close() override;
  void Poll(std::vector<TransportEvent>& out) override;
  int RoundTripTime() const override { return 0; }

 private:
  std::function<std::int64_t()> _nowMs;
  Eng::LogSink _log{"offline-relay"};
  std::unique_ptr<Relay> _relay;
  std::vector<Frame> _outbox;
  std::vector<TransportEvent> _inbox;
  ConnectionId _conn = 0;
};

}  // namespace Net

#pragma once
// What a room client needs from a transport: start a connection, hand over
// frames in order, and report inbound frames and the loss of the connection.
// A transport never calls into the client: the client polls it in its
// dispatch step, on the device's own thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/room/protocol.h"

namespace Net {

enum class DisconnectCause : std::uint8_t {
  None = 0,
  ClientRequest = 1,   // Disconnect() was called
  ConnectFailed = 2,   // the connection could not be made
  RelayClosed = 3,     // the relay closed the connection
  Timeout = 4,         // the connection fell silent (or the link was lost)
  ProtocolError = 5,   // the relay refused this client's protocol
};

const char* DisconnectCauseName(DisconnectCause cause);

struct TransportEvent {
  enum class Kind { Frame, Closed, Log };
  Kind kind = Kind::Frame;
  SharedFrame frame;                          // Kind::Frame
  DisconnectCause cause = DisconnectCause::None;  // Kind::Closed
  std::string text;                           // Kind::Log: a warning to write on the device
};

class IClientTransport {
 public:
  virtual ~IClientTransport() = default;
  // Begins a new connection; false when it cannot even start.
  virtual bool Start() = 0;
  // Queues one frame; frames leave in order at the next Flush.
  virtual void Send(Frame frame) = 0;
  virtual void Flush() = 0;
  // Ends the connection at the client's request (after flushing what was sent).
  virtual void Close() = 0;
  // Moves the events that are due now into `out`, in arrival order.
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  // Round-trip time in milliseconds, as the transport knows it.
  virtual int RoundTripTime() const = 0;
};

}  // namespace Net

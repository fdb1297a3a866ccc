/*
 * Carries pipe packets both ways as room events. Send wraps a serialized packet with the service
 * id and pipe id; OnEvent checks that same array and passes the body to DeliverPacket along with
 * the registered pipes. Enable starts the listening and Disable ends it, while Send needs neither.
 * Two pieces of state tie the calls together: _eventData points at the event being handled, and
 * _alive tells a handler still running whether the service exists.
 */
#include "core/network/network_pipe_room_event_service.h"

#include "core/network/pipe_delivery.h"
#include "core/serialization/engine_stream_serializer.h"

namespace Quarn::Network {

NetworkPipeRoomEventService::NetworkPipeRoomEventService()
    : NetworkPipeRoomEventService(Net::RoomClient::Current()) {}

NetworkPipeRoomEventService::NetworkPipeRoomEventService(Net::RoomClient& client) : _client(client) {}

// The flag drops before the cleanup, so a handler or an OnEvent frame still on the stack sees the
// service as gone and leaves its members alone.
NetworkPipeRoomEventService::~NetworkPipeRoomEventService() {
  *_alive = false;
  Dispose();
}

void NetworkPipeRoomEventService::Initialize(std::int32_t serviceId, NetworkPipeOwner* targetObject,
                                             bool enable) {
  if (!targetObject) throw System::ArgumentNullException("targetObject");
  _serviceId = serviceId;
  NetworkPipe<>::CollectPipes(*targetObject, *this);
  if (enable) Enable();
}

void NetworkPipeRoomEventService::Enable() {
  // A second call must not subscribe again, or each event would be delivered twice.
  if (_subscription) return;
  // A handler removed during a raise still runs in it: one whose service is
  // gone by then does nothing.
  _subscription = _client.EventReceived.Subscribe([this, alive = _alive](const Net::EventData& e) {
    if (*alive) OnEvent(e);
  });
}

void NetworkPipeRoomEventService::Disable() {
  if (!_subscription) return;
  // The member is emptied before the subscription is disposed, so a nested Disable finds nothing
  // left to do.
  auto subscription = std::move(_subscription);
  subscription->Dispose();
}

void NetworkPipeRoomEventService::Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) {
  if (!pipe) throw System::ArgumentNullException("pipe");
  pipe->Initialize(target, static_cast<std::int32_t>(_pipes.size()), this);
  _pipes.push_back(pipe);
}

void NetworkPipeRoomEventService::Remove(const NetworkPipeOwner* target) {
  // Walking backwards keeps the indexes still to be visited valid after an erase; going forwards
  // would skip the pipe that slides into the gap.
  for (std::size_t i = _pipes.size(); i-- > 0;) {
    if (_pipes[i]->Target() != target) continue;
    // A removed pipe no longer sends through this service.
    if (_pipes[i]->NetworkPipeService() == this) _pipes[i]->SetNetworkPipeService(nullptr);
    _pipes.erase(_pipes.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

Net::ReceiverGroup NetworkPipeRoomEventService::ReceiversOf(SendTarget target) {
  switch (target) {
    case SendTarget::Others:
      return Net::ReceiverGroup::Others;
    case SendTarget::MasterClient:
      return Net::ReceiverGroup::MasterClient;
    default:  // All, AllViaServer, None and every combination
      return Net::ReceiverGroup::All;
  }
}

void NetworkPipeRoomEventService::Send(std::int32_t id, const PacketPtr& data,
                                       const PipeTarget& target) {
  Net::Bytes body = Serialization::EngineStreamSerializerUtil::Serialize(data);
  // The order and kinds of these three items must match what OnEvent checks, or the receiver drops
  // the message.
  Net::ValueArray content{Net::Value(_serviceId), Net::Value(id), Net::Value(std::move(body))};
  Net::RoomEventOptions options;
  if (target.Actor) {
    options.TargetActors = {*target.Actor};
  } else {
    options.Receivers = ReceiversOf(target.Group);
  }
  _client.SendRoomEvent(SerializableObjectEventCode, Net::Value(std::move(content)), options, true);
}

std::int32_t NetworkPipeRoomEventService::Sender() const {
  return _eventData ? _eventData->Sender : -1;
}

void NetworkPipeRoomEventService::Dispose() {
  Disable();
  // A pipe that has since been given another service keeps it.
  for (const auto& pipe : _pipes)
    if (pipe->NetworkPipeService() == this) pipe->SetNetworkPipeService(nullptr);
  _pipes.clear();
}

void NetworkPipeRoomEventService::OnEvent(const Net::EventData& event) {
  if (event.Code != SerializableObjectEventCode) return;
  // What a packet does may end this service (a lesson that ends destroys its
  // pipe service): nothing of it is touched after delivery once it is gone.
  struct Restore {
    const Net::EventData*& slot;
    const Net::EventData* saved;
    std::shared_ptr<const bool> alive;
    ~Restore() {
      // Putting back the saved pointer, not null, lets an outer event keep its Sender when a
      // nested one is handled inside it. It runs on every early return too.
      if (*alive) slot = saved;
    }
  } restore{_eventData, _eventData, _alive};
  _eventData = &event;

  const Net::Value& content = event.CustomData;
  if (!content.Is(Net::ValueKind::Array)) return;
  const Net::ValueArray& items = content.AsArray();
  // Not addressed to any service, or to another one.
  if (items.empty() || !items[0].Is(Net::ValueKind::Int32)) return;
  // This test precedes the full shape check so that another service's events pass without a
  // warning.
  if (items[0].AsInt32() != _serviceId) return;
  if (items.size() != 3 || !items[1].Is(Net::ValueKind::Int32) ||
      !(items[2].Is(Net::ValueKind::Bytes) || items[2].IsNull())) {
    LogUtil::DebugLogWarning(this, "Dropped a malformed pipe event from actor " + std::to_string(event.Sender));
    return;
  }
  const std::int32_t pipeId = items[1].AsInt32();
  std::span<const std::uint8_t> body;
  // A null body is valid and leaves the span empty: with service id 7, [7, 2, null] reaches
  // DeliverPacket as pipe 2 with zero bytes.
  if (!items[2].IsNull()) body = items[2].AsBytes();
  detail::DeliverPacket(_pipes, pipeId, body, [this](const std::string& text) { LogUtil::LogError(this, text); });
}

}  // namespace Quarn::Network

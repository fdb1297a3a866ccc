/*
 * Carries pipe messages as one remote call on a network view, with a pipe id and a serialized
 * packet as its arguments. The id is the pipe's index in _pipes at the time it is added, so both
 * ends must add their pipes in the same order. Registration on the view happens in Awake or on a
 * later change of view, and _rpcRegistered keeps it from being done twice. A received call is
 * checked for its shape and passed to DeliverPacket, while _messageInfo tells Sender() who sent
 * it.
 */
#include "core/network/network_pipe_room_rpc_service_behaviour.h"

#include "core/log_util.h"
#include "core/network/pipe_delivery.h"
#include "core/serialization/engine_stream_serializer.h"
#include "platform/room/room_client.h"

namespace Quarn::Network {

NetworkPipeRoomRPCServiceBehaviour::~NetworkPipeRoomRPCServiceBehaviour() { DetachPipes(); }

void NetworkPipeRoomRPCServiceBehaviour::DetachPipes() {
  // A pipe that has since been given another service keeps it; only those still pointing here are
  // cleared.
  for (const auto& pipe : _pipes)
    if (pipe->NetworkPipeService() == this) pipe->SetNetworkPipeService(nullptr);
}

void NetworkPipeRoomRPCServiceBehaviour::Awake() {
  RegisterRpc();
  if (CollectPipesOnAwake()) NetworkPipe<>::CollectPipes(*this, *this);
}

void NetworkPipeRoomRPCServiceBehaviour::OnDestroy() {
  UnregisterRpc();
  DetachPipes();
}

void NetworkPipeRoomRPCServiceBehaviour::SetNetworkView(Net::NetworkView* view) {
  if (_view && _view.Get() == view) return;
  // Must come before the assignment below, since UnregisterRpc works on whatever _view refers to.
  UnregisterRpc();
  _view = view ? view->GetHandle() : Net::NetworkView::Handle();
  _rpcRegistered = false;
  // Before Awake nothing is registered here; Awake then does it with the view set by that time.
  if (HasAwoken()) RegisterRpc();
}

void NetworkPipeRoomRPCServiceBehaviour::RegisterRpc() {
  if (!_view || _rpcRegistered) return;
  _view->RegisterRpc(RpcMethodName, this,
                     [this](const Net::ValueArray& args, const Net::MessageInfo& info) {
                       OnReceiveObjectRPC(args, info);
                     });
  _rpcRegistered = true;
}

void NetworkPipeRoomRPCServiceBehaviour::UnregisterRpc() {
  if (_view && _rpcRegistered) _view->UnregisterRpc(RpcMethodName);
  _rpcRegistered = false;
}

void NetworkPipeRoomRPCServiceBehaviour::Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) {
  if (!pipe) throw System::ArgumentNullException("pipe");
  // The size before push_back becomes the id, so the first pipe gets 0. If Initialize throws,
  // _pipes is left unchanged.
  pipe->Initialize(target, static_cast<std::int32_t>(_pipes.size()), this);
  _pipes.push_back(pipe);
}

void NetworkPipeRoomRPCServiceBehaviour::Remove(const NetworkPipeOwner* target) {
  // Going backwards, an erase shifts only entries that were already visited.
  for (std::size_t i = _pipes.size(); i-- > 0;) {
    if (_pipes[i]->Target() != target) continue;
    // A removed pipe no longer sends through this service.
    if (_pipes[i]->NetworkPipeService() == this) _pipes[i]->SetNetworkPipeService(nullptr);
    _pipes.erase(_pipes.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

Net::RpcTarget NetworkPipeRoomRPCServiceBehaviour::RpcTargetOf(SendTarget target) {
  switch (target) {
    case SendTarget::Others:
      return Net::RpcTarget::Others;
    case SendTarget::MasterClient:
      return Net::RpcTarget::MasterClient;
    case SendTarget::AllViaServer:
      return Net::RpcTarget::AllViaServer;
    default:  // All, None and every combination
      return Net::RpcTarget::All;
  }
}

Net::RoomClient& NetworkPipeRoomRPCServiceBehaviour::Room() const {
  return Net::RoomClient::Of(OwnerDevice());
}

void NetworkPipeRoomRPCServiceBehaviour::Send(std::int32_t id, const PacketPtr& data,
                                              const PipeTarget& target) {
  if (!_view) {
    LogUtil::LogError(static_cast<const ILogMessager*>(this),
                      "Trying to send data without a network view!");
    return;
  }
  Net::Bytes body = Serialization::EngineStreamSerializerUtil::Serialize(data);
  // OnReceiveObjectRPC checks for this order and these kinds: the id as Int32, then the bytes.
  Net::ValueArray args{Net::Value(id), Net::Value(std::move(body))};
  if (target.Actor) {
    // Without a current room there is nobody to look up, and Rpc gets a null player.
    const auto& room = Room().CurrentRoom();
    _view->Rpc(RpcMethodName, room ? room->GetPlayer(*target.Actor) : nullptr, std::move(args));
  } else {
    _view->Rpc(RpcMethodName, RpcTargetOf(target.Group), std::move(args));
  }
}

std::int32_t NetworkPipeRoomRPCServiceBehaviour::Sender() const {
  return _messageInfo && _messageInfo->Sender ? _messageInfo->Sender->ActorNumber() : -1;
}

void NetworkPipeRoomRPCServiceBehaviour::OnReceiveObjectRPC(const Net::ValueArray& args,
                                                            const Net::MessageInfo& info) {
  // The previous pointer is put back instead of null, because a handler that sends to All runs a
  // second receive inside the first. The outer handler then sees its own sender again, also when
  // an exception leaves this method.
  struct Restore {
    const Net::MessageInfo*& slot;
    const Net::MessageInfo* saved;
    ~Restore() { slot = saved; }
  } restore{_messageInfo, _messageInfo};
  _messageInfo = &info;

  const ILogMessager* self = this;
  if (args.size() != 2 || !args[0].Is(Net::ValueKind::Int32) ||
      !(args[1].Is(Net::ValueKind::Bytes) || args[1].IsNull())) {
    LogUtil::DebugLogWarning(self, "Dropped a malformed pipe call from actor " + std::to_string(Sender()));
    return;
  }
  // A null body is accepted and becomes an empty span.
  std::span<const std::uint8_t> body;
  if (!args[1].IsNull()) body = args[1].AsBytes();
  detail::DeliverPacket(_pipes, args[0].AsInt32(), body,
                        [self](const std::string& text) { LogUtil::LogError(self, text); });
}

}  // namespace Quarn::Network

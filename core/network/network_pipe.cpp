/*
 * Implements the untyped half of a pipe: the sender check on received packets, the choice of
 * target for outgoing ones, and the binding to an owner and a service. A typed pipe's Send takes
 * its flags, checks for a service and calls Resolve, which may run the local handler before
 * returning what is left for the network. Received packets enter through Receive and end in the
 * typed OnReceived. Both paths rely on SenderId, which Resolve overrides during a local delivery.
 */
#include "core/network/network_pipe.h"

#include "platform/room/room_client.h"

namespace Quarn::Network {

std::string ToString(SendTarget target) {
  static const struct {
    SendTarget flag;
    const char* name;
  } kNames[] = {
      {SendTarget::All, "All"},
      {SendTarget::Others, "Others"},
      {SendTarget::MasterClient, "MasterClient"},
      {SendTarget::AllViaServer, "AllViaServer"},
      {SendTarget::ImmediateToMe, "ImmediateToMe"},
      {SendTarget::Sender, "Sender"},
  };
  const auto raw = static_cast<std::int32_t>(target);
  if (raw == 0) return "None";
  std::string text;
  std::int32_t named = 0;
  for (const auto& entry : kNames) {
    if (!HasFlag(target, entry.flag)) continue;
    if (!text.empty()) text += ", ";
    text += entry.name;
    named |= static_cast<std::int32_t>(entry.flag);
  }
  // A bit that no table entry covers makes the whole value print as its number, so no flag is
  // silently lost from the log.
  if (named != raw) return std::to_string(raw);
  return text;
}

std::int32_t NetworkPipe<>::SenderId() const {
  // The override comes first because an immediate send may run inside the handling of a remote
  // message, when the service still reports the remote actor.
  if (_senderId) return *_senderId;
  return _service ? _service->Sender() : -1;
}

void NetworkPipe<>::Receive(const PacketPtr& data) {
  if (_acceptedSender) {
    const std::int32_t sender = SenderId();
    if (!_acceptedSender(sender)) {
      LogUtil::DebugLogWarning(this, "Dropped a message from actor " + std::to_string(sender) +
                                         ": not an accepted sender");
      return;
    }
  }
  OnReceived(data);
}

void NetworkPipe<>::CollectPipes(NetworkPipeOwner& obj, INetworkPipeService& networkPipeService) {
  PipeCollector collector([&](const NetworkPipePtr& pipe) { networkPipeService.Add(&obj, pipe); });
  obj.CollectPipes(collector);
}

void NetworkPipe<>::RemovePipes(NetworkPipeOwner& obj, INetworkPipeService& networkPipeService) {
  networkPipeService.Remove(&obj);
}

SendTarget NetworkPipe<>::TakeSendFlags() {
  const SendTarget flags = _targetSend.value_or(_defaultSendTarget);
  // Typed pipes call this before CheckInitialized, so a refused send uses up the override too.
  _targetSend.reset();
  return flags;
}

bool NetworkPipe<>::CheckInitialized() {
  if (_service) return true;
  LogUtil::LogError(this, "Trying to send data when pipe is not initialized!");
  return false;
}

void NetworkPipe<>::LogWrongType(const std::type_info& needed, const PacketPtr& data) {
  LogUtil::LogError(this, System::Format("Trying to send data of wrong type. Needed type {0}. Tried to send {1}",
                                         System::FullTypeNameOf(needed), System::FullTypeNameOf(*data)));
}

std::optional<PipeTarget> NetworkPipe<>::Resolve(SendTarget flags,
                                                 const std::function<void()>& deliverLocally) {
  // Callers must have passed CheckInitialized, since the service is used unchecked here.
  auto& client = _service->Room();
  const auto& local = client.LocalPlayer();
  const std::int32_t self = local ? local->ActorNumber() : -1;

  std::optional<std::int32_t> actor = _targetActor;
  // The Sender flag outranks TargetActor, and either one replaces the group. On the master client,
  // MasterClient | ImmediateToMe becomes actor self: the handler runs here and nothing is sent.
  if (HasFlag(flags, SendTarget::Sender)) actor = SenderId();
  SendTarget group = actor ? SendTarget::None : (flags & ~SendTarget::ImmediateToMe);
  if (group == SendTarget::MasterClient && client.IsMasterClient()) {
    group = SendTarget::None;
    actor = self;
  }

  if (HasFlag(flags, SendTarget::ImmediateToMe) &&
      (group == SendTarget::All || group == SendTarget::Others || (actor && *actor == self))) {
    if (_isLogging) LogInfo("Sending immidiatelly to self");
    // The network must not bring the message back here.
    if (group == SendTarget::All) group = SendTarget::Others;
    {
      // SenderId names this device inside the handler. A nested immediate
      // send restores the outer handler's sender when it returns.
      struct Restore {
        // Restoring in the destructor also covers a handler that throws.
        std::optional<std::int32_t>& slot;
        std::optional<std::int32_t> saved;
        ~Restore() { slot = saved; }
      } restore{_senderId, _senderId};
      _senderId = self;
      // The handler acts for the pipe's own device, whoever called in.
      Eng::Device::Scope scope(client.Device());
      deliverLocally();
    }
    if (group == SendTarget::None) return std::nullopt;
    // Callers use NetworkPipeService() unchecked once they get a target.
    if (!_service) return std::nullopt;  // the handler disposed the service
    actor.reset();
  }
  if (_isLogging) {
    if (actor) {
      LogInfo("Sending to target:" + std::to_string(*actor));
    } else {
      LogInfo("Sending sendFlags:" + ToString(group));
    }
  }
  return PipeTarget{group, actor};
}

void NetworkPipe<>::Register(NetworkPipeOwner* owner, std::int32_t id, INetworkPipeService* service) {
  // The token is taken together with the pointer, so OwnerGone can detect a destroyed owner
  // without dereferencing it.
  if (!_owner) {
    _owner = owner;
    _ownerToken = owner->OwnerToken();
  }
  _id = id;
  _service = service;
}

}  // namespace Quarn::Network

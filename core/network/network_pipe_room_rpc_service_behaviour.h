#pragma once
// A pipe service that carries every pipe message as the remote call
// "OnReceiveObjectRPC"(int32 pipe id, bytes of the serialized packet) on the
// networked view of its object. It is an engine component and a pipe owner:
// on creation (Awake) it registers its own pipe members with itself (when
// CollectPipesOnAwake()); other owners' pipes are added later and removed
// with NetworkPipe<>::RemovePipes.
//
// The view: whoever attaches the networked view to the object calls
// SetNetworkView before the object is activated (the room service fills a
// view before it activates what it creates); the method is registered on the
// view from Awake on, and unregistered when the component is destroyed. The
// component holds the view by handle and the view holds the method with the
// component as its owner, so either may go first. Once the component is
// destroyed, the pipes it carried have no service.
//
// Sends follow the room service's remote-call rules: target All runs this
// device's copy at once, inside the send, and so does the master client or
// the one player when that is this device. A received call is checked: its
// arguments must be (int32, bytes); a call of another shape is dropped with
// a warning, and one that fails to be read or handled is dropped with the
// error line "Exception reading pipe:{0} data:{1}! {2}", as the room-event
// service does. While a call is handled, Sender() is its sender's actor
// number (-1 outside any call).
#include <cstdint>
#include <optional>
#include <vector>

#include "core/log_util.h"
#include "core/network/network_pipe.h"
#include "platform/engine/scene/component.h"
#include "platform/room/network_view.h"
#include "platform/room/room_types.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Network {

class NetworkPipeRoomRPCServiceBehaviour : public Eng::Behaviour,
                                           public virtual INetworkPipeService,
                                           public virtual ILogMessager,
                                           public NetworkPipeOwner {
  SYSTEM_CLASS(NetworkPipeRoomRPCServiceBehaviour,
               "Quarn.Network.NetworkPipeRoomRPCServiceBehaviour", Eng::Behaviour,
               INetworkPipeService, ILogMessager)

 public:
  static constexpr const char* RpcMethodName = "OnReceiveObjectRPC";

  // Lines are written under the class name.
  std::optional<std::string> LogName() const override { return std::nullopt; }
  std::optional<Eng::Color> LogColor() const override { return std::nullopt; }

  ~NetworkPipeRoomRPCServiceBehaviour() override;

  void Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) override;
  void Remove(const NetworkPipeOwner* target) override;
  // The call goes to the target's actor when it has one, else to the
  // remote-call target of its group.
  void Send(std::int32_t id, const PacketPtr& data, const PipeTarget& target) override;
  std::int32_t Sender() const override;
  // The room client of the component's device.
  Net::RoomClient& Room() const override;
  // Whether creation registers the component's own pipes (true).
  virtual bool CollectPipesOnAwake() const { return true; }

  Net::NetworkView* GetNetworkView() const { return _view.Get(); }
  void SetNetworkView(Net::NetworkView* view);
  const std::vector<NetworkPipePtr>& Pipes() const { return _pipes; }

  // The remote call's receiving method.
  void OnReceiveObjectRPC(const Net::ValueArray& args, const Net::MessageInfo& info);

  // The remote-call target a send target gives (a stored target actor
  // overrides it).
  static Net::RpcTarget RpcTargetOf(SendTarget target);

 protected:
  // The creation hook.
  void Awake() override;
  void OnDestroy() override;

 private:
  void RegisterRpc();
  void UnregisterRpc();
  // The pipes carried here can no longer send.
  void DetachPipes();

  std::vector<NetworkPipePtr> _pipes;
  const Net::MessageInfo* _messageInfo = nullptr;
  Net::NetworkView::Handle _view;
  bool _rpcRegistered = false;
};

}  // namespace Quarn::Network

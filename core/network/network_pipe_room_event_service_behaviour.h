#pragma once
// The room-event pipe service as an engine component. On creation (Awake)
// it makes its service with the component's service id and registers its
// own pipe members in it (it does not start listening there); it listens
// while it is enabled. Add, Remove, Send and Room pass through to the
// service, which exists from Awake on (before that they throw
// InvalidOperationException; Sender is -1).
#include <cstdint>
#include <memory>
#include <optional>

#include "core/network/network_pipe.h"
#include "core/network/network_pipe_room_event_service.h"
#include "platform/engine/scene/component.h"
#include "platform/runtime/type_registry.h"

namespace Quarn::Network {

class NetworkPipeRoomEventServiceBehaviour : public Eng::Behaviour,
                                             public virtual INetworkPipeService,
                                             public NetworkPipeOwner {
  SYSTEM_CLASS(NetworkPipeRoomEventServiceBehaviour,
               "Quarn.Network.NetworkPipeRoomEventServiceBehaviour", Eng::Behaviour,
               INetworkPipeService)
  static void Describe(auto& t) {
    t.Field("_serviceId", &NetworkPipeRoomEventServiceBehaviour::_serviceId);
  }

 public:
  std::int32_t ServiceId() const { return _serviceId; }
  // Taken by the service on creation.
  void SetServiceId(std::int32_t serviceId) { _serviceId = serviceId; }
  // None before Awake.
  const std::shared_ptr<NetworkPipeRoomEventService>& Service() const { return _service; }

  void Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) override;
  void Remove(const NetworkPipeOwner* target) override;
  void Send(std::int32_t id, const PacketPtr& data, const PipeTarget& target) override;
  std::int32_t Sender() const override;
  Net::RoomClient& Room() const override;

 protected:
  // The creation hook.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  std::int32_t _serviceId = 0;

 private:
  NetworkPipeRoomEventService& RequireService() const;

  std::shared_ptr<NetworkPipeRoomEventService> _service;
};

}  // namespace Quarn::Network

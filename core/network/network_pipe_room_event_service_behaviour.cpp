/*
 * Ties a room-event pipe service to a component's life: Awake builds it on the owner device's room
 * client, and OnEnable and OnDisable switch its listening. Pipes added through the component land
 * in the inner service's list and are initialized with that service, not with the component.
 */
#include "core/network/network_pipe_room_event_service_behaviour.h"

namespace Quarn::Network {

void NetworkPipeRoomEventServiceBehaviour::Awake() {
  _service = std::make_shared<NetworkPipeRoomEventService>(Net::RoomClient::Of(OwnerDevice()));
  // The id is copied once, so a later SetServiceId on the component does not reach the service.
  _service->SetServiceId(_serviceId);
  NetworkPipe<>::CollectPipes(*this, *_service);
}

void NetworkPipeRoomEventServiceBehaviour::OnEnable() {
  // Without a service, enabling and disabling do nothing, whereas the calls that go through
  // RequireService throw.
  if (_service) _service->Enable();
}

void NetworkPipeRoomEventServiceBehaviour::OnDisable() {
  if (_service) _service->Disable();
}

NetworkPipeRoomEventService& NetworkPipeRoomEventServiceBehaviour::RequireService() const {
  if (!_service)
    throw System::InvalidOperationException("The pipe service is created when the component awakes.");
  return *_service;
}

void NetworkPipeRoomEventServiceBehaviour::Add(NetworkPipeOwner* target, const NetworkPipePtr& pipe) {
  RequireService().Add(target, pipe);
}

void NetworkPipeRoomEventServiceBehaviour::Remove(const NetworkPipeOwner* target) {
  RequireService().Remove(target);
}

void NetworkPipeRoomEventServiceBehaviour::Send(std::int32_t id, const PacketPtr& data,
                                                const PipeTarget& target) {
  RequireService().Send(id, data, target);
}

Net::RoomClient& NetworkPipeRoomEventServiceBehaviour::Room() const {
  return RequireService().Client();
}

std::int32_t NetworkPipeRoomEventServiceBehaviour::Sender() const {
  return _service ? _service->Sender() : -1;
}

}  // namespace Quarn::Network

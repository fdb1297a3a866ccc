#pragma once
// A room-event pipe service component with nothing of its own; nothing in
// the application creates one.
#include "core/network/network_pipe_room_event_service_behaviour.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Network {

class RoomRPCService final : public Quarn::Network::NetworkPipeRoomEventServiceBehaviour {
  SYSTEM_CLASS(RoomRPCService, "Dedoreruz.Network.RoomRPCService",
               Quarn::Network::NetworkPipeRoomEventServiceBehaviour)
};

}  // namespace Dedoreruz::Network

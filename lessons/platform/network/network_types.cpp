/*
 * Registers the network service, the room-event pipe component and the abstract observed component
 * with the runtime type registry as one module.
 */
#include "lessons/platform/network/network_types.h"

#include "lessons/platform/network/network_service.h"
#include "lessons/platform/network/room_observed_behaviour.h"
#include "lessons/platform/network/room_rpc_service.h"

namespace Dedoreruz::detail {

void RegisterNetworkTypes(System::ModuleBuilder& module) {
  module.Types<Network::NetworkService, Network::RoomRPCService, Network::RoomObservedBehaviour>();
}

}  // namespace Dedoreruz::detail

/*
 * Enters the pipe types into a module's type registry under their full names. Ordinary classes go
 * in through Types, the flag enum with a name for each value, and the templates as generic
 * definitions by name alone.
 */
#include "core/core_types.h"
#include "core/network/network_pipe.h"
#include "core/network/network_pipe_room_event_service.h"
#include "core/network/network_pipe_room_event_service_behaviour.h"
#include "core/network/network_pipe_room_rpc_service_behaviour.h"

namespace Quarn::Network {

void RegisterPipeTypes(System::ModuleBuilder& module) {
  // SendTarget values combine as flags, but only the single flags and None are listed.
  module.Enum<SendTarget>("Quarn.Network.SendTarget", {{"None", SendTarget::None},
                                                       {"All", SendTarget::All},
                                                       {"Others", SendTarget::Others},
                                                       {"MasterClient", SendTarget::MasterClient},
                                                       {"AllViaServer", SendTarget::AllViaServer},
                                                       {"ImmediateToMe", SendTarget::ImmediateToMe},
                                                       {"Sender", SendTarget::Sender}});
  module.Types<INetworkPipeService, NetworkPipe<>>();
  // The number at the end counts the type parameters: 2 stands for an owner with one value type, 4
  // for an owner with three. The plain NetworkPipe<> is registered above as a class.
  module.GenericDefinition("Quarn.Network.NetworkPipe`2");
  module.GenericDefinition("Quarn.Network.NetworkPipe`3");
  module.GenericDefinition("Quarn.Network.NetworkPipe`4");
  module.GenericDefinition("Quarn.Network.SignalPipe`1");
  module.GenericDefinition("Quarn.Network.ValuePipe`2");
  module.GenericDefinition("Quarn.Network.ArrayPipe`2");
  module.GenericDefinition("Quarn.Network.QueryPipe`3");
  module.GenericDefinition("Quarn.Network.SignalQueryPipe`2");
  module.GenericDefinition("Quarn.Network.ValueQueryPipe`3");
  module.Types<NetworkPipeRoomEventService, NetworkPipeRoomEventServiceBehaviour,
               NetworkPipeRoomRPCServiceBehaviour>();
}

}  // namespace Quarn::Network

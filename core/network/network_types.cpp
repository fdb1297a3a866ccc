#include "core/core_types.h"
#include "core/network/network_pipe.h"
#include "core/network/network_pipe_room_event_service.h"
#include "core/network/network_pipe_room_event_service_behaviour.h"
#include "core/network/network_pipe_room_rpc_service_behaviour.h"

namespace Quarn::Network {

void RegisterPipeTypes(System::ModuleBuilder& module) {
  module.Enum<SendTarget>("Quarn.Network.SendTarget", {{"None", SendTarget::None},
                                                       {"All", SendTarget::All},
                                                       {"Others", SendTarget::Others},
                                                       {"MasterClient", SendTarget::MasterClient},
                                                       {"AllViaServer", SendTarget::AllViaServer},
                                                       {"ImmediateToMe", SendTarget::ImmediateToMe},
                                                       {"Sender", SendTarget::Sender}});
  module.Interface<INetworkPipeService>("Quarn.Network.INetworkPipeService");
  module.Class<NetworkPipe<>, System::Object, ILogMessager, System::IDisposable>(
      "Quarn.Network.NetworkPipe", [](auto& t) { t.Abstract(); });
  module.GenericDefinition("Quarn.Network.NetworkPipe`2");
  module.GenericDefinition("Quarn.Network.NetworkPipe`3");
  module.GenericDefinition("Quarn.Network.NetworkPipe`4");
  module.GenericDefinition("Quarn.Network.SignalPipe`1");
  module.GenericDefinition("Quarn.Network.ValuePipe`2");
  module.GenericDefinition("Quarn.Network.ArrayPipe`2");
  module.GenericDefinition("Quarn.Network.QueryPipe`3");
  module.GenericDefinition("Quarn.Network.SignalQueryPipe`2");
  module.GenericDefinition("Quarn.Network.ValueQueryPipe`3");
  module.Class<NetworkPipeRoomEventService, System::Object, INetworkPipeService, System::IDisposable,
               ILogMessager>("Quarn.Network.NetworkPipeRoomEventService",
                             [](auto& t) { t.Factory(nullptr); });
  auto serviceId = &NetworkPipeRoomEventServiceBehaviour::_serviceId;
  module.Class<NetworkPipeRoomEventServiceBehaviour, Eng::Behaviour, INetworkPipeService>(
      "Quarn.Network.NetworkPipeRoomEventServiceBehaviour",
      [serviceId](auto& t) { t.Field("_serviceId", serviceId); });
  module.Class<NetworkPipeRoomRPCServiceBehaviour, Eng::Behaviour, INetworkPipeService,
               ILogMessager>(
      "Quarn.Network.NetworkPipeRoomRPCServiceBehaviour");
}

}  // namespace Quarn::Network

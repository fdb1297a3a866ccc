/*
 * Enters the pipe packets into a module description: the ArrayChange names with their values, the
 * two non-generic packets with a marker attribute, and the generic packets by definition name
 * alone. No wire id is given here; a closed ValuePacket gets its id through AddValuePacketType.
 */
#include "core/serialization/pipe_packets.h"

#include "core/serialization/serialization_markers.h"

namespace Quarn::Network {

void RegisterPacketTypes(System::ModuleBuilder& module) {
  using Serialization::GenerateRerovureviInterfaceAttribute;
  auto marked = [](auto& t) { t.AddAttribute(System::MakeAttribute<GenerateRerovureviInterfaceAttribute>()); };
  module.Enum<ArrayChange>("Quarn.Network.ArrayChange", {{"Add", ArrayChange::Add},
                                                         {"Remove", ArrayChange::Remove},
                                                         {"Set", ArrayChange::Set},
                                                         {"Clear", ArrayChange::Clear}});
  module.Class<SignalPacket>("Quarn.Network.SignalPacket", marked);
  module.Class<DataPacket>("Quarn.Network.NetworkPipe+DataPacket", marked);
  module.GenericDefinition("Quarn.Network.ValuePacket`1");
  // The number after the backtick counts the type arguments, so the two forms of ValuesPacket need
  // an entry each.
  module.GenericDefinition("Quarn.Network.ValuesPacket`2");
  module.GenericDefinition("Quarn.Network.ValuesPacket`3");
  module.GenericDefinition("Quarn.Network.ArrayPacket`1");
  module.GenericDefinition("Quarn.Network.ArrayChangePacket`1");
}

}  // namespace Quarn::Network

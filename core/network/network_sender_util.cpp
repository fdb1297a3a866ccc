#include "core/network/network_sender_util.h"

#include "platform/room/room_client.h"

namespace Quarn::Network {

Net::PlayerPtr NetworkSenderUtil::GetSender(const NetworkPipe<>& pipe) {
  const std::int32_t sender = pipe.SenderId();
  for (const auto& player : Net::RoomClient::Current().PlayerList())
    if (player->ActorNumber() == sender) return player;
  return nullptr;
}

std::optional<std::int32_t> NetworkSenderUtil::MasterActorNumber() {
  auto master = Net::RoomClient::Current().MasterClient();
  if (!master) return std::nullopt;
  return master->ActorNumber();
}

}  // namespace Quarn::Network

/*
 * Finds the player behind a pipe's current sender and the master client's actor number, both in
 * the room that RoomOf picks for the pipe.
 */
#include "core/network/network_sender_util.h"

#include "platform/room/room_client.h"

namespace Quarn::Network {

namespace {
Net::RoomClient& RoomOf(const NetworkPipe<>& pipe) {
  auto* service = pipe.NetworkPipeService();
  return service ? service->Room() : Net::RoomClient::Current();
}
}  // namespace

Net::PlayerPtr NetworkSenderUtil::GetSender(const NetworkPipe<>& pipe) {
  const std::int32_t sender = pipe.SenderId();
  for (const auto& player : RoomOf(pipe).PlayerList())
    if (player->ActorNumber() == sender) return player;
  return nullptr;
}

std::optional<std::int32_t> NetworkSenderUtil::MasterActorNumber(const NetworkPipe<>& pipe) {
  auto master = RoomOf(pipe).MasterClient();
  // ToMaster stores this empty result, which clears the pipe's target actor.
  if (!master) return std::nullopt;
  return master->ActorNumber();
}

}  // namespace Quarn::Network

/*
 * Answers role questions from the room client's state at the moment of each call. Nothing is kept
 * between calls, so an answer can change as players join or leave.
 */
#include "lessons/games/common/lesson_roles.h"

#include "platform/room/room_client.h"

namespace Dedoreruz::Lessons::Roles {

bool Plays(bool masterClient, std::int32_t players) {
  // With three players nobody plays: both halves are false for master and non-master alike.
  return (masterClient && players == 1) || (!masterClient && players == 2);
}

bool PlaysHere() {
  auto& client = Net::RoomClient::Current();
  const auto& room = client.CurrentRoom();
  return Plays(client.IsMasterClient(), room ? room->PlayerCount() : 1);
}

std::int32_t MasterActor() {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  return room ? room->MasterClientId() : -1;
}

std::int32_t PlayingActor() {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  if (!room) return -1;
  // Null and inactive members are passed over; if no other member remains, the loop falls through
  // to the master client.
  if (room->PlayerCount() > 1)
    for (const auto& [actor, player] : room->Players())
      if (player && !player->IsMasterClient() && !player->IsInactive()) return actor;
  return room->MasterClientId();
}

bool IsPlayingActor(std::int32_t actor) {
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  if (!room) return true;
  return Plays(actor == room->MasterClientId(), room->PlayerCount());
}

bool IsOtherDeviceToMaster(std::int32_t actor) {
  auto& client = Net::RoomClient::Current();
  const auto& local = client.LocalPlayer();
  // The local player is tested before its actor number is read, so without one the answer is
  // false.
  return client.IsMasterClient() && local && actor != local->ActorNumber();
}

}  // namespace Dedoreruz::Lessons::Roles

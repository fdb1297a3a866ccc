/*
 * Decides which player a slot shows, when its ready flag and hero selection change, and whether a
 * start is allowed. Players are matched by actor number, not by pointer, and every function
 * accepts a null slot.
 */
#include "lessons/games/common/pupil_slot.h"

#include "platform/room/room_client.h"

namespace Dedoreruz::UI::PupilSlot {

bool Shows(const SlotPtr& slot, const Net::PlayerPtr& player) {
  return slot && player && slot->RoomPlayer() && slot->RoomPlayer()->ActorNumber() == player->ActorNumber();
}

Net::PlayerPtr FirstPupilOrLocal() {
  auto& client = Net::RoomClient::Current();
  // Inactive members count here, unlike in Roles::PlayingActor.
  if (const auto& room = client.CurrentRoom())
    for (const auto& [actor, member] : room->Players())
      if (member && !member->IsMasterClient()) return member;
  return client.LocalPlayer();
}

void ReadyReceived(const SlotPtr& slot, const Net::PlayerPtr& player, bool isReady) {
  if (Shows(slot, player)) slot->IsReady->SetValue(isReady);
}

void PlayAsSelfChanged(const SlotPtr& slot, bool playAsSelf) {
  const auto& local = Net::RoomClient::Current().LocalPlayer();
  // A slot showing another player is left alone.
  if (slot && (!slot->RoomPlayer() || Shows(slot, local))) slot->SetHeroSelected(local, playAsSelf);
}

void PlayerLeft(const SlotPtr& slot, const Net::PlayerPtr& player) {
  if (!slot) return;
  if (Shows(slot, player)) slot->IsReady->SetValue(false);
  slot->SetHeroSelected(nullptr, false);
}

bool CanStart(const SlotPtr& slot, bool playAsSelf) {
  // A selected slot decides alone: selected but not ready gives false even when playAsSelf is
  // true.
  if (slot && slot->IsSelected->Value()) return slot->IsReady->Value();
  return playAsSelf;
}

}  // namespace Dedoreruz::UI::PupilSlot

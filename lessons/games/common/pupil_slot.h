#pragma once
// The one pupil slot of the lessons for a teacher and one pupil (the
// classroom lesson, the puzzles lesson): who it shows, its ready flag and
// when the teacher may start. Shared by their lobbies and creation views.
#include <memory>

#include "lessons/platform/ui/lesson_creation_views.h"
#include "platform/room/room_types.h"

namespace Dedoreruz::UI::PupilSlot {

using SlotPtr = std::shared_ptr<PlayerItemInLessonCreation>;

// The slot shows this player (same actor).
bool Shows(const SlotPtr& slot, const Net::PlayerPtr& player);
// The first room player that is not the master client, else the local one.
Net::PlayerPtr FirstPupilOrLocal();
// The ready flag reaches the slot only from the slot's own player.
void ReadyReceived(const SlotPtr& slot, const Net::PlayerPtr& player, bool isReady);
// Play-alone switched: the teacher fills (or leaves) the slot when it is
// empty or already the teacher's.
void PlayAsSelfChanged(const SlotPtr& slot, bool playAsSelf);
// The player left: the slot empties (its ready flag off when it was theirs).
void PlayerLeft(const SlotPtr& slot, const Net::PlayerPtr& player);
// The slot selected and ready, or empty with play-alone on.
bool CanStart(const SlotPtr& slot, bool playAsSelf);

}  // namespace Dedoreruz::UI::PupilSlot

#pragma once
// Which device of a lesson for a teacher and one pupil plays, and the
// senders the lesson states obey: written once for the classroom, partner
// and puzzles lessons (their start and their pipes' sender checks).
#include <cstdint>

namespace Dedoreruz::Lessons::Roles {

// Whether this device plays: the master client alone in the room, or the
// other device of a room of two.
bool Plays(bool masterClient, std::int32_t players);
// Whether the current device plays in the current room (alone outside one).
bool PlaysHere();
// The room's master client (-1 outside a room).
std::int32_t MasterActor();
// The actor whose activity index and accept the devices obey: the master
// client alone in the room, else the first other active player (-1 outside
// a room).
std::int32_t PlayingActor();
// Whether a sender is the device that plays by Plays (any sender outside a
// room: this device alone).
bool IsPlayingActor(std::int32_t actor);
// On the master client: a signal from another device (a loaded signal).
bool IsOtherDeviceToMaster(std::int32_t actor);

}  // namespace Dedoreruz::Lessons::Roles

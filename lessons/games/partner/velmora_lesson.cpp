/*
 * Starts a partner lesson on every device from one packet and decides which device plays. The
 * master client's MasterStart sends the settings through the pipe; each receiver checks them in
 * OnStartPacketReceived, stores them and goes on to StartLesson and PlayerStart. The playing
 * device creates the networked synchroniser object and keeps it until OnDestroyed.
 */
#include "lessons/games/partner/velmora_lesson.h"

#include "core/log_util.h"
#include "lessons/games/common/lesson_roles.h"
#include "lessons/games/partner/velmora_lesson_online_game_state.h"
#include "lessons/games/partner/velmora_lobby.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::Lessons::Velmora {

using Quarn::Network::NetworkPipe;
using Quarn::Network::SendTarget;

VelmoraLesson::VelmoraLesson() {
  _startSenderPipe = NetworkPipe<>::Create<VelmoraLesson, StartPacket>(
      [](VelmoraLesson& lesson, const std::shared_ptr<StartPacket>& packet) { lesson.OnStartPacketReceived(packet); },
      SendTarget::All);
  _startSenderPipe->SetIsLogging(true);
  // Only the teacher's device (the room's master client) starts the lesson.
  _startSenderPipe->SetAcceptedSender([](std::int32_t actor) {
    const auto& room = Net::RoomClient::Current().CurrentRoom();
    return room && actor == room->MasterClientId();
  });
}

VelmoraLesson::~VelmoraLesson() = default;

// Returns null when there is no state at all, but throws when the current state is of another
// kind, so the start must not run while, say, the lobby state is current.
std::shared_ptr<VelmoraLessonOnlineGameState> VelmoraLesson::GameState() {
  const auto& state = ::Lessons::AppController::SMachine().State();
  if (!state) return nullptr;
  auto partner = std::dynamic_pointer_cast<VelmoraLessonOnlineGameState>(state);
  if (!partner) throw System::InvalidCastException();
  return partner;
}

std::shared_ptr<States::ILessonGameState> VelmoraLesson::CreateLessonGameState() {
  return std::make_shared<VelmoraLessonOnlineGameState>();
}

std::shared_ptr<States::ILobbyGameState> VelmoraLesson::CreateLessonLobbyGameState() {
  return std::make_shared<States::VelmoraLobbyGameState>();
}

// Only the master client reacts, whichever player left.
void VelmoraLesson::OnPlayerLeft(const Net::PlayerPtr&) {
  // Not while the lobby runs again: the teacher may still start alone.
  if (Net::RoomClient::Current().IsMasterClient() && !IsInLobby()) DedoreruzController::ToAllStudentsLeftErrorState();
}

// Does not call StartLesson itself; the start follows from receiving the packet, which carries the
// teacher's settings to everyone.
void VelmoraLesson::MasterStart() {
  LessonOf::MasterStart();
  _startSenderPipe->Send(std::make_shared<StartPacket>(Settings()));
}

void VelmoraLesson::OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet) {
  auto settings = packet ? packet->Settings : nullptr;
  // A null packet, missing settings and an unknown activity are handled alike. The check comes
  // before Clear, so a rejected packet does not replace the settings in use.
  if (!settings || !VelmoraLessonOnlineGameState::NamesAnActivity(*settings)) {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this), "The start packet names no activity of the course.");
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The lesson's start settings cannot be played."));
    return;
  }
  Clear();
  SetSettings(settings);
  StartLesson();
}

void VelmoraLesson::StartLesson() {
  // The role has to be settled first: it decides between showing the interface here and
  // PlayerStart doing its work, as PlayerStart returns at once on a device that does not play.
  IsPlayer = Dedoreruz::Lessons::Roles::PlaysHere();
  if (auto state = GameState()) state->OnLevelStarting();
  if (!IsPlayer) ShowInterface();
  PlayerStart();
}

void VelmoraLesson::PlayerStart() {
  if (!IsPlayer) return;
  // Created once and reused if the lesson starts again, so the device never owns two synchroniser
  // objects.
  if (!_classroomSync)
    _classroomSync = Net::RoomClient::Current().CreatePlayerObject(SyncTemplateName, Net::Vec3{}, Net::Quat::Identity(), 0);
  if (auto state = GameState()) state->PlayerStartLevel();
}

void VelmoraLesson::OnDestroyed() {
  LessonOf::OnDestroyed();
  // Set only on the device that created the object, so the others destroy nothing; the reset
  // prevents a second Destroy.
  if (_classroomSync) {
    Net::RoomClient::Current().Destroy(_classroomSync);
    _classroomSync.reset();
  }
}

}  // namespace Dedoreruz::Lessons::Velmora

/*
 * Starts the lesson on all devices of the room from one start packet. The handler checks the
 * settings, stores them and calls StartLesson, which settles whether this device plays and sets
 * the start index on the online state. PlayerStart then hands the level to that state and goes on
 * to the synchroniser and the first activity on the playing device. The order matters: StartLesson
 * reads the stored settings, and PlayerStart reads IsPlayer.
 */
#include "lessons/games/classroom/online/classroom_lesson.h"

#include "core/log_util.h"
#include "lessons/games/common/lesson_roles.h"
#include "core/network/network_sender_util.h"
#include "lessons/games/classroom/lobby/classroom_lobby.h"
#include "lessons/games/classroom/online/classroom_lesson_online_game_state.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "platform/room/room_client.h"

namespace Dedoreruz::Lessons::Classroom {

using Quarn::Network::NetworkPipe;
using Quarn::Network::SendTarget;

ClassroomLesson::ClassroomLesson() {
  _startSenderPipe = NetworkPipe<>::Create<ClassroomLesson, StartPacket>(
      [](ClassroomLesson& lesson, const std::shared_ptr<StartPacket>& packet) { lesson.OnStartPacketReceived(packet); },
      SendTarget::All);
  _startSenderPipe->SetIsLogging(true);
  // Only the teacher's device (the room's master client) starts the lesson.
  _startSenderPipe->SetAcceptedSender([](std::int32_t actor) {
    const auto& room = Net::RoomClient::Current().CurrentRoom();
    return room && actor == room->MasterClientId();
  });
}

ClassroomLesson::~ClassroomLesson() = default;

std::shared_ptr<Dedoreruz::Classroom::ClassroomLessonOnlineGameState> ClassroomLesson::GameState() {
  const auto& state = ::Lessons::AppController::SMachine().State();
  if (!state) return nullptr;
  auto classroom = std::dynamic_pointer_cast<Dedoreruz::Classroom::ClassroomLessonOnlineGameState>(state);
  if (!classroom) throw System::InvalidCastException();
  return classroom;
}

std::shared_ptr<States::ILessonGameState> ClassroomLesson::CreateLessonGameState() {
  return std::make_shared<Dedoreruz::Classroom::ClassroomLessonOnlineGameState>();
}

std::shared_ptr<States::ILobbyGameState> ClassroomLesson::CreateLessonLobbyGameState() {
  return std::make_shared<States::ClassroomLobbyGameState>();
}

void ClassroomLesson::OnPlayerLeft(const Net::PlayerPtr&) {
  // In the lobby a leaving pupil just empties the slot, so it is no error there.
  if (Net::RoomClient::Current().IsMasterClient() && !IsInLobby()) DedoreruzController::ToAllStudentsLeftErrorState();
}

void ClassroomLesson::MasterStart() {
  LessonOf::MasterStart();
  // Built after the base call, because the base sets the settings that are read here.
  _startSenderPipe->Send(std::make_shared<StartPacket>(Settings()));
}

void ClassroomLesson::OnStartPacketReceived(const std::shared_ptr<StartPacket>& packet) {
  auto settings = packet ? packet->Settings : nullptr;
  // Missing settings or a missing level count as 0 activities, which no index passes. A level of
  // one activity accepts index 0 and refuses 1.
  const std::int32_t count = settings && settings->LevelData ? settings->LevelData->ActivityCount() : 0;
  if (!settings || settings->StartActivityIndex < 0 || settings->StartActivityIndex >= count) {
    Quarn::LogUtil::LogError(static_cast<Eng::Object*>(this), "The start packet names no playable level.");
    ::Lessons::AppController::ToCheckConnectionErrorState(std::string("The lesson's start settings cannot be played."));
    return;
  }
  Clear();
  SetSettings(settings);
  StartLesson();
}

void ClassroomLesson::StartLesson() {
  // Worked out anew at each start, since the players in the room may have changed before a
  // restart.
  IsPlayer = Dedoreruz::Lessons::Roles::PlaysHere();
  if (!IsPlayer) ShowInterface();
  auto state = GameState();
  if (!state) return;
  state->CurrentActivityIndex = Settings()->StartActivityIndex;
  PlayerStart();
}

void ClassroomLesson::PlayerStart() {
  auto state = GameState();
  if (!state) return;
  state->Init(Settings()->LevelData);
  // A watching device stops here with its level ready; its activities come with the playing
  // device's prepare messages.
  if (!IsPlayer) return;
  // The object is kept over restarts, so a second start does not create another one.
  if (!_classroomSync)
    _classroomSync = Net::RoomClient::Current().CreatePlayerObject(SyncTemplateName, Net::Vec3{}, Net::Quat::Identity(), 0);
  state->StartLevel();
}

void ClassroomLesson::OnDestroyed() {
  LessonOf::OnDestroyed();
  // Set just on the device that created the object, so a watching device destroys nothing.
  if (_classroomSync) {
    Net::RoomClient::Current().Destroy(_classroomSync);
    _classroomSync.reset();
  }
}

}  // namespace Dedoreruz::Lessons::Classroom

/*
 * A bare lesson and its lobby for the integration tests: the lesson creates the lobby and the
 * platform's stock game state, and the overrides mostly add one step after the base class's own.
 */
#include "tests/integration/plain_lesson_kind.h"

#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/lessons_platform_types.h"
#include "lessons/platform/states/lesson_game_state.h"
#include "platform/room/room_client.h"

namespace Tests::Lessons {

void PlainLessonLobby::OnStateBeginTeacher() {
  PlainLobbyBase::OnStateBeginTeacher();
  auto settings = std::make_shared<Dedoreruz::LessonSettings>();
  settings->CreationSettings = CreationSettings();
  CreateLessonStartSettingsViewForTeacher(LessonData(), settings);
}

// Pupils may press ready as soon as they have joined; with no view there is nothing to enable.
void PlainLessonLobby::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  PlainLobbyBase::OnRoomJoinedAsPupil(uiAsset);
  if (auto view = ViewInformer()) view->CanSetIsReady->SetValue(true);
}

// The start permission is worked out again after the base has handled the change, in either
// direction.
void PlainLessonLobby::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  PlainLobbyBase::OnPlayerReady(player, isReady);
  UpdateIsCanStartGame();
}

std::shared_ptr<Dedoreruz::States::ILessonGameState> PlainLesson::CreateLessonGameState() {
  return std::make_shared<Dedoreruz::States::LessonGameState>();
}

std::shared_ptr<Dedoreruz::States::ILobbyGameState> PlainLesson::CreateLessonLobbyGameState() {
  return std::make_shared<PlainLessonLobby>();
}

// Only the master client reacts. Inactive players count as gone: with one active and one inactive
// pupil left the lesson goes on, with none active it ends in the error state.
void PlainLesson::OnPlayerLeft(const Net::PlayerPtr&) {
  auto& client = Net::RoomClient::Current();
  if (!client.IsMasterClient()) return;
  for (const auto& player : client.PlayerListOthers())
    if (!player->IsInactive()) return;
  Dedoreruz::DedoreruzController::ToAllStudentsLeftErrorState();
}

// Counted after the base call, so a start that throws is not counted.
void PlainLesson::MasterStart() {
  LessonOf::MasterStart();
  ++masterStarts;
}

void RegisterPlainLessonTypes();
SYSTEM_TYPE_REGISTRATION(RegisterPlainLessonTypes, "Tests.Lessons", module,
                         Dedoreruz::RegisterLessonsPlatformTypes) {
  module.Types<PlainLessonLobby, PlainLesson>();
}

}  // namespace Tests::Lessons

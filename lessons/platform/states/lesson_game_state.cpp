/*
 * Forwards the lesson's life cycle to the shared body and adds the play-again link: once a lesson
 * object exists, its restart event sends the body back to the lobby state. That subscription
 * captures this state, so it is dropped before the body ends.
 */
#include "lessons/platform/states/lesson_game_state.h"

#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"

namespace Dedoreruz::States {

namespace {
// The pool slot all plain lesson states share (per device).
struct PlainLessonPoolSlot {
  // Held in a device slot rather than in the state, so successive plain lesson states reach the
  // same pool.
  std::shared_ptr<Lessons::NetworkPrefabPool> pool;
};
}  // namespace

void LessonGameState::OnBegin() {
  GameStateBase::OnBegin();
  _onlineGameStateInternal.OnBegin(*this);
}

void LessonGameState::OnEnding(bool forced) {
  GameStateBase::OnEnding(forced);
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  _restartLobbySettings.reset();
  _onlineGameStateInternal.OnEnding();
}

void LessonGameState::OnLessonCreated(Lessons::Lesson& lesson) {
  _onlineGameStateInternal.SetLessonObject(lesson);
  // Drops the earlier lesson's subscription, so a second call does not leave two handlers behind.
  if (_restartLobbySettings) _restartLobbySettings->Dispose();
  _restartLobbySettings = lesson.RestartLobbySettings.Subscribe([this] { LessonOnRestartLobbySettings(); });
  if (auto ui = ::Lessons::AppController::UI()) ui->HideLoading();
}

void LessonGameState::CreatePrefabPool() {
  _onlineGameStateInternal.CreatePrefabPool(Eng::Device::Current().Slot<PlainLessonPoolSlot>().pool);
}

void LessonGameState::SetLessonInfo(LessonInfoPtr info) {
  // Data is read before info is moved away on the next line; a null info passes null data.
  _onlineGameStateInternal.SetLessonData(info ? info->Data : nullptr);
  _onlineGameStateInternal.SetLessonInfo(std::move(info));
}

void LessonGameState::SetCreationSettingsAndLessonData(CreationSettingsPtr creationSettings,
                                                       LessonDataPtr lessonData) {
  _onlineGameStateInternal.SetCreationSettings(std::move(creationSettings));
  _onlineGameStateInternal.SetLessonData(std::move(lessonData));
}

}  // namespace Dedoreruz::States

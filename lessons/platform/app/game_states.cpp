/*
 * Gives application states their access to the permanent services, looked up afresh on each call,
 * and defines what the first state and the error state do as they begin and end. Begin hooks run
 * the base hook first, while the error state's end hook runs it last, after closing its pop-up.
 */
#include "lessons/platform/app/game_states.h"

#include "core/services/service_container.h"
#include "engine/pooling/static_pool.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/ui/ui_controller.h"

namespace Lessons::States {

std::shared_ptr<AppController> GameStateBase::Controller() const {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<AppController>();
}

std::shared_ptr<Lessons::UI::UIController> GameStateBase::UI() const { return AppController::UI(); }

std::shared_ptr<Lessons::Account> GameStateBase::Account() const {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<Lessons::Account>();
}

void InitializationGameState::OnBegin() {
  GameStateBase::OnBegin();
  Quarn::Pooling::StaticPool::Initialize();
  if (auto ui = UI()) ui->FadeOutAll(nullptr, true);
}

void ErrorGameState::OnBegin() {
  GameStateBase::OnBegin();
  // The error's fields are read here, so they must be filled in before the state begins. Without a
  // UI controller the state still runs, with no view.
  if (auto ui = UI()) _currentView = ui->ShowErrorPopUp(MessageKey, TitleKey, MessageInfo, OnConfirm, ButtonTextKey);
}

void ErrorGameState::OnEnded(bool forced) {
  Lessons::UI::InformerUtil::SafeClose(_currentView);
  GameStateBase::OnEnded(forced);
}

}  // namespace Lessons::States

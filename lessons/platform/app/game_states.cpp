#include "lessons/platform/app/game_states.h"

#include "core/services/service_container.h"
#include "engine/pooling/static_pool.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/app/error_game_state.h"

namespace Lessons::States {

std::shared_ptr<AppController> GameStateBase::Controller() const {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<AppController>();
}

std::shared_ptr<Lessons::Account> GameStateBase::Account() const {
  return Quarn::Service::ServiceContainer::PermanentServices()->GetService<Lessons::Account>();
}

void InitializationGameState::OnBegin() {
  GameStateBase::OnBegin();
  Quarn::Pooling::StaticPool::Initialize();
}

void ErrorGameState::OnBegin() { GameStateBase::OnBegin(); }

void ErrorGameState::OnEnded(bool forced) { GameStateBase::OnEnded(forced); }

}  // namespace Lessons::States

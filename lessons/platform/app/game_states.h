#pragma once
// The application's game states: the marker interface of the application
// machine's states, the base of every state, and the first state of the
// application. The error state is in error_game_state.h.
//
// A state overrides the hooks of the state base in slot order: OnBegin,
// OnActive, OnEnding, OnEnded, OnDeactivated. Application states never
// refuse to end for a queued state.
#include <memory>

#include "core/states/state.h"
#include "core/states/state_machine.h"
#include "platform/runtime/type_registry.h"

namespace Lessons {
class AppController;
class Account;
namespace UI {
class UIController;
}
}  // namespace Lessons

namespace Lessons::States {

class IGameState : public virtual Quarn::States::IState {
  SYSTEM_INTERFACE(IGameState, "Lessons.States.IGameState", Quarn::States::IState)
};

using GameStateMachine = Quarn::States::StateMachine<IGameState>;

class GameStateBase : public Quarn::States::State<GameStateMachine>, public virtual IGameState {
  SYSTEM_CLASS(GameStateBase, "Lessons.States.GameStateBase", Quarn::States::State<GameStateMachine>,
               IGameState)

 public:
  // The permanent layer's application controller; a KeyNotFoundException
  // when it is missing.
  std::shared_ptr<AppController> Controller() const;
  // The permanent layer's UI controller, or none.
  std::shared_ptr<Lessons::UI::UIController> UI() const;
  // The permanent layer's account; a KeyNotFoundException when it is
  // missing.
  std::shared_ptr<Lessons::Account> Account() const;

  static void Describe(auto& t) { t.Abstract(); }

 protected:
  GameStateBase() = default;
};

// The first state: initialises the static pool and uncovers the screen.
class InitializationGameState : public GameStateBase {
  SYSTEM_CLASS(InitializationGameState, "Lessons.States.InitializationGameState", GameStateBase)

 protected:
  // The base hook, StaticPool::Initialize, then the UI controller's
  // FadeOutAll with no callback, on unscaled time.
  void OnBegin() override;
};

}  // namespace Lessons::States

#pragma once
// The application controller: the permanent service that holds the
// application's one state machine of game states. Every top-level move of
// the application (connect, lesson selection, lesson creation, waiting for
// the teacher, errors) schedules a new state object on that machine with the
// queue cleared and the current state's end not forced; nothing steps the
// machine each frame, so a move runs inside the call that schedules it.
//
// "Static" members are per device: the machine, the last initialised
// controller and the check-connection action live in a device slot.
//
// Errors: ToError releases the next-state lock first (a state that must
// finish its work before the next begins holds it), so an error shows at
// once. A second error replaces the first.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/services/service_base.h"
#include "core/services/service_container.h"
#include "core/states/state_machine.h"
#include "lessons/platform/app/game_states.h"
#include "platform/runtime/type_registry.h"

namespace Lessons {

class Account;
namespace UI {
class UIController;
}

class AppController : public Quarn::Service::ServiceBase {
  SYSTEM_CLASS(AppController, "Lessons.AppController", Quarn::Service::ServiceBase)

 public:
  using StateMachine = Quarn::States::StateMachine<States::IGameState>;
  using Action = std::function<void()>;

  // The controller that was initialised last on this device; none before.
  static std::shared_ptr<AppController> Instance();
  // The application's state machine (made on first use, logging Basic).
  static StateMachine& SMachine();
  // The button action of every check-connection error (start-up sets it to
  // the connect command).
  static Action& OnCheckConnectionPress();
  // The machine's current state; none without one. A current state that is
  // not a GameStateBase is an InvalidCastException.
  static std::shared_ptr<States::GameStateBase> State();
  // The permanent layer's UI controller, or none.
  static std::shared_ptr<UI::UIController> UI();
  // The permanent layer's account, or none.
  static std::shared_ptr<Lessons::Account> Account();
  // The permanent layer's service of type T, or none (also when there is no
  // permanent layer).
  template <class T>
  static std::shared_ptr<T> GetService() {
    return Quarn::Service::ServiceContainer::PermanentServices()->TryGetService<T>();
  }

  // Makes a move: the state is scheduled with the queue cleared and the
  // current state's end not forced.
  static void Schedule(std::shared_ptr<States::GameStateBase> state);

  // Sets Instance to this controller, then the service's own initialisation.
  void Initialize() override;
  // Releases the machine's next-state lock, then schedules an error state
  // with the four values.
  virtual void ToError(const std::string& titleKey, const std::string& messageKey,
                       const std::optional<std::string>& messageInfo, Action onButton);
  // The check-connection error through this controller's ToError.
  void ToCheckConnectionError(const std::optional<std::string>& info);

  // Instance()->ToError(...).
  static void ToErrorState(const std::string& titleKey, const std::string& messageKey,
                           const std::optional<std::string>& messageInfo, Action onButton);
  // The check-connection error with the loader's or connection's text as
  // detail and the check-connection action as button; also the error
  // callback that loaders are given.
  static void ToCheckConnectionErrorState(const std::optional<std::string>& info);

  static constexpr const char* CheckConnectionTitleKey = "ZJQ_CheckConnection_Title";
  static constexpr const char* CheckConnectionDescriptionKey = "ZJQ_CheckConnection_Description";
};

namespace detail {
void RegisterAppControllerTypes(System::ModuleBuilder& module);
}

}  // namespace Lessons

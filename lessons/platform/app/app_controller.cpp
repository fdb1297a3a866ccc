/*
 * Implements the application's moves between game states, the error moves built on them, and the
 * account. The static members all work on one slot of the current device, so whichever device is
 * current when a call is made decides which machine and controller it reaches. The error helpers
 * end in ToError, which unlocks the current state, fills an error state and schedules it.
 */
#include "lessons/platform/app/app_controller.h"

#include <utility>

#include "core/states/state_util.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/app/error_game_state.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"

namespace Lessons {

namespace {

struct ControllerSlot {
  // Weak, so the slot does not keep the controller alive; Instance gives none once it is gone.
  std::weak_ptr<AppController> instance;
  std::unique_ptr<AppController::StateMachine> machine;
  AppController::Action onCheckConnectionPress;
};

ControllerSlot& Slot() { return Eng::Device::Current().Slot<ControllerSlot>(); }

}  // namespace

std::shared_ptr<AppController> AppController::Instance() { return Slot().instance.lock(); }

AppController::StateMachine& AppController::SMachine() {
  auto& slot = Slot();
  if (!slot.machine) {
    slot.machine = std::make_unique<StateMachine>();
    slot.machine->SetLoggingLevel(Quarn::States::LoggingLevel::Basic);
  }
  return *slot.machine;
}

AppController::Action& AppController::OnCheckConnectionPress() { return Slot().onCheckConnectionPress; }

std::shared_ptr<States::GameStateBase> AppController::State() {
  const auto& state = SMachine().State();
  if (!state) return nullptr;
  auto typed = std::dynamic_pointer_cast<States::GameStateBase>(state);
  // No current state is a normal answer and returned null above; a state of a foreign type is an
  // error and throws.
  if (!typed) throw System::InvalidCastException();
  return typed;
}

std::shared_ptr<UI::UIController> AppController::UI() { return GetService<UI::UIController>(); }

std::shared_ptr<Lessons::Account> AppController::Account() { return GetService<Lessons::Account>(); }

void AppController::Schedule(std::shared_ptr<States::GameStateBase> state) {
  SMachine().ScheduleState(std::move(state), true, Quarn::States::CanEnd::No);
}

void AppController::Initialize() {
  // Set before the base initialisation, so code that runs inside it can already find this
  // controller.
  Slot().instance = std::dynamic_pointer_cast<AppController>(shared_from_this());
  ServiceBase::Initialize();
}

void AppController::ToError(const std::string& titleKey, const std::string& messageKey,
                            const std::optional<std::string>& messageInfo, Action onButton) {
  // The lock has to go before Schedule, or the error would wait behind the state that holds it.
  // Without a current state there is nothing to unlock.
  if (auto current = SMachine().State()) Quarn::States::StateUtil::UnlockNext(*current);
  auto error = std::make_shared<States::ErrorGameState>();
  error->TitleKey = titleKey;
  error->MessageKey = messageKey;
  error->MessageInfo = messageInfo;
  error->OnConfirm = std::move(onButton);
  Schedule(std::move(error));
}

void AppController::ToCheckConnectionError(const std::optional<std::string>& info) {
  // The action is copied into the error here, so setting a new one later does not change an error
  // already raised.
  ToError(CheckConnectionTitleKey, CheckConnectionDescriptionKey, info, OnCheckConnectionPress());
}

void AppController::ToErrorState(const std::string& titleKey, const std::string& messageKey,
                                 const std::optional<std::string>& messageInfo, Action onButton) {
  auto instance = Instance();
  // Throws when no controller was initialised on this device or the last one has been destroyed.
  if (!instance) throw System::NullReferenceException();
  instance->ToError(titleKey, messageKey, messageInfo, std::move(onButton));
}

void AppController::ToCheckConnectionErrorState(const std::optional<std::string>& info) {
  // Goes through the instance's virtual ToError, so an override sees this error too.
  ToErrorState(CheckConnectionTitleKey, CheckConnectionDescriptionKey, info, OnCheckConnectionPress());
}

// ------------------------------------------------------------------ account

Account::Account()
    : _isMusicEnabled(std::make_shared<Halcyra::Gamelib::Account::Setting<bool>>(IsMusicEnabledKey, true,
                                                                                  nullptr)) {}

// Tags keep their order and duplicates: adding "a" twice to an account without tags gives "a",
// "a".
void Account::AddTag(const std::string& tag) {
  std::vector<std::string> tags = _tags.value_or(std::vector<std::string>());
  tags.push_back(tag);
  _tags = std::move(tags);
}

// The caller's default is ignored as well: asked with a default of 5, it still returns 0.
int Account::GetUserPropertyIntValue(const std::string&, int) { return 0; }

// ------------------------------------------------------------------ registration

namespace detail {

void RegisterAppControllerTypes(System::ModuleBuilder& module) {
  // Setting<bool> is the type behind the field that Account describes, and its type is requested
  // before Account is registered.
  System::TypeOf<Halcyra::Gamelib::Account::Setting<bool>>();
  module.Types<AppController, States::IGameState, States::GameStateBase, States::InitializationGameState,
               States::ErrorGameState, Account>();
}

}  // namespace detail

}  // namespace Lessons

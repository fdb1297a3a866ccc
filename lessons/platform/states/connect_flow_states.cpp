/*
 * Takes a device from connecting to its first lesson screen. The connect state retries on failure,
 * waits for the catalogue service to load, then sends a teacher to lesson selection and a pupil to
 * lesson creation. Selection turns a picked card into creation settings and hands them to
 * DedoreruzController, which also gets the error when the master switches under a waiting pupil.
 * The connect and card callbacks hold weak references; the master subscription captures the raw
 * state and is disposed on ending.
 */
#include "lessons/platform/states/connect_flow_states.h"

#include "core/states/state_util.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "lessons/platform/records/lesson_records.h"
#include "lessons/platform/ui/activity_selection_view.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::States {

namespace {

using Network::NetworkService;

// A device without a specific configuration counts as a teacher here, so it connects without
// waiting for the room list.
bool IsTeacher() {
  auto* config = AppContext::SpecificConfig();
  return !config || config->PlayerType() == PlayerType::Teacher;
}

// Runs the action while the state is still beginning or active.
template <class S>
std::function<void()> WhileCurrent(const std::shared_ptr<S>& state, void (S::*action)()) {
  // The weak pointer keeps a pending network callback from extending the state's life, and the
  // status test drops a callback that arrives after the state has ended.
  std::weak_ptr<S> weak = state;
  return [weak, action] {
    auto alive = weak.lock();
    if (alive && Quarn::States::HasAnyFlag(alive->Status(), Quarn::States::StateStatus::BeginningOrActive))
      ((*alive).*action)();
  };
}

}  // namespace

// ------------------------------------------------------------ connect

void ConnectGameState::OnBegin() {
  GameStateBase::OnBegin();
  Quarn::States::StateUtil::LockNext(*this);
  Connect();
}

void ConnectGameState::Connect() {
  _currReconnectCount = 0;
  Attempt();
}

// Kept apart from Connect so that a retry does not reset the failure count.
void ConnectGameState::Attempt() {
  auto self = std::dynamic_pointer_cast<ConnectGameState>(shared_from_this());
  auto network = NetworkService::Instance();
  auto onConnect = WhileCurrent(self, &ConnectGameState::OnConnect);
  auto onFail = WhileCurrent(self, &ConnectGameState::OnConnectFail);
  if (IsTeacher())
    network->Connect(onConnect, onFail, reconnectDelay);
  else
    network->ConnectAndWaitForLobbyList(onConnect, onFail, reconnectDelay);
}

void ConnectGameState::OnConnect() {
  _currReconnectCount = 0;
  auto self = std::dynamic_pointer_cast<ConnectGameState>(shared_from_this());
  auto service = Lessons::DedoreruzService::Instance();
  auto proceed = [weak = std::weak_ptr<ConnectGameState>(self)] {
    auto state = weak.lock();
    // Tested again because the catalogue may finish loading well after the connection succeeded,
    // when this state may be gone.
    if (!state || !Quarn::States::HasAnyFlag(state->Status(), Quarn::States::StateStatus::BeginningOrActive))
      return;
    // Releases the lock taken in OnBegin before the command below asks for the next state.
    Quarn::States::StateUtil::UnlockNext(*state);
    if (IsTeacher())
      DedoreruzController::CommandLessonSelection();
    else
      DedoreruzController::CommandPupilEnterLessonCreation();
  };
  if (service)
    service->InvokeOnLoaded(proceed);
  else
    proceed();
}

void ConnectGameState::OnConnectFail() {
  ++_currReconnectCount;
  // With the default maximum of 4, failures 1, 2 and 3 each start another attempt; the fourth
  // makes the test 4 < 4 false and leads to the error.
  if (_currReconnectCount < maxReconnectCount) {
    Attempt();
    return;
  }
  if (auto controller = ::Lessons::AppController::Instance()) controller->ToCheckConnectionError(std::nullopt);
}

// ------------------------------------------------------------ waiting for the teacher

void WaitingForTeacherGameState::OnBegin() {
  GameStateBase::OnBegin();
  // The handler captures a raw this, so OnEnding has to dispose the subscription before the state
  // goes away.
  _masterSwitched = NetworkService::Instance()->OnMasterSwitched.Subscribe(
      [this](const Net::PlayerPtr& player) { OnMasterSwitched(player); });
  if (auto ui = UI())
    _waitingForTeacherView = ui->CreateForm<UI::PupilWaitingTeacherViewInformer>(std::string(ViewPath));
}

void WaitingForTeacherGameState::OnMasterSwitched(const Net::PlayerPtr& player) {
  DedoreruzController::ToTeacherDisconnectedErrorState(
      System::Format("Master was switched to actor {0}", player ? player->ActorNumber() : 0));
}

void WaitingForTeacherGameState::OnEnding(bool forced) {
  if (_masterSwitched) _masterSwitched->Dispose();
  _masterSwitched.reset();
  ::Lessons::UI::InformerUtil::SafeClose(_waitingForTeacherView);
  GameStateBase::OnEnding(forced);
}

// ------------------------------------------------------------ lesson selection

void LessonSelectionGameState::OnBegin() {
  GameStateBase::OnBegin();
  if (auto service = Lessons::DedoreruzService::Instance()) service->CommandPupilsToWait();
  ShowView();
}

void LessonSelectionGameState::ShowView() {
  auto ui = UI();
  if (!ui) return;
  ui->CloseAllViews();
  _window = ui->ShowWindow<UI::ActivitySelectionViewInformer>(std::string(ViewPath));
  if (!_window) return;
  std::weak_ptr<LessonSelectionGameState> weak =
      std::dynamic_pointer_cast<LessonSelectionGameState>(weak_from_this().lock());
  _window->OnActivityClicked.Subscribe([weak](const std::shared_ptr<UI::ActivitySelectionViewItem>& item) {
    if (auto self = weak.lock()) self->OnActivityClicked(item);
  });
  auto service = Lessons::DedoreruzService::Instance();
  // Without the service or its catalogue the view is still initialised, with an empty list of
  // rows.
  _window->Init(service && service->Activities() ? *service->Activities()
                                                 : UI::ActivitySelectionViewInformer::Rows());
}

void LessonSelectionGameState::OnActivityClicked(const std::shared_ptr<UI::ActivitySelectionViewItem>& item) {
  if (!item) return;
  auto settings = std::make_shared<LessonCreationSettings>();
  settings->Activities = item->Activities;
  // The chosen detail is read from the window, so this must come before the window is closed.
  settings->CurrentDifficultId = _window ? _window->CurrentDetailId() : std::nullopt;
  ::Lessons::UI::InformerUtil::SafeClose(_window);
  DedoreruzController::CommandTeacherEnterLessonCreation(item->LessonDescriptor, settings);
}

// Covers leaving the state by a way other than a card click, where the window is still open.
void LessonSelectionGameState::OnEnded(bool forced) {
  ::Lessons::UI::InformerUtil::SafeClose(_window);
  GameStateBase::OnEnded(forced);
}

}  // namespace Dedoreruz::States

/*
 * Brings teacher and pupils from the lobby into the lesson over two network pipes. The teacher's
 * side builds the lesson information, gets a room for it, then calls the pupils in and shows the
 * creation view with its links. Pupils answer with ready flags. Pressing start closes the room and
 * sends the lesson information to every device, the teacher's own included, so all of them leave
 * the lobby through the same StartGame handler. Event subscriptions capture the raw state and are
 * released on ending and again in the destructor.
 */
#include "lessons/platform/states/lesson_lobby_game_state.h"

#include "core/log_util.h"
#include "core/network/network_sender_util.h"
#include "core/states/state_util.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/ui/lesson_creation_views.h"
#include "lessons/platform/ui/ui_controller.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"
#include "platform/runtime/uri.h"

namespace Dedoreruz::States {

using Quarn::Network::NetworkPipe;
using Quarn::Network::NetworkSenderUtil;
using Quarn::Network::SendTarget;

LessonLinkHosts& LessonLinkHosts::Current() { return Eng::Device::Current().Slot<LessonLinkHosts>(); }

namespace {

// Here a missing configuration means a pupil's device, unlike the connect flow, where it means a
// teacher's.
bool IsTeacherDevice() {
  auto* config = AppContext::SpecificConfig();
  return config && config->PlayerType() == PlayerType::Teacher;
}

// Resetting the pointer makes a second call do nothing, which matters because both OnEnding and
// the destructor call Unsubscribe.
void Dispose(System::SubscriptionPtr& subscription) {
  if (subscription) subscription->Dispose();
  subscription.reset();
}

}  // namespace

Eng::Handle<::Lessons::UI::ViewInformer> detail::PupilCreationTemplateOf(
    const Eng::Handle<Lessons::LessonDescriptor>& descriptor) {
  if (!descriptor || !descriptor->PupilCreationUI()) return nullptr;
  return descriptor->PupilCreationUI()->Asset();
}

LessonLobbyGameState::LessonLobbyGameState() {
  _readySender = NetworkPipe<>::CreateForValue<LessonLobbyGameState, bool>(
      [](LessonLobbyGameState& lobby, const bool& isReady) {
        // The value carries no player, so the sender is taken from the pipe while its handler
        // runs.
        lobby.OnPlayerReady(NetworkSenderUtil::GetSender(*lobby._readySender), isReady);
      },
      SendTarget::All);
  _startGameSender = NetworkPipe<>::Create<LessonLobbyGameState, StartGamePacket>(
      [](LessonLobbyGameState& lobby, const std::shared_ptr<StartGamePacket>& packet) {
        lobby.StartGame(packet ? packet->LessonInfo : nullptr);
      },
      SendTarget::All);
  // Only the teacher's device (the room's master client) starts the lesson.
  _startGameSender->SetAcceptedSender([](std::int32_t actor) {
    const auto& room = Net::RoomClient::Current().CurrentRoom();
    // Outside a room the result is false, so a start packet is refused.
    return room && actor == room->MasterClientId();
  });
}

LessonLobbyGameState::~LessonLobbyGameState() { Unsubscribe(); }

void LessonLobbyGameState::Unsubscribe() {
  Dispose(_masterSwitched);
  Dispose(_playerEntered);
  Dispose(_playerLeft);
  Dispose(_roomLeft);
}

Eng::Handle<Lessons::LessonDescriptor> LessonLobbyGameState::Descriptor() const {
  // Comes from the lesson information alone: it stays null until that is set with data, even if
  // SetCreationSettingsAndLessonData has already stored lesson data.
  return _lessonInfo && _lessonInfo->Data ? _lessonInfo->Data->Descriptor() : nullptr;
}

void LessonLobbyGameState::SetCreationSettingsAndLessonData(CreationSettingsPtr creationSettings,
                                                            LessonDataPtr lessonData) {
  _creationSettings = std::move(creationSettings);
  _lessonData = std::move(lessonData);
}

bool LessonLobbyGameState::IsMaster() { return Net::RoomClient::Current().IsMasterClient(); }

void LessonLobbyGameState::OnBegin() {
  GameStateBase::OnBegin();
  // Done before the roles part, since both sides need the pipes: pupils send ready flags and the
  // teacher sends the start.
  if (auto service = Lessons::DedoreruzService::Instance()) service->CreateLessonLobbyPipeService(this);
  if (IsTeacherDevice()) {
    OnStateBeginTeacher();
    return;
  }
  _masterSwitched = Network::NetworkService::Instance()->OnMasterSwitched.Subscribe(
      [this](const Net::PlayerPtr& player) { OnMasterSwitched(player); });
  // Virtual: LessonLobbyGameStateOf subscribes through the base version and then opens the pupil's
  // creation view.
  OnStateBeginPupil();
}

void LessonLobbyGameState::OnEnding(bool forced) {
  ::Lessons::UI::InformerUtil::SafeClose(_lessonCreationViewInformer);
  Unsubscribe();
  GameStateBase::OnEnding(forced);
}

void LessonLobbyGameState::OnStateBeginTeacher() {
  auto network = Network::NetworkService::Instance();
  _playerEntered = network->PlayerEnteredRoom.Subscribe([this](const Net::PlayerPtr& p) { OnPlayerEnterRoom(p); });
  _playerLeft = network->PlayerLeftRoom.Subscribe([this](const Net::PlayerPtr& p) { OnPlayerLeftRoom(p); });
}

void LessonLobbyGameState::OnStateBeginPupil() {
  _roomLeft = Network::NetworkService::Instance()->OnRoomLeft.Subscribe([this] { OnOnRoomLeft(); });
}

void LessonLobbyGameState::OnRoomJoinedAsPupil(const Eng::Handle<::Lessons::UI::ViewInformer>& uiAsset) {
  auto ui = ::Lessons::AppController::UI();
  auto view = ui ? ui->CreateForm<UI::LessonCreationViewInformer>(uiAsset) : nullptr;
  if (!view) return;
  _lessonCreationViewInformer = view;
  view->IsLessonCreated->SetValue(true);
  const auto& room = Net::RoomClient::Current().CurrentRoom();
  // On a pupil's view this field takes the bare room name; on the teacher's, WriteLinks puts a
  // full address there.
  view->WebLessonLink->SetValue(room ? std::optional<std::string>(room->Name()) : std::nullopt);
  // The flag also comes back to the sending pupil, whose own view is told through OnPlayerReady
  // like the others.
  view->OnReadyPressed = [this](bool isReady) { NetworkSenderUtil::SendValue(_readySender, isReady); };
}

void LessonLobbyGameState::OnPlayerReady(const Net::PlayerPtr& player, bool isReady) {
  if (_lessonCreationViewInformer) _lessonCreationViewInformer->OnPlayerReadyReceived(player, isReady);
  Quarn::LogUtil::Log(this, System::Format("Player {0} is {1}", player ? player->ActorNumber() : 0,
                                           isReady ? "ready" : "not ready"));
}

void LessonLobbyGameState::OnMasterSwitched(const Net::PlayerPtr& player) {
  DedoreruzController::ToTeacherDisconnectedErrorState(
      System::Format("Master was switched to actor {0}", player ? player->ActorNumber() : 0));
}

void LessonLobbyGameState::OnOnRoomLeft() {
  // Leaving the room while this state is already ending or ended is expected and must not raise
  // the error.
  if (Quarn::States::HasAnyFlag(Status(), Quarn::States::StateStatus::BeginningOrActive))
    DedoreruzController::ToTeacherDisconnectedErrorState("Room was restarted");
}

// ------------------------------------------------------------ teacher

void LessonLobbyGameState::CreateLessonStartSettingsViewForTeacher(LessonDataPtr lessonData,
                                                                   std::shared_ptr<LessonSettings> settings) {
  // Each call gets a new identifier, and the information must exist before the room request, which
  // takes it as an argument.
  _lessonInfo = std::make_shared<::Dedoreruz::LessonInfo>(std::move(lessonData), ::Dedoreruz::LessonInfo::NewGuid(),
                                                          std::move(settings));
  auto service = Lessons::DedoreruzService::Instance();
  service->CreateRoomOrSetOptionsToExisting(
      _lessonInfo, MaxPlayers(),
      [this] {
        // Kept in _viewInformer so that ShowTeacherCreationView, reached from the second callback,
        // can close it.
        if (auto ui = ::Lessons::AppController::UI()) _viewInformer = ui->ShowLoading(std::string("ZJQ_CreatingRoom"));
      },
      [this] {
        // An existing room may have been closed by an earlier StartLessonGame, so it is opened
        // before the pupils are told to enter.
        if (const auto& room = Net::RoomClient::Current().CurrentRoom()) room->SetIsOpen(true);
        Lessons::DedoreruzService::Instance()->CommandPupilsToEnterCreation();
        ShowTeacherCreationView();
      });
}

void LessonLobbyGameState::ShowTeacherCreationView() {
  ::Lessons::UI::InformerUtil::SafeClose(_viewInformer);
  auto descriptor = Descriptor();
  // Without a creation template no view is made; WriteLinks then returns at once if none was open,
  // and OnTeacherCreatedRoom still runs.
  if (descriptor && descriptor->CreationUI()) {
    auto ui = ::Lessons::AppController::UI();
    if (auto view = ui ? ui->CreateForm<UI::LessonCreationViewInformer>(descriptor->CreationUI()->Asset()) : nullptr) {
      _lessonCreationViewInformer = view;
      view->IsTeacher->SetValue(true);
      view->LessonName->SetValue(_lessonInfo->Data ? _lessonInfo->Data->Name() : std::nullopt);
      view->ShowSettings(_lessonInfo->Settings);
      view->ClosePressed.Subscribe(
          [](::Lessons::UI::ViewInformer&) { DedoreruzController::CommandLessonSelection(); });
      view->StartLessonPressed = [this] {
        ::Lessons::UI::InformerUtil::SafeClose(_lessonCreationViewInformer);
        StartLessonGame();
      };
      view->ResetLobbyPressed = [this] { ResetLobby(); };
    }
  }
  WriteLinks();
  OnTeacherCreatedRoom();
}

void LessonLobbyGameState::WriteLinks() {
  if (!_lessonCreationViewInformer || !_lessonInfo) return;
  const auto& hosts = LessonLinkHosts::Current();
  auto& view = *_lessonCreationViewInformer;
  view.IsLessonCreated->SetValue(true);
  view.WebLessonLink->SetValue(_lessonInfo->GetLessonUrl(hosts.ContentHost + LessonLinkHosts::WebBuildPath));
  // The lesson address is nested as one query value, so it is escaped: a "&" inside it becomes
  // "%26" and cannot end the url parameter early.
  view.MobileLessonLink->SetValue(hosts.MakerHost + "/redirect/?url=" +
                                  System::Uri::EscapeDataString(_lessonInfo->GetLessonUrl(LessonLinkHosts::AppAddress)));
}

void LessonLobbyGameState::ResetLobby() {
  // The returned information replaces the old one before the links are written, because WriteLinks
  // builds them from _lessonInfo.
  _lessonInfo = Lessons::DedoreruzService::Instance()->ResetRoom();
  WriteLinks();
}

void LessonLobbyGameState::StartLessonGame() {
  auto& client = Net::RoomClient::Current();
  // Checked before anything changes, so a lost connection leaves the lobby's settings untouched
  // and sends no packet.
  if (!client.IsInRoom()) {
    ::Lessons::AppController::ToCheckConnectionErrorState(std::nullopt);
    return;
  }
  if (auto ui = ::Lessons::AppController::UI()) _viewInformer = ui->ShowLoading(std::string("ZJQ_Loading"));
  client.CurrentRoom()->SetIsOpen(false);
  // Has to run before the send: the packet refers to _lessonInfo, whose settings this step fills
  // from the view.
  BeforeCallStartGame();
  _startGameSender->SetIsLogging(true);
  _startGameSender->Send(std::make_shared<StartGamePacket>(_lessonInfo));
}

void LessonLobbyGameState::StartGame(const LessonInfoPtr& lessonInfo) {
  // Unlocked before the event is raised, so a listener that moves the machine on is not held back
  // by the lock.
  if (auto* machine = StateMachine()) machine->SetIsNextStateLocked(false);
  // Also clears the loading view that StartLessonGame showed on the teacher's device.
  if (auto ui = ::Lessons::AppController::UI()) ui->HideLoading();
  // Listeners must accept null, which is what a missing packet yields.
  _startGameReceived.Raise(lessonInfo);
  Quarn::LogUtil::Log(this, "Game started!");
}

}  // namespace Dedoreruz::States

/*
 * Moves the application between connecting, lesson selection, waiting, lesson and error states,
 * according to the configured role and the room client's connection. The connect commands go
 * straight on when a connection exists and otherwise schedule ConnectGameState. Entering a lesson
 * first loads its assets; a teacher's state then comes from the lesson template, while a pupil's
 * is created from the state type name stored with the room. These steps finish in callbacks, which
 * look up the room client and services anew.
 */
#include "lessons/platform/dedoreruz_controller.h"

#include "core/log_util.h"
#include "core/states/state_util.h"
#include "core/uri_helper.h"
#include "engine/assets/asset_catalog_loader.h"
#include "lessons/platform/app/account.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/lessons/lesson.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "lessons/platform/states/connect_flow_states.h"
#include "lessons/platform/states/lesson_state_interfaces.h"
#include "lessons/platform/ui/ui_controller.h"
#include "lessons/platform/ui/views.h"
#include "platform/engine/device/device.h"
#include "platform/room/room_client.h"

namespace Dedoreruz {

namespace {

using ::Lessons::AppController;
using Lessons::DedoreruzService;
using Network::NetworkService;

// Kept per device, and weak so that the slot does not keep the controller alive; once the
// controller is gone, Instance returns null.
struct ControllerSlot {
  std::weak_ptr<DedoreruzController> instance;
};

// Without a configuration the role is Teacher, so CommandConnect then heads for the teacher lobby.
PlayerType Role() {
  auto* config = AppContext::SpecificConfig();
  return config ? config->PlayerType() : PlayerType::Teacher;
}

bool JoinAnyRoom() {
  auto* config = AppContext::SpecificConfig();
  return config && config->JoinAnyRoom();
}

template <class S>
bool CurrentIs() {
  const auto& state = AppController::SMachine().State();
  if (!state) return false;
  const auto& current = *state;
  // Matches the exact dynamic type: a state derived from S does not count as S.
  return typeid(current) == typeid(S);
}

void LoadCatalogueIfNeeded() {
  if (auto service = DedoreruzService::Instance()) service->LoadIfNeeded();
}

// The room-not-found error of a room this build cannot play.
void RoomCannotBePlayed(const std::string& why) {
  // The reason goes to the log only; the user sees the general room-not-found texts.
  Quarn::LogUtil::DebugLogWarning(why);
  AppController::ToErrorState("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description", std::nullopt, nullptr);
}

// Loads the lesson kind's catalogue assets behind a loading view with
// progress; then onLoaded with the view.
void LoadLessonAssets(const Eng::Handle<Lessons::LessonDescriptor>& descriptor,
                      std::function<void(Eng::Handle<::Lessons::UI::LoadingViewInformer>)> onLoaded) {
  // The view opens before loading starts and is handed to onLoaded, which takes over the duty of
  // getting it closed, either directly or through the lesson state.
  auto loading = ::Lessons::UI::UIController::StartShowLoadingProgress("Lesson assets");
  auto entries = descriptor->GetAssetCatalogEntries();
  std::vector<std::shared_ptr<Quarn::Assets::IAssetReferenceInfo<>>> references;
  if (entries) references = *entries;
  Quarn::Assets::AssetCatalogLoader::LoadAssetInfos(
      references, [loading, onLoaded = std::move(onLoaded)] { onLoaded(loading); },
      [](const std::optional<std::string>& error) { AppController::ToCheckConnectionErrorState(error); },
      [loading](float progress) {
        // Progress may arrive when the view no longer exists, so the handle is tested each time.
        if (loading) loading->SetProgress(progress);
      });
}

// Each step may come up empty: no descriptor, no lesson reference, no loaded asset. All of them
// end in null, so the caller needs a single check.
Eng::Handle<Lessons::Lesson> LessonTemplateOf(const Eng::Handle<Lessons::LessonDescriptor>& descriptor) {
  if (!descriptor || !descriptor->Lesson()) return nullptr;
  auto templateObject = descriptor->Lesson()->Asset();
  return templateObject ? templateObject->GetComponent<Lessons::Lesson>() : nullptr;
}

std::shared_ptr<::Lessons::States::GameStateBase> AsGameState(const std::shared_ptr<States::ILessonGameState>& state) {
  // A cast across two separate bases, which is null when the lesson state is not also a
  // GameStateBase.
  return std::dynamic_pointer_cast<::Lessons::States::GameStateBase>(state);
}

}  // namespace

std::shared_ptr<DedoreruzController> DedoreruzController::Instance() {
  return Eng::Device::Current().Slot<ControllerSlot>().instance.lock();
}

std::shared_ptr<::Lessons::Account> DedoreruzController::Account() { return AppController::Account(); }

void DedoreruzController::Initialize() {
  // Filled before the base initialises, so code that runs from there can already find the
  // controller through Instance. shared_from_this requires that a shared_ptr owns the controller
  // by now.
  Eng::Device::Current().Slot<ControllerSlot>().instance =
      std::dynamic_pointer_cast<DedoreruzController>(shared_from_this());
  AppController::Initialize();
}

void DedoreruzController::ToError(const std::string& titleKey, const std::string& messageKey,
                                  const std::optional<std::string>& messageInfo, Action onButton) {
  // The room pipe service is taken down before the error state is entered.
  if (auto service = DedoreruzService::Instance()) service->DestroyRoomPipeService();
  AppController::ToError(titleKey, messageKey, messageInfo, std::move(onButton));
}

// ------------------------------------------------------------ connecting

void DedoreruzController::CommandConnect() {
  switch (Role()) {
    case PlayerType::Teacher:
      CommandConnectToTeacherLobby(false);
      break;
    case PlayerType::Pupil:
      CommandConnectPupil(nullptr, nullptr);
      break;
    // Without a role nothing is connected; the application stays where it is until a role is
    // chosen.
    case PlayerType::Empty:
      break;
  }
}

void DedoreruzController::CommandConnectToTeacherLobby(bool force) {
  if (force) {
    auto current = SMachine().State();
    // Only a state that is beginning or active is ended by force. Its successor is unlocked first,
    // and then the state is ended.
    if (current && Quarn::States::HasAnyFlag(current->Status(), Quarn::States::StateStatus::BeginningOrActive)) {
      Quarn::States::StateUtil::UnlockNext(*current);
      current->End(true);
    }
  }
  LoadCatalogueIfNeeded();
  if (Net::RoomClient::Current().IsConnected()) {
    // The type check makes a repeated command harmless: a teacher already in the selection is not
    // sent there again.
    if (!CurrentIs<States::LessonSelectionGameState>()) CommandLessonSelection();
    return;
  }
  if (!CurrentIs<States::ConnectGameState>()) Schedule(std::make_shared<States::ConnectGameState>());
}

// Three cases: connected outside a room, the search for the lesson starts at once; connected in a
// room, the pupil leaves it first; not connected, the connect state is scheduled unless it is
// already running.
void DedoreruzController::CommandConnectPupil(Action, Action) {
  LoadCatalogueIfNeeded();
  auto& client = Net::RoomClient::Current();
  if (client.IsConnected() && !client.IsInRoom()) {
    CommandPupilEnterLessonCreation();
    return;
  }
  if (client.IsConnected()) {
    // A link to another lesson takes the pupil out of its room first; the
    // search then waits for the room list that follows the leave.
    auto network = NetworkService::Instance();
    // The callback has to dispose of its own subscription, but that pointer exists only once
    // Subscribe has returned. The shared holder lets the callback read it later, so the handler
    // runs for one leave and not for the next.
    auto roomLeft = std::make_shared<System::SubscriptionPtr>();
    *roomLeft = network->OnRoomLeft.Subscribe([roomLeft] {
      if (*roomLeft) (*roomLeft)->Dispose();
      roomLeft->reset();
      NetworkService::Instance()->RoomListReceived.Subscribe([] { CommandPupilEnterLessonCreation(); });
    });
    client.LeaveRoom(true);
    return;
  }
  if (CurrentIs<States::ConnectGameState>()) return;
  if (auto current = SMachine().State()) Quarn::States::StateUtil::UnlockNext(*current);
  Schedule(std::make_shared<States::ConnectGameState>());
}

// ------------------------------------------------------------ moves

void DedoreruzController::CommandLessonSelection() { Schedule(std::make_shared<States::LessonSelectionGameState>()); }

void DedoreruzController::CommandGoToTeacherLobbyWithPupilWaiting() { CommandLessonSelection(); }

void DedoreruzController::CommandPupilWaitingForTeacher() {
  Schedule(std::make_shared<States::WaitingForTeacherGameState>());
}

void DedoreruzController::CommandTeacherEnterLessonCreation(
    const Eng::Handle<Lessons::LessonDescriptor>& descriptor, std::shared_ptr<LessonCreationSettings> creationSettings) {
  // Without a descriptor the command is ignored, and no loading view appears.
  if (!descriptor) return;
  LoadLessonAssets(descriptor, [descriptor, creationSettings](Eng::Handle<::Lessons::UI::LoadingViewInformer>) {
    auto lessonTemplate = LessonTemplateOf(descriptor);
    if (!lessonTemplate) {
      AppController::ToCheckConnectionErrorState(std::string("The lesson template did not load."));
      return;
    }
    auto state = lessonTemplate->CreateLessonGameState();
    state->SetIsTeacher(true);
    auto data = std::make_shared<LessonData>();
    data->SetName(lessonTemplate->KindName());
    // The full type name travels with the lesson data; on the pupil's side
    // CommandPupilEnterLessonCreation passes it to LessonStateKinds::Create to build the matching
    // state.
    data->SetStateType(System::GetTypeOf(*state).FullName());
    state->SetCreationSettingsAndLessonData(creationSettings, data);
    Schedule(AsGameState(state));  // the lesson state closes the loading view
  });
}

void DedoreruzController::CommandPupilEnterLessonCreation() {
  // A pupil already in a lesson state gets the start message there, and no second state is built.
  if (auto lessonState = std::dynamic_pointer_cast<States::ILessonGameState>(SMachine().State())) {
    lessonState->ReceiveStartLobbyState();
    return;
  }
  auto& client = Net::RoomClient::Current();
  auto network = NetworkService::Instance();
  std::shared_ptr<LessonInfo> info;
  Net::RoomInfoPtr roomInfo;
  const bool inRoom = client.IsInRoom();
  if (inRoom) {
    info = Network::NetworkUtil::GetInfo(*client.CurrentRoom());
  } else {
    const auto lessonId = Quarn::Uri::UriHelper::TryGetUrlQueryParameter(LessonInfo::UrlLessonIdKey);
    if (!JoinAnyRoom() && !lessonId) return;
    // With join-any set, the id in the link is ignored and FindRoom gets an empty string;
    // otherwise it gets the link's id, so a link with id "42" looks for room "42".
    roomInfo = network->FindRoom(JoinAnyRoom() ? std::string() : *lessonId);
    // A room that is not listed is no error: the method returns quietly and can run again when a
    // room list arrives.
    if (!roomInfo) return;
    info = Network::NetworkUtil::GetInfo(*roomInfo);
  }
  // Both this and the descriptor are checked before loading, so an unplayable room fails without a
  // loading view.
  if (!info || !info->Data) {
    RoomCannotBePlayed("The room carries no lesson information that this build can read.");
    return;
  }
  auto descriptor = info->Data->Descriptor();
  if (!descriptor) {
    RoomCannotBePlayed("The room's lesson kind '" + info->Data->Name().value_or("") + "' is not known here.");
    return;
  }
  LoadLessonAssets(descriptor, [inRoom, roomInfo](Eng::Handle<::Lessons::UI::LoadingViewInformer> loading) {
    // Loading takes time, so the lesson information is read again here. If the pupil has left the
    // room meanwhile, lessonInfo stays null and the state type is empty.
    auto& roomClient = Net::RoomClient::Current();
    std::shared_ptr<LessonInfo> lessonInfo;
    if (inRoom && roomClient.CurrentRoom())
      lessonInfo = Network::NetworkUtil::GetInfo(*roomClient.CurrentRoom());
    else if (roomInfo)
      lessonInfo = Network::NetworkUtil::GetInfo(*roomInfo);
    const std::string stateType =
        lessonInfo && lessonInfo->Data ? lessonInfo->Data->StateType().value_or("") : std::string();
    auto state = States::LessonStateKinds::Create(stateType);
    if (!state) {
      ::Lessons::UI::InformerUtil::SafeClose(loading);
      RoomCannotBePlayed("Unknown lesson state type '" + stateType + "'.");
      return;
    }
    // The state gets its lesson information and prefab pool before the join begins, so it is ready
    // when the room is entered.
    state->SetLessonInfo(lessonInfo);
    state->CreatePrefabPool();
    if (inRoom) {
      ::Lessons::UI::InformerUtil::SafeClose(loading);
      Schedule(AsGameState(state));
      return;
    }
    if (loading) loading->MessageTid->SetValue(std::string("ZJQ_JoiningLesson"));
    // The loading view stays open during the join with a new message, and the lesson state is
    // scheduled only once the join has succeeded; a failure leads to the connection error instead.
    NetworkService::Instance()->JoinRoom(
        roomInfo, nullptr,
        [loading, state](const Net::RoomPtr&) {
          ::Lessons::UI::InformerUtil::SafeClose(loading);
          Schedule(AsGameState(state));
        },
        [] { AppController::ToCheckConnectionErrorState(std::nullopt); });
  });
}

// ------------------------------------------------------------ errors

void DedoreruzController::ToAllStudentsLeftErrorState() {
  // The error's button takes the teacher back to the lesson selection, whereas the
  // teacher-disconnected error below passes no action of its own.
  ToErrorState("ZJQ_TeacherDisconnect_Title", "ZJQ_AllStudentsLeft", std::nullopt, [] { CommandLessonSelection(); });
}

void DedoreruzController::ToTeacherDisconnectedErrorState(std::optional<std::string> info) {
  ToErrorState("ZJQ_TeacherDisconnect_Title", "ZJQ_TeacherDisconnect_Description", std::move(info), nullptr);
}

}  // namespace Dedoreruz

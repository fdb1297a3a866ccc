/*
 * Runs a lesson state from its begin, through rounds of lobby and play, to its end. OnBegin sets
 * up the object pool first, subscribes to the room's events and then asks the outer game state for
 * the lobby. The lobby's start event leads to StartGame, which has the master client create the
 * lesson object once and from then on restarts it. The lesson template comes from the lesson data
 * by way of Descriptor; without it the lobby state cannot be made.
 */
#include "lessons/platform/states/online_game_state_internal.h"

#include "engine/sound/sound_player.h"
#include "lessons/platform/catalogue/dedoreruz_service.h"
#include "lessons/platform/catalogue/lesson_descriptor.h"
#include "lessons/platform/dedoreruz_controller.h"
#include "lessons/platform/network/network_service.h"
#include "lessons/platform/states/lesson_lobby_game_state.h"
#include "platform/room/room_client.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::States {

namespace {

// Null at each missing step: no descriptor, no lesson reference, or an asset that is not loaded.
// CreatePrefabPool then leaves "Lesson" out of the pool, while ReceiveStartLobbyState throws.
Eng::Handle<Lessons::Lesson> LessonTemplateOf(const Eng::Handle<Lessons::LessonDescriptor>& descriptor) {
  if (!descriptor || !descriptor->Lesson()) return nullptr;
  auto templateObject = descriptor->Lesson()->Asset();
  return templateObject ? templateObject->GetComponent<Lessons::Lesson>() : nullptr;
}

}  // namespace

OnlineGameStateInternalBase::~OnlineGameStateInternalBase() {
  // The handlers capture this, so they must not outlive it. After OnEnding the three slots are
  // empty and the loop does nothing.
  for (auto* subscription : {&_masterSwitched, &_playerLeft, &_startGameReceived})
    if (*subscription) (*subscription)->Dispose();
}

Eng::Handle<Lessons::LessonDescriptor> OnlineGameStateInternalBase::Descriptor() const {
  return _lessonData ? _lessonData->Descriptor() : nullptr;
}

void OnlineGameStateInternalBase::CreatePrefabPool(std::shared_ptr<Lessons::NetworkPrefabPool>& pool) {
  if (!_networkPrefabPool) Lessons::NetworkPrefabPool::SetCustomPool(_networkPrefabPool);
  auto& client = Net::RoomClient::Current();
  auto fresh = std::make_shared<Lessons::NetworkPrefabPool>();
  // Read before SetPrefabPool below replaces it; the other way round the new pool would have
  // itself as its default.
  fresh->DefaultPool = client.PrefabPool();
  pool = fresh;
  _networkPrefabPool = fresh;
  client.SetPrefabPool(fresh);
  if (auto lessonTemplate = LessonTemplateOf(Descriptor()))
    fresh->Add("Lesson", Eng::Handle<Eng::SceneObject>(lessonTemplate->Owner()));
}

void OnlineGameStateInternalBase::OnBegin(ILessonGameState& gameState) {
  // Not owned: the game state must stay alive as long as StartLobbyState can be called, since that
  // goes through this pointer.
  _gameState = &gameState;
  gameState.CreatePrefabPool();
  if (auto service = Lessons::DedoreruzService::Instance())
    service->CreateLessonPipeService(dynamic_cast<Quarn::Network::NetworkPipeOwner*>(&gameState));
  auto network = Network::NetworkService::Instance();
  _masterSwitched = network->OnMasterSwitched.Subscribe([this](const Net::PlayerPtr& p) { OnMasterSwitched(p); });
  _playerLeft = network->PlayerLeftRoom.Subscribe([this](const Net::PlayerPtr& p) { OnPlayerLeftRoom(p); });
  StartLobbyState();
}

void OnlineGameStateInternalBase::StartLobbyState() { _gameState->ReceiveStartLobbyState(); }

void OnlineGameStateInternalBase::ReceiveStartLobbyState() {
  if (_lesson) _lesson->SetIsInLobby(true);
  // Made once and reused at each return to the lobby, so the start event keeps a single
  // subscription. The records are handed over again each time.
  if (!_lobbyGameState) {
    auto lessonTemplate = LessonTemplateOf(Descriptor());
    if (!lessonTemplate)
      throw System::InvalidOperationException("The lesson kind has no loaded lesson template.");
    _lobbyGameState = std::dynamic_pointer_cast<LessonLobbyGameState>(lessonTemplate->CreateLessonLobbyGameState());
    if (!_lobbyGameState) throw System::InvalidCastException();
    _startGameReceived = _lobbyGameState->StartGameReceived().Subscribe(
        [this](const LessonInfoPtr& info) { OnStartGameReceived(info); });
  }
  _lobbyGameState->SetCreationSettingsAndLessonData(_creationSettings, _lessonData);
  if (_lessonInfo) _lobbyGameState->SetLessonInfo(_lessonInfo);
  LobbySM().ScheduleState(_lobbyGameState, true, Quarn::States::CanEnd::No);
}

void OnlineGameStateInternalBase::OnStartGameReceived(const LessonInfoPtr& info) {
  if (_lesson) _lesson->SetIsInLobby(false);
  _lessonInfo = info;
  _lobbyGameState->End(false);
  StartGame();
}

void OnlineGameStateInternalBase::StartGame() {
  // The first start only sets the flag on a device that is not the master client. At the second
  // start the flag is set, so nothing is created and the existing lesson object gets
  // CommandRestart.
  if (!_isNotFirstStart) {
    _isNotFirstStart = true;
    if (Net::RoomClient::Current().IsMasterClient()) OnLessonStartMaster();
    return;
  }
  if (_lesson) _lesson->CommandRestart();
}

void OnlineGameStateInternalBase::OnLessonStartMaster() {
  _lessonNetworkObject = Net::RoomClient::Current().CreateRoomObject("Lesson", Net::Vec3{},
                                                                    Net::Quat::Identity(), 0, std::nullopt);
  if (auto* sceneObject = dynamic_cast<Lessons::NetworkSceneObject*>(_lessonNetworkObject.get()))
    _lessonSceneObject = sceneObject->SceneObject();
}

void OnlineGameStateInternalBase::OnPlayerLeftRoom(const Net::PlayerPtr& player) {
  if (_lesson) _lesson->OnPlayerLeft(player);
}

void OnlineGameStateInternalBase::OnMasterSwitched(const Net::PlayerPtr& player) {
  DedoreruzController::ToTeacherDisconnectedErrorState(
      System::Format("Master was switched to actor {0}", player ? player->ActorNumber() : 0));
}

void OnlineGameStateInternalBase::OnEnding() {
  Lessons::NetworkPrefabPool::SetToDefault();
  if (_networkPrefabPool) _networkPrefabPool->Clear();
  // During play the lobby has already been ended by OnStartGameReceived, so its status is checked
  // before it is ended here.
  if (_lobbyGameState &&
      Quarn::States::HasAnyFlag(_lobbyGameState->Status(), Quarn::States::StateStatus::BeginningOrActive))
    _lobbyGameState->End(false);
  if (auto service = Lessons::DedoreruzService::Instance()) service->DestroyLessonPipeService();
  if (auto descriptor = Descriptor()) descriptor->UnloadAssetCatalogEntries();
  Quarn::Sound::SoundUtil::StopMusic();
  if (_lessonNetworkObject) {
    Net::RoomClient::Current().Destroy(_lessonNetworkObject);
    _lessonNetworkObject.reset();
  }
  for (auto* subscription : {&_masterSwitched, &_playerLeft, &_startGameReceived}) {
    if (*subscription) (*subscription)->Dispose();
    subscription->reset();
  }
}

}  // namespace Dedoreruz::States

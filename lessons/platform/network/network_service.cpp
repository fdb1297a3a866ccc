#include "lessons/platform/network/network_service.h"

#include <algorithm>
#include <array>

#include "core/collections/array_ext_random.h"
#include "core/serialization/engine_stream_serializer.h"
#include "lessons/platform/app/app_controller.h"
#include "lessons/platform/startup/dedoreruz_specific_config.h"
#include "platform/engine/device/device.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::Network {

namespace {

// The environment configuration's room-service settings (none without one).
struct RoomServiceSettings {
  bool IsRoomServiceOffline = false;
  std::optional<std::string> CloudRegion;
  bool CreateOrJoinDebugRooms = false;
  bool JoinAnyRoom = false;
};

RoomServiceSettings RoomSettings() {
  RoomServiceSettings settings;
  if (auto* config = AppContext::SpecificConfig()) {
    settings.IsRoomServiceOffline = config->IsRoomServiceOffline();
    settings.CloudRegion = config->CloudRegion();
    settings.CreateOrJoinDebugRooms = config->CreateOrJoinDebugRooms();
    settings.JoinAnyRoom = config->JoinAnyRoom();
  }
  return settings;
}

std::string PropertiesText(const Net::Properties& properties) {
  std::string text;
  for (const auto& [key, value] : properties.Items())
    text += (text.empty() ? "" : ",") + key + "=" + value.ToString();
  return text;
}

Net::Bytes InfoBytes(const std::shared_ptr<LessonInfo>& lessonInfo) {
  return Quarn::Serialization::EngineStreamSerializerUtil::Serialize(lessonInfo);
}

// Takes the action out of its slot, then calls it (it may set the slot anew).
void CallOnce(NetworkService::Action& slot) {
  auto action = std::move(slot);
  slot = nullptr;
  if (action) action();
}

}  // namespace

Net::RoomClient& NetworkService::Client() const { return Net::RoomClient::Of(OwnerDevice()); }

void NetworkService::Log(const std::string& text) { Quarn::LogUtil::Log(this, text); }

void NetworkService::OnEnable() {
  if (_registered) return;
  Client().AddCallbackTarget(this);
  _registered = true;
}

void NetworkService::OnDisable() {
  if (!_registered) return;
  Client().RemoveCallbackTarget(this);
  _registered = false;
}

void NetworkService::OnDestroy() { OnDisable(); }

// ------------------------------------------------------------ connection

void NetworkService::Connect(Action onConnect, Action onFailure, float /*delay*/) {
  JoinedToLobby.Assign(std::move(onConnect));
  _connectFailureCallback = std::move(onFailure);
  ConnectToRoomNetwork();
}

void NetworkService::ConnectAndWaitForLobbyList(Action onConnect, Action onFailure, float /*delay*/) {
  RoomListReceived.Assign(std::move(onConnect));
  _connectFailureCallback = std::move(onFailure);
  ConnectToRoomNetwork();
}

void NetworkService::ReconnectToRoomNetwork(Action onConnect, Action onFailure) {
  _connectCallback = std::move(onConnect);
  _connectFailureCallback = std::move(onFailure);
  if (!Client().IsConnected()) {
    ConnectToRoomNetwork();
  } else {
    _changeRegionState = true;
    Client().Disconnect();
  }
}

void NetworkService::DisconnectFromRoomNetwork() {
  if (Client().IsConnected()) Client().Disconnect();
}

void NetworkService::HideNextRoomReconnect() { _hidenReconnect = Client().IsConnected(); }

void NetworkService::ConnectToRoomNetwork() {
  auto& client = Client();
  client.SetAuthValues(Net::AuthenticationValues{});
  client.SetGameVersion(NETWORK_GAME_VERSION);
  const auto config = RoomSettings();
  if (config.IsRoomServiceOffline) {
    client.SetOfflineMode(true);
    return;
  }
  const std::optional<std::string> fixedRegion = client.Settings().FixedRegion;
  if (config.CloudRegion) client.Settings().FixedRegion = config.CloudRegion;
  if (!client.Connect()) {
    client.Disconnect();
    _connectCallback = nullptr;
    CallOnce(_connectFailureCallback);
  }
  client.Settings().FixedRegion = fixedRegion;
}

// ------------------------------------------------------------ rooms

Net::RoomOptions NetworkService::CreateRoomOptions(const std::shared_ptr<LessonInfo>& lessonInfo,
                                                   const std::string& roomName,
                                                   std::uint8_t maxPlayers) {
  const bool debugRooms = RoomSettings().CreateOrJoinDebugRooms;
  Log(System::Format("Creating room roomName={0} DebugRoom={1}", roomName, debugRooms));
  Net::RoomOptions options;
  options.MaxPlayers = maxPlayers;
  options.IsVisible = true;
  options.PublishUserId = true;
  options.EmptyRoomTtl = 500;
  options.PlayerTtl = 1000;
  options.CustomRoomPropertiesForLobby = {LESSON_NAME_KEY, LESSON_INFO_KEY, GAME_VERSION_KEY,
                                          DEBUG_ROOM_KEY};
  options.CustomRoomProperties.Set(LESSON_NAME_KEY, Net::Value(roomName));
  options.CustomRoomProperties.Set(LESSON_INFO_KEY, Net::Value(InfoBytes(lessonInfo)));
  options.CustomRoomProperties.Set(DEBUG_ROOM_KEY, Net::Value(debugRooms));
  return options;
}

void NetworkService::SetRoomOptions(const std::shared_ptr<LessonInfo>& lessonInfo,
                                    const std::string& roomName) {
  const bool debugRooms = RoomSettings().CreateOrJoinDebugRooms;
  Log(System::Format("Setting room options roomName={0} DebugRoom={1}", roomName, debugRooms));
  const auto& room = Client().CurrentRoom();
  if (!room) return;
  Net::Properties changes;
  changes.Set(LESSON_NAME_KEY, Net::Value(roomName));
  changes.Set(LESSON_INFO_KEY, Net::Value(InfoBytes(lessonInfo)));
  changes.Set(DEBUG_ROOM_KEY, Net::Value(debugRooms));
  room->SetCustomProperties(changes);
}

void NetworkService::CreateRoom(const std::shared_ptr<LessonInfo>& lessonInfo, RoomAction onRoomJoined,
                                std::uint8_t maxPlayers, Action onFailed) {
  const std::string roomName = lessonInfo->LessonName();
  _joinRoomCallBack = std::move(onRoomJoined);
  if (!Client().CreateRoom(roomName, CreateRoomOptions(lessonInfo, roomName, maxPlayers)) && onFailed)
    onFailed();
}

void NetworkService::JoinRoom(const Net::RoomInfoPtr& roomInfo, RoomInfoAction onRoomFound,
                              RoomAction onRoomJoined, Action onFailed) {
  _joinRoomCallBack = std::move(onRoomJoined);
  if (onRoomFound) onRoomFound(roomInfo);
  if (!Client().JoinRoom(roomInfo->Name()) && onFailed) onFailed();
}

Net::RoomInfoPtr NetworkService::FindRoom(const std::string& roomName) {
  const bool joinAny = RoomSettings().JoinAnyRoom;
  Net::RoomInfoPtr match;
  for (const auto& room : _roomList) {
    if (!room) continue;
    if (joinAny) {
      if (room->IsOpen() && (room->MaxPlayers() == 0 || room->PlayerCount() < room->MaxPlayers())) {
        match = room;
        break;
      }
      continue;
    }
    // Links made after a reset or a change of game name the room by its
    // "lessonName" property; the room keeps the name it was created with.
    const Net::Value* lessonName = room->CustomProperties().Find(LESSON_NAME_KEY);
    const std::string& name =
        lessonName && lessonName->Is(Net::ValueKind::String) ? lessonName->AsString() : room->Name();
    if (name == roomName) {
      match = room;
      break;
    }
  }
  if (!match) {
    ::Lessons::AppController::ToErrorState("ZJQ_RoomNotFound_Title", "ZJQ_RoomNotFound_Description", std::nullopt, nullptr);
    return nullptr;
  }
  if (!match->IsOpen()) {
    ::Lessons::AppController::ToErrorState("ZJQ_RoomIsClosed_Title", "ZJQ_RoomRoomIsClosed_Description", std::nullopt,
                         nullptr);
    return nullptr;
  }
  if (match->MaxPlayers() != 0 && match->PlayerCount() >= match->MaxPlayers()) {
    ::Lessons::AppController::ToErrorState("ZJQ_LobbyIsFull_Title", "ZJQ_LobbyIsFull_Description", std::nullopt, nullptr);
    return nullptr;
  }
  return match;
}

void NetworkService::SwitchMasterToOtherPlayer() {
  auto& client = Client();
  auto others = client.PlayerListOthers();
  if (others.empty()) return;
  client.FlushOutgoing();
  client.ChangeMaster(others.front());
}

Eng::Routine NetworkService::UpdatePlayerStatistic() {
  while (true) {
    auto& client = Client();
    if (client.IsInRoom()) {
      Net::Properties statistics;
      statistics.Set("ping", Net::Value(static_cast<std::int32_t>(client.RoundTripTime())));
      statistics.Set("fps", Net::Value(_doneFrames));
      client.LocalPlayer()->SetCustomProperties(statistics);
    }
    _doneFrames = 0;
    co_await Eng::Seconds(1.0f);
  }
}

std::string NetworkService::GenerateNewPlayerName() {
  static constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<char> characters(std::begin(kCharacters), std::end(kCharacters) - 1);
  auto& random = Eng::Device::Current().IdRandom();
  auto ordered = Quarn::Collections::ArrayExt::OrderByRandomKey(
      characters, [&random] { return random.NextUInt(); });
  return "Player_" + std::string(ordered.begin(), ordered.begin() + 7);
}

void NetworkService::OnRegionPingCompleted(const Net::RegionHandler& regionHandler) {
  Log("OnRegionPingCompleted " + regionHandler.BestRegion);
  Log("RegionPingSummary: " + regionHandler.Summary);
}

// ------------------------------------------------------------ callbacks

void NetworkService::OnConnected() { Log("OnConnected"); }

void NetworkService::OnConnectedToMaster() {
  auto& client = Client();
  const auto& local = client.LocalPlayer();
  Log("OnConnectedToMaster. UserId:" + local->UserId() + " NickName:" + local->NickName());
  if (client.OfflineMode()) {
    _roomList.clear();
    CallOnce(_connectCallback);
    // No lobby offline: the connection counts as a lobby joined with an
    // empty room list.
    JoinedToLobby.RaiseOnce();
    _connectFailureCallback = nullptr;
    _roomListArrived = true;
    RoomListReceived.RaiseOnce();
  } else {
    client.EnterLobby();
  }
  ConnectedToMaster.Raise();
}

void NetworkService::OnDisconnected(Net::DisconnectCause cause) {
  const std::string name = Net::DisconnectCauseName(cause);
  Log("OnDisconnected. DisconnectCause: " + name);
  ::Lessons::AppController::ToCheckConnectionErrorState("DisconnectCause: " + name);
}

void NetworkService::OnRegionListReceived() { Log("OnRegionListReceived..."); }

void NetworkService::OnCustomAuthenticationResponse() { Log("OnCustomAuthenticationResponse..."); }

void NetworkService::OnCustomAuthenticationFailed(const std::string&) {
  Log("OnCustomAuthenticationFailed...");
  if (Client().IsConnected()) Client().Disconnect();
}

void NetworkService::OnJoinedLobby() {
  Log("OnJoinedLobby.");
  JoinedToLobby.RaiseOnce();
}

void NetworkService::OnLeftLobby() { Log("OnLeftLobby..."); }

void NetworkService::OnRoomListUpdate(const Net::RoomList& roomList) {
  _roomList = roomList;
  Log("OnRoomListUpdate...");
  _connectFailureCallback = nullptr;
  _roomListArrived = true;
  RoomListReceived.RaiseOnce();
}

void NetworkService::OnLobbyStatisticsUpdate() { Log("OnLobbyStatisticsUpdate..."); }

void NetworkService::OnCreatedRoom() {}

void NetworkService::FailedWhileConnecting(const std::string& line) {
  Log(line);
  if (Client().IsConnected())
    Client().Disconnect();
  else
    ConnectionAborted();
}

void NetworkService::OnCreateRoomFailed(std::int16_t returnCode, const std::string& message) {
  FailedWhileConnecting(System::Format("OnCreateRoomFailed. code: {0} message: {1}", returnCode, message));
}

void NetworkService::OnJoinRoomFailed(std::int16_t returnCode, const std::string& message) {
  FailedWhileConnecting(System::Format("OnJoinRoomFailed. code: {0} message: {1}", returnCode, message));
}

void NetworkService::OnJoinRandomFailed(std::int16_t returnCode, const std::string& message) {
  FailedWhileConnecting(System::Format("OnJoinRandomFailed. code: {0} message: {1}", returnCode, message));
}

void NetworkService::ConnectionAborted() {
  Log(System::Format("OnConnectionAborted. hidenReconnect: {0}. changeRegionState: {1}. roomListArrived: {2}",
                     _hidenReconnect, _changeRegionState, _roomListArrived));
  ConnectAborted.Raise();
}

void NetworkService::OnJoinedRoom() {
  const auto& room = Client().CurrentRoom();
  Log("On joined room:" + room->Name() + "properties:" + PropertiesText(room->CustomProperties()));
  if (_joinRoomCallBack) {
    auto callback = _joinRoomCallBack;  // kept for later joins
    callback(room);
  }
}

void NetworkService::OnLeftRoom() {
  Log("OnLeftRoom.");
  OnRoomLeft.Raise();
}

void NetworkService::OnPlayerEnteredRoom(const Net::PlayerPtr& newPlayer) {
  Log("OnPlayerEnteredRoom " + std::to_string(newPlayer->ActorNumber()));
  PlayerEnteredRoom.Raise(newPlayer);
}

void NetworkService::OnPlayerLeftRoom(const Net::PlayerPtr& otherPlayer) {
  Log("OnPlayerLeftRoom " + std::to_string(otherPlayer->ActorNumber()));
  PlayerLeftRoom.Raise(otherPlayer);
}

void NetworkService::OnMasterClientSwitched(const Net::PlayerPtr& newMasterClient) {
  const bool isMe = newMasterClient && newMasterClient->IsLocal();
  Log(std::string("OnMasterClientSwitched! ") +
      (isMe ? std::string("New master is me!")
            : "New master is" + (newMasterClient ? newMasterClient->NickName() : std::string())));
  OnMasterSwitched.Raise(newMasterClient);
}

void NetworkService::OnFriendListUpdate() { Log("OnUpdatedFriendList..."); }

void NetworkService::OnOwnershipRequest(Net::NetworkView*, const Net::PlayerPtr&) {
  Log("OnOwnershipRequest...");
}

void NetworkService::OnOwnershipTransfered(Net::NetworkView*, const Net::PlayerPtr&) {
  Log("OnOwnershipTransfered...");
}

void NetworkService::OnWebRpcResponse() { Log("OnWebRpcResponse..."); }

// ------------------------------------------------------------ utilities

namespace {

std::shared_ptr<LessonInfo> ReadInfo(const Net::Properties& properties) {
  const Net::Value* value = properties.Find(NetworkService::LESSON_INFO_KEY);
  if (!value || !value->Is(Net::ValueKind::Bytes)) return nullptr;
  try {
    return Quarn::Serialization::EngineStreamSerializerUtil::Deserialize<LessonInfo>(value->AsBytes());
  } catch (const std::exception& e) {
    // Any room can publish these bytes: a record that does not read gives
    // the room no lesson information.
    Quarn::LogUtil::DebugLogWarning(std::string("Room lesson info could not be read: ") + e.what());
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<LessonInfo> NetworkUtil::GetInfo(const Net::RoomInfo& room) {
  return ReadInfo(room.CustomProperties());
}

std::shared_ptr<LessonInfo> NetworkUtil::GetInfo(const Net::Room& room) {
  return ReadInfo(room.CustomProperties());
}

bool NetworkUtil::IsInRoom(const Net::PlayerPtr& player) {
  auto& client = Net::RoomClient::Current();
  if (!client.IsInRoom() || !player) return false;
  for (const auto& [actor, member] : client.CurrentRoom()->Players())
    if (member == player) return true;
  return false;
}

Net::PlayerPtr RoomUtils::GetActiveNonMasterPlayer(const Net::Room& room) {
  for (const auto& [actor, player] : room.Players())
    if (!player->IsMasterClient() && !player->IsInactive()) return player;
  return nullptr;
}

}  // namespace Dedoreruz::Network

#pragma once
// The application's one gateway to the room service: it connects with the
// game version and region, joins the lobby and keeps the last room list,
// creates the lesson's room with its options and properties, finds and
// joins a pupil's room, and turns the room client's callbacks into a few
// events that the game states subscribe to. An engine component singleton
// (per device); while it is enabled it receives every callback of the
// device's room client.
//
// Offline (the configuration's IsRoomServiceOffline), the connection to the
// service counts as a lobby joined with an empty room list: the success
// handlers of Connect and ConnectAndWaitForLobbyList run, so a teacher can
// reach lesson selection and play alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/log_util.h"
#include "engine/component_singleton.h"
#include "lessons/platform/records/lesson_records.h"
#include "platform/engine/scene/routine.h"
#include "platform/room/room_client.h"
#include "platform/runtime/event.h"
#include "platform/runtime/type_registry.h"

namespace Dedoreruz::Network {

class NetworkService final : public Quarn::ComponentSingleton<NetworkService>,
                             public Net::IRoomCallbacks {
  SYSTEM_CLASS(NetworkService, "Dedoreruz.Network.NetworkService", Eng::Behaviour)

 public:
  using Action = std::function<void()>;
  using RoomAction = std::function<void(const Net::RoomPtr&)>;
  using RoomInfoAction = std::function<void(const Net::RoomInfoPtr&)>;

  static constexpr const char* LESSON_NAME_KEY = "lessonName";
  static constexpr const char* LESSON_INFO_KEY = "lessonInfo";
  static constexpr const char* GAME_VERSION_KEY = "version";
  static constexpr const char* DEBUG_ROOM_KEY = "isDebugRoom";
  static constexpr const char* NETWORK_GAME_VERSION = "1";

  // --- events (a subscriber adds and removes itself) ---
  System::Event<> ConnectedToMaster;
  // One-shot: each delivery calls the subscribers present and drops them.
  System::Event<> JoinedToLobby;
  System::Event<> RoomListReceived;
  // A room creation or join failed while the device was no longer connected.
  System::Event<> ConnectAborted;
  System::Event<> OnRoomLeft;
  System::Event<const Net::PlayerPtr&> PlayerEnteredRoom;
  System::Event<const Net::PlayerPtr&> PlayerLeftRoom;
  // The argument is the new master.
  System::Event<const Net::PlayerPtr&> OnMasterSwitched;

  // --- connection ---
  // Success: the lobby is joined. `delay` is not used.
  void Connect(Action onConnect, Action onFailure, float delay);
  // Success: the first room list has arrived.
  void ConnectAndWaitForLobbyList(Action onConnect, Action onFailure, float delay);
  void ReconnectToRoomNetwork(Action onConnect, Action onFailure);
  void DisconnectFromRoomNetwork();
  void HideNextRoomReconnect();

  // --- rooms ---
  Net::RoomOptions CreateRoomOptions(const std::shared_ptr<LessonInfo>& lessonInfo,
                                     const std::string& roomName, std::uint8_t maxPlayers);
  // Rewrites "lessonName", "lessonInfo" and "isDebugRoom" of the current room.
  void SetRoomOptions(const std::shared_ptr<LessonInfo>& lessonInfo, const std::string& roomName);
  void CreateRoom(const std::shared_ptr<LessonInfo>& lessonInfo, RoomAction onRoomJoined,
                  std::uint8_t maxPlayers, Action onFailed);
  void JoinRoom(const Net::RoomInfoPtr& roomInfo, RoomInfoAction onRoomFound, RoomAction onRoomJoined,
                Action onFailed);
  // A room of the last list: the one whose "lessonName" property (or, without
  // one, whose name) is roomName, or with JoinAnyRoom the first open room with
  // space. None after the room-not-found, closed or full error.
  Net::RoomInfoPtr FindRoom(const std::string& roomName);
  void SwitchMasterToOtherPlayer();

  const Net::RoomList& RoomList() const { return _roomList; }
  bool IsLockedMaster() const { return _isLockedMaster; }
  void SetIsLockedMaster(bool value) { _isLockedMaster = value; }
  std::int32_t DoneFrames() const { return _doneFrames; }

  // Each second, in a room: the local player's "ping" and "fps".
  Eng::Routine UpdatePlayerStatistic();
  // "Player_" and seven different letters or digits.
  static std::string GenerateNewPlayerName();
  // Logs the best region and the summary of a completed region ping.
  void OnRegionPingCompleted(const Net::RegionHandler& regionHandler);

  // --- room client callbacks ---
  void OnConnected() override;
  void OnConnectedToMaster() override;
  void OnDisconnected(Net::DisconnectCause cause) override;
  void OnRegionListReceived() override;
  void OnCustomAuthenticationResponse() override;
  void OnCustomAuthenticationFailed(const std::string& debugMessage) override;
  void OnJoinedLobby() override;
  void OnLeftLobby() override;
  void OnRoomListUpdate(const Net::RoomList& roomList) override;
  void OnLobbyStatisticsUpdate() override;
  void OnCreatedRoom() override;
  void OnCreateRoomFailed(std::int16_t returnCode, const std::string& message) override;
  void OnJoinRoomFailed(std::int16_t returnCode, const std::string& message) override;
  void OnJoinRandomFailed(std::int16_t returnCode, const std::string& message) override;
  void OnJoinedRoom() override;
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(const Net::PlayerPtr& newPlayer) override;
  void OnPlayerLeftRoom(const Net::PlayerPtr& otherPlayer) override;
  void OnMasterClientSwitched(const Net::PlayerPtr& newMasterClient) override;
  void OnFriendListUpdate() override;
  void OnOwnershipRequest(Net::NetworkView* view, const Net::PlayerPtr& requestingPlayer) override;
  void OnOwnershipTransfered(Net::NetworkView* view, const Net::PlayerPtr& previousOwner) override;
  void OnWebRpcResponse() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ConnectToRoomNetwork();
  void ConnectionAborted();
  void FailedWhileConnecting(const std::string& line);
  void Log(const std::string& text);
  Net::RoomClient& Client() const;

  Net::RoomList _roomList;
  RoomAction _joinRoomCallBack;
  Action _connectCallback;
  Action _connectFailureCallback;
  bool _isLockedMaster = false;
  bool _roomListArrived = false;
  bool _changeRegionState = false;
  bool _hidenReconnect = false;
  std::int32_t _doneFrames = 0;
  bool _registered = false;
};

// Reading a room's lesson information and asking about its players.
namespace NetworkUtil {
// The LessonInfo in the room's "lessonInfo" bytes; none when the property is
// missing, is not bytes or does not read (then the room counts as having none).
std::shared_ptr<LessonInfo> GetInfo(const Net::RoomInfo& room);
std::shared_ptr<LessonInfo> GetInfo(const Net::Room& room);
// False outside a room; else whether the player is one of the room's.
bool IsInRoom(const Net::PlayerPtr& player);
}  // namespace NetworkUtil

namespace RoomUtils {
// The property when it exists and holds a T (bool, int32, string or bytes);
// T's default otherwise.
template <class T>
T GetProperty(const Net::RoomInfo& roomInfo, const std::string& name);
// The first listed player that is neither the master client nor inactive.
Net::PlayerPtr GetActiveNonMasterPlayer(const Net::Room& room);
}  // namespace RoomUtils

template <class T>
T RoomUtils::GetProperty(const Net::RoomInfo& roomInfo, const std::string& name) {
  const Net::Value* value = roomInfo.CustomProperties().Find(name);
  if (!value) return T{};
  if constexpr (std::is_same_v<T, bool>) {
    return value->Is(Net::ValueKind::Bool) ? value->AsBool() : T{};
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return value->Is(Net::ValueKind::Int32) ? value->AsInt32() : T{};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return value->Is(Net::ValueKind::String) ? value->AsString() : T{};
  } else {
    static_assert(std::is_same_v<T, Net::Bytes>, "a property kind of the room service");
    return value->Is(Net::ValueKind::Bytes) ? value->AsBytes() : T{};
  }
}

}  // namespace Dedoreruz::Network

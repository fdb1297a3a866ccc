#pragma once
// What the room client shows the application: players, the current room,
// room-list entries, received events and the information that comes with a
// remote call or a tick, and the callback interface.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/protocol.h"
#include "platform/room/transport.h"
#include "platform/room/value.h"

namespace Net {

class RoomClient;
class NetworkView;

struct AuthenticationValues {
  std::string UserId;  // empty: the relay assigns one
};

// A member of the current room (or the local player outside any room).
// Within one client a player is one object for as long as it is listed, so
// players compare by identity.
class Player {
 public:
  std::int32_t ActorNumber() const { return _actor; }
  const std::string& NickName() const { return _nick; }
  const std::string& UserId() const { return _userId; }
  bool IsLocal() const { return _isLocal; }
  bool IsMasterClient() const;
  bool IsInactive() const { return _inactive; }
  const Properties& CustomProperties() const { return _props; }
  // The local player's own properties, in a room: the local copy changes at
  // once, every member (this one included) gets "player properties changed".
  bool SetCustomProperties(const Properties& changes);

 private:
  friend class RoomClient;
  friend class NetworkView;
  RoomClient* _client = nullptr;
  std::int32_t _actor = -1;
  std::string _nick, _userId;
  bool _isLocal = false;
  bool _inactive = false;
  Properties _props;
};
using PlayerPtr = std::shared_ptr<Player>;

// The room the client is in.
class Room {
 public:
  const std::string& Name() const { return _name; }
  // Ascending actor numbers; inactive players included.
  const std::map<std::int32_t, PlayerPtr>& Players() const { return _players; }
  std::int32_t PlayerCount() const { return static_cast<std::int32_t>(_players.size()); }
  std::uint8_t MaxPlayers() const { return _options.MaxPlayers; }
  bool IsVisible() const { return _options.IsVisible; }
  bool IsOpen() const { return _options.IsOpen; }
  bool PublishUserId() const { return _options.PublishUserId; }
  std::int32_t PlayerTtl() const { return _options.PlayerTtl; }
  std::int32_t EmptyRoomTtl() const { return _options.EmptyRoomTtl; }
  std::int32_t MasterClientId() const { return _master; }
  PlayerPtr GetPlayer(std::int32_t actorNumber) const;
  const Properties& CustomProperties() const { return _options.CustomRoomProperties; }
  const std::vector<std::string>& PropertiesListedInLobby() const {
    return _options.CustomRoomPropertiesForLobby;
  }
  // Master client only (false otherwise): the local copy changes at once,
  // then the relay tells every member (this one included) at its next dispatch.
  bool SetCustomProperties(const Properties& changes);
  bool SetIsOpen(bool open);
  bool SetIsVisible(bool visible);

 private:
  friend class RoomClient;
  friend class Player;
  friend class NetworkView;
  RoomClient* _client = nullptr;
  std::string _name;
  RoomOptions _options;
  std::map<std::int32_t, PlayerPtr> _players;
  std::int32_t _master = 0;
};
using RoomPtr = std::shared_ptr<Room>;

// One entry of a lobby room list.
class RoomInfo {
 public:
  RoomInfo() = default;
  explicit RoomInfo(RoomListEntry entry) : _e(std::move(entry)) {}
  const std::string& Name() const { return _e.Name; }
  bool IsOpen() const { return _e.IsOpen; }
  // Active and inactive players.
  std::int32_t PlayerCount() const { return _e.PlayerCount; }
  std::uint8_t MaxPlayers() const { return _e.MaxPlayers; }
  // Only the room's lobby-visible properties, in their declared order.
  const Properties& CustomProperties() const { return _e.CustomProperties; }

 private:
  RoomListEntry _e;
};
using RoomInfoPtr = std::shared_ptr<RoomInfo>;
using RoomList = std::vector<RoomInfoPtr>;

// The outcome of pinging the service's regions: the code of the region with
// the best round trip and the summary the client keeps of every region's
// ping (its own text, handed back on the next connection).
struct RegionHandler {
  std::string BestRegion;
  std::string Summary;
};

struct EventData {
  std::uint8_t Code = 0;
  Value CustomData;
  std::int32_t Sender = 0;  // the sender's actor number, as the relay stamped it
};

// Who receives a room event: a group, or the listed actors when the list is not empty.
struct RoomEventOptions {
  ReceiverGroup Receivers = ReceiverGroup::Others;
  std::vector<std::int32_t> TargetActors;
};

// Comes with every remote call and every tick.
struct MessageInfo {
  PlayerPtr Sender;
  std::int32_t SentServerTimestamp = 0;  // ms on the relay clock (wrapping)
  NetworkView* View = nullptr;
  double SentServerTime() const {
    return static_cast<double>(static_cast<std::uint32_t>(SentServerTimestamp)) / 1000.0;
  }
};

// Receivers of the client's callbacks, called in registration order in the
// device frame's dispatch step. Every method does nothing by default.
class IRoomCallbacks {
 public:
  virtual ~IRoomCallbacks() = default;
  // connection
  virtual void OnConnected() {}
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause) {}
  virtual void OnRegionListReceived() {}
  virtual void OnCustomAuthenticationResponse() {}
  virtual void OnCustomAuthenticationFailed(const std::string&) {}
  // lobby
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnRoomListUpdate(const RoomList&) {}
  virtual void OnLobbyStatisticsUpdate() {}
  // matchmaking
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(std::int16_t, const std::string&) {}
  virtual void OnJoinRoomFailed(std::int16_t, const std::string&) {}
  virtual void OnJoinRandomFailed(std::int16_t, const std::string&) {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  // in the room
  virtual void OnPlayerEnteredRoom(const PlayerPtr&) {}
  virtual void OnPlayerLeftRoom(const PlayerPtr&) {}
  virtual void OnMasterClientSwitched(const PlayerPtr&) {}
  virtual void OnRoomPropertiesUpdate(const Properties&) {}
  virtual void OnPlayerPropertiesUpdate(const PlayerPtr&, const Properties&) {}
  // others
  virtual void OnFriendListUpdate() {}
  virtual void OnOwnershipRequest(NetworkView*, const PlayerPtr&) {}
  virtual void OnOwnershipTransfered(NetworkView*, const PlayerPtr&) {}
  virtual void OnWebRpcResponse() {}
};

}  // namespace Net

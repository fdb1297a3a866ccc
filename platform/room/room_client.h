#pragma once
// The room client: one per device. It offers the service's operations and
// raises every callback in the device frame's dispatch step, never inside an
// API call; the one exception is a remote call that runs on this device at
// once (target All, the master client when this is the master, or the local
// player). Outgoing messages queue and leave in the frame's flush step (or at
// FlushOutgoing); ticks are written in the serialization-tick step.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/device/device.h"
#include "platform/room/network_view.h"
#include "platform/room/room_types.h"
#include "platform/room/transport.h"

namespace Net {

enum class ClientState {
  Disconnected,
  Connecting,
  ConnectedToMaster,
  JoiningLobby,
  InLobby,
  CreatingRoom,
  JoiningRoom,
  InRoom,
  LeavingRoom,
};

struct AppSettings {
  std::string AppId = "app";
  // "" counts as set; the connected region is "local" when this is empty or absent.
  std::optional<std::string> FixedRegion;
};

class RoomClient {
 public:
  // The client of a device (created on first use, destroyed with the device).
  static RoomClient& Of(Eng::Device& device);
  // The client of the current device.
  static RoomClient& Current();

  explicit RoomClient(Eng::Device& device);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  Eng::Device& Device() { return _device; }

  // --- settings ---
  AppSettings& Settings() { return _settings; }
  const std::string& GameVersion() const { return _gameVersion; }
  void SetGameVersion(std::string version) { _gameVersion = std::move(version); }
  const std::optional<AuthenticationValues>& AuthValues() const { return _auth; }
  void SetAuthValues(std::optional<AuthenticationValues> auth) { _auth = std::move(auth); }
  const std::string& NickName() const;
  void SetNickName(std::string nick);
  // Ticks per second (default 10).
  int SerializationRate() const { return _serializationRate; }
  void SetSerializationRate(int ticksPerSecond);
  bool OfflineMode() const { return _offline; }
  // Switching on disconnects an online connection and then reports
  // "connected to master" at the next dispatch; switching off disconnects.
  void SetOfflineMode(bool offline);
  // How the client reaches the relay (in-process hub or loopback network).
  void SetTransport(std::shared_ptr<IClientTransport> transport);
  const std::shared_ptr<IClientTransport>& Transport() const { return _transport; }

  // --- connection ---
  // False when the attempt cannot start (then nothing is raised).
  bool Connect();
  void Disconnect();
  ClientState State() const { return _state; }
  bool IsConnected() const { return _state != ClientState::Disconnected && _welcomed; }
  bool IsInLobby() const { return _state == ClientState::InLobby; }
  bool IsInRoom() const { return _state == ClientState::InRoom; }
  // The region of the current connection ("" when not connected).
  const std::string& CloudRegion() const { return _region; }
  int RoundTripTime() const;

  // --- lobby and rooms ---
  bool EnterLobby();
  bool LeaveLobby();
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  // A leave as inactive keeps the player listed for the room's player time-to-live.
  bool LeaveRoom(bool keepAsInactive = false);
  const RoomPtr& CurrentRoom() const { return _room; }
  const PlayerPtr& LocalPlayer() const { return _local; }
  std::vector<PlayerPtr> PlayerList() const;
  std::vector<PlayerPtr> PlayerListOthers() const;
  PlayerPtr MasterClient() const;
  bool IsMasterClient() const;
  // Master client only.
  bool ChangeMaster(const PlayerPtr& player);
  // Master client only: a forced clean leave of that player.
  bool KickPlayer(const PlayerPtr& player);

  // --- events ---
  bool SendRoomEvent(std::uint8_t code, Value content, const RoomEventOptions& options = {},
                     bool reliable = true);
  System::Event<const EventData&> EventReceived;

  // --- callbacks ---
  // Targets are called in the order they were added. An engine object is
  // held by handle, anything else weakly: a target that is gone is no longer
  // called and drops out by itself (RemoveCallbackTarget takes one out
  // earlier). Adding one twice keeps its first place.
  template <class T>
    requires(std::is_base_of_v<Eng::Object, T> && std::is_base_of_v<IRoomCallbacks, T>)
  void AddCallbackTarget(T* target) {
    AddCallbackTarget(Held<IRoomCallbacks>::Of(target));
  }
  void AddCallbackTarget(const std::shared_ptr<IRoomCallbacks>& target) {
    AddCallbackTarget(Held<IRoomCallbacks>::Of(target));
  }
  void RemoveCallbackTarget(const IRoomCallbacks* target);

  // --- networked objects ---
  const PrefabPoolPtr& PrefabPool() const { return _pool; }
  // nullptr puts the client's own pool back.
  void SetPrefabPool(PrefabPoolPtr pool);
  const std::shared_ptr<TemplatePool>& DefaultPool() const { return _defaultPool; }
  NetworkObjectPtr CreatePlayerObject(const std::string& templateName, Vec3 position = {},
                                      Quat rotation = Quat::Identity(), std::uint8_t group = 0,
                                      std::optional<ValueArray> data = std::nullopt);
  // Master client only.
  NetworkObjectPtr CreateRoomObject(const std::string& templateName, Vec3 position = {},
                                    Quat rotation = Quat::Identity(), std::uint8_t group = 0,
                                    std::optional<ValueArray> data = std::nullopt);
  // By the controller or the master: gone on every device.
  bool Destroy(const NetworkObjectPtr& object);
  bool Destroy(NetworkView* view);
  NetworkView* FindView(std::int32_t viewId) const;
  NetworkObjectPtr FindObject(std::int32_t viewId) const;

  // Hands every queued outgoing message to the transport now.
  void FlushOutgoing();
  // Writes a tick now, out of the tick rate, queued in order with the
  // messages around it: what this device's views show at this moment
  // reaches the others before whatever is sent after it.
  void SerializeNow();

  // The relay's clock as this client estimates it.
  std::int32_t ServerTimestamp() const;
  double ServerTime() const;

  // For the application's views and tests.
  std::size_t QueuedOutgoing() const { return _outgoing.size(); }

 private:
  friend class Player;
  friend class Room;
  friend class NetworkView;
  struct ViewEntry {
    NetworkObjectPtr object;
    NetworkView* view = nullptr;
    std::uint64_t order = 0;
  };

  void Queue(const C2R::Message& message);
  void DispatchPhase();
  void TickPhase();
  void WriteTick();
  void FlushPhase();
  void Handle(const R2C::Message& message);
  void HandleClosed(DisconnectCause cause);
  void AddCallbackTarget(Held<IRoomCallbacks> target);
  void Raise(const std::function<void(IRoomCallbacks&)>& call);
  // Runs fn for this device with fault isolation; false when it threw.
  bool Guard(const std::function<void()>& fn);
  void Warn(const std::string& text);
  void Error(const std::string& text);
  void EndConnection(DisconnectCause cause, bool fromRelay);
  void ClearRoom();
  void DestroyPendingObjects();
  PlayerPtr MakePlayer(const PlayerRecord& record);
  PlayerPtr SenderFor(std::int32_t actor);
  NetworkObjectPtr SpawnLocal(const std::string& templateName, Vec3 position, Quat rotation,
                              std::uint8_t group, std::optional<ValueArray> data, bool roomObject);
  void Attach(const NetworkObjectPtr& object, NetworkView& view, const CreationRecord& record);
  void RemoveView(std::int32_t viewId, bool destroyObject);
  bool CallRpc(NetworkView& view, const std::string& method, RpcTarget target, std::int32_t actor,
               ValueArray args);
  void RunRpcHere(NetworkView& view, const std::string& method, const ValueArray& args,
                  const PlayerPtr& sender, std::int32_t serverTime);
  bool TickDue();
  std::int64_t LocalMs() const;
  void SetServerTime(std::int32_t serverTime);

  Eng::Device& _device;
  std::vector<int> _hookIds;
  AppSettings _settings;
  std::string _gameVersion;
  std::optional<AuthenticationValues> _auth;
  int _serializationRate = 10;
  bool _offline = false;
  std::shared_ptr<IClientTransport> _transport;
  std::shared_ptr<IClientTransport> _activeTransport;
  ClientState _state = ClientState::Disconnected;
  ClientState _stateBeforeRequest = ClientState::Disconnected;
  bool _welcomed = false;
  std::string _region;
  std::int64_t _serverOffsetMs = 0;
  std::vector<Frame> _outgoing;
  std::deque<std::function<void()>> _localEvents;
  std::vector<TransportEvent> _inbound;
  std::vector<Held<IRoomCallbacks>> _targets;
  PlayerPtr _local;
  RoomPtr _room;
  std::shared_ptr<TemplatePool> _defaultPool;
  PrefabPoolPtr _pool;
  std::unordered_map<std::int32_t, ViewEntry> _views;
  std::uint64_t _nextViewOrder = 1;
  std::int32_t _nextPlayerViewK = 1;
  std::int32_t _highestRoomViewId = 0;
  std::vector<NetworkObjectPtr> _pendingDestroy;
  std::int64_t _tickAccumulatorNs = 0;
};

}  // namespace Net

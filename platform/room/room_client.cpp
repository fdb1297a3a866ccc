/*
 * Runs a device's end of a relay connection: it connects, joins rooms and mirrors the room's
 * players and networked objects. Three frame hooks drive it: one polls the transport and applies
 * decoded messages through Handle, one gathers values from observed components, one hands queued
 * frames to the transport. Requests from the game check the connection state, encode a message
 * into the outgoing queue and return; the reply, handled in a later dispatch, completes them.
 * Rooms and views hold a raw pointer back to the client that is nulled when the room is cleared,
 * so their methods test it first.
 */
#include "platform/room/room_client.h"

#include <algorithm>
#include <cmath>

#include "platform/room/offline_transport.h"
#include "platform/room/wire.h"
#include "platform/runtime/exceptions.h"

namespace Net {

namespace {
// The device's slot owns its client through this wrapper. It starts empty and RoomClient::Of fills
// it on first use.
struct ClientSlot {
  std::unique_ptr<RoomClient> client;
};

}  // namespace

const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ClientRequest: return "ClientRequest";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::RelayClosed: return "RelayClosed";
    case DisconnectCause::Timeout: return "Timeout";
    case DisconnectCause::ProtocolError: return "ProtocolError";
  }
  // Reached when the value is none of the enumerators, for example one cast from an integer.
  return "None";
}

// ------------------------------------------------------------ players, rooms

bool Player::IsMasterClient() const {
  // The local player's number is -1 outside a room, and a detached sender record has no client at
  // all; both cases yield false.
  return _client && _client->_room && _actor > 0 && _client->_room->_master == _actor;
}

// Accepts changes for the local player only. They are merged here at once, so Handle skips the
// merge when the relay reports the local player's own change and just raises the callback.
bool Player::SetCustomProperties(const Properties& changes) {
  if (!_client || !_isLocal || !_client->IsInRoom()) return false;
  _props.Merge(changes);
  _client->Queue(C2R::SetPlayerProperties{changes});
  return true;
}

PlayerPtr Room::GetPlayer(std::int32_t actorNumber) const {
  auto it = _players.find(actorNumber);
  return it == _players.end() ? nullptr : it->second;
}

bool Room::SetCustomProperties(const Properties& changes) {
  // A Room that someone still holds after leaving has lost its client, and the pointer comparison
  // also rejects one that is not the client's current room. The master's own copy changes before
  // the relay has seen the request.
  if (!_client || _client->_room.get() != this || !_client->IsMasterClient()) return false;
  _options.CustomRoomProperties.Merge(changes);
  _client->Queue(C2R::SetRoomProperties{changes});
  return true;
}

bool Room::SetIsOpen(bool open) {
  if (!_client || _client->_room.get() != this || !_client->IsMasterClient()) return false;
  _options.IsOpen = open;
  // The empty optional marks the flag this call does not touch, so visibility is not sent.
  // SetIsVisible does the reverse.
  _client->Queue(C2R::SetRoomFlags{open, std::nullopt});
  return true;
}

bool Room::SetIsVisible(bool visible) {
  if (!_client || _client->_room.get() != this || !_client->IsMasterClient()) return false;
  _options.IsVisible = visible;
  _client->Queue(C2R::SetRoomFlags{std::nullopt, visible});
  return true;
}

// ------------------------------------------------------------ views

std::int32_t NetworkView::ControllerActorNr() const {
  // Owner 0 marks a room object, which belongs to no player: the current master controls it, and
  // control moves by itself when _master changes. Without a room the answer is 0, which IsMine
  // cannot match as it requires a local number above 0.
  if (_owner != 0) return _owner;
  return _client && _client->_room ? _client->_room->_master : 0;
}

bool NetworkView::IsMine() const {
  return _client && _client->_local->_actor > 0 &&
         ControllerActorNr() == _client->_local->_actor;
}

PlayerPtr NetworkView::Owner() const {
  // Looks up the literal owner number, so a room object asks for actor 0 here, while Controller
  // resolves the same object to the master.
  return _client && _client->_room ? _client->_room->GetPlayer(_owner) : nullptr;
}

PlayerPtr NetworkView::Controller() const {
  return _client && _client->_room ? _client->_room->GetPlayer(ControllerActorNr()) : nullptr;
}

// Dead entries are dropped first, so the duplicate check runs over live ones. Adding a component
// that is already listed, or a dead one, changes nothing else; otherwise components keep the order
// they were added in, which is the order they write and read the stream.
void NetworkView::AddObserved(Held<IRoomObservable> component) {
  std::erase_if(_observed, [](const auto& held) { return !held.IsAlive(); });
  auto* raw = component.Get();
  if (!raw) return;
  for (const auto& held : _observed)
    if (held.Is(raw)) return;
  _observed.push_back(std::move(component));
}

void NetworkView::RemoveObserved(const IRoomObservable* component) {
  std::erase_if(_observed,
                [component](const auto& held) { return held.Is(component) || !held.IsAlive(); });
}

// The returned pointers do not keep the components alive, so use them at once rather than storing
// them.
std::vector<IRoomObservable*> NetworkView::ObservedComponents() const {
  std::vector<IRoomObservable*> live;
  for (const auto& held : _observed)
    if (auto* component = held.Get()) live.push_back(component);
  return live;
}

void NetworkView::RegisterRpc(const std::string& method, RpcHandler handler) {
  // A second registration under the same name replaces the first. This form has no owner, so the
  // handler stays callable until it is replaced or unregistered.
  _rpcs[method] = RpcEntry{std::move(handler), {}, false};
}

void NetworkView::RegisterRpc(const std::string& method, const Eng::Object* owner,
                              RpcHandler handler) {
  // An empty handle alone could mean either that no owner was given or that the owner is gone. The
  // last field records which: with a null owner it is false and the handler is treated as unowned.
  _rpcs[method] = RpcEntry{std::move(handler), Eng::Handle<Eng::Object>(const_cast<Eng::Object*>(owner)),
                           owner != nullptr};
}

void NetworkView::UnregisterRpc(const std::string& method) { _rpcs.erase(method); }

// Treats a handler whose owner is gone as missing, though its entry stays in the map. The pointer
// refers into that map and dies when the method is unregistered, so RunRpcHere copies the handler
// before calling it.
const NetworkView::RpcHandler* NetworkView::FindRpc(const std::string& method) const {
  auto it = _rpcs.find(method);
  if (it == _rpcs.end() || (it->second.owned && !it->second.owner)) return nullptr;
  return &it->second.handler;
}

bool NetworkView::HasRpc(const std::string& method) const { return FindRpc(method) != nullptr; }

bool NetworkView::Rpc(const std::string& method, RpcTarget target, ValueArray args) {
  // The Player target needs an actor number, which this overload cannot supply; the overload
  // taking a player does.
  if (!_client || target == RpcTarget::Player) return false;
  return _client->CallRpc(*this, method, target, 0, std::move(args));
}

bool NetworkView::Rpc(const std::string& method, const PlayerPtr& target, ValueArray args) {
  if (!_client || !target) return false;
  return _client->CallRpc(*this, method, RpcTarget::Player, target->ActorNumber(), std::move(args));
}

void BasicNetworkObject::SetActive(bool active) {
  _active = active;
  if (active && !_awoken) {
    // Set before the callback, so a SetActive call from inside OnAwake does not run it a second
    // time. Later deactivation and reactivation do not repeat it either.
    _awoken = true;
    if (OnAwake) OnAwake(*this);
  }
}

void TemplatePool::Register(const std::string& name, Factory factory) {
  _factories[name] = std::move(factory);
}

NetworkObjectPtr TemplatePool::Instantiate(const std::string& prefabId, const Vec3& position,
                                           const Quat& rotation) {
  auto it = _factories.find(prefabId);
  if (it == _factories.end()) {
    Eng::Debug::LogError("Template '" + prefabId + "' not found");
    return nullptr;
  }
  auto object = it->second();
  if (!object) return nullptr;
  // Objects are handed out inactive. The client activates them after Attach, so OnAwake already
  // finds the view's id, owner and client in place.
  object->SetActive(false);
  if (auto* basic = dynamic_cast<BasicNetworkObject*>(object.get())) {
    basic->Position = position;
    basic->Rotation = rotation;
  }
  return object;
}

// The object is switched off and marked, not freed; it lives on as long as someone holds the
// shared pointer.
void TemplatePool::Destroy(const NetworkObjectPtr& object) {
  if (!object) return;
  object->SetActive(false);
  if (auto* basic = dynamic_cast<BasicNetworkObject*>(object.get())) basic->Destroyed = true;
}

// ------------------------------------------------------------ client

RoomClient& RoomClient::Of(Eng::Device& device) {
  // The client is created on the first request for its device and lives in the device's slot, so
  // later calls return the same one.
  auto& slot = device.Slot<ClientSlot>();
  if (!slot.client) slot.client = std::make_unique<RoomClient>(device);
  return *slot.client;
}

RoomClient& RoomClient::Current() { return Of(Eng::Device::Current()); }

RoomClient::RoomClient(Eng::Device& device) : _device(device) {
  _local = std::make_shared<Player>();
  _local->_client = this;
  _local->_isLocal = true;
  _defaultPool = std::make_shared<TemplatePool>();
  _pool = _defaultPool;
  // The hooks capture this, so their ids are kept and the destructor removes them before anything
  // else.
  _hookIds.push_back(device.AddPhaseHook(Eng::FramePhase::Dispatch,
                                         [this](Eng::Device&) { DispatchPhase(); }));
  _hookIds.push_back(device.AddPhaseHook(Eng::FramePhase::SerializationTick,
                                         [this](Eng::Device&) { TickPhase(); }));
  _hookIds.push_back(device.AddPhaseHook(Eng::FramePhase::Flush,
                                         [this](Eng::Device&) { FlushPhase(); }));
}

RoomClient::~RoomClient() {
  for (int id : _hookIds) _device.RemovePhaseHook(id);
  if (_activeTransport) {
    // An exception leaving a destructor would end the program, so one thrown by Close is
    // swallowed.
    try {
      _activeTransport->Close();
    } catch (...) {
    }
  }
  // Views belong to game objects that may outlive the client; without this they would keep a
  // dangling pointer.
  for (auto& [id, entry] : _views) entry.view->_client = nullptr;
}

const std::string& RoomClient::NickName() const { return _local->_nick; }
void RoomClient::SetNickName(std::string nick) { _local->_nick = std::move(nick); }

void RoomClient::SetSerializationRate(int ticksPerSecond) {
  // Negative rates become 0, which turns the periodic ticks off; SerializeNow still works.
  _serializationRate = std::max(0, ticksPerSecond);
}

void RoomClient::SetTransport(std::shared_ptr<IClientTransport> transport) {
  // Takes effect at the next Connect. A running connection keeps the transport it started with in
  // _activeTransport.
  _transport = std::move(transport);
}

void RoomClient::SetOfflineMode(bool offline) {
  // Asking for the current mode does nothing, with one exception: asking for offline mode while
  // disconnected goes on and connects again. Any real change first ends the running connection,
  // while _offline still has its old value.
  if (offline == _offline && (!offline || _state != ClientState::Disconnected)) return;
  if (_state != ClientState::Disconnected) Disconnect();
  _offline = offline;
  if (offline) Connect();
}

int RoomClient::RoundTripTime() const {
  return _activeTransport ? _activeTransport->RoundTripTime() : 0;
}

std::int64_t RoomClient::LocalMs() const { return _device.Clock().UnscaledNanos() / 1'000'000; }

// Server time is a 32-bit millisecond counter that wraps, read here as unsigned and kept as an
// offset from the local clock. Example: a server time of -1000 reads as 4294966296; at local 5000
// the offset is 4294961296. At local 6000 the sum is 4294967296, which ServerTimestamp truncates
// to 0, just as the counter itself wraps.
void RoomClient::SetServerTime(std::int32_t serverTime) {
  _serverOffsetMs = static_cast<std::int64_t>(static_cast<std::uint32_t>(serverTime)) - LocalMs();
}

std::int32_t RoomClient::ServerTimestamp() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LocalMs() + _serverOffsetMs));
}

double RoomClient::ServerTime() const {
  // Going through unsigned keeps the seconds positive: a timestamp of -1000 gives 4294966.296, not
  // -1.
  return static_cast<double>(static_cast<std::uint32_t>(ServerTimestamp())) / 1000.0;
}

// The message is encoded now, so later changes to its source do not reach the wire. Without an
// active transport it is dropped silently.
void RoomClient::Queue(const C2R::Message& message) {
  if (!_activeTransport) return;
  _outgoing.push_back(Encode(message));
}

void RoomClient::FlushOutgoing() { FlushPhase(); }

void RoomClient::FlushPhase() {
  if (!_activeTransport) return;
  // The queue is moved out before sending, so a message queued while Send runs cannot disturb the
  // loop; it waits for the next flush.
  auto frames = std::move(_outgoing);
  _outgoing.clear();
  for (auto& f : frames) _activeTransport->Send(std::move(f));
  _activeTransport->Flush();
}

// ------------------------------------------------------------ connection

bool RoomClient::Connect() {
  if (_state != ClientState::Disconnected) return false;
  std::shared_ptr<IClientTransport> transport;
  if (_offline)
    transport = std::make_shared<OfflineTransport>([this] { return LocalMs(); });
  else
    transport = _transport;
  if (!transport) {
    Warn("Connect: no transport is set");
    return false;
  }
  // The client's fields are set only after a successful start, so a failed one leaves the state
  // Disconnected and Connect can be tried again.
  if (!transport->Start()) return false;
  _activeTransport = std::move(transport);
  _state = ClientState::Connecting;
  _welcomed = false;
  // Anything left in the queue must not reach the new connection.
  _outgoing.clear();
  C2R::Hello hello;
  hello.AppId = _settings.AppId;
  hello.GameVersion = _gameVersion;
  hello.Region = _settings.FixedRegion.value_or("");
  hello.UserId = _auth ? _auth->UserId : "";
  hello.NickName = _local->_nick;
  hello.ClientName = _device.Name();
  // Handed to the transport at once, ahead of everything queued for the
  // flush: a transport may send it before then (the loopback one does, as
  // the server closes connections that wait long for their Hello).
  _activeTransport->Send(Encode(hello));
  return true;
}

void RoomClient::Disconnect() {
  if (_state == ClientState::Disconnected) return;
  EndConnection(DisconnectCause::ClientRequest, false);
}

void RoomClient::HandleClosed(DisconnectCause cause) {
  if (_state == ClientState::Disconnected) return;
  EndConnection(cause, true);
}

// Shared end of both kinds of disconnect. The transport leaves _activeTransport first, so messages
// queued from here on are dropped. A local request still sends what was queued, such as a
// LeaveRoom from the same frame; after a close by the relay those frames are discarded.
void RoomClient::EndConnection(DisconnectCause cause, bool fromRelay) {
  auto transport = std::move(_activeTransport);
  _activeTransport.reset();
  if (transport) {
    if (!fromRelay) {
      for (auto& f : _outgoing) transport->Send(std::move(f));
    }
    _outgoing.clear();
    transport->Close();
  }
  ClearRoom();
  _state = ClientState::Disconnected;
  _welcomed = false;
  _region.clear();
  // When the relay closed the connection, this already runs inside the dispatch step, so objects
  // are destroyed and callbacks raised at once.
  if (fromRelay) {
    DestroyPendingObjects();
    Raise([cause](IRoomCallbacks& t) { t.OnDisconnected(cause); });
  } else {
    // A local Disconnect may come from anywhere in game code, so destruction and the callback wait
    // for the next dispatch step. Until then the objects still exist, but their views are
    // detached.
    _localEvents.push_back([this, cause] {
      DestroyPendingObjects();
      Raise([cause](IRoomCallbacks& t) { t.OnDisconnected(cause); });
    });
  }
}

// Forgets the room without calling out to the pool or to callbacks: objects only move to
// _pendingDestroy, and DestroyPendingObjects finishes the job. They are sorted by creation order
// because the view map does not keep it.
void RoomClient::ClearRoom() {
  std::vector<ViewEntry> entries;
  for (auto& [id, e] : _views) entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& e : entries) {
    e.view->_client = nullptr;
    _pendingDestroy.push_back(e.object);
  }
  _views.clear();
  // Someone may still hold the Room; without a client its setters return false.
  if (_room) _room->_client = nullptr;
  _room.reset();
  // The local Player object survives from room to room; -1 makes its ownership and master checks
  // fail in between.
  _local->_actor = -1;
  _local->_inactive = false;
}

void RoomClient::DestroyPendingObjects() {
  // Working on a moved-out list lets the pool call back into the client without disturbing the
  // loop. Each object has its own guard, so a failing one does not keep the rest from being
  // destroyed.
  auto objects = std::move(_pendingDestroy);
  _pendingDestroy.clear();
  for (auto& o : objects) Guard([&] { _pool->Destroy(o); });
}

// ------------------------------------------------------------ lobby and rooms

bool RoomClient::EnterLobby() {
  if (_offline || _state != ClientState::ConnectedToMaster) return false;
  Queue(C2R::JoinLobby{});
  _state = ClientState::JoiningLobby;
  return true;
}

bool RoomClient::LeaveLobby() {
  if (_state != ClientState::InLobby) return false;
  Queue(C2R::LeaveLobby{});
  // The state changes without waiting for the relay; the LobbyLeft reply later just raises
  // OnLeftLobby.
  _state = ClientState::ConnectedToMaster;
  return true;
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (_state != ClientState::ConnectedToMaster && _state != ClientState::InLobby) return false;
  // A refused request returns to this state, so a client that asked from the lobby is in the lobby
  // again. JoinRoom does the same.
  _stateBeforeRequest = _state;
  _state = ClientState::CreatingRoom;
  Queue(C2R::CreateRoom{name, options});
  return true;
}

bool RoomClient::JoinRoom(const std::string& name) {
  if (_offline) return false;
  if (_state != ClientState::ConnectedToMaster && _state != ClientState::InLobby) return false;
  _stateBeforeRequest = _state;
  _state = ClientState::JoiningRoom;
  Queue(C2R::JoinRoom{name});
  return true;
}

bool RoomClient::LeaveRoom(bool keepAsInactive) {
  if (_state != ClientState::InRoom) return false;
  Queue(C2R::LeaveRoom{keepAsInactive});
  // From here until RoomLeft arrives, Handle ignores the room's messages, though objects and
  // players stay in place until then.
  _state = ClientState::LeavingRoom;
  return true;
}

std::vector<PlayerPtr> RoomClient::PlayerList() const {
  std::vector<PlayerPtr> out;
  if (_room)
    for (auto& [a, p] : _room->_players) out.push_back(p);
  return out;
}

std::vector<PlayerPtr> RoomClient::PlayerListOthers() const {
  std::vector<PlayerPtr> out;
  if (_room)
    for (auto& [a, p] : _room->_players)
      if (p != _local) out.push_back(p);
  return out;
}

PlayerPtr RoomClient::MasterClient() const {
  return _room ? _room->GetPlayer(_room->_master) : nullptr;
}

bool RoomClient::IsMasterClient() const { return IsInRoom() && _local->IsMasterClient(); }

bool RoomClient::ChangeMaster(const PlayerPtr& player) {
  if (!IsMasterClient() || !player || player == _local) return false;
  // Comparing the pointer, not just the number, rejects a record from another room or one replaced
  // since. Inactive members cannot become master. Nothing changes here until the relay answers
  // with MasterSwitched.
  if (_room->GetPlayer(player->ActorNumber()) != player || player->IsInactive()) return false;
  Queue(C2R::ChangeMaster{player->ActorNumber()});
  return true;
}

bool RoomClient::KickPlayer(const PlayerPtr& player) {
  if (!IsMasterClient() || !player || player == _local) return false;
  // Unlike ChangeMaster, this accepts an inactive player, who is still a member of the room.
  if (_room->GetPlayer(player->ActorNumber()) != player) return false;
  Queue(C2R::Kick{player->ActorNumber()});
  return true;
}

bool RoomClient::SendRoomEvent(std::uint8_t code, Value content, const RoomEventOptions& options,
                               bool reliable) {
  if (!IsInRoom()) return false;
  Queue(C2R::RaiseEvent{code, std::move(content), options.Receivers, options.TargetActors, reliable});
  return true;
}

void RoomClient::AddCallbackTarget(Held<IRoomCallbacks> target) {
  std::erase_if(_targets, [](const auto& held) { return !held.IsAlive(); });
  auto* raw = target.Get();
  if (!raw) return;
  for (const auto& held : _targets)
    if (held.Is(raw)) return;
  _targets.push_back(std::move(target));
}

void RoomClient::RemoveCallbackTarget(const IRoomCallbacks* target) {
  std::erase_if(_targets,
                [target](const auto& held) { return held.Is(target) || !held.IsAlive(); });
}

void RoomClient::Raise(const std::function<void(IRoomCallbacks&)>& call) {
  std::erase_if(_targets, [](const auto& held) { return !held.IsAlive(); });
  // Callbacks may add or remove targets, so the loop runs over a copy. A target added during the
  // raise is first called by the next one.
  auto snapshot = _targets;
  for (const auto& entry : snapshot) {
    // A target removed or gone since the raise began is not called.
    auto* target = entry.Get();
    if (!target) continue;
    const bool listed = std::any_of(_targets.begin(), _targets.end(),
                                    [target](const auto& held) { return held.Is(target); });
    if (!listed) continue;
    Guard([&] { call(*target); });
  }
}

// Runs outside code with this device as the current one. Callers treat a false result as failure
// and carry on with their own cleanup.
bool RoomClient::Guard(const std::function<void()>& fn) {
  // Callbacks, pools and remote calls act for this device, whoever called in.
  Eng::Device::Scope scope(_device);
  return Eng::Guard(_device.Log(), fn);
}

void RoomClient::Warn(const std::string& text) {
  _device.Log().Write(Eng::LogType::Warning, "[Room] " + text);
}

void RoomClient::Error(const std::string& text) {
  _device.Log().Write(Eng::LogType::Error, "[Room] " + text);
}

// ------------------------------------------------------------ objects

void RoomClient::SetPrefabPool(PrefabPoolPtr pool) {
  // A null pool restores the default template pool, so _pool can be used without a null check.
  _pool = pool ? std::move(pool) : PrefabPoolPtr(_defaultPool);
}

NetworkView* RoomClient::FindView(std::int32_t viewId) const {
  auto it = _views.find(viewId);
  return it == _views.end() ? nullptr : it->second.view;
}

NetworkObjectPtr RoomClient::FindObject(std::int32_t viewId) const {
  auto it = _views.find(viewId);
  return it == _views.end() ? nullptr : it->second.object;
}

NetworkObjectPtr RoomClient::CreatePlayerObject(const std::string& templateName, Vec3 position,
                                                Quat rotation, std::uint8_t group,
                                                std::optional<ValueArray> data) {
  return SpawnLocal(templateName, position, rotation, group, std::move(data), false);
}

NetworkObjectPtr RoomClient::CreateRoomObject(const std::string& templateName, Vec3 position,
                                              Quat rotation, std::uint8_t group,
                                              std::optional<ValueArray> data) {
  return SpawnLocal(templateName, position, rotation, group, std::move(data), true);
}

// Creates an object here without waiting for the relay. Room objects take ids 1 to 999 and need
// the master; a player's objects take actor * 1000 + k with k from 1 to 999, so actor 2 uses 2001
// to 2999 and the ranges of different actors cannot meet.
NetworkObjectPtr RoomClient::SpawnLocal(const std::string& templateName, Vec3 position,
                                        Quat rotation, std::uint8_t group,
                                        std::optional<ValueArray> data, bool roomObject) {
  if (!IsInRoom()) return nullptr;
  std::int32_t id;
  if (roomObject) {
    if (!IsMasterClient()) return nullptr;
    // The highest id also rises with creations received from others, so a new master continues
    // after the old one's objects. Destroying an object does not lower it.
    id = _highestRoomViewId + 1;
    if (id > 999) {
      Error("no room view id is left for '" + templateName + "'");
      return nullptr;
    }
  } else {
    if (_nextPlayerViewK > 999) {
      Error("no player view id is left for '" + templateName + "'");
      return nullptr;
    }
    id = _local->_actor * 1000 + _nextPlayerViewK;
  }
  NetworkObjectPtr object;
  Guard([&] { object = _pool->Instantiate(templateName, position, rotation); });
  if (!object) return nullptr;
  NetworkView* view = object->GetNetworkView();
  if (!view) {
    Error("template '" + templateName + "' has no network view");
    Guard([&] { _pool->Destroy(object); });
    return nullptr;
  }
  // The id is used up only now, so a missing template or one without a view does not cost a
  // number.
  if (roomObject)
    _highestRoomViewId = id;
  else
    ++_nextPlayerViewK;
  CreationRecord record;
  record.TemplateName = templateName;
  record.Position = position;
  record.Rotation = rotation;
  record.Group = group;
  record.Data = std::move(data);
  record.ViewId = id;
  record.OwnerActor = roomObject ? 0 : _local->_actor;
  record.ServerTime = ServerTimestamp();
  Attach(object, *view, record);
  // The creation leaves before anything the object's awake sends on its view.
  Queue(C2R::Instantiate{record, roomObject});
  Guard([&] { object->SetActive(true); });
  return object;
}

void RoomClient::Attach(const NetworkObjectPtr& object, NetworkView& view,
                        const CreationRecord& record) {
  view._client = this;
  view._viewId = record.ViewId;
  view._owner = record.OwnerActor;
  view._templateName = record.TemplateName;
  view._group = record.Group;
  view._data = record.Data;
  // The growing order number records creation order, which the view map does not; ClearRoom and
  // WriteTick sort by it.
  _views[record.ViewId] = ViewEntry{object, &view, _nextViewOrder++};
}

void RoomClient::RemoveView(std::int32_t viewId, bool destroyObject) {
  auto it = _views.find(viewId);
  if (it == _views.end()) return;
  // The entry is copied because erasing invalidates the iterator. The view is unlisted and
  // detached before the pool runs, so code called by the pool no longer finds it.
  auto entry = it->second;
  _views.erase(it);
  entry.view->_client = nullptr;
  if (destroyObject) Guard([&] { _pool->Destroy(entry.object); });
}

bool RoomClient::Destroy(const NetworkObjectPtr& object) {
  return object && Destroy(object->GetNetworkView());
}

bool RoomClient::Destroy(NetworkView* view) {
  if (!IsInRoom() || !view || view->_client != this) return false;
  if (!view->IsMine() && !IsMasterClient()) return false;
  const auto id = view->_viewId;
  // The object goes here at once, without waiting for the relay. Should a Destroy for the same id
  // come back, RemoveView finds nothing and returns.
  Queue(C2R::Destroy{id});
  RemoveView(id, true);
  return true;
}

bool RoomClient::CallRpc(NetworkView& view, const std::string& method, RpcTarget target,
                         std::int32_t actor, ValueArray args) {
  if (!IsInRoom() || view._client != this) return false;
  const auto id = view._viewId;
  switch (target) {
    case RpcTarget::All:
      // The relay is asked to reach the others while the local call runs right away. Queuing first
      // keeps messages sent by the local handler behind this call, and the arguments are copied
      // because the handler still needs them.
      Queue(C2R::Rpc{id, method, args, RpcTarget::Others, 0});
      RunRpcHere(view, method, args, _local, ServerTimestamp());
      break;
    case RpcTarget::Others:
    // Nothing runs here now, not even for AllViaServer; a local handler runs when the relay
    // delivers the call, in order with its other messages.
    case RpcTarget::AllViaServer:
      Queue(C2R::Rpc{id, method, std::move(args), target, 0});
      break;
    case RpcTarget::MasterClient:
      if (IsMasterClient())
        RunRpcHere(view, method, args, _local, ServerTimestamp());
      else
        Queue(C2R::Rpc{id, method, std::move(args), target, 0});
      break;
    case RpcTarget::Player:
      if (actor == _local->_actor)
        RunRpcHere(view, method, args, _local, ServerTimestamp());
      else
        Queue(C2R::Rpc{id, method, std::move(args), target, actor});
      break;
  }
  return true;
}

void RoomClient::RunRpcHere(NetworkView& view, const std::string& method, const ValueArray& args,
                            const PlayerPtr& sender, std::int32_t serverTime) {
  const auto* found = view.FindRpc(method);
  if (!found) {
    Error("No receiver for '" + method + "' on view " + std::to_string(view._viewId));
    return;
  }
  auto handler = *found;  // the handler may unregister itself
  MessageInfo info{sender, serverTime, &view};
  Guard([&] { handler(args, info); });
}

PlayerPtr RoomClient::MakePlayer(const PlayerRecord& record) {
  auto p = std::make_shared<Player>();
  p->_client = this;
  p->_actor = record.ActorNumber;
  p->_nick = record.NickName;
  p->_userId = record.UserId;
  p->_inactive = record.IsInactive;
  p->_props = record.CustomProperties;
  return p;
}

// The result is not null, so handlers can read the sender without a check. The detached record
// carries just the number; with no client its methods that need one return false.
PlayerPtr RoomClient::SenderFor(std::int32_t actor) {
  if (_room)
    if (auto p = _room->GetPlayer(actor)) return p;
  // A sender that has left meanwhile: a detached record with its number.
  PlayerRecord record;
  record.ActorNumber = actor;
  auto p = MakePlayer(record);
  p->_client = nullptr;
  return p;
}

// ------------------------------------------------------------ frame steps

void RoomClient::DispatchPhase() {
  // These run before the transport check because a local Disconnect has already dropped the
  // transport, and its OnDisconnected must still be raised. Events added while they run wait for
  // the next dispatch.
  auto local = std::move(_localEvents);
  _localEvents.clear();
  for (auto& fn : local) fn();
  if (!_activeTransport) return;
  // Holding a reference keeps the transport alive if a callback disconnects, and lets the loop
  // notice that the active one has changed.
  auto transport = _activeTransport;
  _inbound.clear();
  transport->Poll(_inbound);
  auto events = std::move(_inbound);
  _inbound.clear();
  for (auto& e : events) {
    // A callback may have disconnected (or reconnected): the rest is stale.
    if (_activeTransport != transport || _state == ClientState::Disconnected) break;
    switch (e.kind) {
      case TransportEvent::Kind::Log:
        Warn(e.text);
        break;
      case TransportEvent::Kind::Closed:
        HandleClosed(e.cause);
        break;
      case TransportEvent::Kind::Frame: {
        R2C::Message message;
        try {
          // A frame that cannot be decoded is logged and skipped; the connection and the frames
          // after it carry on.
          message = DecodeR2C(*e.frame);
        } catch (const WireError& err) {
          Warn("malformed frame of " + std::to_string(e.frame->size()) +
                     " bytes from the relay dropped (" + err.what() + ")");
          break;
        }
        Handle(message);
        break;
      }
    }
  }
}

bool RoomClient::TickDue() {
  if (_serializationRate <= 0) return false;
  auto& clock = _device.Clock();
  const std::int64_t delta = clock.DeltaNanos();
  if (delta <= 0) return false;
  if (clock.IsRealTime()) {
    const std::int64_t interval = Eng::DeviceClock::kNanosPerSecond / _serializationRate;
    // Real time is accumulated, and at most one tick is due per frame. At rate 10 the interval is
    // 100 ms: seven frames of 16 ms make 112, so a tick is due and 12 ms carry over. After a 350
    // ms stall one tick runs and 50 ms remain; the missed ones are not made up.
    _tickAccumulatorNs += delta;
    if (_tickAccumulatorNs < interval) return false;
    _tickAccumulatorNs %= interval;
    return true;
  }
  // Otherwise ticks are counted in frames, so the same frames tick on every run. Frames of 20 ms
  // are 50 per second; at rate 10 every 5th ticks, and at rate 20 the ratio 2.5 rounds to every
  // 3rd. A rate above the frame rate ticks each frame.
  const double frameRate = static_cast<double>(Eng::DeviceClock::kNanosPerSecond) / delta;
  const auto every = std::max<std::int64_t>(1, std::llround(frameRate / _serializationRate));
  return clock.FrameCount() % every == 0;
}

void RoomClient::TickPhase() {
  if (!IsInRoom() || !TickDue()) return;
  WriteTick();
}

void RoomClient::SerializeNow() {
  // Writes at once whatever the rate; the accumulator is left alone, so the next regular tick
  // keeps its time.
  if (IsInRoom()) WriteTick();
}

void RoomClient::WriteTick() {
  // Ids are collected rather than pointers, because an observer may destroy views while the tick
  // is written; each view is looked up again just before its turn.
  std::vector<std::pair<std::uint64_t, std::int32_t>> order;
  for (auto& [id, e] : _views) order.emplace_back(e.order, id);
  std::sort(order.begin(), order.end());
  C2R::Serialize message;
  for (auto& [o, id] : order) {
    NetworkView* view = FindView(id);
    if (!view || !view->IsMine()) continue;
    auto observed = view->_observed;  // an observer may remove itself
    if (observed.empty()) continue;
    SerializationStream stream;
    MessageInfo info{_local, ServerTimestamp(), view};
    bool ok = true;
    for (const auto& held : observed) {
      auto* component = held.Get();
      if (!component) continue;
      if (!Guard([&] { component->OnRoomSerializeView(stream, info); })) {
        // A failing observer discards this view's whole entry: a partial stream would leave the
        // readers, who consume values in the same component order, out of step. Other views are
        // still sent.
        ok = false;
        break;
      }
      // The observer has left the room, so the view may be gone and the collected values have no
      // room to go to.
      if (!IsInRoom()) return;
    }
    if (ok && stream.Count() > 0) message.Entries.push_back({id, stream.TakeValues()});
  }
  // Offline the observers still run as usual, but with no other player to read the values nothing
  // is sent.
  if (!message.Entries.empty() && !_offline) Queue(message);
}

// ------------------------------------------------------------ inbound

void RoomClient::Handle(const R2C::Message& message) {
  // Connection, lobby and room replies are checked against the state that waits for them, so a
  // late or unexpected one is ignored. The state is changed before the callbacks are raised, so a
  // callback can make its next request at once.
  if (auto* m = std::get_if<R2C::Welcome>(&message)) {
    if (_state != ClientState::Connecting) return;
    _welcomed = true;
    _region = m->Region;
    _local->_userId = m->UserId;
    SetServerTime(m->ServerTime);
    _state = ClientState::ConnectedToMaster;
    if (!_offline) Raise([](IRoomCallbacks& t) { t.OnConnected(); });
    Raise([](IRoomCallbacks& t) { t.OnConnectedToMaster(); });
    return;
  }
  if (std::get_if<R2C::LobbyJoined>(&message)) {
    if (_state != ClientState::JoiningLobby) return;
    _state = ClientState::InLobby;
    Raise([](IRoomCallbacks& t) { t.OnJoinedLobby(); });
    return;
  }
  if (std::get_if<R2C::LobbyLeft>(&message)) {
    Raise([](IRoomCallbacks& t) { t.OnLeftLobby(); });
    return;
  }
  if (auto* m = std::get_if<R2C::RoomList>(&message)) {
    if (_state != ClientState::InLobby) return;
    Net::RoomList list;
    for (auto& e : m->Rooms) list.push_back(std::make_shared<RoomInfo>(e));
    Raise([&](IRoomCallbacks& t) { t.OnRoomListUpdate(list); });
    return;
  }
  if (auto* m = std::get_if<R2C::CreateFailed>(&message)) {
    if (_state != ClientState::CreatingRoom) return;
    _state = _stateBeforeRequest;
    Raise([&](IRoomCallbacks& t) { t.OnCreateRoomFailed(m->Code, m->Message); });
    return;
  }
  if (auto* m = std::get_if<R2C::JoinFailed>(&message)) {
    if (_state != ClientState::JoiningRoom) return;
    _state = _stateBeforeRequest;
    Raise([&](IRoomCallbacks& t) { t.OnJoinRoomFailed(m->Code, m->Message); });
    return;
  }
  if (auto* m = std::get_if<R2C::RoomJoined>(&message)) {
    if (_state != ClientState::CreatingRoom && _state != ClientState::JoiningRoom) return;
    auto room = std::make_shared<Room>();
    room->_client = this;
    room->_name = m->Name;
    room->_options = m->Options;
    room->_master = m->MasterActor;
    _local->_actor = m->LocalActor;
    _local->_inactive = false;
    for (auto& record : m->Players) {
      if (record.ActorNumber == m->LocalActor) {
        // The local Player object is reused instead of replaced, so pointers held by the game stay
        // valid. Its properties become the relay's version.
        _local->_props = record.CustomProperties;
        room->_players[record.ActorNumber] = _local;
      } else {
        room->_players[record.ActorNumber] = MakePlayer(record);
      }
    }
    // Puts the local player in the room even if the relay's list left it out.
    room->_players[m->LocalActor] = _local;
    _room = room;
    _nextPlayerViewK = 1;
    // Starts at 0 and rises as Instantiate messages for the room's existing objects arrive.
    _highestRoomViewId = 0;
    SetServerTime(m->ServerTime);
    _state = ClientState::InRoom;
    if (m->Created) Raise([](IRoomCallbacks& t) { t.OnCreatedRoom(); });
    Raise([](IRoomCallbacks& t) { t.OnJoinedRoom(); });
    return;
  }
  if (std::get_if<R2C::RoomLeft>(&message)) {
    // The state may still be InRoom, since the relay can remove a player who did not ask to leave.
    if (_state != ClientState::InRoom && _state != ClientState::LeavingRoom) return;
    ClearRoom();
    DestroyPendingObjects();
    _state = ClientState::ConnectedToMaster;
    Raise([](IRoomCallbacks& t) { t.OnLeftRoom(); });
    Raise([](IRoomCallbacks& t) { t.OnConnectedToMaster(); });
    return;
  }
  if (auto* m = std::get_if<R2C::Closing>(&message)) {
    // The number comes off the wire, so it is checked before the cast; 0 or 6, for example,
    // becomes RelayClosed.
    auto cause = m->Cause >= 1 && m->Cause <= 5 ? static_cast<DisconnectCause>(m->Cause)
                                                : DisconnectCause::RelayClosed;
    HandleClosed(cause);
    return;
  }
  if (std::get_if<R2C::Pong>(&message)) return;

  // Everything below belongs to the room the client is in.
  if (_state != ClientState::InRoom || !_room) return;
  if (auto* m = std::get_if<R2C::PlayerEntered>(&message)) {
    auto p = MakePlayer(m->Player);
    // A returning member gets a new Player under the old number, so a pointer kept from before no
    // longer matches the one in the room.
    _room->_players[p->_actor] = p;
    Raise([&](IRoomCallbacks& t) { t.OnPlayerEnteredRoom(p); });
  } else if (auto* m = std::get_if<R2C::PlayerLeft>(&message)) {
    auto p = _room->GetPlayer(m->Actor);
    if (!p) return;
    // An inactive player stays in the list and can still be found by number. One that left for
    // good is erased, while p keeps the record alive for the callback.
    if (m->BecameInactive)
      p->_inactive = true;
    else
      _room->_players.erase(m->Actor);
    Raise([&](IRoomCallbacks& t) { t.OnPlayerLeftRoom(p); });
  } else if (auto* m = std::get_if<R2C::PlayerRemoved>(&message)) {
    // Raises no callback; OnPlayerLeftRoom belongs to PlayerLeft, which also reports a player
    // turning inactive.
    _room->_players.erase(m->Actor);
  } else if (auto* m = std::get_if<R2C::MasterSwitched>(&message)) {
    _room->_master = m->Actor;
    // Null if the new master is not in the player list, and passed on to the callback like that.
    auto p = _room->GetPlayer(m->Actor);
    Raise([&](IRoomCallbacks& t) { t.OnMasterClientSwitched(p); });
  } else if (auto* m = std::get_if<R2C::RoomPropertiesChanged>(&message)) {
    _room->_options.CustomRoomProperties.Merge(m->Changes);
    Raise([&](IRoomCallbacks& t) { t.OnRoomPropertiesUpdate(m->Changes); });
  } else if (auto* m = std::get_if<R2C::RoomFlags>(&message)) {
    _room->_options.IsOpen = m->IsOpen;
    _room->_options.IsVisible = m->IsVisible;
  } else if (auto* m = std::get_if<R2C::PlayerPropertiesChanged>(&message)) {
    auto p = _room->GetPlayer(m->Actor);
    if (!p) return;
    if (!p->_isLocal) p->_props.Merge(m->Changes);
    Raise([&](IRoomCallbacks& t) { t.OnPlayerPropertiesUpdate(p, m->Changes); });
  } else if (auto* m = std::get_if<R2C::Event>(&message)) {
    EventData data{m->Code, m->Content, m->Sender};
    Guard([&] { EventReceived.Raise(data); });
  } else if (auto* m = std::get_if<R2C::Rpc>(&message)) {
    NetworkView* view = FindView(m->ViewId);
    if (!view) {
      Warn("remote call '" + m->Method + "' for unknown view " + std::to_string(m->ViewId) +
                 " dropped");
      return;
    }
    RunRpcHere(*view, m->Method, m->Args, SenderFor(m->Sender), m->ServerTime);
  } else if (auto* m = std::get_if<R2C::Instantiate>(&message)) {
    auto& record = m->Record;
    // Raised before the checks below, so the id counts as taken even if the object cannot be built
    // here.
    if (record.OwnerActor == 0)
      _highestRoomViewId = std::max(_highestRoomViewId, record.ViewId);
    // The first object under an id stays; a repeated creation is ignored before the pool is asked
    // for anything.
    if (_views.count(record.ViewId)) return;
    NetworkObjectPtr object;
    Guard([&] { object = _pool->Instantiate(record.TemplateName, record.Position, record.Rotation); });
    if (!object) return;
    NetworkView* view = object->GetNetworkView();
    if (!view) {
      Error("template '" + record.TemplateName + "' has no network view");
      Guard([&] { _pool->Destroy(object); });
      return;
    }
    Attach(object, *view, record);
    Guard([&] { object->SetActive(true); });
  } else if (auto* m = std::get_if<R2C::Destroy>(&message)) {
    RemoveView(m->ViewId, true);
  } else if (auto* m = std::get_if<R2C::Serialize>(&message)) {
    auto sender = SenderFor(m->Sender);
    for (auto& entry : m->Entries) {
      // Looked up entry by entry, as a reader of an earlier entry may have destroyed this view.
      // Entries for unknown views are skipped without a warning, unlike remote calls.
      NetworkView* view = FindView(entry.ViewId);
      if (!view) continue;
      auto stream = SerializationStream::ForReading(entry.Values);
      MessageInfo info{sender, m->ServerTime, view};
      // A copy, so that a component may add or remove observers while it reads.
      auto observed = view->_observed;
      for (const auto& held : observed) {
        auto* component = held.Get();
        if (!component) continue;
        // A failing reader ends this tick's reading of that view only.
        if (!Guard([&] { component->OnRoomSerializeView(stream, info); })) break;
      }
      // A reader may have left the room or disconnected; the remaining entries belong to a room
      // that is no longer current.
      if (_state != ClientState::InRoom) return;
    }
  }
}

}  // namespace Net

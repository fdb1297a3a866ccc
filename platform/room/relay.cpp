/*
 * Turns each incoming frame into a message, lets the matching Handle overload change the
 * connection or room it concerns, and sends the resulting frames out through the hooks.
 * Connections and rooms are owned by their own tables; a connection in a room points at it, and
 * the room's member holds the connection id back, so both sides must change together. Room list
 * changes are only marked while a message is handled and are published by FlushLists at the end of
 * the entry point. Timers are stored as start times on the relay clock and act only when that
 * clock is moved. Several helpers can destroy the connection or room passed to them, so the order
 * of the last steps in their callers matters.
 */
#include "platform/room/relay.h"

#include <algorithm>
#include <utility>

#include "platform/room/wire.h"

namespace Net {

// What fan-out reads of a member sits in one array (in actor order, the
// order of delivery); the rest of each member in a parallel array, same index.
struct Relay::PlayerRec {
  std::string nick, userId;
  // Relay clock time of the deactivation; read only while the member is inactive.
  std::int64_t inactiveSince = 0;
  Properties props;
};

// One room with its members and cached creations. members and players must grow and shrink
// together, and the two counts must match the inactive flags, so changes go through Add,
// Deactivate and EraseAt.
struct Relay::RoomRec {
  struct Member {
    std::int32_t actor = 0;
    ConnectionId conn = 0;  // 0 while inactive
    bool inactive = false;
  };
  // Where a cached creation is and who owns it, by view id.
  struct ViewRef {
    // Index into cache, so it goes stale whenever an earlier record is erased; EraseView and
    // ReindexViews put it right.
    std::uint32_t pos = 0;
    // 0 for a room object, which belongs to no actor.
    std::int32_t owner = 0;
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Creation number taken from the directory; it keys both the directory's list entry and _timed.
  std::uint64_t order = 0;
  std::string partition, name;
  RoomOptions opts;  // custom properties live here
  std::vector<Member> members;     // by actor, ascending
  std::vector<PlayerRec> players;  // members[i]'s details
  std::size_t activeCount = 0, inactiveCount = 0;
  // Starts at 1 and only grows, so a number is not used twice in a room and 0 stays free to mean
  // nobody.
  std::int32_t nextActor = 1;
  std::int32_t master = 0;
  std::vector<CreationRecord> cache;  // creation order
  RelayIndex<ViewRef> views;          // of cache
  // Relay clock time at which the last active member left; -1 while the room is not empty. The
  // clock starts at 0, so a real time is never negative.
  std::int64_t emptySince = -1;

  bool HasActive() const { return activeCount > 0; }
  // Binary search, which relies on members staying sorted by actor. Callers must check for npos,
  // since an actor may have left long ago.
  std::size_t IndexOf(std::int32_t actor) const {
    auto it = std::lower_bound(members.begin(), members.end(), actor,
                               [](const Member& m, std::int32_t a) { return m.actor < a; });
    return it != members.end() && it->actor == actor ? static_cast<std::size_t>(it - members.begin())
                                                     : npos;
  }
  // Actors are handed out in ascending order, so a new member goes last.
  void Add(Member m, PlayerRec p) {
    // The member is counted as active whatever its flag says, so only active members may be passed
    // in.
    members.push_back(m);
    players.push_back(std::move(p));
    ++activeCount;
  }
  void Deactivate(std::size_t i, std::int64_t now) {
    // A second call changes nothing, which keeps the counts right and the first inactiveSince in
    // place.
    if (members[i].inactive) return;
    members[i].inactive = true;
    members[i].conn = 0;
    players[i].inactiveSince = now;
    --activeCount;
    ++inactiveCount;
  }
  void EraseAt(std::size_t i) {
    // The flag picks which count to lower, so it has to be read before the member is erased.
    --(members[i].inactive ? inactiveCount : activeCount);
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // An inactive member counts down only with a positive PlayerTtl; with a negative one it stays
  // without a time limit. An EmptyRoomTtl of 0 is a valid timer that is due at once, while a
  // negative one never runs out.
  bool TimerRunning() const {
    return (inactiveCount > 0 && opts.PlayerTtl > 0) ||
           (activeCount == 0 && emptySince >= 0 && opts.EmptyRoomTtl >= 0);
  }

  const ViewRef* FindView(std::int32_t viewId) const {
    return views.Find(static_cast<std::uint32_t>(viewId));
  }
  // The position stored is the cache size before the push, which is the index the record is about
  // to get.
  void AddView(CreationRecord record) {
    views.Set(static_cast<std::uint32_t>(record.ViewId),
              {static_cast<std::uint32_t>(cache.size()), record.OwnerActor});
    cache.push_back(std::move(record));
  }
  // Erases one record while keeping the rest in creation order, then shifts the later positions
  // down. With records at 0, 1, 2 and 3, erasing position 1 turns 2 into 1 and 3 into 2, and 0
  // stays.
  void EraseView(std::int32_t viewId) {
    const ViewRef* ref = FindView(viewId);
    if (!ref) return;
    // Copied out because the index entry that ref points at is erased next.
    const std::uint32_t pos = ref->pos;
    views.Erase(static_cast<std::uint32_t>(viewId));
    cache.erase(cache.begin() + pos);
    views.ForEach([pos](std::uint32_t, ViewRef& v) {
      if (v.pos > pos) --v.pos;
    });
  }
  // Rebuilds all positions after several records were removed at once, where shifting them one by
  // one would be repeated work.
  void ReindexViews() {
    views.Clear();
    for (std::size_t i = 0; i < cache.size(); ++i)
      views.Set(static_cast<std::uint32_t>(cache[i].ViewId),
                {static_cast<std::uint32_t>(i), cache[i].OwnerActor});
  }
  // Room objects follow the master: with master 3, owner 0 gives 3 and owner 5 gives 5. Nothing
  // needs rewriting in the cache when the master changes.
  std::int32_t ControllerOf(std::int32_t owner) const { return owner != 0 ? owner : master; }
};

struct Relay::Conn {
  ConnectionId id = 0;
  // Set once a Hello is accepted; until then only Hello and Ping are handled.
  bool welcomed = false;
  bool inLobby = false;
  // 0 whenever room is null; the two are set and cleared together.
  std::int32_t actor = 0;
  // Not owning. It stays valid because a room is removed only when it has no active member, and
  // RemoveMember clears this pointer first.
  RoomRec* room = nullptr;
  std::string userId, nick, clientName, region, partition;
  // One-shot failures set by FailNextCreate and FailNextJoin; the next attempt made outside a room
  // uses them up.
  std::optional<std::pair<std::int16_t, std::string>> failCreate, failJoin;
};

namespace {
// The separator keeps the parts apart: application "a" with version "bc" gives another key than
// "ab" with "c".
std::string PartitionKey(const C2R::Hello& m, const std::string& region) {
  return m.AppId + '\x1f' + m.GameVersion + '\x1f' + region;
}
// Freezes an encoded frame so that many receivers can hold the same bytes without a copy for each.
SharedFrame Share(Frame f) { return std::make_shared<const Frame>(std::move(f)); }
}  // namespace

void RoomDirectory::Set(const std::string& partition, std::uint64_t order,
                        std::optional<RoomListEntry> entry) {
  // Relays on other threads share the directory, so the lists are touched only under this lock.
  std::lock_guard lock(_mutex);
  if (entry) {
    _lists[partition][order] = std::move(*entry);
    return;
  }
  auto it = _lists.find(partition);
  // Removing a room that was never listed is allowed and does nothing.
  if (it == _lists.end()) return;
  it->second.erase(order);
  // Drops the partition with its last room, so the outer map holds only partitions that list
  // something.
  if (it->second.empty()) _lists.erase(it);
}

// Returns a copy made under the lock. The inner map is sorted by creation order, so the rooms come
// out oldest first.
R2C::RoomList RoomDirectory::List(const std::string& partition) const {
  R2C::RoomList list;
  std::lock_guard lock(_mutex);
  auto it = _lists.find(partition);
  if (it == _lists.end()) return list;
  list.Rooms.reserve(it->second.size());
  for (auto& [order, e] : it->second) list.Rooms.push_back(e);
  return list;
}

// Members are initialised in the order they are declared, so _directory can read _peers only
// because it is declared after it.
Relay::Relay(Eng::LogSink& log, Hooks hooks, Peers peers)
    : _log(log),
      _hooks(std::move(hooks)),
      _peers(std::move(peers)),
      _directory(_peers.directory ? _peers.directory : std::make_shared<RoomDirectory>()) {}
// Defined here because the header only declares the room and connection types, and unique_ptr
// needs them complete to delete them.
Relay::~Relay() = default;

void Relay::Warn(const std::string& text) { _log.Write(Eng::LogType::Warning, "[Relay] " + text); }

// The client gets no answer to a refused message and stays connected; only the log and the drop
// count show it. Create and join failures are answered by their own messages instead.
void Relay::Refuse(const Conn& c, const char* what, const std::string& why) {
  ++_framesDropped;
  Warn("connection " + std::to_string(c.id) + ": " + what + " refused: " + why);
}

void Relay::SendShared(ConnectionId id, const SharedFrame& f) {
  ++_framesOut;
  if (_hooks.send) _hooks.send(id, f);
}

void Relay::Send(ConnectionId id, const R2C::Message& m) { SendShared(id, Share(Encode(m))); }

// Encodes the message when the first receiver is found and shares that frame with the rest, so a
// room with nobody to tell costs no encoding. The default exceptActor of 0 matches no member, as
// actors start at 1.
void Relay::Fanout(RoomRec& room, const R2C::Message& m, std::int32_t exceptActor) {
  SharedFrame f;
  for (auto& p : room.members) {
    if (p.inactive || p.actor == exceptActor) continue;
    if (!f) f = Share(Encode(m));
    SendShared(p.conn, f);
  }
}

// The index holds a pointer to each connection, so the returned address stays good until that
// connection is erased.
Relay::Conn* Relay::FindConn(ConnectionId id) {
  auto* c = _conns.Find(id);
  return c ? c->get() : nullptr;
}

Relay::RoomRec* Relay::FindRoomRec(const std::string& partition, const std::string& name) {
  auto it = _rooms.find({partition, name});
  return it == _rooms.end() ? nullptr : it->second.get();
}

bool Relay::InRoom(const Conn& c, const char* what) {
  if (c.room) return true;
  Refuse(c, what, "not in a room");
  return false;
}

bool Relay::IsMaster(const Conn& c) const { return c.room && c.room->master == c.actor; }

// ---------------------------------------------------------------- transport

void Relay::Open(ConnectionId id) {
  auto c = std::make_unique<Conn>();
  c->id = id;
  _conns.Set(id, std::move(c));
}

void Relay::Receive(ConnectionId id, const std::uint8_t* data, std::size_t size) {
  ++_framesIn;
  Conn* c = FindConn(id);
  if (!c) {
    ++_framesDropped;
    return;
  }
  // A frame that does not decode is logged and dropped without closing the connection, so later
  // frames are still handled.
  C2R::Message message;
  try {
    message = DecodeC2R(data, size);
  } catch (const WireError& e) {
    ++_framesDropped;
    Warn("connection " + std::to_string(id) + ": malformed frame of " + std::to_string(size) +
         " bytes dropped (" + e.what() + ")");
    return;
  }
  // Handlers that need a partition, such as create and join, depend on this gate: the partition is
  // filled in by Hello.
  if (!c->welcomed && !std::holds_alternative<C2R::Hello>(message) &&
      !std::holds_alternative<C2R::Ping>(message)) {
    Refuse(*c, MessageName(message), "no hello yet");
    return;
  }
  // Only a connection outside a room can move to another relay. One already in a room is handled
  // here, where create and join answer with an error, and so is an empty name, which no relay can
  // own.
  if (_peers.roomElsewhere && !c->room) {
    const std::string* room = nullptr;
    if (auto* m = std::get_if<C2R::CreateRoom>(&message)) room = &m->Name;
    if (auto* m = std::get_if<C2R::JoinRoom>(&message)) room = &m->Name;
    // True means c has been erased here, so neither it nor the message may be handled further.
    if (room && !room->empty() && HandOverIfElsewhere(*c, *room, data, size)) return;
  }
  // A handler may destroy the connection, as Hello does when it turns a client away, so c must not
  // be used after this call.
  std::visit([&](auto& m) { Handle(*c, m); }, message);
  FlushLists();
}

void Relay::Closed(ConnectionId id, DisconnectCause cause) {
  // The transport reported the end itself, so the close hook is not called back.
  DropConn(id, cause, false);
  FlushLists();
}

// Returns false with c untouched when the room belongs here or no handOver hook is set. Returns
// true once c is erased and its state has gone to the other relay along with the raw frame.
bool Relay::HandOverIfElsewhere(Conn& c, const std::string& room, const std::uint8_t* data,
                                std::size_t size) {
  if (!_peers.roomElsewhere(c.partition, room) || !_peers.handOver) return false;
  Visitor v;
  v.welcomed = c.welcomed;
  v.userId = std::move(c.userId);
  v.nick = std::move(c.nick);
  v.clientName = std::move(c.clientName);
  v.region = std::move(c.region);
  v.partition = std::move(c.partition);
  v.inLobby = c.inLobby;
  LeaveLobbyQuietly(c);
  v.failCreate = std::move(c.failCreate);
  v.failJoin = std::move(c.failJoin);
  // Copied because erasing the connection destroys c before the hook needs the id.
  const ConnectionId id = c.id;
  _conns.Erase(id);
  --_framesIn;  // counted again where it is handled
  _peers.handOver(id, std::move(v), room, data, size);
  return true;
}

// Rebuilds the connection from what the other relay knew. It is outside any room, and a lobby
// member is listed again without a frame or a placed call, since for the client nothing has
// changed.
void Relay::Adopt(ConnectionId id, Visitor v) {
  auto c = std::make_unique<Conn>();
  c->id = id;
  c->welcomed = v.welcomed;
  c->userId = std::move(v.userId);
  c->nick = std::move(v.nick);
  c->clientName = std::move(v.clientName);
  c->region = std::move(v.region);
  c->partition = std::move(v.partition);
  c->failCreate = std::move(v.failCreate);
  c->failJoin = std::move(v.failJoin);
  if (v.inLobby) {
    c->inLobby = true;
    _lobbies[c->partition].push_back(id);
  }
  _conns.Set(id, std::move(c));
}

void Relay::RefreshLists(const std::vector<std::string>& partitions) {
  for (auto& p : partitions) SendLists(p);
}

// Cleans up in dependency order: the room and the lobby refer to the connection, so they let go of
// it before it is erased. Callers must not use their Conn afterwards. An unknown id is ignored, so
// ending a connection twice is harmless.
void Relay::DropConn(ConnectionId id, DisconnectCause cause, bool tellTransport) {
  Conn* c = FindConn(id);
  if (!c) return;
  // A lost connection asks to be kept as inactive, which RemoveMember grants only if the room has
  // a nonzero PlayerTtl. No room-left is sent to it.
  if (c->room) RemoveMember(*c, true, false);
  LeaveLobbyQuietly(*c);
  _conns.Erase(id);
  if (tellTransport && _hooks.close) _hooks.close(id, cause);
}

void Relay::Disconnect(ConnectionId id, DisconnectCause cause) {
  if (!FindConn(id)) return;
  // Has to go out before DropConn, whose close hook ends the connection.
  Send(id, R2C::Closing{static_cast<std::uint8_t>(cause)});
  DropConn(id, cause, true);
  FlushLists();
}

void Relay::CloseAll(DisconnectCause cause) {
  // The ids are copied first because DropConn erases from the index being walked; sorting makes
  // the closing order follow the ids rather than the index's layout.
  std::vector<ConnectionId> ids;
  ids.reserve(_conns.size());
  _conns.ForEach([&](ConnectionId id, const std::unique_ptr<Conn>&) { ids.push_back(id); });
  std::sort(ids.begin(), ids.end());
  for (auto id : ids) {
    Send(id, R2C::Closing{static_cast<std::uint8_t>(cause)});
    DropConn(id, cause, true);
  }
  // One flush for all of them, so a partition's lists are not rebuilt for each connection closed.
  FlushLists();
}

void Relay::Advance(std::int64_t nowMs) {
  // The clock never runs backwards; an earlier time is ignored, but the timers are still checked.
  if (nowMs > _now) _now = nowMs;
  if (!_timed.empty()) {
    // Worked from a copy, because UpdateTimed and RemoveRoomIfExpired erase from _timed inside the
    // loop. A step can destroy only its own room, so the pointers still to come stay valid.
    std::vector<RoomRec*> rooms;
    rooms.reserve(_timed.size());
    for (auto& [order, r] : _timed) rooms.push_back(r);
    for (auto* room : rooms) {
      if (room->opts.PlayerTtl > 0) {
        // Actors are collected instead of indexes, since each erase shifts the members behind it.
        // A member inactive since 2000 with a PlayerTtl of 10000 goes once the clock reads 12000.
        std::vector<std::int32_t> expired;
        for (std::size_t i = 0; i < room->members.size(); ++i)
          if (room->members[i].inactive &&
              room->players[i].inactiveSince + room->opts.PlayerTtl <= _now)
            expired.push_back(room->members[i].actor);
        for (auto actor : expired) {
          room->EraseAt(room->IndexOf(actor));
          Fanout(*room, R2C::PlayerRemoved{actor});
          DestroyPlayerObjects(*room, actor);
          MarkList(*room);
        }
      }
      // Losing its last inactive member may have stopped the room's timer. The expiry check comes
      // last because it can destroy the room.
      UpdateTimed(*room);
      RemoveRoomIfExpired(*room);
    }
  }
  FlushLists();
}

// To be called after any change to the member counts or emptySince, or Advance would miss the room
// or keep visiting it. Repeating the call is harmless, as emplace leaves an existing entry alone.
void Relay::UpdateTimed(RoomRec& room) {
  if (room.TimerRunning()) _timed.emplace(room.order, &room);
  else _timed.erase(room.order);
}

// Ignored for an unknown connection; a second call before the next attempt replaces the first
// failure.
void Relay::FailNextCreate(ConnectionId id, std::int16_t code, std::string message) {
  if (auto* c = FindConn(id)) c->failCreate = std::make_pair(code, std::move(message));
}
void Relay::FailNextJoin(ConnectionId id, std::int16_t code, std::string message) {
  if (auto* c = FindConn(id)) c->failJoin = std::make_pair(code, std::move(message));
}

// ---------------------------------------------------------------- lobby

void Relay::Handle(Conn& c, C2R::Hello& m) {
  if (c.welcomed) {
    Refuse(c, "Hello", "already connected");
    return;
  }
  if (m.ProtocolVersion != kProtocolVersion) {
    Warn("connection " + std::to_string(c.id) + ": protocol version " +
         std::to_string(m.ProtocolVersion) + " is not " + std::to_string(kProtocolVersion));
    Send(c.id, R2C::Closing{static_cast<std::uint8_t>(DisconnectCause::ProtocolError)});
    // This destroys c, so the handler has to return right after it.
    DropConn(c.id, DisconnectCause::ProtocolError, true);
    return;
  }
  // Asked only after the version matches and before anything is stored or a Welcome is sent.
  if (_hooks.admit && !_hooks.admit(c.id)) {
    Send(c.id, R2C::Closing{static_cast<std::uint8_t>(DisconnectCause::RelayClosed)});
    DropConn(c.id, DisconnectCause::RelayClosed, true);
    return;
  }
  c.welcomed = true;
  c.region = m.Region.empty() ? kDefaultRegion : m.Region;
  c.partition = PartitionKey(m, c.region);
  c.nick = m.NickName;
  c.clientName = m.ClientName;
  // A client without a user id gets one made from its name and a counter shared through the
  // directory: client "pc" with number 7 becomes "user-pc-7". Relays sharing a directory never
  // draw the same number.
  c.userId = m.UserId.empty() ? "user-" + m.ClientName + "-" + std::to_string(_directory->NextUser()) : m.UserId;
  Send(c.id, R2C::Welcome{c.userId, c.region, ServerTime()});
  if (_hooks.welcomed) _hooks.welcomed(c.id);
}

void Relay::Handle(Conn& c, C2R::JoinLobby&) {
  if (c.room) {
    Refuse(c, "JoinLobby", "in a room");
    return;
  }
  // Joining again is answered again but not listed again; an id listed twice would get every room
  // list twice.
  if (!c.inLobby) {
    c.inLobby = true;
    _lobbies[c.partition].push_back(c.id);
    Placed(c, Place::Lobby);
  }
  Send(c.id, R2C::LobbyJoined{});
  Send(c.id, _directory->List(c.partition));
}

void Relay::Handle(Conn& c, C2R::LeaveLobby&) {
  if (!c.inLobby) {
    Refuse(c, "LeaveLobby", "not in the lobby");
    return;
  }
  LeaveLobbyQuietly(c);
  Placed(c, Place::Nowhere);
  Send(c.id, R2C::LobbyLeft{});
}

// Sends no frame and calls no hook, so it also serves moves where a lobby-left would be wrong,
// such as entering a room. Does nothing outside the lobby.
void Relay::LeaveLobbyQuietly(Conn& c) {
  if (!c.inLobby) return;
  c.inLobby = false;
  auto& members = _lobbies[c.partition];
  members.erase(std::remove(members.begin(), members.end(), c.id), members.end());
}

void Relay::Placed(const Conn& c, Place place) {
  if (_hooks.placed) _hooks.placed(c.id, place);
}

// Keeps names instead of a pointer, since the room may be gone by the time the lists are flushed.
// Many changes to one room collapse into a single update.
void Relay::MarkList(const RoomRec& room) {
  _dirtyRooms.insert({room.partition, room.name});
  _dirtyLists.insert(room.partition);
}

// The directory first takes the new entries of the rooms that changed; then
// this relay's lobby members get the lists, and the other relays are told.
void Relay::FlushLists() {
  if (_dirtyLists.empty()) return;
  // The set is swapped for an empty one, so the marks are used up by this pass.
  for (auto& key : std::exchange(_dirtyRooms, {})) {
    auto it = _rooms.find(key);
    if (it == _rooms.end()) continue;
    const RoomRec& r = *it->second;
    // Stays empty for a hidden room, which takes its entry out of the directory.
    std::optional<RoomListEntry> entry;
    if (r.opts.IsVisible) {
      RoomListEntry& e = entry.emplace();
      e.Name = r.name;
      e.IsOpen = r.opts.IsOpen;
      // Inactive members are counted too, just as they are when a join checks for a full room.
      e.PlayerCount = static_cast<std::int32_t>(r.members.size());
      e.MaxPlayers = r.opts.MaxPlayers;
      // Only the properties named for the lobby are listed, and a named one that is not set is
      // left out.
      for (auto& k : r.opts.CustomRoomPropertiesForLobby)
        if (auto* v = r.opts.CustomRoomProperties.Find(k)) e.CustomProperties.Set(k, *v);
    }
    _directory->Set(r.partition, r.order, std::move(entry));
  }
  // Removed rooms mark only their partition, so this set can hold partitions for which no entry
  // was written above.
  const auto dirty = std::exchange(_dirtyLists, {});
  for (auto& partition : dirty) SendLists(partition);
  if (_peers.listsChanged) _peers.listsChanged({dirty.begin(), dirty.end()});
}

// All lobby members of a partition get the same frame, and without members the list is not even
// read.
void Relay::SendLists(const std::string& partition) {
  auto it = _lobbies.find(partition);
  if (it == _lobbies.end() || it->second.empty()) return;
  auto frame = Share(Encode(_directory->List(partition)));
  for (auto id : it->second) SendShared(id, frame);
}

// ---------------------------------------------------------------- rooms

PlayerRecord Relay::RecordFor(const RoomRec& room, std::size_t index,
                              std::int32_t receiver) const {
  const auto& m = room.members[index];
  const PlayerRec& p = room.players[index];
  PlayerRecord r;
  r.ActorNumber = m.actor;
  r.NickName = p.nick;
  // A user id is shown to other players only if the room publishes it; a player can always see its
  // own.
  if (room.opts.PublishUserId || m.actor == receiver) r.UserId = p.userId;
  r.IsInactive = m.inactive;
  r.CustomProperties = p.props;
  return r;
}

void Relay::Handle(Conn& c, C2R::CreateRoom& m) {
  auto fail = [&](std::int16_t code, std::string text) {
    Send(c.id, R2C::CreateFailed{code, std::move(text)});
  };
  if (c.room) return fail(ErrorCode::OperationNotAllowedInCurrentState, "Already in a room.");
  // Checked before the name, so the injected failure wins over the real errors, and cleared first
  // so that it fails one attempt only.
  if (c.failCreate) {
    auto [code, text] = *c.failCreate;
    c.failCreate.reset();
    return fail(code, text);
  }
  if (m.Name.empty()) return fail(ErrorCode::InvalidOperation, "A room needs a name.");
  // Names are unique within a partition; the same name may exist in another one.
  if (FindRoomRec(c.partition, m.Name))
    return fail(ErrorCode::GameIdAlreadyExists, "A room named '" + m.Name + "' exists already.");
  auto room = std::make_unique<RoomRec>();
  room->order = _directory->NextRoomOrder();
  room->partition = c.partition;
  room->name = m.Name;
  room->opts = std::move(m.Options);
  // Values set to null at creation mean "absent".
  Properties props;
  props.Merge(room->opts.CustomRoomProperties);
  room->opts.CustomRoomProperties = std::move(props);
  // Taken before the ownership moves into the map; the room itself stays at the same address.
  auto* r = room.get();
  _rooms[{c.partition, m.Name}] = std::move(room);
  EnterRoom(c, *r, true);
}

void Relay::Handle(Conn& c, C2R::JoinRoom& m) {
  auto fail = [&](std::int16_t code, std::string text) {
    Send(c.id, R2C::JoinFailed{code, std::move(text)});
  };
  if (c.room) return fail(ErrorCode::OperationNotAllowedInCurrentState, "Already in a room.");
  if (c.failJoin) {
    auto [code, text] = *c.failJoin;
    c.failJoin.reset();
    return fail(code, text);
  }
  RoomRec* room = FindRoomRec(c.partition, m.Name);
  if (!room) return fail(ErrorCode::GameDoesNotExist, "Room '" + m.Name + "' does not exist.");
  if (!room->opts.IsOpen) return fail(ErrorCode::GameClosed, "Room '" + m.Name + "' is closed.");
  // A MaxPlayers of 0 means no limit. Inactive members keep their seats: with a limit of 4, three
  // active and one inactive make the room full.
  if (room->opts.MaxPlayers > 0 && room->members.size() >= room->opts.MaxPlayers)
    return fail(ErrorCode::GameFull, "Room '" + m.Name + "' is full.");
  EnterRoom(c, *room, false);
}

// Shared end of create and join; the callers have done all the checks, so this does not fail. The
// room must already be in _rooms, because the connection keeps a pointer to it.
void Relay::EnterRoom(Conn& c, RoomRec& room, bool created) {
  LeaveLobbyQuietly(c);
  Placed(c, Place::Room);
  const std::int32_t actor = room.nextActor++;
  PlayerRec p;
  p.nick = c.nick;
  p.userId = c.userId;
  c.room = &room;
  c.actor = actor;
  // Covers a new room and one holding only inactive members. It must run before Add, after which
  // the room always has an active member.
  if (!room.HasActive()) room.master = actor;
  // Stops the empty-room timer; UpdateTimed below then sees that it no longer runs.
  room.emptySince = -1;
  room.Add({actor, c.id, false}, std::move(p));
  // Add puts the newcomer last, so its index needs no search.
  const std::size_t self = room.members.size() - 1;
  UpdateTimed(room);

  R2C::RoomJoined joined;
  joined.Created = created;
  joined.Name = room.name;
  joined.Options = room.opts;
  joined.Players.reserve(room.members.size());
  // Built with the joiner as receiver, so its own record carries its user id even if the room does
  // not publish them. Inactive members are included.
  for (std::size_t i = 0; i < room.members.size(); ++i)
    joined.Players.push_back(RecordFor(room, i, actor));
  joined.MasterActor = room.master;
  joined.LocalActor = actor;
  joined.ServerTime = ServerTime();
  Send(c.id, joined);
  // The joiner rebuilds the room's live objects before anything else reaches it.
  for (auto& record : room.cache) Send(c.id, R2C::Instantiate{record});
  if (!created) {
    for (auto& q : room.members) {
      if (q.inactive || q.actor == actor) continue;
      SendShared(q.conn, Share(Encode(R2C::PlayerEntered{RecordFor(room, self, q.actor)})));
    }
  }
  if (room.opts.IsVisible) MarkList(room);
}

void Relay::Handle(Conn& c, C2R::LeaveRoom& m) {
  if (!InRoom(c, "LeaveRoom")) return;
  RemoveMember(c, m.KeepInactive, true);
}

// Takes the member out of the room or, if asked and the room's PlayerTtl is not 0, leaves it there
// as inactive. The room may be destroyed by the last step, so callers must not touch it
// afterwards.
void Relay::RemoveMember(Conn& c, bool keepInactive, bool notifyLeaver) {
  RoomRec& room = *c.room;
  const std::int32_t actor = c.actor;
  const bool inactive = keepInactive && room.opts.PlayerTtl != 0;
  // Cleared before anything is sent, so the connection no longer counts as in the room; the
  // reference above still reaches it.
  c.room = nullptr;
  c.actor = 0;
  if (notifyLeaver) {
    Placed(c, Place::Nowhere);
    Send(c.id, R2C::RoomLeft{});
  }
  const std::size_t i = room.IndexOf(actor);
  if (i == RoomRec::npos) return;
  if (inactive) room.Deactivate(i, _now);
  else room.EraseAt(i);
  // Sent after the member is out or inactive, so the leaver does not get it. The others hear of
  // the departure before the new master and the destroyed objects.
  Fanout(room, R2C::PlayerLeft{actor, inactive});
  if (room.master == actor) PickMasterAfterLeave(room, actor);
  // An inactive member keeps its objects and its place in the player count, so neither the cache
  // nor the list changes for it.
  if (!inactive) {
    DestroyPlayerObjects(room, actor);
    MarkList(room);
  }
  // With an EmptyRoomTtl of 0 the room is already due at this same clock value and is removed two
  // steps below, without waiting for Advance.
  if (!room.HasActive()) room.emptySince = _now;
  UpdateTimed(room);
  if (!room.HasActive()) RemoveRoomIfExpired(room);
}

// Members are sorted, so the active one with the lowest number takes over: with 2 inactive and 4
// and 5 active, 4 becomes master. With nobody active the master is 0 until someone enters.
void Relay::PickMasterAfterLeave(RoomRec& room, std::int32_t) {
  room.master = 0;
  for (auto& p : room.members) {
    if (!p.inactive) {
      room.master = p.actor;
      break;
    }
  }
  if (room.master != 0) Fanout(room, R2C::MasterSwitched{room.master});
}

void Relay::DestroyPlayerObjects(RoomRec& room, std::int32_t actor) {
  // The ids are noted before the records are erased, since the clients still have to be told. Room
  // objects have owner 0 and outlive the player who created them.
  std::vector<std::int32_t> gone;
  for (auto& r : room.cache)
    if (r.OwnerActor == actor) gone.push_back(r.ViewId);
  if (gone.empty()) return;
  room.cache.erase(std::remove_if(room.cache.begin(), room.cache.end(),
                                  [&](auto& r) { return r.OwnerActor == actor; }),
                   room.cache.end());
  // Has to follow the bulk erase, or the index would keep destroyed views and wrong positions.
  room.ReindexViews();
  for (auto id : gone) Fanout(room, R2C::Destroy{id});
}

void Relay::RemoveRoomIfExpired(RoomRec& room) {
  if (room.HasActive() || room.emptySince < 0 || room.opts.EmptyRoomTtl < 0) return;
  // Due when the full time has passed: empty since 5000 with a time to live of 3000, the room
  // survives at 7999 and goes at 8000.
  if (room.emptySince + room.opts.EmptyRoomTtl > _now) return;
  RemoveRoom(room);
}

// Destroys the room in its last statement, so the reference is dead on return. Each place that
// refers to the room is cleared first.
void Relay::RemoveRoom(RoomRec& room) {
  if (room.opts.IsVisible) _dirtyLists.insert(room.partition);
  _dirtyRooms.erase({room.partition, room.name});
  // Done at once, because FlushLists looks rooms up by name and could no longer find this one.
  _directory->Set(room.partition, room.order, std::nullopt);
  _timed.erase(room.order);
  _rooms.erase({room.partition, room.name});
}

void Relay::Handle(Conn& c, C2R::SetRoomProperties& m) {
  if (!InRoom(c, "SetRoomProperties")) return;
  if (!IsMaster(c)) return Refuse(c, "SetRoomProperties", "only the master client may");
  RoomRec& room = *c.room;
  room.opts.CustomRoomProperties.Merge(m.Changes);
  // The lobby lists are resent only if a changed key is one the lobby shows; other changes stay
  // within the room.
  bool listed = false;
  for (auto& [k, v] : m.Changes.Items())
    for (auto& key : room.opts.CustomRoomPropertiesForLobby)
      if (key == k) listed = true;
  // Goes to the sender as well, so every active member learns of the change in the same way.
  Fanout(room, R2C::RoomPropertiesChanged{m.Changes});
  if (listed && room.opts.IsVisible) MarkList(room);
}

void Relay::Handle(Conn& c, C2R::SetRoomFlags& m) {
  if (!InRoom(c, "SetRoomFlags")) return;
  if (!IsMaster(c)) return Refuse(c, "SetRoomFlags", "only the master client may");
  RoomRec& room = *c.room;
  const bool wasVisible = room.opts.IsVisible;
  const bool wasOpen = room.opts.IsOpen;
  // An unset flag in the message leaves the room's flag as it was.
  if (m.IsOpen) room.opts.IsOpen = *m.IsOpen;
  if (m.IsVisible) room.opts.IsVisible = *m.IsVisible;
  if (wasVisible == room.opts.IsVisible && wasOpen == room.opts.IsOpen) return;
  Fanout(room, R2C::RoomFlags{room.opts.IsOpen, room.opts.IsVisible});
  // A room that just became hidden must be marked too, or its entry would stay in the lists.
  if (wasVisible || room.opts.IsVisible) MarkList(room);
}

void Relay::Handle(Conn& c, C2R::SetPlayerProperties& m) {
  if (!InRoom(c, "SetPlayerProperties")) return;
  const std::size_t i = c.room->IndexOf(c.actor);
  if (i != RoomRec::npos) c.room->players[i].props.Merge(m.Changes);
  Fanout(*c.room, R2C::PlayerPropertiesChanged{c.actor, m.Changes});
}

void Relay::Handle(Conn& c, C2R::ChangeMaster& m) {
  if (!InRoom(c, "ChangeMaster")) return;
  if (!IsMaster(c)) return Refuse(c, "ChangeMaster", "only the master client may");
  RoomRec& room = *c.room;
  const std::size_t i = room.IndexOf(m.Actor);
  // An inactive member cannot lead: it has no connection, and the master controls the room
  // objects.
  if (i == RoomRec::npos || room.members[i].inactive)
    return Refuse(c, "ChangeMaster", "actor " + std::to_string(m.Actor) + " is not active here");
  if (room.master == m.Actor) return;
  room.master = m.Actor;
  Fanout(room, R2C::MasterSwitched{m.Actor});
}

void Relay::Handle(Conn& c, C2R::Kick& m) {
  if (!InRoom(c, "Kick")) return;
  if (!IsMaster(c)) return Refuse(c, "Kick", "only the master client may");
  RoomRec& room = *c.room;
  if (m.Actor == c.actor) return Refuse(c, "Kick", "the master cannot kick itself");
  const std::size_t i = room.IndexOf(m.Actor);
  if (i == RoomRec::npos)
    return Refuse(c, "Kick", "actor " + std::to_string(m.Actor) + " is not in the room");
  // An inactive member has no connection to remove, so its record is erased here directly and the
  // others get player-removed instead of player-left. The kicking master is active, so the room
  // cannot become empty.
  if (room.members[i].inactive) {
    room.EraseAt(i);
    UpdateTimed(room);
    Fanout(room, R2C::PlayerRemoved{m.Actor});
    DestroyPlayerObjects(room, m.Actor);
    MarkList(room);
    return;
  }
  Conn* target = FindConn(room.members[i].conn);
  if (!target) return;
  // A kick is a forced clean leave: the target gets room-left, never a disconnect.
  RemoveMember(*target, false, true);
}

// ---------------------------------------------------------------- traffic

void Relay::Handle(Conn& c, C2R::RaiseEvent& m) {
  if (!InRoom(c, "RaiseEvent")) return;
  RoomRec& room = *c.room;
  SharedFrame f = Share(Encode(R2C::Event{m.Code, std::move(m.Content), c.actor}));
  // Silently skips actors that have left or are inactive, so a stale target is not an error for
  // the sender.
  auto deliver = [&](std::int32_t actor) {
    const std::size_t i = room.IndexOf(actor);
    if (i != RoomRec::npos && !room.members[i].inactive) SendShared(room.members[i].conn, f);
  };
  // Named targets take precedence over the receiver group and may include the sender. Duplicates
  // get one copy: targets 2, 3, 2 reach actors 2 and 3 once each.
  if (!m.TargetActors.empty()) {
    std::set<std::int32_t> seen;
    for (auto a : m.TargetActors)
      if (seen.insert(a).second) deliver(a);
    return;
  }
  switch (m.Receivers) {
    case ReceiverGroup::Others:
      for (auto& p : room.members)
        if (p.actor != c.actor && !p.inactive) SendShared(p.conn, f);
      break;
    case ReceiverGroup::All:
      for (auto& p : room.members)
        if (!p.inactive) SendShared(p.conn, f);
      break;
    case ReceiverGroup::MasterClient:
      // The master may be the sender itself, which then gets its own event back.
      deliver(room.master);
      break;
  }
}

void Relay::Handle(Conn& c, C2R::Rpc& m) {
  if (!InRoom(c, "Rpc")) return;
  RoomRec& room = *c.room;
  // A call on a view that is not in the cache, perhaps because it was just destroyed, is refused
  // before anything is encoded.
  if (!room.FindView(m.ViewId))
    return Refuse(c, "Rpc", "no view " + std::to_string(m.ViewId) + " in the room");
  SharedFrame f = Share(
      Encode(R2C::Rpc{m.ViewId, std::move(m.Method), std::move(m.Args), c.actor, ServerTime()}));
  auto deliver = [&](std::int32_t actor) {
    const std::size_t i = room.IndexOf(actor);
    if (i != RoomRec::npos && !room.members[i].inactive) SendShared(room.members[i].conn, f);
  };
  switch (m.Target) {
    case RpcTarget::All:  // the caller ran its own copy already
    case RpcTarget::Others:
      for (auto& p : room.members)
        if (p.actor != c.actor && !p.inactive) SendShared(p.conn, f);
      break;
    // Unlike the two cases above, this one also goes back to the caller, which runs the call when
    // it arrives from the relay.
    case RpcTarget::AllViaServer:
      for (auto& p : room.members)
        if (!p.inactive) SendShared(p.conn, f);
      break;
    case RpcTarget::MasterClient: deliver(room.master); break;
    case RpcTarget::Player: deliver(m.TargetActor); break;
  }
}

void Relay::Handle(Conn& c, C2R::Instantiate& m) {
  if (!InRoom(c, "Instantiate")) return;
  RoomRec& room = *c.room;
  const auto id = m.Record.ViewId;
  if (m.RoomObject) {
    if (!IsMaster(c)) return Refuse(c, "Instantiate", "only the master client creates room objects");
    // Room objects use view ids 1 to 999, below every actor's range.
    if (id < 1 || id > 999) return Refuse(c, "Instantiate", "room view id out of range");
  } else if (id / 1000 != c.actor || id % 1000 < 1) {
    return Refuse(c, "Instantiate", "view id " + std::to_string(id) + " is not this actor's");
  }
  if (room.FindView(id)) return Refuse(c, "Instantiate", "view id " + std::to_string(id) + " is taken");
  CreationRecord record = std::move(m.Record);
  // Owner and time are written by the relay over whatever the client sent, as later permission
  // checks rely on the owner.
  record.OwnerActor = m.RoomObject ? 0 : c.actor;
  record.ServerTime = ServerTime();
  // The cache gets a copy for later joiners; the record itself then moves into the frame for the
  // others. The creator is left out because it made the object already.
  room.AddView(record);
  Fanout(room, R2C::Instantiate{std::move(record)}, c.actor);
}

void Relay::Handle(Conn& c, C2R::Destroy& m) {
  if (!InRoom(c, "Destroy")) return;
  RoomRec& room = *c.room;
  auto* r = room.FindView(m.ViewId);
  if (!r) return Refuse(c, "Destroy", "no view " + std::to_string(m.ViewId));
  // A room object has owner 0, which no actor matches, so only the master can destroy it.
  if (r->owner != c.actor && !IsMaster(c))
    return Refuse(c, "Destroy", "view " + std::to_string(m.ViewId) + " is not this actor's");
  room.EraseView(m.ViewId);
  Fanout(room, R2C::Destroy{m.ViewId}, c.actor);
}

void Relay::Handle(Conn& c, C2R::Serialize& m) {
  if (!InRoom(c, "Serialize")) return;
  RoomRec& room = *c.room;
  R2C::Serialize out;
  out.Sender = c.actor;
  out.ServerTime = ServerTime();
  out.Entries.reserve(m.Entries.size());
  // Entries are judged one by one, so one view the sender does not control does not cost it the
  // rest. Each rejected entry adds to the drop count, which can therefore rise by several for one
  // frame.
  for (auto& e : m.Entries) {
    auto* r = room.FindView(e.ViewId);
    if (!r || room.ControllerOf(r->owner) != c.actor) {
      Refuse(c, "Serialize", "view " + std::to_string(e.ViewId) + " is not controlled by it");
      continue;
    }
    out.Entries.push_back(std::move(e));
  }
  if (!out.Entries.empty()) Fanout(room, out, c.actor);
}

// Answered even before Hello, since the token is all it needs.
void Relay::Handle(Conn& c, C2R::Ping& m) { Send(c.id, R2C::Pong{m.Token}); }

// ---------------------------------------------------------------- views

std::vector<Relay::RoomView> Relay::Rooms() const {
  std::vector<const RoomRec*> rooms;
  for (auto& [k, r] : _rooms) rooms.push_back(r.get());
  // The map is sorted by partition and name; sorting by creation number gives the same order as
  // the lobby lists.
  std::sort(rooms.begin(), rooms.end(), [](auto* a, auto* b) { return a->order < b->order; });
  std::vector<RoomView> out;
  for (auto* r : rooms) {
    RoomView v{r->name, r->master, {}, {}, r->opts.IsOpen, r->opts.IsVisible};
    for (std::size_t i = 0; i < r->members.size(); ++i)
      v.players.push_back({r->members[i].actor, r->players[i].nick, r->players[i].userId,
                           r->members[i].inactive});
    for (auto& c : r->cache) v.cachedViewIds.push_back(c.ViewId);
    out.push_back(std::move(v));
  }
  return out;
}

// Searches every partition and returns the oldest room of that name. It takes a snapshot of all
// rooms first, so it costs more than a lookup.
std::optional<Relay::RoomView> Relay::FindRoom(const std::string& name) const {
  for (auto& v : Rooms())
    if (v.name == name) return v;
  return std::nullopt;
}

std::size_t Relay::ConnectionCount() const { return _conns.size(); }

}  // namespace Net

#pragma once
// The relay: the one truth of the room service. It owns the partitions (by
// application id, game version and region), lobbies, rooms, actor numbers,
// the master client, property stores, time-to-live timers, the creation
// cache and routing. Every message it forwards carries the sender's actor
// number as the relay knows it, so a client cannot speak for another.
//
// A relay is single-threaded and knows nothing of sockets: a transport
// opens and closes connections, hands it whole frames, and advances its clock.
// A server may run several relays, one per thread, that share a
// RoomDirectory: each room lives on the relay its name belongs to (the
// server's hook says which), and a connection whose create or join names a
// room of another relay is handed over to it, with what the relay knows of
// it, before that frame is handled.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/device/engine_log.h"
#include "platform/room/protocol.h"
#include "platform/room/relay_index.h"
#include "platform/room/transport.h"

namespace Net {

using ConnectionId = std::uint32_t;

// Codes of the creation-failed and join-failed callbacks.
namespace ErrorCode {
constexpr std::int16_t OperationNotAllowedInCurrentState = -3;
constexpr std::int16_t InvalidOperation = -2;
constexpr std::int16_t InternalServerError = -1;
constexpr std::int16_t GameDoesNotExist = 32758;
constexpr std::int16_t GameClosed = 32764;
constexpr std::int16_t GameFull = 32765;
constexpr std::int16_t GameIdAlreadyExists = 32766;
}  // namespace ErrorCode

// The region a client gets when it names none.
constexpr const char* kDefaultRegion = "local";

// What lobbies list, the order rooms were created in and the numbers of
// generated user ids: shared by the relays of one server (thread-safe). A
// relay on its own has a directory of its own.
class RoomDirectory {
 public:
  std::uint64_t NextRoomOrder() { return _nextRoomOrder.fetch_add(1); }
  std::uint64_t NextUser() { return _nextUser.fetch_add(1); }
  // The entry of a room (by its creation order), or none: not listed.
  void Set(const std::string& partition, std::uint64_t order, std::optional<RoomListEntry> entry);
  R2C::RoomList List(const std::string& partition) const;

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::map<std::uint64_t, RoomListEntry>> _lists;
  std::atomic<std::uint64_t> _nextRoomOrder{1}, _nextUser{1};
};

class Relay {
 public:
  // Where a connection that has said Hello is: in no lobby and no room, in
  // its partition's lobby, or in a room.
  enum class Place : std::uint8_t { Nowhere, Lobby, Room };
  // What a relay knows of a connection that is in no room: it goes with the
  // connection when the connection is handed over to another relay.
  struct Visitor {
    bool welcomed = false;
    std::string userId, nick, clientName, region, partition;
    bool inLobby = false;
    std::optional<std::pair<std::int16_t, std::string>> failCreate, failJoin;
  };
  struct Hooks {
    // Deliver one frame to a connection (the same frame may go to many).
    std::function<void(ConnectionId, const SharedFrame&)> send;
    // The relay ends a connection (after its last frames).
    std::function<void(ConnectionId, DisconnectCause)> close;
    // A connection says Hello in our protocol: false refuses it before any
    // Welcome (it is closed, "RelayClosed"). Optional: all are admitted.
    std::function<bool(ConnectionId)> admit;
    // A connection said Hello and was welcomed (optional); it is Nowhere then.
    std::function<void(ConnectionId)> welcomed;
    // A welcomed connection that stays on this relay moved to another place
    // (optional): it joined or left the lobby, entered a room, or left one
    // (a leave, a kick). Not called for a connection that goes.
    std::function<void(ConnectionId, Place)> placed;
  };

  // How a relay works with the other relays of a server (all unset: alone).
  struct Peers {
    std::shared_ptr<RoomDirectory> directory;  // unset: one of its own
    // Several relays: true when the room (partition key, name) is another
    // relay's. Unset: every room is this relay's.
    std::function<bool(const std::string&, const std::string&)> roomElsewhere;
    // The relay has let go of the connection: hand it and the frame that
    // named the other relay's room (to handle first there) over to it.
    std::function<void(ConnectionId, Visitor, const std::string& room, const std::uint8_t*,
                       std::size_t)>
        handOver;
    // The lists of these partitions changed (this relay's lobby members
    // have theirs): the other relays' members need theirs (RefreshLists).
    std::function<void(const std::vector<std::string>&)> listsChanged;
  };

  Relay(Eng::LogSink& log, Hooks hooks, Peers peers = {});
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // --- driven by the transport ---
  void Open(ConnectionId id);
  void Receive(ConnectionId id, const std::uint8_t* data, std::size_t size);
  void Receive(ConnectionId id, const Frame& frame) { Receive(id, frame.data(), frame.size()); }
  void Closed(ConnectionId id, DisconnectCause cause);
  // A connection handed over by another relay (then its frame is received).
  void Adopt(ConnectionId id, Visitor visitor);
  // Sends the current lists of these partitions to this relay's lobby members.
  void RefreshLists(const std::vector<std::string>& partitions);
  // Moves the relay clock (milliseconds) and runs the time-to-live timers.
  void Advance(std::int64_t nowMs);
  std::int64_t NowMs() const { return _now; }
  // Ends one connection, or every connection, with the cause (a relay that
  // shuts down, an operator's kick off the service).
  void Disconnect(ConnectionId id, DisconnectCause cause);
  void CloseAll(DisconnectCause cause);

  // --- fault injection (tests) ---
  void FailNextCreate(ConnectionId id, std::int16_t code, std::string message);
  void FailNextJoin(ConnectionId id, std::int16_t code, std::string message);

  // --- what the relay holds (tests, the room-server's status line) ---
  struct PlayerView {
    std::int32_t actor;
    std::string nickName, userId;
    bool inactive;
  };
  struct RoomView {
    std::string name;
    std::int32_t master;
    std::vector<PlayerView> players;
    std::vector<std::int32_t> cachedViewIds;
    bool open, visible;
  };
  std::vector<RoomView> Rooms() const;
  std::optional<RoomView> FindRoom(const std::string& name) const;
  std::size_t ConnectionCount() const;
  std::size_t RoomCount() const { return _rooms.size(); }
  std::uint64_t FramesIn() const { return _framesIn; }
  std::uint64_t FramesOut() const { return _framesOut; }
  std::uint64_t FramesDropped() const { return _framesDropped; }

 private:
  struct PlayerRec;
  struct RoomRec;
  struct Conn;

  void Handle(Conn& c, C2R::Hello& m);
  void Handle(Conn& c, C2R::JoinLobby& m);
  void Handle(Conn& c, C2R::LeaveLobby& m);
  void Handle(Conn& c, C2R::CreateRoom& m);
  void Handle(Conn& c, C2R::JoinRoom& m);
  void Handle(Conn& c, C2R::LeaveRoom& m);
  void Handle(Conn& c, C2R::SetRoomProperties& m);
  void Handle(Conn& c, C2R::SetRoomFlags& m);
  void Handle(Conn& c, C2R::SetPlayerProperties& m);
  void Handle(Conn& c, C2R::ChangeMaster& m);
  void Handle(Conn& c, C2R::Kick& m);
  void Handle(Conn& c, C2R::RaiseEvent& m);
  void Handle(Conn& c, C2R::Rpc& m);
  void Handle(Conn& c, C2R::Instantiate& m);
  void Handle(Conn& c, C2R::Destroy& m);
  void Handle(Conn& c, C2R::Serialize& m);
  void Handle(Conn& c, C2R::Ping& m);

  void Warn(const std::string& text);
  void Refuse(const Conn& c, const char* what, const std::string& why);
  void Send(ConnectionId id, const R2C::Message& m);
  void SendShared(ConnectionId id, const SharedFrame& f);
  // To every active member of the room, but `except`.
  void Fanout(RoomRec& room, const R2C::Message& m, std::int32_t exceptActor = 0);
  PlayerRecord RecordFor(const RoomRec& room, std::size_t index, std::int32_t receiver) const;
  void EnterRoom(Conn& c, RoomRec& room, bool created);
  void LeaveLobbyQuietly(Conn& c);
  void Placed(const Conn& c, Place place);
  // A member leaves: clean, as inactive, or dropped (no room-left to it).
  void RemoveMember(Conn& c, bool keepInactive, bool notifyLeaver);
  void DestroyPlayerObjects(RoomRec& room, std::int32_t actor);
  void PickMasterAfterLeave(RoomRec& room, std::int32_t leaver);
  void RemoveRoomIfExpired(RoomRec& room);
  void RemoveRoom(RoomRec& room);
  // Keeps the room among the timed ones (Advance) while it has a timer running.
  void UpdateTimed(RoomRec& room);
  void MarkList(const RoomRec& room);
  void FlushLists();
  void SendLists(const std::string& partition);
  bool HandOverIfElsewhere(Conn& c, const std::string& room, const std::uint8_t* data, std::size_t size);
  RoomRec* FindRoomRec(const std::string& partition, const std::string& name);
  Conn* FindConn(ConnectionId id);
  bool InRoom(const Conn& c, const char* what);
  bool IsMaster(const Conn& c) const;
  std::int32_t ServerTime() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(_now)); }
  void DropConn(ConnectionId id, DisconnectCause cause, bool tellTransport);

  Eng::LogSink& _log;
  Hooks _hooks;
  Peers _peers;
  std::shared_ptr<RoomDirectory> _directory;
  std::int64_t _now = 0;
  RelayIndex<std::unique_ptr<Conn>> _conns;
  std::map<std::string, std::vector<ConnectionId>> _lobbies;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<RoomRec>> _rooms;
  // The rooms with an inactive player on a time to live or an empty-room
  // timer, by creation order: the only ones Advance looks at.
  std::map<std::uint64_t, RoomRec*> _timed;
  std::set<std::pair<std::string, std::string>> _dirtyRooms;  // their list entries are stale
  std::set<std::string> _dirtyLists;
  std::uint64_t _framesIn = 0, _framesOut = 0, _framesDropped = 0;
};

}  // namespace Net

#pragma once
// The room service's own protocol between a client and the relay. Each frame
// holds one message: a type byte, then the message's fields (wire.h). This
// is the stand-in's private protocol; the application's binary packets ride
// inside it as byte arrays.
//
// Every record lists its fields once, in wire order, in
// `template <class A> void Fields(A& a)`; the same list writes and reads it
// (protocol.cpp has the two archives). An archive offers the encodings of
// wire.h by name (U8, Bool, U16, I16, I32, U32, Str, Vector3, Quaternion,
// Val, Array, Props) and:
//   Enum(e, max, error)    one byte, read back only up to max (else WireError)
//   OptBool(b)             one byte: 0 none, 1 false, 2 true
//   Optional(values)       a presence flag, then the array when present
//   List(items, minBytes)  a 32-bit count, then each item (a record, a string
//                          or an int32); minBytes bounds the count on reading
//   Record(r)              a nested record's own fields
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/room/value.h"

namespace Net {

constexpr std::uint16_t kProtocolVersion = 1;

using Frame = std::vector<std::uint8_t>;
using SharedFrame = std::shared_ptr<const Frame>;

// Who receives a room event.
enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2 };
// Where a remote call runs (Player is "one player by actor number").
enum class RpcTarget : std::uint8_t { All = 0, Others = 1, MasterClient = 2, AllViaServer = 3, Player = 4 };

struct RoomOptions {
  std::uint8_t MaxPlayers = 0;  // 0: no limit
  bool IsVisible = true;
  bool IsOpen = true;
  bool PublishUserId = false;
  std::int32_t EmptyRoomTtl = 0;  // ms a room with no active player is kept
  std::int32_t PlayerTtl = 0;     // ms an inactive player is kept; 0: none, < 0: for ever
  Properties CustomRoomProperties;
  std::vector<std::string> CustomRoomPropertiesForLobby;
  template <class A>
  void Fields(A& a) {
    a.U8(MaxPlayers).Bool(IsVisible).Bool(IsOpen).Bool(PublishUserId);
    a.I32(EmptyRoomTtl).I32(PlayerTtl).Props(CustomRoomProperties);
    a.List(CustomRoomPropertiesForLobby, 4);
  }
};

struct PlayerRecord {
  std::int32_t ActorNumber = 0;
  std::string NickName;
  std::string UserId;  // empty unless the room publishes user ids (or it is the receiver)
  bool IsInactive = false;
  Properties CustomProperties;
  template <class A>
  void Fields(A& a) {
    a.I32(ActorNumber).Str(NickName).Str(UserId).Bool(IsInactive).Props(CustomProperties);
  }
};

struct RoomListEntry {
  std::string Name;
  bool IsOpen = true;
  std::int32_t PlayerCount = 0;
  std::uint8_t MaxPlayers = 0;
  Properties CustomProperties;  // the lobby-visible keys only, in their declared order
  template <class A>
  void Fields(A& a) {
    a.Str(Name).Bool(IsOpen).I32(PlayerCount).U8(MaxPlayers).Props(CustomProperties);
  }
};

struct CreationRecord {
  std::string TemplateName;
  Vec3 Position;
  Quat Rotation;
  std::uint8_t Group = 0;
  std::optional<ValueArray> Data;
  std::int32_t ViewId = 0;
  std::int32_t OwnerActor = 0;  // 0 for room objects
  std::int32_t ServerTime = 0;
  template <class A>
  void Fields(A& a) {
    a.Str(TemplateName).Vector3(Position).Quaternion(Rotation).U8(Group).Optional(Data);
    a.I32(ViewId).I32(OwnerActor).I32(ServerTime);
  }
};

struct TickEntry {
  std::int32_t ViewId = 0;
  ValueArray Values;
  template <class A>
  void Fields(A& a) {
    a.I32(ViewId).Array(Values);
  }
};

namespace C2R {  // client to relay
struct Hello {
  std::uint16_t ProtocolVersion = kProtocolVersion;
  std::string AppId, GameVersion, Region, UserId, NickName, ClientName;
  template <class A>
  void Fields(A& a) {
    a.U16(ProtocolVersion).Str(AppId).Str(GameVersion).Str(Region).Str(UserId).Str(NickName);
    a.Str(ClientName);
  }
};
struct JoinLobby {
  template <class A> void Fields(A&) {}
};
struct LeaveLobby {
  template <class A> void Fields(A&) {}
};
struct CreateRoom {
  std::string Name;
  RoomOptions Options;
  template <class A> void Fields(A& a) { a.Str(Name).Record(Options); }
};
struct JoinRoom {
  std::string Name;
  template <class A> void Fields(A& a) { a.Str(Name); }
};
struct LeaveRoom {
  bool KeepInactive = false;
  template <class A> void Fields(A& a) { a.Bool(KeepInactive); }
};
struct SetRoomProperties {
  Properties Changes;
  template <class A> void Fields(A& a) { a.Props(Changes); }
};
struct SetRoomFlags {
  std::optional<bool> IsOpen, IsVisible;
  template <class A> void Fields(A& a) { a.OptBool(IsOpen).OptBool(IsVisible); }
};
struct SetPlayerProperties {
  Properties Changes;
  template <class A> void Fields(A& a) { a.Props(Changes); }
};
struct ChangeMaster {
  std::int32_t Actor = 0;
  template <class A> void Fields(A& a) { a.I32(Actor); }
};
struct Kick {
  std::int32_t Actor = 0;
  template <class A> void Fields(A& a) { a.I32(Actor); }
};
struct RaiseEvent {
  std::uint8_t Code = 0;
  Value Content;
  ReceiverGroup Receivers = ReceiverGroup::Others;
  std::vector<std::int32_t> TargetActors;  // when not empty, replaces the group
  bool Reliable = true;
  template <class A>
  void Fields(A& a) {
    a.U8(Code).Val(Content).Enum(Receivers, 2, "bad receiver group").List(TargetActors, 4);
    a.Bool(Reliable);
  }
};
struct Rpc {
  std::int32_t ViewId = 0;
  std::string Method;
  ValueArray Args;
  RpcTarget Target = RpcTarget::Others;
  std::int32_t TargetActor = 0;
  template <class A>
  void Fields(A& a) {
    a.I32(ViewId).Str(Method).Array(Args).Enum(Target, 4, "bad call target").I32(TargetActor);
  }
};
struct Instantiate {
  CreationRecord Record;
  bool RoomObject = false;
  template <class A> void Fields(A& a) { a.Record(Record).Bool(RoomObject); }
};
struct Destroy {
  std::int32_t ViewId = 0;
  template <class A> void Fields(A& a) { a.I32(ViewId); }
};
struct Serialize {
  std::vector<TickEntry> Entries;
  template <class A> void Fields(A& a) { a.List(Entries, 8); }
};
struct Ping {
  std::uint32_t Token = 0;
  template <class A> void Fields(A& a) { a.U32(Token); }
};
using Message = std::variant<Hello, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, LeaveRoom,
                             SetRoomProperties, SetRoomFlags, SetPlayerProperties, ChangeMaster,
                             Kick, RaiseEvent, Rpc, Instantiate, Destroy, Serialize, Ping>;
}  // namespace C2R

namespace R2C {  // relay to client
struct Welcome {
  std::string UserId, Region;
  std::int32_t ServerTime = 0;
  template <class A> void Fields(A& a) { a.Str(UserId).Str(Region).I32(ServerTime); }
};
struct LobbyJoined {
  template <class A> void Fields(A&) {}
};
struct LobbyLeft {
  template <class A> void Fields(A&) {}
};
struct RoomList {
  std::vector<RoomListEntry> Rooms;
  template <class A> void Fields(A& a) { a.List(Rooms, 11); }
};
struct CreateFailed {
  std::int16_t Code = 0;
  std::string Message;
  template <class A> void Fields(A& a) { a.I16(Code).Str(Message); }
};
struct JoinFailed {
  std::int16_t Code = 0;
  std::string Message;
  template <class A> void Fields(A& a) { a.I16(Code).Str(Message); }
};
struct RoomJoined {
  bool Created = false;
  std::string Name;
  RoomOptions Options;  // custom properties: the room's current ones
  std::vector<PlayerRecord> Players;  // ascending actor numbers, the receiver included
  std::int32_t MasterActor = 0;
  std::int32_t LocalActor = 0;
  std::int32_t ServerTime = 0;
  template <class A>
  void Fields(A& a) {
    a.Bool(Created).Str(Name).Record(Options).List(Players, 15);
    a.I32(MasterActor).I32(LocalActor).I32(ServerTime);
  }
};
struct RoomLeft {
  template <class A> void Fields(A&) {}
};
struct PlayerEntered {
  PlayerRecord Player;
  template <class A> void Fields(A& a) { a.Record(Player); }
};
struct PlayerLeft {
  std::int32_t Actor = 0;
  bool BecameInactive = false;
  template <class A> void Fields(A& a) { a.I32(Actor).Bool(BecameInactive); }
};
struct PlayerRemoved {
  std::int32_t Actor = 0;
  template <class A> void Fields(A& a) { a.I32(Actor); }
};
struct MasterSwitched {
  std::int32_t Actor = 0;
  template <class A> void Fields(A& a) { a.I32(Actor); }
};
struct RoomPropertiesChanged {
  Properties Changes;
  template <class A> void Fields(A& a) { a.Props(Changes); }
};
struct RoomFlags {
  bool IsOpen = true, IsVisible = true;
  template <class A> void Fields(A& a) { a.Bool(IsOpen).Bool(IsVisible); }
};
struct PlayerPropertiesChanged {
  std::int32_t Actor = 0;
  Properties Changes;
  template <class A> void Fields(A& a) { a.I32(Actor).Props(Changes); }
};
struct Event {
  std::uint8_t Code = 0;
  Value Content;
  std::int32_t Sender = 0;
  template <class A> void Fields(A& a) { a.U8(Code).Val(Content).I32(Sender); }
};
struct Rpc {
  std::int32_t ViewId = 0;
  std::string Method;
  ValueArray Args;
  std::int32_t Sender = 0;
  std::int32_t ServerTime = 0;
  template <class A>
  void Fields(A& a) {
    a.I32(ViewId).Str(Method).Array(Args).I32(Sender).I32(ServerTime);
  }
};
struct Instantiate {
  CreationRecord Record;
  template <class A> void Fields(A& a) { a.Record(Record); }
};
struct Destroy {
  std::int32_t ViewId = 0;
  template <class A> void Fields(A& a) { a.I32(ViewId); }
};
struct Serialize {
  std::int32_t Sender = 0;
  std::int32_t ServerTime = 0;
  std::vector<TickEntry> Entries;
  template <class A> void Fields(A& a) { a.I32(Sender).I32(ServerTime).List(Entries, 8); }
};
struct Pong {
  std::uint32_t Token = 0;
  template <class A> void Fields(A& a) { a.U32(Token); }
};
struct Closing {
  std::uint8_t Cause = 0;
  template <class A> void Fields(A& a) { a.U8(Cause); }
};
using Message = std::variant<Welcome, LobbyJoined, LobbyLeft, RoomList, CreateFailed, JoinFailed,
                             RoomJoined, RoomLeft, PlayerEntered, PlayerLeft, PlayerRemoved,
                             MasterSwitched, RoomPropertiesChanged, RoomFlags,
                             PlayerPropertiesChanged, Event, Rpc, Instantiate, Destroy, Serialize,
                             Pong, Closing>;
}  // namespace R2C

// The message type byte is the variant index plus these bases, so a frame
// sent the wrong way round is refused.
constexpr std::uint8_t kC2RBase = 1;
constexpr std::uint8_t kR2CBase = 64;
constexpr std::uint8_t kPingType = kC2RBase + 16;
constexpr std::uint8_t kPongType = kR2CBase + 20;

Frame Encode(const C2R::Message& message);
Frame Encode(const R2C::Message& message);
// Throw WireError on any malformed frame.
C2R::Message DecodeC2R(const std::uint8_t* data, std::size_t size);
R2C::Message DecodeR2C(const std::uint8_t* data, std::size_t size);
inline C2R::Message DecodeC2R(const Frame& f) { return DecodeC2R(f.data(), f.size()); }
inline R2C::Message DecodeR2C(const Frame& f) { return DecodeR2C(f.data(), f.size()); }

// Names for log lines ("CreateRoom", "RoomList").
const char* MessageName(const C2R::Message& message);
const char* MessageName(const R2C::Message& message);

}  // namespace Net

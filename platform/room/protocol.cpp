#include "platform/room/protocol.h"

#include "platform/room/wire.h"

namespace Net {

namespace {

// --- shared records ---
void Put(ByteWriter& w, const RoomOptions& o) {
  w.U8(o.MaxPlayers);
  w.Bool(o.IsVisible);
  w.Bool(o.IsOpen);
  w.Bool(o.PublishUserId);
  w.I32(o.EmptyRoomTtl);
  w.I32(o.PlayerTtl);
  w.Props(o.CustomRoomProperties);
  w.U32(static_cast<std::uint32_t>(o.CustomRoomPropertiesForLobby.size()));
  for (auto& k : o.CustomRoomPropertiesForLobby) w.Str(k);
}
void Get(ByteReader& r, RoomOptions& o) {
  o.MaxPlayers = r.U8();
  o.IsVisible = r.Bool();
  o.IsOpen = r.Bool();
  o.PublishUserId = r.Bool();
  o.EmptyRoomTtl = r.I32();
  o.PlayerTtl = r.I32();
  o.CustomRoomProperties = r.Props();
  auto n = r.Count(4);
  o.CustomRoomPropertiesForLobby.clear();
  for (std::uint32_t i = 0; i < n; ++i) o.CustomRoomPropertiesForLobby.push_back(r.Str());
}
void Put(ByteWriter& w, const PlayerRecord& p) {
  w.I32(p.ActorNumber);
  w.Str(p.NickName);
  w.Str(p.UserId);
  w.Bool(p.IsInactive);
  w.Props(p.CustomProperties);
}
void Get(ByteReader& r, PlayerRecord& p) {
  p.ActorNumber = r.I32();
  p.NickName = r.Str();
  p.UserId = r.Str();
  p.IsInactive = r.Bool();
  p.CustomProperties = r.Props();
}
void Put(ByteWriter& w, const RoomListEntry& e) {
  w.Str(e.Name);
  w.Bool(e.IsOpen);
  w.I32(e.PlayerCount);
  w.U8(e.MaxPlayers);
  w.Props(e.CustomProperties);
}
void Get(ByteReader& r, RoomListEntry& e) {
  e.Name = r.Str();
  e.IsOpen = r.Bool();
  e.PlayerCount = r.I32();
  e.MaxPlayers = r.U8();
  e.CustomProperties = r.Props();
}
void Put(ByteWriter& w, const CreationRecord& c) {
  w.Str(c.TemplateName);
  w.Vector3(c.Position);
  w.Quaternion(c.Rotation);
  w.U8(c.Group);
  w.Bool(c.Data.has_value());
  if (c.Data) w.Array(*c.Data);
  w.I32(c.ViewId);
  w.I32(c.OwnerActor);
  w.I32(c.ServerTime);
}
void Get(ByteReader& r, CreationRecord& c) {
  c.TemplateName = r.Str();
  c.Position = r.Vector3();
  c.Rotation = r.Quaternion();
  c.Group = r.U8();
  if (r.Bool())
    c.Data = r.Array();
  else
    c.Data.reset();
  c.ViewId = r.I32();
  c.OwnerActor = r.I32();
  c.ServerTime = r.I32();
}
void Put(ByteWriter& w, const std::vector<TickEntry>& entries) {
  w.U32(static_cast<std::uint32_t>(entries.size()));
  for (auto& e : entries) {
    w.I32(e.ViewId);
    w.Array(e.Values);
  }
}
void Get(ByteReader& r, std::vector<TickEntry>& entries) {
  auto n = r.Count(8);
  entries.resize(n);
  for (auto& e : entries) {
    e.ViewId = r.I32();
    e.Values = r.Array();
  }
}
void PutOptBool(ByteWriter& w, const std::optional<bool>& b) { w.U8(b ? (*b ? 2 : 1) : 0); }
std::optional<bool> GetOptBool(ByteReader& r) {
  auto v = r.U8();
  if (v > 2) throw WireError("bad optional flag");
  if (v == 0) return std::nullopt;
  return v == 2;
}
void PutInts(ByteWriter& w, const std::vector<std::int32_t>& v) {
  w.U32(static_cast<std::uint32_t>(v.size()));
  for (auto x : v) w.I32(x);
}
std::vector<std::int32_t> GetInts(ByteReader& r) {
  auto n = r.Count(4);
  std::vector<std::int32_t> v(n);
  for (auto& x : v) x = r.I32();
  return v;
}

// --- client to relay ---
void Put(ByteWriter& w, const C2R::Hello& m) {
  w.U16(m.ProtocolVersion);
  w.Str(m.AppId);
  w.Str(m.GameVersion);
  w.Str(m.Region);
  w.Str(m.UserId);
  w.Str(m.NickName);
  w.Str(m.ClientName);
}
void Get(ByteReader& r, C2R::Hello& m) {
  m.ProtocolVersion = r.U16();
  m.AppId = r.Str();
  m.GameVersion = r.Str();
  m.Region = r.Str();
  m.UserId = r.Str();
  m.NickName = r.Str();
  m.ClientName = r.Str();
}
void Put(ByteWriter&, const C2R::JoinLobby&) {}
void Get(ByteReader&, C2R::JoinLobby&) {}
void Put(ByteWriter&, const C2R::LeaveLobby&) {}
void Get(ByteReader&, C2R::LeaveLobby&) {}
void Put(ByteWriter& w, const C2R::CreateRoom& m) { w.Str(m.Name); Put(w, m.Options); }
void Get(ByteReader& r, C2R::CreateRoom& m) { m.Name = r.Str(); Get(r, m.Options); }
void Put(ByteWriter& w, const C2R::JoinRoom& m) { w.Str(m.Name); }
void Get(ByteReader& r, C2R::JoinRoom& m) { m.Name = r.Str(); }
void Put(ByteWriter& w, const C2R::LeaveRoom& m) { w.Bool(m.KeepInactive); }
void Get(ByteReader& r, C2R::LeaveRoom& m) { m.KeepInactive = r.Bool(); }
void Put(ByteWriter& w, const C2R::SetRoomProperties& m) { w.Props(m.Changes); }
void Get(ByteReader& r, C2R::SetRoomProperties& m) { m.Changes = r.Props(); }
void Put(ByteWriter& w, const C2R::SetRoomFlags& m) { PutOptBool(w, m.IsOpen); PutOptBool(w, m.IsVisible); }
void Get(ByteReader& r, C2R::SetRoomFlags& m) { m.IsOpen = GetOptBool(r); m.IsVisible = GetOptBool(r); }
void Put(ByteWriter& w, const C2R::SetPlayerProperties& m) { w.Props(m.Changes); }
void Get(ByteReader& r, C2R::SetPlayerProperties& m) { m.Changes = r.Props(); }
void Put(ByteWriter& w, const C2R::ChangeMaster& m) { w.I32(m.Actor); }
void Get(ByteReader& r, C2R::ChangeMaster& m) { m.Actor = r.I32(); }
void Put(ByteWriter& w, const C2R::Kick& m) { w.I32(m.Actor); }
void Get(ByteReader& r, C2R::Kick& m) { m.Actor = r.I32(); }
void Put(ByteWriter& w, const C2R::RaiseEvent& m) {
  w.U8(m.Code);
  w.Val(m.Content);
  w.U8(static_cast<std::uint8_t>(m.Receivers));
  PutInts(w, m.TargetActors);
  w.Bool(m.Reliable);
}
void Get(ByteReader& r, C2R::RaiseEvent& m) {
  m.Code = r.U8();
  m.Content = r.Val();
  auto g = r.U8();
  if (g > 2) throw WireError("bad receiver group");
  m.Receivers = static_cast<ReceiverGroup>(g);
  m.TargetActors = GetInts(r);
  m.Reliable = r.Bool();
}
void Put(ByteWriter& w, const C2R::Rpc& m) {
  w.I32(m.ViewId);
  w.Str(m.Method);
  w.Array(m.Args);
  w.U8(static_cast<std::uint8_t>(m.Target));
  w.I32(m.TargetActor);
}
void Get(ByteReader& r, C2R::Rpc& m) {
  m.ViewId = r.I32();
  m.Method = r.Str();
  m.Args = r.Array();
  auto t = r.U8();
  if (t > 4) throw WireError("bad call target");
  m.Target = static_cast<RpcTarget>(t);
  m.TargetActor = r.I32();
}
void Put(ByteWriter& w, const C2R::Instantiate& m) { Put(w, m.Record); w.Bool(m.RoomObject); }
void Get(ByteReader& r, C2R::Instantiate& m) { Get(r, m.Record); m.RoomObject = r.Bool(); }
void Put(ByteWriter& w, const C2R::Destroy& m) { w.I32(m.ViewId); }
void Get(ByteReader& r, C2R::Destroy& m) { m.ViewId = r.I32(); }
void Put(ByteWriter& w, const C2R::Serialize& m) { Put(w, m.Entries); }
void Get(ByteReader& r, C2R::Serialize& m) { Get(r, m.Entries); }
void Put(ByteWriter& w, const C2R::Ping& m) { w.U32(m.Token); }
void Get(ByteReader& r, C2R::Ping& m) { m.Token = r.U32(); }

// --- relay to client ---
void Put(ByteWriter& w, const R2C::Welcome& m) { w.Str(m.UserId); w.Str(m.Region); w.I32(m.ServerTime); }
void Get(ByteReader& r, R2C::Welcome& m) { m.UserId = r.Str(); m.Region = r.Str(); m.ServerTime = r.I32(); }
void Put(ByteWriter&, const R2C::LobbyJoined&) {}
void Get(ByteReader&, R2C::LobbyJoined&) {}
void Put(ByteWriter&, const R2C::LobbyLeft&) {}
void Get(ByteReader&, R2C::LobbyLeft&) {}
void Put(ByteWriter& w, const R2C::RoomList& m) {
  w.U32(static_cast<std::uint32_t>(m.Rooms.size()));
  for (auto& e : m.Rooms) Put(w, e);
}
void Get(ByteReader& r, R2C::RoomList& m) {
  auto n = r.Count(11);
  m.Rooms.resize(n);
  for (auto& e : m.Rooms) Get(r, e);
}
void Put(ByteWriter& w, const R2C::CreateFailed& m) { w.I16(m.Code); w.Str(m.Message); }
void Get(ByteReader& r, R2C::CreateFailed& m) { m.Code = r.I16(); m.Message = r.Str(); }
void Put(ByteWriter& w, const R2C::JoinFailed& m) { w.I16(m.Code); w.Str(m.Message); }
void Get(ByteReader& r, R2C::JoinFailed& m) { m.Code = r.I16(); m.Message = r.Str(); }
void Put(ByteWriter& w, const R2C::RoomJoined& m) {
  w.Bool(m.Created);
  w.Str(m.Name);
  Put(w, m.Options);
  w.U32(static_cast<std::uint32_t>(m.Players.size()));
  for (auto& p : m.Players) Put(w, p);
  w.I32(m.MasterActor);
  w.I32(m.LocalActor);
  w.I32(m.ServerTime);
}
void Get(ByteReader& r, R2C::RoomJoined& m) {
  m.Created = r.Bool();
  m.Name = r.Str();
  Get(r, m.Options);
  auto n = r.Count(15);
  m.Players.resize(n);
  for (auto& p : m.Players) Get(r, p);
  m.MasterActor = r.I32();
  m.LocalActor = r.I32();
  m.ServerTime = r.I32();
}
void Put(ByteWriter&, const R2C::RoomLeft&) {}
void Get(ByteReader&, R2C::RoomLeft&) {}
void Put(ByteWriter& w, const R2C::PlayerEntered& m) { Put(w, m.Player); }
void Get(ByteReader& r, R2C::PlayerEntered& m) { Get(r, m.Player); }
void Put(ByteWriter& w, const R2C::PlayerLeft& m) { w.I32(m.Actor); w.Bool(m.BecameInactive); }
void Get(ByteReader& r, R2C::PlayerLeft& m) { m.Actor = r.I32(); m.BecameInactive = r.Bool(); }
void Put(ByteWriter& w, const R2C::PlayerRemoved& m) { w.I32(m.Actor); }
void Get(ByteReader& r, R2C::PlayerRemoved& m) { m.Actor = r.I32(); }
void Put(ByteWriter& w, const R2C::MasterSwitched& m) { w.I32(m.Actor); }
void Get(ByteReader& r, R2C::MasterSwitched& m) { m.Actor = r.I32(); }
void Put(ByteWriter& w, const R2C::RoomPropertiesChanged& m) { w.Props(m.Changes); }
void Get(ByteReader& r, R2C::RoomPropertiesChanged& m) { m.Changes = r.Props(); }
void Put(ByteWriter& w, const R2C::RoomFlags& m) { w.Bool(m.IsOpen); w.Bool(m.IsVisible); }
void Get(ByteReader& r, R2C::RoomFlags& m) { m.IsOpen = r.Bool(); m.IsVisible = r.Bool(); }
void Put(ByteWriter& w, const R2C::PlayerPropertiesChanged& m) { w.I32(m.Actor); w.Props(m.Changes); }
void Get(ByteReader& r, R2C::PlayerPropertiesChanged& m) { m.Actor = r.I32(); m.Changes = r.Props(); }
void Put(ByteWriter& w, const R2C::Event& m) { w.U8(m.Code); w.Val(m.Content); w.I32(m.Sender); }
void Get(ByteReader& r, R2C::Event& m) { m.Code = r.U8(); m.Content = r.Val(); m.Sender = r.I32(); }
void Put(ByteWriter& w, const R2C::Rpc& m) {
  w.I32(m.ViewId);
  w.Str(m.Method);
  w.Array(m.Args);
  w.I32(m.Sender);
  w.I32(m.ServerTime);
}
void Get(ByteReader& r, R2C::Rpc& m) {
  m.ViewId = r.I32();
  m.Method = r.Str();
  m.Args = r.Array();
  m.Sender = r.I32();
  m.ServerTime = r.I32();
}
void Put(ByteWriter& w, const R2C::Instantiate& m) { Put(w, m.Record); }
void Get(ByteReader& r, R2C::Instantiate& m) { Get(r, m.Record); }
void Put(ByteWriter& w, const R2C::Destroy& m) { w.I32(m.ViewId); }
void Get(ByteReader& r, R2C::Destroy& m) { m.ViewId = r.I32(); }
void Put(ByteWriter& w, const R2C::Serialize& m) { w.I32(m.Sender); w.I32(m.ServerTime); Put(w, m.Entries); }
void Get(ByteReader& r, R2C::Serialize& m) { m.Sender = r.I32(); m.ServerTime = r.I32(); Get(r, m.Entries); }
void Put(ByteWriter& w, const R2C::Pong& m) { w.U32(m.Token); }
void Get(ByteReader& r, R2C::Pong& m) { m.Token = r.U32(); }
void Put(ByteWriter& w, const R2C::Closing& m) { w.U8(m.Cause); }
void Get(ByteReader& r, R2C::Closing& m) { m.Cause = r.U8(); }

template <class Variant, std::size_t I = 0>
Variant DecodeAt(std::size_t index, ByteReader& r) {
  if constexpr (I < std::variant_size_v<Variant>) {
    if (index == I) {
      std::variant_alternative_t<I, Variant> m;
      Get(r, m);
      return Variant(std::move(m));
    }
    return DecodeAt<Variant, I + 1>(index, r);
  } else {
    throw WireError("unknown message type");
  }
}

template <class Variant>
Frame EncodeVariant(const Variant& message, std::uint8_t base) {
  ByteWriter w;
  w.Buffer().reserve(64);
  w.U8(static_cast<std::uint8_t>(base + message.index()));
  std::visit([&](const auto& m) { Put(w, m); }, message);
  return w.Take();
}

template <class Variant>
Variant DecodeVariant(const std::uint8_t* data, std::size_t size, std::uint8_t base) {
  if (size == 0) throw WireError("empty frame");
  if (size > kMaxFrameBytes) throw WireError("frame too large");
  ByteReader r(data, size);
  auto type = r.U8();
  if (type < base || static_cast<std::size_t>(type - base) >= std::variant_size_v<Variant>)
    throw WireError("unknown message type " + std::to_string(type));
  auto message = DecodeAt<Variant>(type - base, r);
  r.ExpectEnd();
  return message;
}

constexpr const char* kC2RNames[] = {"Hello", "JoinLobby", "LeaveLobby", "CreateRoom",
                                     "JoinRoom", "LeaveRoom", "SetRoomProperties",
                                     "SetRoomFlags", "SetPlayerProperties", "ChangeMaster",
                                     "Kick", "RaiseEvent", "Rpc", "Instantiate", "Destroy",
                                     "Serialize", "Ping"};
constexpr const char* kR2CNames[] = {
    "Welcome", "LobbyJoined", "LobbyLeft", "RoomList", "CreateFailed", "JoinFailed",
    "RoomJoined", "RoomLeft", "PlayerEntered", "PlayerLeft", "PlayerRemoved", "MasterSwitched",
    "RoomPropertiesChanged", "RoomFlags", "PlayerPropertiesChanged", "Event", "Rpc",
    "Instantiate", "Destroy", "Serialize", "Pong", "Closing"};
static_assert(std::size(kC2RNames) == std::variant_size_v<C2R::Message>);
static_assert(std::size(kR2CNames) == std::variant_size_v<R2C::Message>);
static_assert(kC2RBase + std::variant_size_v<C2R::Message> <= kR2CBase);
static_assert(std::is_same_v<std::variant_alternative_t<kPingType - kC2RBase, C2R::Message>, C2R::Ping>);
static_assert(std::is_same_v<std::variant_alternative_t<kPongType - kR2CBase, R2C::Message>, R2C::Pong>);

}  // namespace

Frame Encode(const C2R::Message& message) { return EncodeVariant(message, kC2RBase); }
Frame Encode(const R2C::Message& message) { return EncodeVariant(message, kR2CBase); }
C2R::Message DecodeC2R(const std::uint8_t* data, std::size_t size) {
  return DecodeVariant<C2R::Message>(data, size, kC2RBase);
}
R2C::Message DecodeR2C(const std::uint8_t* data, std::size_t size) {
  return DecodeVariant<R2C::Message>(data, size, kR2CBase);
}
const char* MessageName(const C2R::Message& message) { return kC2RNames[message.index()]; }
const char* MessageName(const R2C::Message& message) { return kR2CNames[message.index()]; }

}  // namespace Net

#include "platform/room/loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/room/raw_client.h"
#include "platform/room/room_test_support.h"
#include "platform/room/wire.h"

namespace Net::Testing {
namespace {

// Devices whose clients reach a relay server over TCP on 127.0.0.1, stepped
// in real time until a condition holds.
class LoopbackRig : public ::testing::Test {
 protected:
  void StartServer(LoopbackServer::Options options = {}) {
    server = std::make_unique<LoopbackServer>(options);
    server->Start();
  }
  std::size_t Add(const std::string& name, std::uint16_t port = 0,
                  LoopbackTransport::Options t = {}) {
    Eng::DeviceOptions o;
    o.name = name;
    devices.push_back(std::make_unique<Eng::Device>(o));
    t.port = port ? port : server->Port();
    auto& c = RoomClient::Of(*devices.back());
    c.SetTransport(std::make_shared<LoopbackTransport>(t));
    c.SetGameVersion("1");
    c.SetNickName(name);
    recs.push_back(std::make_unique<Recorder>(*devices.back()));
    pools.push_back(std::make_shared<RecordingPool>(*recs.back()));
    c.SetPrefabPool(pools.back());
    return devices.size() - 1;
  }
  // A server, and a teacher's and a pupil's device in one room on it.
  std::pair<std::size_t, std::size_t> TeacherAndPupilInARoom() {
    StartServer();
    auto t = Add("teacher"), p = Add("pupil");
    for (auto i : {t, p}) EXPECT_TRUE(C(i).Connect());
    EXPECT_TRUE(WaitUntil([&] { return C(t).IsInLobby() && C(p).IsInLobby(); }));
    EXPECT_TRUE(C(t).CreateRoom("Math_abc", RoomScenario::LessonOptions()));
    EXPECT_TRUE(WaitUntil([&] { return C(t).IsInRoom(); }));
    EXPECT_TRUE(C(p).JoinRoom("Math_abc"));
    EXPECT_TRUE(WaitUntil([&] { return C(p).IsInRoom(); }));
    return {t, p};
  }
  RoomClient& C(std::size_t i) { return RoomClient::Of(*devices[i]); }
  Recorder& R(std::size_t i) { return *recs[i]; }
  void StepAll() {
    for (auto& d : devices) d->StepFrame();
  }
  bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      StepAll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }
  bool HasLine(std::size_t i, const std::string& line) {
    for (auto& l : R(i).log)
      if (l == line) return true;
    return false;
  }
  // The log without tick lines (ticks interleave with wall-clock timing).
  Log Calls(std::size_t i) {
    Log out;
    for (auto& l : R(i).log)
      if (l.rfind("tick", 0) != 0) out.push_back(l);
    return out;
  }
  void TearDown() override {
    recs.clear();
    pools.clear();
    devices.clear();
    server.reset();
  }

  std::unique_ptr<LoopbackServer> server;
  std::vector<std::unique_ptr<Eng::Device>> devices;
  std::vector<std::unique_ptr<Recorder>> recs;
  std::vector<std::shared_ptr<RecordingPool>> pools;
};

TEST_F(LoopbackRig, TheLessonScenarioOverTcpKeepsTheCallbackOrder) {
  StartServer();
  auto t = Add("teacher"), p = Add("pupil");
  pools[t]->observe = pools[p]->observe = true;
  ASSERT_TRUE(C(t).Connect());
  ASSERT_TRUE(C(p).Connect());
  ASSERT_TRUE(WaitUntil([&] { return R(t).log.size() >= 4 && R(p).log.size() >= 4; }));
  EXPECT_EQ(R(t).log, Log({"connected", "connected to master", "lobby joined", "room list []"}));
  EXPECT_EQ(R(p).log, R(t).log);

  ASSERT_TRUE(C(t).CreateRoom("Math_abc", RoomScenario::LessonOptions()));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(p, "room list [Math_abc(open 1/2)]"); }));
  ASSERT_TRUE(C(p).JoinRoom("Math_abc"));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(t, "player entered 2"); }));
  auto lesson = C(t).CreateRoomObject("Lesson", {}, Quat::Identity(), 0, ValueArray{Value(1)});
  ASSERT_TRUE(lesson);
  ASSERT_TRUE(C(t).SendRoomEvent(100, ValueArray{Value(0), Value(1), Value(Bytes{5})},
                                 {ReceiverGroup::All, {}}));
  ASSERT_TRUE(lesson->GetNetworkView()->Rpc("OnReceiveObjectRPC", RpcTarget::All, {Value(3)}));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(p, "rpc on view 1 from 1: object[] [int32 3]"); }));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(p, "tick read view 1 #3 from 1"); }));
  ASSERT_TRUE(C(t).KickPlayer(C(t).CurrentRoom()->GetPlayer(2)));
  ASSERT_TRUE(WaitUntil([&] { return C(p).IsInLobby() && R(p).log.back().rfind("room list", 0) == 0; }));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(t, "player left 2"); }));

  EXPECT_EQ(Calls(t), Log({"connected", "connected to master", "lobby joined", "room list []",
                           "room created", "room joined Math_abc as 1", "player entered 2",
                           "created Lesson view 1 owner 0 data object[] [int32 1]",
                           "rpc on view 1 from 1: object[] [int32 3]",
                           "event 100 from 1: object[] [int32 0, int32 1, byte[](1)]",
                           "player left 2"}));
  EXPECT_EQ(Calls(p), Log({"connected", "connected to master", "lobby joined", "room list []",
                           "room list [Math_abc(open 1/2)]", "room joined Math_abc as 2",
                           "created Lesson view 1 owner 0 data object[] [int32 1]",
                           "event 100 from 1: object[] [int32 0, int32 1, byte[](1)]",
                           "rpc on view 1 from 1: object[] [int32 3]", "destroyed view 1",
                           "room left", "connected to master", "lobby joined",
                           "room list [Math_abc(open 1/2)]"}));
  for (auto i : {t, p}) EXPECT_GT(C(i).RoundTripTime(), -1);

  // The master leaves: the pupil, back in the room, sees it go and takes over.
  R(p).Clear();
  ASSERT_TRUE(C(p).JoinRoom("Math_abc"));
  ASSERT_TRUE(WaitUntil([&] { return C(p).IsInRoom(); }));
  ASSERT_TRUE(C(t).LeaveRoom());
  ASSERT_TRUE(WaitUntil([&] { return HasLine(p, "master switched 3"); }));
  EXPECT_EQ(Calls(p), Log({"room joined Math_abc as 3",
                           "created Lesson view 1 owner 0 data object[] [int32 1]",
                           "player left 1", "master switched 3"}));
  R(p).Clear();
  C(p).Disconnect();
  ASSERT_TRUE(WaitUntil([&] { return !R(p).log.empty(); }));
  EXPECT_EQ(Calls(p), Log({"destroyed view 1", "disconnected ClientRequest"}));
}

// A port on 127.0.0.1 that refuses every connection for as long as it
// lives: bound, never listening, and held, so no other server (another test
// running at the same time) can be given it. A port merely found free a
// moment ago can be.
class RefusingPort {
 public:
  RefusingPort() : _fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (_fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      _port = ntohs(address.sin_port);
  }
  ~RefusingPort() {
    if (_fd >= 0) ::close(_fd);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::uint16_t Port() const { return _port; }

 private:
  int _fd;
  std::uint16_t _port = 0;
};

TEST_F(LoopbackRig, NobodyListeningIsConnectFailed) {
  RefusingPort port;
  ASSERT_NE(port.Port(), 0);
  auto i = Add("lonely", port.Port());
  ASSERT_TRUE(C(i).Connect());
  ASSERT_TRUE(WaitUntil([&] { return !R(i).log.empty(); }));
  EXPECT_EQ(R(i).log, Log({"disconnected ConnectFailed"}));
}

TEST_F(LoopbackRig, OversizedAndMalformedFramesAreSkippedAndTheConnectionGoesOn) {
  const auto room = TeacherAndPupilInARoom();
  ASSERT_FALSE(HasFailure());
  const std::size_t t = room.first, p = room.second;

  auto* transport = static_cast<LoopbackTransport*>(C(p).Transport().get());
  std::vector<std::uint8_t> raw;
  auto put = [&](std::uint32_t n) {
    for (int k = 0; k < 4; ++k) raw.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
  };
  put(static_cast<std::uint32_t>(kMaxFrameBytes + 1));
  raw.resize(raw.size() + kMaxFrameBytes + 1, 0xAB);
  put(3);
  raw.insert(raw.end(), {0xEE, 1, 2});
  transport->SendRaw(raw);
  ASSERT_TRUE(C(p).SendRoomEvent(9, "after"));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(t, "event 9 from 2: string \"after\""); }));
  auto lines = server->Log().Messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[Relay] connection 2: oversized frame of 1048577 bytes skipped");
  EXPECT_EQ(lines[1], "[Relay] connection 2: malformed frame of 3 bytes dropped (unknown message type 238)");
  EXPECT_TRUE(C(p).IsInRoom());
}

// A frame's four-byte length may come in pieces, as it does over a real
// network: the relay gathers it across reads. Each piece goes out on its
// own, a moment after the one before, so the relay reads it alone.
TEST_F(LoopbackRig, ALengthPrefixSplitAcrossReadsIsGatheredBeforeTheFrame) {
  const auto room = TeacherAndPupilInARoom();
  ASSERT_FALSE(HasFailure());
  const std::size_t t = room.first, p = room.second;

  // A frame of 3 bytes whose message type (238) no one knows: the relay
  // logs it by its length and goes on with the connection.
  auto* transport = static_cast<LoopbackTransport*>(C(p).Transport().get());
  const std::vector<std::vector<std::uint8_t>> pieces = {{3}, {0, 0}, {0, 0xEE, 1}, {2}};
  for (const auto& piece : pieces) {
    transport->SendRaw(piece);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ASSERT_TRUE(C(p).SendRoomEvent(9, "after"));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(t, "event 9 from 2: string \"after\""); }));
  EXPECT_EQ(server->Log().Messages(),
            std::vector<std::string>{"[Relay] connection 2: malformed frame of 3 bytes dropped (unknown message type 238)"});
  EXPECT_TRUE(C(p).IsInRoom());
}

TEST_F(LoopbackRig, AStoppedServerIsRelayClosedAndASilentClientTimesOut) {
  LoopbackServer::Options o;
  o.silenceTimeoutMs = 200;
  o.timerMs = 10;
  StartServer(o);
  LoopbackTransport::Options quiet;
  quiet.pingMs = 60000;  // never pings: the relay finds it silent
  LoopbackTransport::Options chatty;
  chatty.pingMs = 40;
  auto q = Add("quiet", 0, quiet);
  auto a = Add("awake", 0, chatty);
  for (auto i : {q, a}) ASSERT_TRUE(C(i).Connect());
  ASSERT_TRUE(WaitUntil([&] { return !R(q).log.empty() && R(q).log.back() == "disconnected Timeout"; }))
      << ::testing::PrintToString(R(q).log);
  EXPECT_TRUE(C(a).IsConnected());
  R(a).Clear();
  server->Stop();
  ASSERT_TRUE(WaitUntil([&] { return !R(a).log.empty(); }));
  EXPECT_EQ(R(a).log, Log({"disconnected RelayClosed"}));
}

// A bare TCP connection to the server that says nothing.
class SilentSocket {
 public:
  explicit SilentSocket(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (_fd >= 0 && ::connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(_fd);
      _fd = -1;
    }
  }
  ~SilentSocket() {
    if (_fd >= 0) ::close(_fd);
  }
  // The server has ended it: what it sent is read up to the end.
  bool Closed() {
    char buf[256];
    while (true) {
      auto n = ::recv(_fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n < 0) return false;
    }
  }

 private:
  int _fd = -1;
};

// Connections that have not said Hello hold places of their own, a few at
// most: a new one past them closes the one that has waited longest (a
// device's connection says Hello at once and keeps its place), and each
// is closed once its Hello is late.
TEST_F(LoopbackRig, ConnectionsWaitingForTheirHelloAreFewTheOldestMakesRoomAndLateOnesClose) {
  LoopbackServer::Options o;
  o.maxWaitingForHello = 3;
  // Long enough that 3 is still waiting when 6 arrives on a loaded machine.
  o.helloTimeoutMs = 2500;
  o.timerMs = 10;
  o.threads = 2;
  StartServer(o);
  std::vector<std::unique_ptr<SilentSocket>> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(std::make_unique<SilentSocket>(server->Port()));  // 1, 2, 3
  ASSERT_TRUE(WaitUntil([&] { return server->Statistics().accepted == 3; }));
  auto d = Add("device");  // connection 4: the fourth waiting, so 1 goes
  ASSERT_TRUE(C(d).Connect());
  // A socket reads closed a moment before the server has counted it.
  ASSERT_TRUE(WaitUntil([&] { return C(d).IsInLobby() && silent[0]->Closed() && server->Statistics().madeRoom >= 1; }));
  EXPECT_EQ(server->Statistics().madeRoom, 1u);
  // 4 said Hello: 2 and 3 wait, so a fifth (5) fits and a sixth (6) closes 2.
  silent.push_back(std::make_unique<SilentSocket>(server->Port()));
  ASSERT_TRUE(WaitUntil([&] { return server->Statistics().accepted == 5; }));
  silent.push_back(std::make_unique<SilentSocket>(server->Port()));
  ASSERT_TRUE(WaitUntil([&] { return silent[1]->Closed() && server->Statistics().madeRoom >= 2; }));
  EXPECT_EQ(server->Statistics().madeRoom, 2u);
  EXPECT_FALSE(silent[2]->Closed());
  // Then 3, 5 and 6 are late; the device stays.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return silent[2]->Closed() && silent[3]->Closed() && silent[4]->Closed() &&
               server->Statistics().helloTimeouts >= 3 && server->Statistics().open <= 1;
      },
      15000));
  const auto stats = server->Statistics();
  EXPECT_EQ(stats.helloTimeouts, 3u);
  EXPECT_EQ(stats.open, 1u);
  EXPECT_TRUE(C(d).IsConnected());
  const auto lines = server->Log().Messages();
  for (const char* line : {"[Relay] connection 1 closed before its Hello to make room: 3 connections are waiting "
                           "for theirs (the most there may be); more may follow",
                           // Logged again: the device said Hello between the two.
                           "[Relay] connection 2 closed before its Hello to make room: 3 connections are waiting "
                           "for theirs (the most there may be); more may follow",
                           "[Relay] connection 3: no Hello within 2500 ms, closed",
                           "[Relay] connection 5: no Hello within 2500 ms, closed",
                           "[Relay] connection 6: no Hello within 2500 ms, closed"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << ::testing::PrintToString(lines);
}

C2R::Hello HelloFrom(const std::string& nick) {
  C2R::Hello h;
  h.GameVersion = "1";
  h.NickName = nick;
  return h;
}

// A connection is placed on the server's threads in turn; one whose Hello
// has reached the server is not closed to make room for a newer one, even
// when its thread has not read the Hello yet. Here its thread is kept busy
// while it says Hello (in two parts: the second arrives while the thread is
// busy) and a newer connection takes its place among those waiting: once
// the thread is free, it is welcomed, and only the connection before it,
// which said nothing, was closed.
TEST_F(LoopbackRig, AConnectionWhoseHelloHasArrivedIsNotClosedToMakeRoom) {
  LoopbackServer::Options o;
  o.maxWaitingForHello = 1;
  o.threads = 2;
  o.timerMs = 10;
  StartServer(o);
  RawClient first(server->Port());  // connection 1, on thread 0
  ASSERT_TRUE(WaitUntil([&] { return server->Statistics().accepted == 1; }));
  RawClient second(server->Port());  // connection 2, on thread 1: 1 goes
  ASSERT_TRUE(first.ClosedByServer(3000));
  const auto bytes = RawClient::FrameBytes(HelloFrom("second"));
  const std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + 6), rest(bytes.begin() + 6, bytes.end());
  ASSERT_TRUE(second.SendBytes(head));
  std::atomic<bool> busy{false};
  std::promise<void> release;
  std::thread holder([&] {
    int thread = 0;
    server->Call([&](Relay&) {
      if (thread++ != 1) return;
      busy = true;
      release.get_future().wait();
    });
  });
  ASSERT_TRUE(WaitUntil([&] { return busy.load(); }));
  ASSERT_TRUE(second.SendBytes(rest));
  RawClient third(server->Port());  // connection 3, on thread 0: 2 is to make room
  ASSERT_TRUE(WaitUntil([&] { return server->Statistics().accepted == 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release.set_value();
  holder.join();
  EXPECT_TRUE(second.ReadUntil<R2C::Welcome>(3000));
  EXPECT_FALSE(second.ClosedByServer(200));
  const auto stats = server->Statistics();
  EXPECT_EQ(stats.madeRoom, 1u);
  EXPECT_EQ(stats.open, 2u);
  const auto lines = server->Log().Messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[Relay] connection 1 closed before its Hello to make room: 1 connections are waiting for "
                       "theirs (the most there may be); more may follow"),
            1)
      << ::testing::PrintToString(lines);
}

// A connection that has said Hello but sits in no lobby and no room is
// closed once it has done so for the time, counted from its Hello or from
// when it left the lobby or its room; one in the lobby or in a room stays.
TEST_F(LoopbackRig, ConnectionsThatSaidHelloButSitInNoLobbyOrRoomAreClosedInTime) {
  LoopbackServer::Options o;
  o.lobbyTimeoutMs = 400;
  o.timerMs = 10;
  o.threads = 2;
  StartServer(o);
  auto add = [&](const std::string& name, bool lobby) {
    const auto i = Add(name);
    R(i).autoLobby = lobby;
    EXPECT_TRUE(C(i).Connect());
    EXPECT_TRUE(WaitUntil([&] { return HasLine(i, "connected to master"); })) << name;
    return i;
  };
  const auto inLobby = add("lobby", true);     // connection 1
  const auto nowhere = add("nowhere", false);  // 2
  const auto inRoom = add("room", false);      // 3
  const auto leaver = add("leaver", true);     // 4
  ASSERT_TRUE(C(inRoom).CreateRoom("R", RoomOptions{}));
  ASSERT_TRUE(WaitUntil([&] { return C(inRoom).IsInRoom() && C(inLobby).IsInLobby() && C(leaver).IsInLobby(); }));
  ASSERT_TRUE(C(leaver).LeaveLobby());
  ASSERT_TRUE(WaitUntil([&] { return HasLine(leaver, "lobby left"); }));
  const auto left = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return HasLine(nowhere, "disconnected Timeout"); }, 3000));
  ASSERT_TRUE(WaitUntil([&] { return HasLine(leaver, "disconnected Timeout"); }, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(390));
  // Long past the time: the ones in the lobby and in the room stay; the
  // one in the room, once it has left it, has the time again.
  WaitUntil([] { return false; }, 500);  // the devices run on
  EXPECT_TRUE(C(inLobby).IsConnected());
  EXPECT_TRUE(C(inRoom).IsInRoom());
  ASSERT_TRUE(C(inRoom).LeaveRoom());
  ASSERT_TRUE(WaitUntil([&] { return HasLine(inRoom, "room left"); }));
  const auto leftRoom = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return HasLine(inRoom, "disconnected Timeout"); }, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - leftRoom, std::chrono::milliseconds(390));
  EXPECT_TRUE(C(inLobby).IsConnected());
  EXPECT_EQ(server->Statistics().lobbyTimeouts, 3u);
  const auto lines = server->Log().Messages();
  for (const char* line : {"[Relay] connection 2: in no lobby or room for 400 ms, closed",
                           "[Relay] connection 3: in no lobby or room for 400 ms, closed",
                           "[Relay] connection 4: in no lobby or room for 400 ms, closed"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << ::testing::PrintToString(lines);
}

// The limits count connections that have said Hello. At the limit per
// address, a new connection's Hello is admitted in place of one that sits
// in no room: first the one in no lobby either, then the one in the lobby,
// each only once it has been where it is for a while; one in a room never
// gives way, nor does one that has just said Hello, and when none may, the
// new connection is refused. At the overall limit the one that gives way
// may be from any address.
TEST_F(LoopbackRig, AtALimitConnectionsInNoRoomGiveWayButNotOnesInARoomOrJustWelcomed) {
  LoopbackServer::Options o;
  o.maxConnectionsPerAddress = 3;
  o.giveWayAfterMs = 800;
  o.timerMs = 10;
  o.threads = 2;
  StartServer(o);
  auto welcomed = [&](const char* source = nullptr) {
    auto c = std::make_unique<RawClient>(server->Port(), source);
    EXPECT_TRUE(c->Send(HelloFrom("raw")) && c->ReadUntil<R2C::Welcome>());
    return c;
  };
  auto lobby = welcomed();  // connection 1
  ASSERT_TRUE(lobby->Send(C2R::JoinLobby{}) && lobby->ReadUntil<R2C::LobbyJoined>());
  auto room = welcomed();  // 2
  C2R::CreateRoom create;
  create.Name = "R";
  ASSERT_TRUE(room->Send(create) && room->ReadUntil<R2C::RoomJoined>());
  auto nowhere = welcomed();  // 3
  // All three have just got where they are: the fourth's Hello is refused.
  RawClient refused(server->Port());
  ASSERT_TRUE(refused.Send(HelloFrom("raw")));
  EXPECT_TRUE(refused.ReadUntil<R2C::Closing>());
  EXPECT_TRUE(refused.ClosedByServer(2000));
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  // The one in no lobby gives way to the fifth, then the one in the lobby
  // to the sixth (the fifth has just said Hello); the room's member stays,
  // so the seventh is refused.
  auto fifth = welcomed();
  EXPECT_TRUE(nowhere->ReadUntil<R2C::Closing>());
  EXPECT_TRUE(nowhere->ClosedByServer(2000));
  auto sixth = welcomed();
  EXPECT_TRUE(lobby->ClosedByServer(2000));
  RawClient seventh(server->Port());
  ASSERT_TRUE(seventh.Send(HelloFrom("raw")));
  EXPECT_TRUE(seventh.ReadUntil<R2C::Closing>());
  EXPECT_TRUE(seventh.ClosedByServer(2000));
  // Connections that have not said Hello are not counted: a fourth one
  // more waits for its Hello beside the three.
  RawClient waiting(server->Port());
  EXPECT_FALSE(waiting.ClosedByServer(200));
  EXPECT_FALSE(room->ClosedByServer(100));
  EXPECT_FALSE(fifth->ClosedByServer(100));
  auto stats = server->Statistics();
  EXPECT_EQ(stats.gaveWay, 2u);
  EXPECT_EQ(stats.refused, 2u);
  // A refusal is logged once until a connection is admitted (the fifth
  // was); a connection giving way once until one is admitted below the
  // limit (none was).
  auto lines = server->Log().Messages();
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[Relay] connection from 127.0.0.1 refused: the limit per address is reached (3 open); more "
                       "may follow",
                       "[Relay] connection 3 (in no room) closed to make room: the limit per address is reached (3 "
                       "open); more may follow",
                       "[Relay] connection from 127.0.0.1 refused: the limit per address is reached (3 open); more "
                       "may follow"}));

  // The overall limit: the one in no lobby, from another address, gives way.
  o.maxConnectionsPerAddress = 512;
  o.maxConnections = 2;
  StartServer(o);
  auto other = welcomed("127.0.0.2");  // connection 1
  auto listed = welcomed("127.0.0.3");
  ASSERT_TRUE(listed->Send(C2R::JoinLobby{}) && listed->ReadUntil<R2C::LobbyJoined>());
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  auto local = welcomed();
  EXPECT_TRUE(other->ClosedByServer(2000));
  EXPECT_FALSE(listed->ClosedByServer(100));
  lines = server->Log().Messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "[Relay] connection 1 (in no room) closed to make room: the connection limit is reached (2 "
                       "open); more may follow"),
            1)
      << ::testing::PrintToString(lines);
}

// ---------------------------------------------------------------- threads

// Per relay thread: the rooms it holds, by name, with their players.
std::vector<std::map<std::string, std::size_t>> RoomsByThread(LoopbackServer& server) {
  std::vector<std::map<std::string, std::size_t>> out;
  server.Call([&](Relay& r) {
    auto& rooms = out.emplace_back();
    for (auto& v : r.Rooms()) rooms[v.name] = v.players.size();
  });
  return out;
}

// Connections are placed on the threads in turn, so the members of one room
// start on different threads; each moves to the room's thread with its join,
// and the room then behaves as on one relay: every member sees the others
// enter and leave, events reach all, and the master's kick lands.
TEST_F(LoopbackRig, MembersOfOneRoomJoiningThroughDifferentThreadsMeetOnTheRoomsThread) {
  LoopbackServer::Options o;
  o.threads = 3;
  StartServer(o);
  ASSERT_EQ(server->Threads(), 3u);
  std::vector<std::size_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Add(i == 0 ? "teacher" : "pupil" + std::to_string(i)));
  for (auto i : ids) ASSERT_TRUE(C(i).Connect());
  ASSERT_TRUE(WaitUntil([&] {
    for (auto i : ids)
      if (!C(i).IsInLobby()) return false;
    return true;
  }));
  ASSERT_TRUE(C(ids[0]).CreateRoom("Math_abc", RoomScenario::LessonOptions(8)));
  ASSERT_TRUE(WaitUntil([&] { return C(ids[0]).IsInRoom(); }));
  for (std::size_t k = 1; k < ids.size(); ++k) {
    ASSERT_TRUE(C(ids[k]).JoinRoom("Math_abc"));
    ASSERT_TRUE(WaitUntil([&] { return C(ids[k]).IsInRoom(); }));
  }
  // Five connections on three threads: at least three started elsewhere.
  EXPECT_GE(server->Statistics().handovers, 3u);
  auto byThread = RoomsByThread(*server);
  int holders = 0;
  for (auto& rooms : byThread)
    if (rooms.count("Math_abc")) {
      ++holders;
      EXPECT_EQ(rooms.at("Math_abc"), 5u);
    }
  EXPECT_EQ(holders, 1);

  ASSERT_TRUE(WaitUntil([&] { return HasLine(ids[0], "player entered 5"); }));
  for (std::size_t k = 1; k < ids.size(); ++k)
    ASSERT_TRUE(C(ids[k]).SendRoomEvent(7, ValueArray{Value(static_cast<int>(k))}, {ReceiverGroup::All, {}}));
  ASSERT_TRUE(WaitUntil([&] {
    for (auto i : ids)
      for (int a = 2; a <= 5; ++a)
        if (!HasLine(i, "event 7 from " + std::to_string(a) + ": object[] [int32 " +
                            std::to_string(a - 1) + "]"))
          return false;
    return true;
  }));
  ASSERT_TRUE(C(ids[0]).KickPlayer(C(ids[0]).CurrentRoom()->GetPlayer(3)));
  ASSERT_TRUE(WaitUntil([&] { return C(ids[2]).IsInLobby(); }));
  for (auto k : {0, 1, 3, 4})
    ASSERT_TRUE(WaitUntil([&] { return HasLine(ids[static_cast<std::size_t>(k)], "player left 3"); }));
  // Back in the lobby (on the room's thread) it sees the room, one fewer.
  ASSERT_TRUE(WaitUntil([&] { return HasLine(ids[2], "room list [Math_abc(open 4/8)]"); }));
}

// Rooms spread over the threads run at the same time, each with its own
// traffic; a pupil who stays in the lobby is told of every room, wherever
// it lives, and each member hears only its own room.
TEST_F(LoopbackRig, RoomsOnDifferentThreadsRunAtOnceAndTheLobbyListsThemAll) {
  LoopbackServer::Options o;
  o.threads = 4;
  StartServer(o);
  constexpr int kRooms = 8;
  auto watcher = Add("watcher");
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (int r = 0; r < kRooms; ++r)
    pairs.push_back({Add("teacher" + std::to_string(r)), Add("pupil" + std::to_string(r))});
  for (std::size_t i = 0; i < devices.size(); ++i) ASSERT_TRUE(C(i).Connect());
  ASSERT_TRUE(WaitUntil([&] {
    for (std::size_t i = 0; i < devices.size(); ++i)
      if (!C(i).IsInLobby()) return false;
    return true;
  }));
  auto name = [](int r) { return "Room_" + std::to_string(r); };
  for (int r = 0; r < kRooms; ++r) {  // one after the other: the list keeps that order
    auto t = pairs[static_cast<std::size_t>(r)].first;
    ASSERT_TRUE(C(t).CreateRoom(name(r), RoomScenario::LessonOptions()));
    ASSERT_TRUE(WaitUntil([&] { return C(t).IsInRoom(); }));
  }
  ASSERT_TRUE(WaitUntil([&] { return R(watcher).lastList.size() == kRooms; }));
  for (int r = 0; r < kRooms; ++r) {
    EXPECT_EQ(R(watcher).lastList[static_cast<std::size_t>(r)]->Name(), name(r));  // in creation order
    ASSERT_TRUE(C(pairs[static_cast<std::size_t>(r)].second).JoinRoom(name(r)));
  }
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& [t, p] : pairs)
      if (!C(t).IsInRoom() || !C(p).IsInRoom()) return false;
    return true;
  }));
  int threadsWithRooms = 0;
  for (auto& rooms : RoomsByThread(*server)) {
    threadsWithRooms += rooms.empty() ? 0 : 1;
    for (auto& [n, players] : rooms) EXPECT_EQ(players, 2u) << n;
  }
  EXPECT_GE(threadsWithRooms, 2);

  // Every room at once: each teacher and pupil send a stream of events.
  constexpr int kEvents = 20;
  for (int k = 0; k < kEvents; ++k) {
    for (int r = 0; r < kRooms; ++r) {
      auto [t, p] = pairs[static_cast<std::size_t>(r)];
      ASSERT_TRUE(C(t).SendRoomEvent(1, ValueArray{Value(r), Value(k)}, {ReceiverGroup::Others, {}}));
      ASSERT_TRUE(C(p).SendRoomEvent(2, ValueArray{Value(r), Value(k)}, {ReceiverGroup::Others, {}}));
    }
    StepAll();
  }
  auto events = [&](std::size_t i) {
    std::vector<std::string> out;
    for (auto& l : R(i).log)
      if (l.rfind("event", 0) == 0) out.push_back(l);
    return out;
  };
  ASSERT_TRUE(WaitUntil([&] {
    for (auto& [t, p] : pairs)
      if (events(t).size() < kEvents || events(p).size() < kEvents) return false;
    return true;
  }));
  StepAll();
  for (int r = 0; r < kRooms; ++r) {
    auto [t, p] = pairs[static_cast<std::size_t>(r)];
    std::vector<std::string> toTeacher, toPupil;
    for (int k = 0; k < kEvents; ++k) {
      const auto values = "object[] [int32 " + std::to_string(r) + ", int32 " + std::to_string(k) + "]";
      toTeacher.push_back("event 2 from 2: " + values);
      toPupil.push_back("event 1 from 1: " + values);
    }
    EXPECT_EQ(events(t), toTeacher) << name(r);
    EXPECT_EQ(events(p), toPupil) << name(r);
  }
  EXPECT_TRUE(R(watcher).lastList.size() == kRooms);
  for (auto& e : R(watcher).lastList) EXPECT_EQ(e->PlayerCount(), 2) << e->Name();
}

// ---------------------------------------------------------------- descriptors

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

bool WaitForClosed(LoopbackTransport& t, DisconnectCause& cause, int timeoutMs = 3000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<TransportEvent> events;
  while (std::chrono::steady_clock::now() < until) {
    t.Poll(events);
    for (auto& e : events)
      if (e.kind == TransportEvent::Kind::Closed) {
        cause = e.cause;
        return true;
      }
    events.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool WaitForFrame(LoopbackTransport& t, int timeoutMs = 3000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<TransportEvent> events;
  while (std::chrono::steady_clock::now() < until) {
    t.Poll(events);
    for (auto& e : events)
      if (e.kind == TransportEvent::Kind::Frame) return true;
    events.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

Frame HelloFrame() { return Encode(C2R::Message(C2R::Hello{})); }

// The client transport gives back its connection, its worker and every
// descriptor on each way a connection ends: a connect that fails, a close
// before or after the connection is made, a destruction without a close, and
// a relay that goes away (with frames flushed after the loss).
TEST(LoopbackTransportCleanup, StartAndCloseOnEveryPathLeaveNoDescriptorBehind) {
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  const std::uint16_t deadPort = refusing.Port();
  LoopbackServer server;
  server.Start();
  auto options = [](std::uint16_t port) {
    LoopbackTransport::Options o;
    o.port = port;
    return o;
  };
  const auto before = OpenDescriptors();
  for (int round = 0; round < 100; ++round) {
    {
      LoopbackTransport t(options(deadPort));
      ASSERT_TRUE(t.Start());
      DisconnectCause cause{};
      ASSERT_TRUE(WaitForClosed(t, cause));
      EXPECT_EQ(cause, DisconnectCause::ConnectFailed);
      t.Send(HelloFrame());
      t.Flush();  // after the worker ended
      t.Close();
    }
    {
      LoopbackTransport t(options(server.Port()));
      ASSERT_TRUE(t.Start());
      t.Send(HelloFrame());
      t.Close();  // at once, connected or not
    }
    {
      LoopbackTransport t(options(server.Port()));
      ASSERT_TRUE(t.Start());
      t.Send(HelloFrame());
      t.Flush();
      ASSERT_TRUE(WaitForFrame(t));  // the welcome
      ASSERT_TRUE(t.Start());        // a new connection in place of the old
    }  // destroyed without a close
  }
  for (int round = 0; round < 20; ++round) {
    LoopbackServer relay;
    relay.Start();
    LoopbackTransport t(options(relay.Port()));
    ASSERT_TRUE(t.Start());
    t.Send(HelloFrame());
    t.Flush();
    ASSERT_TRUE(WaitForFrame(t));
    relay.Stop();
    DisconnectCause cause{};
    ASSERT_TRUE(WaitForClosed(t, cause));
    EXPECT_EQ(cause, DisconnectCause::RelayClosed);
    t.Send(HelloFrame());
    t.Flush();
    t.Close();
  }
  // The server closes its ends of the connections as they go.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.Statistics().open > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(server.Statistics().open, 0u);
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace Net::Testing

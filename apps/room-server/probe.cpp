// room-probe: one participant of a short lesson against a room-server, for
// the end-to-end test. The teacher creates the room, a room object, sends an
// event and a remote call, waits for the pupil's answer and then puts the
// pupil out; the pupil joins by name, reads the replayed object, the event,
// the call and some ticks, answers, and is put back into the lobby. Each
// checks its own callback order and exits 0 when it matches (2 for a bad
// command line; `room-probe --help` lists the options).
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/command_line.h"
#include "platform/room/loopback.h"
#include "platform/room/room_client.h"

namespace {

using Net::PlayerPtr;

// Turns each callback into one line of text in log, so that a script can wait for a line and
// compare the whole sequence at the end. The scripts below run on the main thread and move the
// client by stepping _device inside WaitFor; between those steps they send the next request.
class Probe : public Net::IRoomCallbacks, public Net::IRoomObservable {
 public:
  Probe(const std::string& role, std::uint16_t port)
      : _device(Options(role)), _client(Net::RoomClient::Of(_device)) {
    Net::LoopbackTransport::Options t;
    t.port = port;
    _client.SetTransport(std::make_shared<Net::LoopbackTransport>(t));
    _client.SetGameVersion("1");
    _client.SetNickName(role);
    // _self has its value by now: member initialisers run before the constructor's body.
    _client.AddCallbackTarget(_self);
    _sub = _client.EventReceived.Subscribe([this](const Net::EventData& e) {
      Add("event " + std::to_string(e.Code) + " from " + std::to_string(e.Sender) + ": " +
          e.CustomData.ToString());
    });
    auto pool = std::make_shared<Net::TemplatePool>();
    // Runs on both sides: for the teacher's CreateRoomObject and for the object replayed to the
    // pupil. The remote call's handler is registered in OnAwake, so it is in place before
    // "OnReceiveObjectRPC" reaches the object.
    pool->Register("Lesson", [this] {
      auto o = std::make_shared<Net::BasicNetworkObject>("Lesson");
      o->OnAwake = [this](Net::BasicNetworkObject& self) {
        auto& v = self.View();
        Add("created Lesson view " + std::to_string(v.ViewID()));
        v.AddObserved(_self);
        v.RegisterRpc("OnReceiveObjectRPC", [this](const Net::ValueArray& args, const Net::MessageInfo& info) {
          Add("rpc from " + std::to_string(info.Sender->ActorNumber()) + ": " +
              Net::Value(args).ToString());
        });
      };
      _objects.push_back(o);
      return o;
    });
    _client.SetPrefabPool(pool);
  }

  Net::RoomClient& Client() { return _client; }
  std::vector<std::string> log;
  int ticksRead = 0;

  // Tests pred before each frame and once more after the deadline, so a condition met by the last
  // frame still counts. The sleep of 2 ms bounds the default wait of 8000 ms to 4000 frames at
  // most.
  bool WaitFor(const std::function<bool()>& pred, int ms = 8000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      _device.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
  }
  bool Has(const std::string& line) const {
    for (auto& l : log)
      if (l == line) return true;
    return false;
  }
  // rfind with position 0 can match only at the start of the line. Only the newest line is looked
  // at, so an older "room list" line does not satisfy a wait once something else has been logged.
  bool LastStartsWith(const std::string& prefix) const {
    return !log.empty() && log.back().rfind(prefix, 0) == 0;
  }
  void StepFor(int ms) { WaitFor([] { return false; }, ms); }

  void OnConnected() override { Add("connected"); }
  // Also runs when the pupil is put out of the room, which is why its expected list has "connected
  // to master" and "lobby joined" again after "room left".
  void OnConnectedToMaster() override {
    Add("connected to master");
    _client.EnterLobby();
  }
  void OnDisconnected(Net::DisconnectCause c) override {
    Add(std::string("disconnected ") + Net::DisconnectCauseName(c));
  }
  void OnJoinedLobby() override { Add("lobby joined"); }
  // Writes name, players and limit for each room: "room list [Math_e2e 1/2]", or "room list []"
  // when there are none. The scripts compare this text, so its form must stay in step with their
  // expected lists.
  void OnRoomListUpdate(const Net::RoomList& list) override {
    std::string s = "room list [";
    for (std::size_t i = 0; i < list.size(); ++i)
      s += (i ? ", " : "") + list[i]->Name() + " " + std::to_string(list[i]->PlayerCount()) + "/" +
           std::to_string(list[i]->MaxPlayers());
    Add(s + "]");
    lastList = list;
  }
  void OnCreatedRoom() override { Add("room created"); }
  void OnCreateRoomFailed(std::int16_t code, const std::string& m) override {
    Add("room creation failed " + std::to_string(code) + " " + m);
  }
  void OnJoinRoomFailed(std::int16_t code, const std::string& m) override {
    Add("room join failed " + std::to_string(code) + " " + m);
  }
  void OnJoinedRoom() override {
    Add("room joined as " + std::to_string(_client.LocalPlayer()->ActorNumber()));
  }
  void OnLeftRoom() override { Add("room left"); }
  void OnPlayerEnteredRoom(const PlayerPtr& p) override {
    Add("player entered " + std::to_string(p->ActorNumber()));
  }
  void OnPlayerLeftRoom(const PlayerPtr& p) override {
    Add("player left " + std::to_string(p->ActorNumber()));
  }
  void OnMasterClientSwitched(const PlayerPtr& p) override {
    Add("master switched " + std::to_string(p->ActorNumber()));
  }
  // The writing side sends 1, 2, 3 and so on. The reading side takes any first number, as
  // _lastTick 0 means none read yet; after 5, a 6 passes and an 8 logs "tick out of order 8".
  // Ticks in order are only counted, because their number depends on timing and would upset the
  // exact comparison.
  void OnRoomSerializeView(Net::SerializationStream& s, const Net::MessageInfo&) override {
    if (s.IsWriting()) {
      s.SendNext(++_ticksWritten);
    } else {
      int n = s.ReceiveInt32();
      if (n != _lastTick + 1 && _lastTick != 0) Add("tick out of order " + std::to_string(n));
      _lastTick = n;
      ++ticksRead;
    }
  }
  Net::RoomList lastList;

 private:
  static Eng::DeviceOptions Options(const std::string& role) {
    Eng::DeviceOptions o;
    o.name = role;
    return o;
  }
  // A callback outside the dispatch phase adds a second line, which makes the comparison in Check
  // fail. Lines for "rpc" and "created" are exempt: the teacher creates the object and makes the
  // call from its script, between frames.
  void Add(const std::string& line) {
    log.push_back(line);
    if (_device.CurrentPhase() != Eng::FramePhase::Dispatch && line.rfind("rpc", 0) != 0 &&
        line.rfind("created", 0) != 0)
      log.push_back("NOT IN DISPATCH: " + line);
  }

  // Must stay above _client, which is obtained from it in the constructor. Members go in reverse
  // order, so the subscription and the objects are released before the device, while log, declared
  // earlier, outlives it.
  Eng::Device _device;
  Net::RoomClient& _client;
  System::SubscriptionPtr _sub;
  std::vector<std::shared_ptr<Net::BasicNetworkObject>> _objects;
  int _ticksWritten = 0, _lastTick = 0;
  // The client holds the probe weakly, through this non-owning pointer.
  std::shared_ptr<Probe> _self{this, [](Probe*) {}};
};

// MaxPlayers is the 2 in the "1/2" that the pupil expects to read after it is put out, with the
// teacher alone in the room.
Net::RoomOptions LessonOptions() {
  Net::RoomOptions o;
  o.MaxPlayers = 2;
  o.PublishUserId = true;
  o.EmptyRoomTtl = 500;
  o.PlayerTtl = 1000;
  o.CustomRoomPropertiesForLobby = {"lessonName", "lessonInfo", "version", "isDebugRoom"};
  return o;
}

// Order and number of lines must both match. The result becomes the exit code. After a timeout the
// scripts pass a single line such as "(no lobby)", which no callback writes, so the check fails
// and prints how far the log got.
int Check(const std::string& role, const std::vector<std::string>& log,
          const std::vector<std::string>& expected) {
  bool ok = log == expected;
  std::cout << role << (ok ? ": ok" : ": MISMATCH") << "\n";
  for (auto& l : log) std::cout << "  " << l << "\n";
  if (!ok) {
    std::cout << " expected:\n";
    for (auto& l : expected) std::cout << "  " << l << "\n";
  }
  return ok ? 0 : 1;
}

int Teacher(std::uint16_t port, const std::string& room) {
  Probe p("teacher", port);
  auto& c = p.Client();
  if (!c.Connect()) return 1;
  if (!p.WaitFor([&] { return p.LastStartsWith("room list"); })) return Check("teacher", p.log, {"(no lobby)"});
  c.CreateRoom(room, LessonOptions());
  // Nothing is sent before the pupil is in the room; its actor number must be 2, as the teacher's
  // is 1.
  if (!p.WaitFor([&] { return p.Has("player entered 2"); })) return Check("teacher", p.log, {"(no pupil)"});
  auto lesson = c.CreateRoomObject("Lesson", {}, Net::Quat::Identity(), 0, Net::ValueArray{Net::Value(1)});
  if (!lesson) return Check("teacher", p.log, {"(no lesson object)"});
  c.SendRoomEvent(100, Net::ValueArray{Net::Value(0), Net::Value(1), Net::Value(Net::Bytes{7})},
                  {Net::ReceiverGroup::All, {}});
  lesson->GetNetworkView()->Rpc("OnReceiveObjectRPC", Net::RpcTarget::All, {Net::Value(3)});
  // The pupil answers only after it has read the call and three ticks, so putting it out cannot
  // cut its reading short.
  if (!p.WaitFor([&] { return p.Has("event 7 from 2: string \"done\""); }))
    return Check("teacher", p.log, {"(no answer)"});
  c.KickPlayer(c.CurrentRoom()->GetPlayer(2));
  if (!p.WaitFor([&] { return p.Has("player left 2"); })) return Check("teacher", p.log, {"(no kick)"});
  // Keeps the teacher in the room a little longer, so that the pupil's next room list still counts
  // one player. A stray callback in this time would also show in the log.
  p.StepFor(300);
  c.Disconnect();
  // The result is not needed: if the wait runs out, the missing last line fails the check below.
  p.WaitFor([&] { return p.LastStartsWith("disconnected"); });
  // The call stands before event 100 although it was sent after it; the pupil's list has the two
  // in sending order.
  return Check("teacher", p.log,
               {"connected", "connected to master", "lobby joined", "room list []", "room created",
                "room joined as 1", "player entered 2", "created Lesson view 1",
                "rpc from 1: object[] [int32 3]",
                "event 100 from 1: object[] [int32 0, int32 1, byte[](1)]",
                "event 7 from 2: string \"done\"", "player left 2", "disconnected ClientRequest"});
}

int Pupil(std::uint16_t port, const std::string& room) {
  Probe p("pupil", port);
  auto& c = p.Client();
  if (!c.Connect()) return 1;
  // Looks at the latest list only, so the pupil may start before the teacher has created the room.
  auto listed = [&] {
    for (auto& r : p.lastList)
      if (r->Name() == room) return true;
    return false;
  };
  if (!p.WaitFor(listed)) return Check("pupil", p.log, {"(room never listed)"});
  std::vector<std::string> before = p.log;  // how many lists came first depends on timing
  // From here the log is compared line by line. Clearing it also means that the "room list"
  // awaited after the answer has to be a new one.
  p.log.clear();
  c.JoinRoom(room);
  if (!p.WaitFor([&] { return p.Has("rpc from 1: object[] [int32 3]") && p.ticksRead >= 3; }))
    return Check("pupil", p.log, {"(no lesson traffic)"});
  c.SendRoomEvent(7, "done", {Net::ReceiverGroup::MasterClient, {}});
  if (!p.WaitFor([&] { return c.IsInLobby() && p.LastStartsWith("room list"); }))
    return Check("pupil", p.log, {"(not put out)"});
  c.Disconnect();
  p.WaitFor([&] { return p.LastStartsWith("disconnected"); });
  if (before.size() < 4 || before[0] != "connected" || before[2] != "lobby joined")
    return Check("pupil (before joining)", before, {"connected", "connected to master", "lobby joined", "room list ..."});
  return Check("pupil", p.log,
               {"room joined as 2", "created Lesson view 1",
                "event 100 from 1: object[] [int32 0, int32 1, byte[](1)]",
                "rpc from 1: object[] [int32 3]", "room left", "connected to master",
                "lobby joined", "room list [" + room + " 1/2]", "disconnected ClientRequest"});
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 0;
  std::string role, room = "Math_e2e";
  CLI::App app{"", "room-probe"};
  Apps::Describe(app, "One participant of a short lesson against a room-server, for the end-to-end test.");
  Apps::AddRequiredNumber(app, "--port", port, std::uint16_t{1}, std::uint16_t{65535},
                          "the room-server's loopback port");
  Apps::AddChoice(app, "--role", role, std::vector<Apps::Choice<std::string>>{{"teacher", "teacher"}, {"pupil", "pupil"}},
                  "the part it plays")
      ->required();
  app.add_option("--room", room, "the room's name (default " + room + ")")->type_name("NAME");
  if (auto code = Apps::Parse(app, argc, argv)) return *code;
  // AddChoice admits only the two names, so anything other than "teacher" is "pupil".
  return role == "teacher" ? Teacher(port, room) : Pupil(port, room);
}

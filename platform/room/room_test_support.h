/*
 * Turns what each client reports into lines of text that a test can compare. RoomScenario puts
 * three devices on one harness and gives each a Recorder and a RecordingPool; the pool and its
 * CounterObservables write to that same Recorder, so callbacks, object creation, remote calls and
 * ticks share one ordered log. ConnectAll, CreateRoom and Join start an operation and step the
 * harness until it has taken effect, failing when a frame limit passes first.
 */
#pragma once
// Test helpers: a callback recorder per device, a pool that records what it
// builds, and a three-device scenario on the in-process harness.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/room/room_harness.h"

namespace Net::Testing {

// An open room "Math_abc" with one of two places taken gives "[Math_abc(open 1/2)]"; an empty list
// gives "[]".
inline std::string ListText(const RoomList& list) {
  std::ostringstream out;
  out << '[';
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto& r = *list[i];
    // MaxPlayers is a uint8_t, which a stream would print as a character without the cast.
    out << (i ? ", " : "") << r.Name() << '(' << (r.IsOpen() ? "open" : "closed") << ' '
        << r.PlayerCount() << '/' << static_cast<int>(r.MaxPlayers()) << ')';
  }
  out << ']';
  return out.str();
}

// Joins the keys in their stored order, as in "a,b", and leaves the values out; no properties give
// an empty string.
inline std::string KeysText(const Properties& p) {
  std::string s;
  for (auto& [k, v] : p.Items()) s += (s.empty() ? "" : ",") + k;
  return s;
}

// Records every callback of one client as text, with the frame and phase it ran in.
// The client holds it weakly (through a non-owning pointer that ends with it).
class Recorder : public IRoomCallbacks {
 public:
  // _self is set by its own initializer before this body runs, so it can be registered here. The
  // subscription captures this, so the Recorder must stay at one address while _sub lives.
  Recorder(Eng::Device& device) : _device(device), _client(RoomClient::Of(device)) {
    _client.AddCallbackTarget(_self);
    _sub = _client.EventReceived.Subscribe([this](const EventData& e) {
      Add("event " + std::to_string(e.Code) + " from " + std::to_string(e.Sender) + ": " +
          e.CustomData.ToString());
    });
  }

  // Like the application's wrapper: ask for the lobby whenever the master connection is made.
  bool autoLobby = true;
  RoomList lastList;
  // Add extends log, frames and phases together and Clear empties them together, so one index
  // describes the same entry in all three.
  std::vector<std::string> log;
  std::vector<std::int64_t> frames;
  std::vector<Eng::FramePhase> phases;

  void Add(const std::string& text) {
    log.push_back(text);
    frames.push_back(_device.Clock().FrameCount());
    phases.push_back(_device.CurrentPhase());
  }
  void Clear() {
    log.clear();
    frames.clear();
    phases.clear();
  }
  // Every entry so far was raised in the dispatch step.
  bool AllInDispatch() const {
    // An empty record passes, and entries dropped by Clear no longer count.
    for (auto p : phases)
      if (p != Eng::FramePhase::Dispatch) return false;
    return true;
  }

  void OnConnected() override { Add("connected"); }
  void OnConnectedToMaster() override {
    Add("connected to master");
    // The entry above is logged first, so anything this request reports lands after it.
    if (autoLobby) _client.EnterLobby();
  }
  void OnDisconnected(DisconnectCause cause) override {
    Add(std::string("disconnected ") + DisconnectCauseName(cause));
  }
  void OnJoinedLobby() override { Add("lobby joined"); }
  void OnLeftLobby() override { Add("lobby left"); }
  void OnRoomListUpdate(const RoomList& list) override {
    lastList = list;
    Add("room list " + ListText(list));
  }
  void OnCreatedRoom() override { Add("room created"); }
  void OnCreateRoomFailed(std::int16_t code, const std::string& message) override {
    Add("room creation failed " + std::to_string(code) + " " + message);
  }
  void OnJoinRoomFailed(std::int16_t code, const std::string& message) override {
    Add("room join failed " + std::to_string(code) + " " + message);
  }
  void OnJoinedRoom() override {
    Add("room joined " + _client.CurrentRoom()->Name() + " as " +
        std::to_string(_client.LocalPlayer()->ActorNumber()));
  }
  void OnLeftRoom() override { Add("room left"); }
  void OnPlayerEnteredRoom(const PlayerPtr& p) override {
    Add("player entered " + std::to_string(p->ActorNumber()));
  }
  void OnPlayerLeftRoom(const PlayerPtr& p) override {
    Add("player left " + std::to_string(p->ActorNumber()) + (p->IsInactive() ? " inactive" : ""));
  }
  void OnMasterClientSwitched(const PlayerPtr& p) override {
    // A switch that comes without a player is logged as 0.
    Add("master switched " + std::to_string(p ? p->ActorNumber() : 0));
  }
  void OnRoomPropertiesUpdate(const Properties& changes) override {
    Add("room properties changed " + KeysText(changes));
  }
  void OnPlayerPropertiesUpdate(const PlayerPtr& p, const Properties& changes) override {
    Add("player properties changed " + std::to_string(p->ActorNumber()) + " " + KeysText(changes));
  }

 private:
  Eng::Device& _device;
  RoomClient& _client;
  System::SubscriptionPtr _sub;
  // The empty deleter means that dropping the last reference does not delete the Recorder, which
  // belongs to whoever created it. Declared last, it is destroyed first, before the members that
  // the callbacks write to.
  std::shared_ptr<Recorder> _self{this, [](Recorder*) {}};
};

// An observed component that writes a counter when it controls the view and
// records what it reads otherwise.
class CounterObservable : public IRoomObservable {
 public:
  explicit CounterObservable(Recorder& rec) : _rec(rec) {}
  // Both branches must keep the same order and kinds, an int32 and then a bool, because the typed
  // reads throw on a mismatch. The counter goes up before it is sent, so the first tick written
  // carries 1.
  void OnRoomSerializeView(SerializationStream& stream, const MessageInfo& info) override {
    if (stream.IsWriting()) {
      ++written;
      stream.SendNext(written);
      stream.SendNext(true);
      _rec.Add("tick write view " + std::to_string(info.View->ViewID()) + " #" +
               std::to_string(written));
    } else {
      auto n = stream.ReceiveInt32();
      // The result is dropped, but the read still checks the kind and moves past the value.
      stream.ReceiveBool();
      _rec.Add("tick read view " + std::to_string(info.View->ViewID()) + " #" + std::to_string(n) +
               " from " + std::to_string(info.Sender->ActorNumber()));
    }
  }
  std::int32_t written = 0;

 private:
  Recorder& _rec;
};

// Builds BasicNetworkObjects for any template name and records creations,
// remote calls on their views, and destructions.
class RecordingPool : public IPrefabPool {
 public:
  explicit RecordingPool(Recorder& rec) : _rec(rec) {}
  NetworkObjectPtr Instantiate(const std::string& name, const Vec3& position,
                               const Quat& rotation) override {
    // This name lets a test make the pool fail: it gets no object and nothing is recorded.
    if (name == "Missing") return nullptr;
    auto o = std::make_shared<BasicNetworkObject>(name);
    o->Position = position;
    o->Rotation = rotation;
    // The creation entry is written when OnAwake runs, not when Instantiate returns, so it shows
    // the view's number, owner and data as they are at that moment.
    o->OnAwake = [this](BasicNetworkObject& self) {
      auto& v = self.View();
      std::string data = v.InstantiationData() ? Value(*v.InstantiationData()).ToString() : "none";
      _rec.Add("created " + self.Name() + " view " + std::to_string(v.ViewID()) + " owner " +
               std::to_string(v.OwnerActorNr()) + " data " + data);
      v.RegisterRpc("OnReceiveObjectRPC", [this, &v](const ValueArray& args, const MessageInfo& info) {
        _rec.Add("rpc on view " + std::to_string(v.ViewID()) + " from " +
                 std::to_string(info.Sender->ActorNumber()) + ": " + Value(args).ToString());
      });
      // Read when OnAwake runs, so a test must set observe before the object awakes; objects
      // already awake are not changed by it.
      if (observe) {
        auto obs = std::make_shared<CounterObservable>(_rec);
        observables.push_back(obs);
        v.AddObserved(obs);
      }
    };
    // The pool keeps its own reference, so a test can still inspect an object after Destroy has
    // marked it.
    objects.push_back(o);
    return o;
  }
  // The static_cast relies on the object coming from this kind of pool, whose Instantiate makes
  // nothing but BasicNetworkObjects. Destroy only marks and deactivates the object; it stays in
  // objects.
  void Destroy(const NetworkObjectPtr& object) override {
    auto* b = static_cast<BasicNetworkObject*>(object.get());
    b->Destroyed = true;
    b->SetActive(false);
    _rec.Add("destroyed view " + std::to_string(b->View().ViewID()));
  }
  bool observe = false;
  std::vector<std::shared_ptr<BasicNetworkObject>> objects;
  std::vector<std::shared_ptr<CounterObservable>> observables;

 private:
  Recorder& _rec;
};

// Three devices (teacher, pupil1, pupil2) on one harness.
class RoomScenario : public ::testing::Test {
 protected:
  static constexpr std::size_t kTeacher = 0, kPupil1 = 1, kPupil2 = 2;

  // The Recorder needs the device and the pool needs the Recorder, hence the order. Devices, recs
  // and pools grow by one in each pass, so recs.size() - 1 is the index of the device just added.
  void SetUp() override {
    for (auto name : {"teacher", "pupil1", "pupil2"}) {
      auto& d = h.AddDevice(name);
      recs.push_back(std::make_unique<Recorder>(d));
      pools.push_back(std::make_shared<RecordingPool>(*recs.back()));
      h.Client(recs.size() - 1).SetPrefabPool(pools.back());
      h.Client(recs.size() - 1).SetNickName(name);
    }
  }
  void TearDown() override {
    // Covers only what was recorded since the last Clear; allowOutsideDispatch waives the check
    // for the whole test.
    for (auto& r : recs) EXPECT_TRUE(r->AllInDispatch() || allowOutsideDispatch);
  }

  RoomClient& C(std::size_t i) { return h.Client(i); }
  Recorder& R(std::size_t i) { return *recs[i]; }
  void ClearLogs() {
    for (auto& r : recs) r->Clear();
  }
  // Connects the devices and waits for their first room list.
  void ConnectAll(std::initializer_list<std::size_t> which = {0, 1, 2}) {
    // A failed ASSERT leaves only this helper, not the test that called it, which goes on unless
    // it checks for the failure itself.
    for (auto i : which) ASSERT_TRUE(C(i).Connect());
    ASSERT_TRUE(h.RunUntil(
        [&] {
          // The room list has to be the newest entry, not just present somewhere in the log. rfind
          // from position 0 is a prefix test: "room list []" matches and "lobby joined" does not.
          // The wait relies on autoLobby, since nothing here enters the lobby.
          for (auto i : which)
            if (!C(i).IsInLobby() || R(i).log.empty() || R(i).log.back().rfind("room list", 0) != 0)
              return false;
          return true;
        },
        20));
  }

 public:
  static RoomOptions LessonOptions(std::uint8_t maxPlayers = 2) {
    RoomOptions o;
    o.MaxPlayers = maxPlayers;
    o.IsVisible = true;
    o.PublishUserId = true;
    o.EmptyRoomTtl = 500;
    o.PlayerTtl = 1000;
    o.CustomRoomPropertiesForLobby = {"lessonName", "lessonInfo", "version", "isDebugRoom"};
    o.CustomRoomProperties.Set("isDebugRoom", false);
    o.CustomRoomProperties.Set("lessonInfo", Bytes{1, 2, 3});
    // Set on the room but not named in the lobby list above, while "version" is named there and
    // has no value set here.
    o.CustomRoomProperties.Set("private", 7);
    o.CustomRoomProperties.Set("lessonName", "Math_abc");
    return o;
  }

 protected:
  // The teacher is always the creator and takes one place, so the default limit of 2 leaves room
  // for one pupil; a test that joins both has to pass another limit.
  void CreateRoom(const std::string& name = "Math_abc", std::uint8_t maxPlayers = 2) {
    ASSERT_TRUE(C(kTeacher).CreateRoom(name, LessonOptions(maxPlayers)));
    ASSERT_TRUE(h.RunUntil([&] { return C(kTeacher).IsInRoom(); }, 10));
  }
  void Join(std::size_t i, const std::string& name = "Math_abc") {
    ASSERT_TRUE(C(i).JoinRoom(name));
    ASSERT_TRUE(h.RunUntil([&] { return C(i).IsInRoom(); }, 10));
    h.StepFrames(2);  // the others' player-entered
  }

  // Declared before recs and pools, so it is destroyed after them: the Recorders hold references
  // to its devices and clients.
  RoomHarness h;
  std::vector<std::unique_ptr<Recorder>> recs;
  std::vector<std::shared_ptr<RecordingPool>> pools;
  bool allowOutsideDispatch = false;
};

using Log = std::vector<std::string>;

}  // namespace Net::Testing

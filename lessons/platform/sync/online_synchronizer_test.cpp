/*
 * Drives a small OnlineSynchronizer subclass on simulated devices that share a room, where device
 * 1 plays and device 0 watches. What the player's items record goes into a frame at each tick, and
 * the watcher's copy reads that frame and applies it, mostly in its next update. Most tests build
 * the same scene on both devices, reset both copies to open a session, act on the player, step
 * some ticks and compare. Each frame carries the session it was written in, so resetting one
 * device alone makes frames wait, be dropped or end the lesson. Later tests hand hand-made value
 * lists straight to the watcher, and the last two run on a lone device.
 */
#include "lessons/platform/sync/online_synchronizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/network/network_sender_util.h"
#include "core/serialization/engine_stream_serializer.h"
#include "core/serialization/pipe_packets.h"
#include "lessons/platform/app/peer_wait.h"
#include "lessons/platform/sync/sync_test_support.h"
#include "platform/engine/scene/transform.h"

namespace Dedoreruz::Classroom {
namespace {

using Halcyra::Lib::Util::BaseDraggableObject;
using Halcyra::Lib::Util::DraggableObject;
using Testing::SyncRig;
using Vec = Eng::Vector3;

// A plain object registered by hand: the playing device sends `value`, the
// watchers store it in `received`.
class Counter {
  SYSTEM_CLASS(Counter, "Tests.Sync.Counter", System::Object)

 public:
  std::int32_t value = 0;
  // Starts at -1, a value no test sends, so an untouched counter can be told from one that
  // received something.
  std::int32_t received = -1;
  // Read by TestSynchronizer::AddToSync when it picks the item type, so it has to be set before
  // the counter is added.
  bool high = false;
};

// Carries one 32-bit value per frame. The write and read branches must stay mirror images, since
// nothing in the stream marks where an item's payload ends.
class CounterItem : public OnlineSynchronizer::SyncItemInfoOf<Counter> {
  SYSTEM_CLASS(CounterItem, "Tests.Sync.CounterItem", OnlineSynchronizer::SyncItemInfoOf<Counter>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) override {
    if (stream.IsWriting()) {
      // A counter that is gone is still written, as 0, so the reader finds one value for this item
      // either way.
      if (IsSending()) stream.SendNext(Bound() ? Bound()->value : 0);
    } else if (!IsSending()) {
      // The value is taken off the stream before Bound() is checked. Skipping the read for a
      // missing counter would shift the values of the items that follow.
      const std::int32_t value = stream.ReceiveInt32();
      if (auto* counter = Bound()) counter->received = value;
    }
  }
};

// Same payload as its base. Only the priority differs, which decides its place in the
// synchroniser's list after a reset.
class PriorityCounterItem final : public CounterItem {
  SYSTEM_CLASS(PriorityCounterItem, "Tests.Sync.PriorityCounterItem", CounterItem)

 public:
  SYSTEM_TYPE_OVERRIDE()
  bool IsHighPriority() const override { return true; }
};

// The activity of these tests: a root with draggable pieces below it and
// one signal pipe.
class SyncTestActivity final : public Eng::Behaviour, public Quarn::Network::NetworkPipeOwner {
  SYSTEM_CLASS(SyncTestActivity, "Tests.Sync.SyncTestActivity", Eng::Behaviour)

 public:
  SyncTestActivity() {
    // The handler runs on the copy that receives the signal, so tests call Ping on the player and
    // read `pings` on the watcher.
    _ping = Quarn::Network::NetworkPipe<>::CreateForSignal<SyncTestActivity>(
        [](SyncTestActivity& activity) { ++activity.pings; }, Quarn::Network::SendTarget::Others);
  }
  // Works only while the pipe is bound to the lesson, from the activity's first reset until its
  // unload. Outside that time the call only leaves a log line.
  void Ping() { Quarn::Network::NetworkSenderUtil::SendSignal(_ping); }
  int pings = 0;
  QUARN_PIPES(Quarn::Network::NetworkPipeOwner, _ping)

 private:
  std::shared_ptr<Quarn::Network::SignalPipe<SyncTestActivity>> _ping;
};

// Collects the activity's draggables; AddToSync takes counters.
class TestSynchronizer final : public OnlineSynchronizer {
  SYSTEM_CLASS(TestSynchronizer, "Tests.Sync.TestSynchronizer", OnlineSynchronizer)

 public:
  void AddToSync(const std::any& object) override {
    // The pointer form of any_cast yields null for another type instead of throwing, so unknown
    // objects can be passed in harmlessly. The `any` must hold exactly a shared_ptr<Counter>.
    const auto* counter = std::any_cast<std::shared_ptr<Counter>>(&object);
    // Both a foreign type and an empty pointer leave before Register, so neither uses up an id.
    if (!counter || !*counter) return;
    if ((*counter)->high) {
      Register(std::make_shared<PriorityCounterItem>(), object);
    } else {
      Register(std::make_shared<CounterItem>(), object);
    }
  }

 protected:
  void OnCollectObjects() override {
    // The activity is held as a general object, and only a component leads to the scene object to
    // search. An empty handle or another kind of object gives null, and then nothing is collected.
    auto* activity = dynamic_cast<Eng::Component*>(Activity().Get());
    if (!activity) return;
    // The factory makes a new item for each draggable found. Pieces already registered during the
    // reset are skipped, so a created piece does not get two items.
    CollectSyncObjects<BaseDraggableObject>(activity->Owner(),
                                            [] { return std::make_shared<BaseDraggableSyncItemInfo>(); });
  }
};

void RegisterTestTypes() {
  // A function-local static is initialised once per process, so the types are registered a single
  // time although every fixture's rig passes this function.
  static const bool registered = [] {
    auto module = System::TypeRegistry::Instance().Module("Tests.Sync.Items");
    module.Types<Counter, CounterItem, PriorityCounterItem, SyncTestActivity, TestSynchronizer>();
    return true;
  }();
  (void)registered;
}

// The type registration travels with the options, so a rig that uses them can create a
// TestSynchronizer by its registered type.
SyncRig<TestSynchronizer>::Options RigOptions(std::size_t devices = 2) {
  SyncRig<TestSynchronizer>::Options options;
  options.devices = devices;
  options.registerTypes = RegisterTestTypes;
  return options;
}

// Two devices (the teacher watches, the pupil plays), each with its own copy
// of one activity: a root and pieces laid out from the shared seed.
class SyncTest : public ::testing::Test {
 protected:
  // These index the rig's devices and `scenes` alike.
  static constexpr std::size_t kWatcher = 0, kPlayer = 1;

  void SetUp() override { ASSERT_TRUE(rig.Start()); }

  // Handles of one device's copy. They refer to objects of that device, so they are worked with
  // inside rig.On for the same index.
  struct Scene {
    Eng::Handle<SyncTestActivity> activity;
    std::vector<Eng::Handle<DraggableObject>> pieces;
  };

  // Builds the activity on every device: the same pieces at the same
  // places (drawn from the engine generator, seeded alike).
  void BuildActivity(int pieces) {
    // OnEach visits the devices in index order, and each visit appends one Scene, which is what
    // makes scenes[i] belong to device i. Building again needs scenes.clear() first, or the index
    // would still lead to the old copy.
    rig.OnEach([&](std::size_t i) {
      Scene scene;
      auto root = Eng::SceneObject::Create("Activity");
      scene.activity = root->AddComponent<SyncTestActivity>();
      for (int p = 0; p < pieces; ++p) scene.pieces.push_back(AddPiece(root.Get(), p));
      scenes.push_back(scene);
      (void)i;
    });
  }
  static Eng::Handle<DraggableObject> AddPiece(Eng::SceneObject* root, int index) {
    auto piece = Eng::SceneObject::Create("Piece" + std::to_string(index));
    piece->GetTransform()->SetParent(root->GetTransform(), false);
    // The two draws are separate statements to fix their order. As arguments of one call they
    // could be evaluated in either order, and the layout would depend on the compiler.
    const float x = Eng::Random::Range(-4.0f, 4.0f);
    const float y = Eng::Random::Range(-3.0f, 3.0f);
    piece->GetTransform()->SetPosition(Vec(x, y, 0));
    return piece->AddComponent<DraggableObject>();
  }

  // One reset of device i's activity; `during` runs between the hooks.
  void Reset(std::size_t i, const std::function<void()>& during = nullptr) {
    // The first hook opens the session and the second collects the draggables. Whatever `during`
    // registers therefore takes lower ids than the collected pieces: two counters added there get
    // 1 and 2, and the first piece gets 3.
    rig.On(i, [&] {
      auto& sync = rig.Sync(i);
      sync.OnBeforeActivityReset(rig.State(i), Eng::Handle<Eng::Object>(scenes[i].activity));
      if (during) during();
      sync.OnAfterActivityReset();
    });
  }
  void ResetAll() {
    // No frame is stepped between the two resets, so neither device sees the other one session
    // ahead.
    for (std::size_t i = 0; i < rig.Count(); ++i) Reset(i);
  }

  Vec Position(std::size_t i, int piece) { return scenes[i].pieces[piece]->GetTransform()->Position(); }
  // The playing device's user drags a piece by `step` per frame for
  // `frames` frames, then lets go.
  void Drag(int piece, Vec step, int frames, bool release = true) {
    // The drag moves the piece by frames times step in total: 12 frames of 0.1 make 1.2 units.
    // Ticks come every 6 frames, so 12 frames span about two of them.
    auto draggable = scenes[kPlayer].pieces[piece];
    // Begins before the first step, so the recorded begin holds the position the piece had at
    // rest.
    rig.On(kPlayer, [&] { draggable->CallBeginDrag(); });
    for (int f = 0; f < frames; ++f) {
      rig.Step();
      rig.On(kPlayer, [&] {
        auto* t = draggable->GetTransform().Get();
        t->SetPosition(t->Position() + step);
        // SendDrag comes after the move, because it records the position the piece has at that
        // moment.
        draggable->SendDrag();
      });
    }
    // The end is recorded after the last step, so it has not travelled yet when Drag returns.
    // Callers step some ticks before they compare.
    if (release) rig.On(kPlayer, [&] { draggable->CallEndDrag(); });
  }
  // Gives "id:type" in list order, for example "1:BaseDraggableSyncItemInfo", so one comparison
  // checks ids, item types and order together.
  std::vector<std::string> Items(std::size_t i) {
    std::vector<std::string> out;
    for (const auto& item : rig.Sync(i).SyncedObjects())
      out.push_back(std::to_string(item->ID) + ":" + System::TypeNameOf(*item));
    return out;
  }

  // Log lines of the device that contain the text.
  int CountLogged(std::size_t i, const std::string& text) {
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    int count = 0;
    for (const auto& line : Testing::LoggedLines(rig.D(i)))
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }
  bool Waits(std::size_t i) {
    // The open waits belong to the current device, so they have to be asked for inside its scope.
    return rig.On(i, [] { return !::Lessons::PeerWait::OpenWaits().empty(); });
  }

  // Declared before `scenes`, so it is destroyed after it and the handles go while their devices
  // still exist.
  SyncRig<TestSynchronizer> rig{RigOptions()};
  std::vector<Scene> scenes;
};

// 30 s of the device's own clock at 60 frames a second.
constexpr int kBoundFrames = 1800;

// The pupil's copy restarted and its frames carry the new session: a
// watcher that resets in time reads them and goes on; one whose reset does
// not come (its copy judged the try otherwise) ends in the check-connection
// error 30 s after the first such frame, with nothing logged a tick.
TEST_F(SyncTest, FramesHeldBackForAResetThatDoesNotComeEndTheLessonThirtySecondsAfterTheFirst) {
  BuildActivity(1);
  ResetAll();
  // The player is now in session 2 and the watcher still in session 1, so the next frames are
  // ahead of the watcher.
  Reset(kPlayer);
  // Stepping stops when the first frame is held back. That is the moment the 30 s are counted
  // from, so the steps below measure against it.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Sync(kWatcher).HeldBackFrameCount() > 0; }, 60));
  // 1200 frames are 20 s, inside the limit.
  rig.Step(kBoundFrames * 2 / 3);
  Reset(kWatcher);
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  // Another 60 s, twice the limit, shows that the reset closed the wait instead of only postponing
  // its end.
  rig.Step(kBoundFrames * 2);
  EXPECT_FALSE(rig.Error(kWatcher)) << "a watcher that reset 20 s later went on";

  // The player goes to session 3 while the watcher stays in 2, which is why the message below
  // speaks of reset 3.
  Reset(kPlayer);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Sync(kWatcher).HeldBackFrameCount() > 0; }, 60));
  // 1799 frames, one short of the limit. Together with the single step below this pins the error
  // to the exact frame.
  rig.Step(kBoundFrames - 1);
  EXPECT_FALSE(rig.Error(kWatcher));
  // 1799 frames at one tick every 6 give about 299 waiting frames, so 250 leaves some slack.
  EXPECT_GT(rig.Sync(kWatcher).HeldBackFrameCount(), 250u) << "a tick's frame waits every 6 frames";
  rig.Step();
  EXPECT_EQ(rig.Error(kWatcher), std::optional<std::string>("ZJQ_CheckConnection_Title: Waited 30 s for reset 3 of "
                                                            "its copy of the activity (the playing device's frames "
                                                            "of it wait)"));
  // Holding frames back writes nothing under the synchroniser's own tag. The single line comes
  // from the wait when it runs out.
  EXPECT_EQ(CountLogged(kWatcher, "[OnlineSynchronizer]"), 0);
  EXPECT_EQ(CountLogged(kWatcher, "[PeerWait]"), 1);
  EXPECT_FALSE(rig.Error(kPlayer));
}

// The watcher restarted a try the pupil judged completed: the pupil's
// frames stay of the earlier session. The seed reaching the pupil later
// (it resets soon) is waited for; a pupil that never comes ends the
// watcher's lesson 30 s after the first such frame.
TEST_F(SyncTest, FramesOfAnEarlierResetWhileTheActivityIsLiveEndTheLessonWhenThePlayerDoesNotCome) {
  BuildActivity(1);
  ResetAll();
  // The opposite case: the watcher is in session 2, and the player's frames still carry 1.
  Reset(kWatcher);
  // The wait opens when the first such frame is read, not at the reset itself, so frames are
  // stepped until it shows.
  ASSERT_TRUE(rig.RunUntil([&] { return Waits(kWatcher); }, 60));
  // 600 frames, 10 s into the wait.
  rig.Step(kBoundFrames / 3);
  Reset(kPlayer);
  ASSERT_TRUE(rig.RunUntil([&] { return !Waits(kWatcher); }, 60)) << "a frame of its reset ends the wait";
  rig.Step(kBoundFrames * 2);
  EXPECT_FALSE(rig.Error(kWatcher));

  // The watcher opens session 3 while the player stays in 2. Both numbers appear in the error
  // text.
  Reset(kWatcher);
  ASSERT_TRUE(rig.RunUntil([&] { return Waits(kWatcher); }, 60));
  // Again one frame short of the limit, with the next step reaching it.
  rig.Step(kBoundFrames - 1);
  EXPECT_FALSE(rig.Error(kWatcher));
  rig.Step();
  EXPECT_EQ(rig.Error(kWatcher), std::optional<std::string>("ZJQ_CheckConnection_Title: Waited 30 s for the playing "
                                                            "device's frames of reset 3 (they are of reset 2)"));
  // Unloaded, the activity waits for nothing.
  Reset(kPlayer);
  // No frame is stepped after the player's reset, so a matching frame cannot be what ended the
  // wait.
  rig.On(kWatcher, [&] { rig.Sync(kWatcher).OnUnloadActivity(nullptr); });
  EXPECT_FALSE(Waits(kWatcher));
}

TEST_F(SyncTest, NothingHappensBeforeTheFirstResetAndTheFirstResetOpensSessionOne) {
  BuildActivity(1);
  // The synchronisers exist and ticks run, but no session is open, so the watcher must not keep
  // these frames for later.
  rig.StepTicks(2);
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u) << "a tick before the first reset is ignored";
  EXPECT_EQ(rig.Sync(kPlayer).ResetSessionIndex(), 0);
  ResetAll();
  for (std::size_t i = 0; i < rig.Count(); ++i) {
    EXPECT_EQ(rig.Sync(i).ResetSessionIndex(), 1);
    EXPECT_TRUE(rig.Sync(i).IsAfterReset());
    EXPECT_EQ(Items(i), (std::vector<std::string>{"1:BaseDraggableSyncItemInfo"}));
  }
  EXPECT_FALSE(scenes[kWatcher].pieces[0]->Enabled()) << "the watcher cannot drag it";
  EXPECT_TRUE(scenes[kPlayer].pieces[0]->Enabled());
}

TEST_F(SyncTest, ADragOnThePlayingDeviceIsReplayedOnTheWatcherSnapGlideSnap) {
  BuildActivity(2);
  // Equal starts matter because the watcher's copy is laid out locally. Without them the
  // comparisons below would say nothing about the sync.
  ASSERT_EQ(Position(kWatcher, 1), Position(kPlayer, 1)) << "the same seed lays out the same scene";
  ResetAll();
  std::vector<std::pair<std::string, Vec>> replayed;
  rig.On(kWatcher, [&] {
    auto piece = scenes[kWatcher].pieces[1];
    // The piece is captured by value because the handler outlives this lambda, where the local
    // handle ends. `replayed` belongs to the test body and can be captured by reference.
    piece->BeginDrag.Subscribe([&, piece](BaseDraggableObject*) {
      replayed.emplace_back("begin", piece->GetTransform()->Position());
    });
    piece->EndDrag.Subscribe([&, piece](BaseDraggableObject*) {
      replayed.emplace_back("end", piece->GetTransform()->Position());
    });
  });
  // Taken before the drag begins, since the watcher's begin must put the piece at this place and
  // not at the player's current one.
  const Vec start = Position(kPlayer, 1);
  // The watcher follows frame by frame while the drag goes on.
  std::vector<Vec> watched;
  // Drag is written out here because the watcher's position has to be sampled in every frame. 36
  // frames move the piece by 1.8 and 0.9 units.
  auto draggable = scenes[kPlayer].pieces[1];
  rig.On(kPlayer, [&] { draggable->CallBeginDrag(); });
  for (int f = 0; f < 36; ++f) {
    rig.Step();
    rig.On(kPlayer, [&] {
      auto* t = draggable->GetTransform().Get();
      t->SetPosition(t->Position() + Vec(0.05f, 0.025f, 0));
      draggable->SendDrag();
    });
    // The watcher's update for this frame already ran in Step, so the sample shows what it reached
    // from the ticks received so far.
    watched.push_back(Position(kWatcher, 1));
  }
  rig.On(kPlayer, [&] { draggable->CallEndDrag(); });
  // The end was recorded after the last step and needs a tick to travel and an update to be
  // applied.
  rig.StepTicks(2);

  ASSERT_EQ(replayed.size(), 2u);
  EXPECT_EQ(replayed[0].first, "begin");
  EXPECT_EQ(replayed[0].second, start) << "the begin puts the piece where the drag began";
  EXPECT_EQ(replayed[1].first, "end");
  const Vec end = Position(kPlayer, 1);
  EXPECT_NEAR(replayed[1].second.x, end.x, 1e-6f) << "the end puts it where the drag ended";
  EXPECT_NEAR(replayed[1].second.y, end.y, 1e-6f);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 1), end), 1e-4f);
  EXPECT_FALSE(scenes[kWatcher].pieces[1]->Dragging());

  // In between it glides: it moves on frames without a tick, by less than
  // the whole way to the next received position.
  int moves = 0;
  // There are 35 neighbouring pairs. At one tick every 6 frames, a piece that only jumped at ticks
  // would move about 6 times, so more than 20 moves prove the glide.
  for (std::size_t f = 1; f < watched.size(); ++f)
    if (watched[f] != watched[f - 1]) ++moves;
  EXPECT_GT(moves, 20) << "the piece moves on most frames, not only at the ticks";
  // The player covers about 0.056 units a frame, or 0.34 between two ticks. A watcher step of 0.5
  // would therefore mean a jump past a whole tick.
  for (std::size_t f = 1; f < watched.size(); ++f)
    EXPECT_LT(Vec::Distance(watched[f], watched[f - 1]), 0.5f) << "no jump at frame " << f;
  EXPECT_EQ(Position(kWatcher, 0), Position(kPlayer, 0)) << "the other piece stays";
}

// A watcher that lags gets several ticks in one frame: their events are
// replayed tick by tick, so a piece dropped before another is dropped first
// on the watcher too, whichever item comes first in the synchroniser's list.
TEST_F(SyncTest, TicksThatReachALaggingWatcherTogetherAreReplayedInTheirOrderAcrossPieces) {
  BuildActivity(2);
  ResetAll();
  std::vector<std::string> replayed;
  rig.On(kWatcher, [&] {
    for (int p = 0; p < 2; ++p) {
      auto piece = scenes[kWatcher].pieces[p];
      piece->BeginDrag.Subscribe([&, p](BaseDraggableObject*) { replayed.push_back("begin " + std::to_string(p)); });
      piece->EndDrag.Subscribe([&, p](BaseDraggableObject*) { replayed.push_back("end " + std::to_string(p)); });
    }
  });
  // Both drop orders are tried, so one of them must differ from the order of the items in the
  // list. Replaying item by item would fail for that one.
  for (const auto& order : {std::vector<int>{1, 0}, std::vector<int>{0, 1}}) {
    replayed.clear();
    // Everything sent to the watcher in the next 60 frames arrives in one
    // frame: the room's latency for it shrinks as the frames pass.
    const auto from = rig.h.Frame();
    auto step = [&](int frames) {
      for (int f = 0; f < frames; ++f) {
        // The delay equals the frames left until frame 60 of the round: something sent at frame 8
        // waits 52 and something sent at frame 20 waits 40, so both fall due together. Past frame
        // 60 it stays at 0.
        rig.h.Transport(kWatcher).SetExtraLatency(static_cast<int>(std::max<std::int64_t>(0, 60 - (rig.h.Frame() - from))));
        rig.Step();
      }
    };
    for (const int p : order) {
      auto draggable = scenes[kPlayer].pieces[p];
      rig.On(kPlayer, [&] { draggable->CallBeginDrag(); });
      // A tick every 6 frames means 8 frames contain at least one, so begin and end go out in
      // different frames.
      step(8);  // past a tick
      rig.On(kPlayer, [&] { draggable->CallEndDrag(); });
      step(8);
    }
    // Four times 8 frames have passed, 32 in all, still short of the 60 at which everything
    // arrives.
    EXPECT_TRUE(replayed.empty()) << "the watcher has heard nothing yet";
    // Takes the round to frame 92, well past the arrival.
    step(60);
    const std::string a = std::to_string(order[0]), b = std::to_string(order[1]);
    EXPECT_EQ(replayed, (std::vector<std::string>{"begin " + a, "end " + a, "begin " + b, "end " + b}));
  }
}

TEST_F(SyncTest, EndMessagesReachThePlayersCallbackAtTheTickAndTheWatchersAtTheirNextFrame) {
  BuildActivity(0);
  ResetAll();
  std::vector<std::string> heard[2];
  for (std::size_t i : {kWatcher, kPlayer}) {
    rig.On(i, [&, i] {
      // The index is captured by value because the callback is called long after the loop variable
      // is gone.
      rig.Sync(i).SetCallbackToEndMessage([&, i](std::int32_t key, const OnlineSynchronizer::Packet& packet) {
        // A packet of another type makes this null and is noted as "?", so the comparison fails
        // instead of the test crashing.
        auto value = std::dynamic_pointer_cast<Quarn::Network::ValuePacket<std::int32_t>>(packet);
        // Entries look like "3=42@" and the frame number. The checks below cut the text before the
        // "@", as the exact frame is not fixed.
        heard[i].push_back(std::to_string(key) + "=" + (value ? std::to_string(value->Value) : "?") + "@" +
                           std::to_string(Eng::Time::FrameCount()));
      });
    });
  }
  rig.On(kPlayer, [&] {
    rig.Sync(kPlayer).AddToEndMessage(3, std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(42));
    rig.Sync(kPlayer).AddToEndMessage(5, std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(7));
  });
  rig.StepTicks(1);
  // A fatal check, because the lines below index both lists.
  ASSERT_EQ(heard[kPlayer].size(), 2u);
  ASSERT_EQ(heard[kWatcher].size(), 2u);
  EXPECT_EQ(heard[kPlayer][0].substr(0, 4), "3=42");
  EXPECT_EQ(heard[kPlayer][1].substr(0, 3), "5=7");
  EXPECT_EQ(heard[kWatcher][0].substr(0, 4), "3=42");
  EXPECT_EQ(heard[kWatcher][1].substr(0, 3), "5=7");
  EXPECT_EQ(rig.Sync(kPlayer).QueuedEndMessageCount(), 0u);
  rig.StepTicks(2);
  EXPECT_EQ(heard[kWatcher].size(), 2u) << "each message arrives once";
}

TEST_F(SyncTest, AWatcherWithoutACallbackKeepsItsEndMessagesUntilOneIsSet) {
  BuildActivity(0);
  ResetAll();
  rig.On(kPlayer, [&] {
    rig.Sync(kPlayer).AddToEndMessage(1, std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(9));
  });
  rig.StepTicks(2);
  EXPECT_EQ(rig.Sync(kPlayer).QueuedEndMessageCount(), 0u) << "the writer drops its own after sending";
  // The message has been read and taken off the frame, but with no callback to hand it to, it
  // stays queued.
  EXPECT_EQ(rig.Sync(kWatcher).QueuedEndMessageCount(), 1u);
  int heard = 0;
  rig.On(kWatcher, [&] { rig.Sync(kWatcher).SetCallbackToEndMessage([&](std::int32_t, auto&) { ++heard; }); });
  // Messages that wait are handed out in the frame's update, so one step is enough and no new tick
  // from the player is needed.
  rig.Step();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(rig.Sync(kWatcher).QueuedEndMessageCount(), 0u);
}

TEST_F(SyncTest, NetworkedCreationsKeepTheIdCountersEqualAndReachTheWatcher) {
  BuildActivity(1);
  // Every device registers the same factory (a piece below the activity).
  std::vector<std::int32_t> factory(2);
  // Frames name a factory by its index, so the devices must register the same ones in the same
  // order.
  rig.OnEach([&](std::size_t i) {
    auto root = scenes[i].activity->GetSceneObject();
    // The factory runs later, when a frame with the creation is read, so it holds its own handle
    // of the root instead of a reference to this local.
    factory[i] = rig.Sync(i).OnRegisterInstantiateRPC([root] {
      auto made = Eng::SceneObject::Create("Made");
      made->GetTransform()->SetParent(root->GetTransform(), false);
      made->AddComponent<DraggableObject>();
      return made;
    });
  });
  EXPECT_EQ(factory[0], factory[1]);
  // One creation during the reset (registered as a created object, not
  // again by the collection), one after it.
  auto create = [&](std::size_t i) {
    auto& sync = rig.Sync(i);
    // The two roles reach the same id count in different ways: the player records the real object,
    // which takes an id, and the watcher only counts.
    if (rig.State(i)->IsPlayer()) {
      auto made = Eng::SceneObject::Create("Made");
      made->GetTransform()->SetParent(scenes[i].activity->GetTransform(), false);
      made->AddComponent<DraggableObject>();
      sync.OnInstantiateRPC(factory[i], made);
    } else {
      const auto before = sync.SyncObjectId();
      sync.OnInstantiateRPC(factory[i], nullptr);
      EXPECT_EQ(sync.SyncObjectId(), before) << "a watcher records nothing and uses no id";
      // Without this step the watcher's counter would stay one behind, and the pieces it collects
      // afterwards would get other ids than on the player.
      sync.OnIncrementObjectId();
    }
  };
  // The creation happens between the hooks, before the collection. The created piece gets id 1 and
  // the laid-out piece gets 2.
  for (std::size_t i : {kWatcher, kPlayer}) Reset(i, [&, i] { create(i); });
  // Id 2 stands first because the collected items come before other ordinary items that were
  // registered during the reset.
  EXPECT_EQ(Items(kPlayer), (std::vector<std::string>{"2:BaseDraggableSyncItemInfo", "1:BaseDraggableSyncItemInfo"}))
      << "the created piece keeps id 1 and the collection skips it";
  rig.On(kPlayer, [&] { create(kPlayer); });
  rig.On(kWatcher, [&] { create(kWatcher); });
  // Checked before any tick, so the counters agree by counting alone and not through what a frame
  // brought.
  EXPECT_EQ(rig.Sync(kWatcher).SyncObjectId(), rig.Sync(kPlayer).SyncObjectId());
  rig.StepTicks(2);
  // The watcher passed no object for either creation, so its list can only match after frames have
  // told it to build them.
  EXPECT_EQ(Items(kWatcher), Items(kPlayer));
  EXPECT_EQ(Items(kWatcher).size(), 3u);
  EXPECT_EQ(scenes[kWatcher].activity->GetSceneObject()->GetComponentsInChildren<DraggableObject>(true).size(), 3u)
      << "the watcher built both created pieces from the frames";
}

TEST_F(SyncTest, AnItemThatDiesOnThePlayingDeviceIsAnnouncedOnceAndTheWatcherDestroysItsCopy) {
  BuildActivity(2);
  ResetAll();
  // Piece 0 has id 1. Its whole scene object goes, and the player's synchroniser has to notice the
  // loss by itself.
  rig.On(kPlayer, [&] { Eng::Object::Destroy(scenes[kPlayer].pieces[0]->Owner()); });
  rig.StepTicks(1);
  EXPECT_EQ(Items(kPlayer), (std::vector<std::string>{"2:BaseDraggableSyncItemInfo"}));
  EXPECT_EQ(Items(kWatcher), (std::vector<std::string>{"2:BaseDraggableSyncItemInfo"}));
  // A handle tests false once its object is destroyed.
  EXPECT_FALSE(scenes[kWatcher].pieces[0]) << "its scene object went too";
  // Dragging the remaining piece shows that removing an item did not shift how the others are
  // read.
  Drag(1, Vec(0.1f, 0, 0), 12);
  rig.StepTicks(2);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 1), Position(kPlayer, 1)), 1e-4f) << "the others still travel";
}

TEST_F(SyncTest, AfterAResetHighPriorityItemsStayInFrontAndTheOthersFollowTheCollection) {
  BuildActivity(2);
  std::vector<std::shared_ptr<Counter>> a(2), b(2);
  for (std::size_t i : {kWatcher, kPlayer}) {
    a[i] = std::make_shared<Counter>();
    // Only the first counter has high priority, and it is set before the reset because AddToSync
    // looks at it.
    a[i]->high = true;
    a[i]->value = 11;
    b[i] = std::make_shared<Counter>();
    b[i]->value = 22;
    Reset(i, [&, i] {
      rig.Sync(i).AddToSync(a[i]);
      rig.Sync(i).AddToSync(b[i]);
      // Takes no id: the collected pieces below go on with 3 right after the counters' 1 and 2.
      rig.Sync(i).AddToSync(std::string("nothing the synchroniser knows"));
    });
    // Ids follow registration and the list follows priority, so the order is 1, then the collected
    // 3 and 4, then counter 2. Frames name items by id, but both devices are still expected to
    // have the same list.
    EXPECT_EQ(Items(i), (std::vector<std::string>{"1:PriorityCounterItem", "3:BaseDraggableSyncItemInfo",
                                                  "4:BaseDraggableSyncItemInfo", "2:CounterItem"}));
  }
  rig.StepTicks(1);
  EXPECT_EQ(a[kWatcher]->received, 11);
  EXPECT_EQ(b[kWatcher]->received, 22);
  EXPECT_EQ(a[kPlayer]->received, -1) << "a playing device applies nothing";
}

TEST_F(SyncTest, SyncCanBeSwitchedOffPerObjectAndAnObjectWithoutAnItemChangesNothing) {
  BuildActivity(2);
  ResetAll();
  rig.On(kPlayer, [&] {
    auto& sync = rig.Sync(kPlayer);
    // The activity itself has no item, and the call must not reach down to its pieces, which do.
    sync.OnSetSyncEnabled(Eng::Handle<Eng::Object>(scenes[kPlayer].activity), false);
    for (const auto& item : sync.SyncedObjects()) EXPECT_FALSE(item->IsDisabled);
    sync.OnSetSyncEnabled(Eng::Handle<Eng::Object>(scenes[kPlayer].pieces[0]), false);
    EXPECT_TRUE(sync.SyncedObjects()[0]->IsDisabled);
    EXPECT_FALSE(sync.SyncedObjects()[1]->IsDisabled);
  });
  const Vec before = Position(kWatcher, 0);
  // Moves the piece 2.4 units on the player alone, as its item is off.
  Drag(0, Vec(0.2f, 0, 0), 12);
  rig.StepTicks(2);
  EXPECT_EQ(Position(kWatcher, 0), before) << "a disabled item records nothing";
  rig.On(kPlayer, [&] { rig.Sync(kPlayer).OnSetSyncEnabled(Eng::Handle<Eng::Object>(scenes[kPlayer].pieces[0]), true); });
  // Recorded events hold whole positions, not differences, so this one drag also makes up for the
  // 2.4 units the watcher missed.
  Drag(0, Vec(0.2f, 0, 0), 12);
  rig.StepTicks(2);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f);
}

TEST_F(SyncTest, AWatcherThatResetsLaterReplaysTheHeldBackFramesAfterItsOwnReset) {
  BuildActivity(1);
  ResetAll();
  Reset(kPlayer);  // session 2 on the playing device only
  Drag(0, Vec(0.1f, 0.1f, 0), 12);
  rig.StepTicks(2);
  // The frames are kept because their session is ahead of the watcher's. Dropping them would lose
  // the drag for good.
  EXPECT_GT(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  const Vec waiting = Position(kWatcher, 0);
  EXPECT_NE(waiting, Position(kPlayer, 0)) << "nothing of session 2 applies during session 1";
  Reset(kWatcher);
  // The reset hands every waiting frame on, since the watcher is now in the session they were
  // written in.
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  rig.Step();  // the replayed drag is applied in the next frame's update
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f);
}

TEST_F(SyncTest, HeldBackFramesOfALaterSessionStayForTheResetAfterAndEarlierOnesAreDropped) {
  BuildActivity(1);
  ResetAll();
  Reset(kPlayer);
  Reset(kPlayer);  // session 3 on the playing device, 1 on the watcher
  Drag(0, Vec(0.1f, 0, 0), 12);
  rig.StepTicks(2);
  // Remembered so that the next check can show that not a single frame went missing.
  const auto held = rig.Sync(kWatcher).HeldBackFrameCount();
  ASSERT_GT(held, 0u);
  Reset(kWatcher);  // session 2: the frames are still ahead
  // Opening session 2 neither replays nor discards frames of session 3.
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), held);
  // Stepped before comparing, because a wrongly replayed drag would show only after an update.
  rig.Step();
  EXPECT_NE(Position(kWatcher, 0), Position(kPlayer, 0));
  Reset(kWatcher);  // session 3
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  rig.Step();
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f);

  // A watcher ahead of the playing device drops the older frames.
  Reset(kWatcher);  // session 4 on the watcher
  // The frames now carry session 3 and the watcher is in 4. They can never match again, so none is
  // kept.
  Drag(0, Vec(0.1f, 0, 0), 12);
  rig.StepTicks(2);
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  // The drag covered 1.2 units on the player, so a gap above 0.5 shows that none of it was
  // applied.
  EXPECT_GT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 0.5f);
}

TEST_F(SyncTest, TheFirstResetBindsTheActivitysPipesToTheLessonAndUnloadingUnbindsThem) {
  BuildActivity(0);
  ResetAll();
  rig.On(kPlayer, [&] { scenes[kPlayer].activity->Ping(); });
  rig.StepTicks(1);
  EXPECT_EQ(scenes[kWatcher].activity->pings, 1);
  // Resets the same activity object again. Binding its pipes a second time would deliver one
  // signal twice, and the count would be 3 instead of 2.
  ResetAll();
  rig.On(kPlayer, [&] { scenes[kPlayer].activity->Ping(); });
  rig.StepTicks(1);
  EXPECT_EQ(scenes[kWatcher].activity->pings, 2) << "bound once per activity object";

  // Unloading clears the items and the after-reset state as well as unbinding the pipes.
  rig.OnEach([&](std::size_t i) { rig.Sync(i).OnUnloadActivity(Eng::Handle<Eng::Object>(scenes[i].activity)); });
  EXPECT_TRUE(rig.Sync(kWatcher).SyncedObjects().empty());
  EXPECT_FALSE(rig.Sync(kWatcher).IsAfterReset());
  rig.On(kPlayer, [&] { scenes[kPlayer].activity->Ping(); });
  rig.StepTicks(1);
  EXPECT_EQ(scenes[kWatcher].activity->pings, 2);
  EXPECT_TRUE(Testing::LoggedContaining(rig.D(kPlayer), "Trying to send data when pipe is not initialized!"));
}

TEST_F(SyncTest, IdsAndCreationIndexesKeepGrowingAcrossActivities) {
  BuildActivity(2);
  ResetAll();
  rig.OnEach([&](std::size_t i) {
    // Takes creation index 0, so the check after the second reset can expect 1.
    rig.Sync(i).OnRegisterInstantiateRPC([] { return Eng::SceneObject::Create("A"); });
    rig.Sync(i).OnUnloadActivity(Eng::Handle<Eng::Object>(scenes[i].activity));
    Eng::Object::Destroy(scenes[i].activity->Owner());
  });
  // The old handles must go before the next build, as scenes[i] has to mean the new activity.
  scenes.clear();
  BuildActivity(1);
  ResetAll();
  for (std::size_t i : {kWatcher, kPlayer}) {
    // The first activity used ids 1 and 2, so the only piece of the second one gets 3.
    EXPECT_EQ(Items(i), (std::vector<std::string>{"3:BaseDraggableSyncItemInfo"}));
    EXPECT_EQ(rig.Sync(i).ResetSessionIndex(), 2);
    // Only the returned index matters here, so no factory is needed.
    EXPECT_EQ(rig.On(i, [&] { return rig.Sync(i).OnRegisterInstantiateRPC(nullptr); }), 1);
  }
  Drag(0, Vec(0, 0.1f, 0), 12);
  rig.StepTicks(2);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f);
}

TEST_F(SyncTest, ASynchroniserDestroyedMidLessonLeavesNoObserverBehind) {
  BuildActivity(1);
  ResetAll();
  // Fetched while the synchroniser exists, because after the destruction it can no longer be asked
  // for its view.
  Net::NetworkView* view = rig.Sync(kPlayer).GetNetworkView();
  ASSERT_NE(view, nullptr);
  // The synchroniser is the view's single observer, which makes an empty list below mean that it
  // took itself out.
  EXPECT_EQ(view->ObservedComponents().size(), 1u);
  rig.On(kPlayer, [&] { Eng::Object::Destroy(rig.Sync(kPlayer).Owner()); });
  rig.StepTicks(3);
  EXPECT_TRUE(view->ObservedComponents().empty());
  EXPECT_FALSE(rig.State(kPlayer)->Synchronizer());
  EXPECT_TRUE(rig.State(kWatcher)->Synchronizer()) << "the watcher's copy stays until the room removes it";
  // Walks every logged line, so ticks that ran after the destruction must not have left an
  // exception.
  for (const auto& line : Testing::LoggedLines(rig.D(kPlayer))) EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}

TEST_F(SyncTest, ADisabledSynchroniserIsNotObservedAndComesBackWhenEnabled) {
  BuildActivity(1);
  ResetAll();
  rig.On(kPlayer, [&] { rig.Sync(kPlayer).SetEnabled(false); });
  // Leaving the observer list is what keeps a disabled synchroniser from writing, since the view
  // calls the components it observes.
  EXPECT_TRUE(rig.Sync(kPlayer).GetNetworkView()->ObservedComponents().empty());
  Drag(0, Vec(0.1f, 0, 0), 12);
  rig.StepTicks(2);
  // The player's copy moved 1.2 units and nothing of it was sent.
  EXPECT_GT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 0.5f);
  rig.On(kPlayer, [&] { rig.Sync(kPlayer).SetEnabled(true); });
  rig.StepTicks(2);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f)
      << "the events recorded meanwhile travel with the next frame";
}

// The values of one written frame, in order, worked out from the frame
// layout: session 1; one creation (function 0, id 3); three items: piece 1
// with its begin and drag, piece 2 dead (no payload), the created object
// (no payload); one end message: key 7 and the message of a ValuePacket<int>
// holding 42 (header word 12, root reference 2, the value, one object of
// wire type 8).
TEST_F(SyncTest, AWrittenFrameCarriesExactlyTheValuesOfItsLayout) {
  BuildActivity(2);
  ResetAll();
  rig.OnEach([&](std::size_t i) {
    rig.Sync(i).OnRegisterInstantiateRPC([] { return Eng::SceneObject::Create("Made"); });
    // Replaces the random place by a known one, so that the expected values can be written down.
    scenes[i].pieces[0]->GetTransform()->SetPosition(Vec(1, 2, 0));
  });
  Net::ValueArray frame, next;
  rig.On(kPlayer, [&] {
    auto& sync = rig.Sync(kPlayer);
    // The pieces hold ids 1 and 2, so this creation gets 3.
    sync.OnInstantiateRPC(0, Eng::SceneObject::Create("Made"));
    auto piece = scenes[kPlayer].pieces[0];
    piece->CallBeginDrag();
    piece->GetTransform()->SetPosition(Vec(1.5f, 2.25f, 0));
    piece->SendDrag();
    // The immediate form is needed because the frame is written a few lines below without a step
    // in between, and the piece must already be dead by then.
    Eng::Object::DestroyImmediate(scenes[kPlayer].pieces[1]->Owner());
    sync.AddToEndMessage(7, std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(42));
    Net::MessageInfo info;
    Net::SerializationStream first;
    // Called directly instead of through a tick, so the values can be taken exactly as they were
    // written.
    sync.OnRoomSerializeView(first, info);
    frame = first.Values();
    // A second frame without new events shows what the first one used up. It still lists the
    // living items, with zero events for the piece.
    Net::SerializationStream second;
    sync.OnRoomSerializeView(second, info);
    next = second.Values();
  });
  using V = Net::Value;
  // 18 bytes: four little-endian 32-bit words (12, 2, 42 and 1), then two bytes that hold 8.
  const Net::Bytes packet{0x0C, 0, 0, 0, 0x02, 0, 0, 0, 0x2A, 0, 0, 0, 0x01, 0, 0, 0, 0x08, 0};
  // 19 values. A living item is written as true, its id and its payload, a dead one as false and
  // its id. For the piece the payload is the event count 2, then a state and a position each: 1
  // for the begin and 3 for the drag.
  const Net::ValueArray expected{
      V(1),                                                      // session index
      V(1), V(0), V(3),                                          // one creation: function 0, id 3
      V(3),                                                      // three items
      V(true), V(1), V(2), V(1), V(Net::Vec3{1, 2, 0}), V(3), V(Net::Vec3{1.5f, 2.25f, 0}),
      V(false), V(2),                                            // the dead piece
      V(true), V(3),                                             // the created object: no payload
      V(1), V(7), V(packet),                                     // one end message
  };
  // Fatal, because the loop indexes `frame` up to the expected size.
  ASSERT_EQ(frame.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(frame[i], expected[i]) << "value " << i << ": " << frame[i].ToString();
  // The creation, the events, the dead item and the end message went with
  // the first frame.
  EXPECT_EQ(next, (Net::ValueArray{V(1), V(0), V(2), V(true), V(1), V(0), V(true), V(3), V(0)}));

  // The watcher reads the same frame: the created object is built, the dead
  // piece goes, the begin is replayed.
  std::vector<std::int32_t> keys;
  rig.On(kWatcher, [&] {
    auto& sync = rig.Sync(kWatcher);
    // Counts the creation on the watcher too, as its activity code would, before the frame brings
    // the object.
    sync.OnIncrementObjectId();
    sync.SetCallbackToEndMessage([&](std::int32_t key, const auto&) { keys.push_back(key); });
    auto stream = Net::SerializationStream::ForReading(frame);
    Net::MessageInfo info;
    sync.OnRoomSerializeView(stream, info);
    // Every value has to be read. A leftover would mean that the reader and the writer disagree on
    // the layout.
    EXPECT_EQ(stream.Position(), stream.Count());
  });
  rig.Step();
  // The created object is not draggable, so it gets the plain item without a payload. Id 2 is
  // gone.
  EXPECT_EQ(Items(kWatcher), (std::vector<std::string>{"1:BaseDraggableSyncItemInfo", "3:SimpleSyncItemInfo"}));
  EXPECT_FALSE(scenes[kWatcher].pieces[1]);
  // The frame held a begin and a drag but no end, so the piece stays in the drag.
  EXPECT_TRUE(scenes[kWatcher].pieces[0]->Dragging());
  EXPECT_EQ(keys, (std::vector<std::int32_t>{7}));
}

// ------------------------------------------------------------ hostile ticks

// Frames handed straight to the watcher's synchroniser, as its room client
// would hand a received tick. The watcher has two counters (ids 1 and 2)
// and one draggable piece (id 3).
class HostileTickTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    BuildActivity(1);
    for (std::size_t i : {kWatcher, kPlayer}) {
      first[i] = std::make_shared<Counter>();
      second[i] = std::make_shared<Counter>();
      // The counters are added between the hooks, before the collection, which gives them ids 1
      // and 2 and the piece 3. Each device resets once, so hand-made ticks must begin with session
      // 1 to be applied.
      Reset(i, [&, i] {
        rig.Sync(i).AddToSync(first[i]);
        rig.Sync(i).AddToSync(second[i]);
      });
    }
  }
  void Deliver(Net::ValueArray values) {
    rig.On(kWatcher, [&] {
      auto stream = Net::SerializationStream::ForReading(std::move(values));
      Net::MessageInfo info;
      rig.Sync(kWatcher).OnRoomSerializeView(stream, info);
      // Holds for faulty ticks as well: after a fault the rest is skipped to the end, so whatever
      // else is read from the same stream would not start in the middle.
      EXPECT_EQ(stream.Position(), stream.Count()) << "the whole tick is consumed";
    });
  }
  // These keep the hand-made ticks short. A tick is the session, the creation count and creations,
  // the item count and items, then the end message count and messages.
  static Net::Value I(std::int32_t v) { return Net::Value(v); }
  static Net::Value B(bool v) { return Net::Value(v); }
  static Net::Value V(float x, float y) { return Net::Value(Net::Vec3{x, y, 0}); }

  std::shared_ptr<Counter> first[2], second[2];
};

// Nothing takes a watcher's end messages until a callback is set, so a
// playing device could make them pile up: at most 4096 wait, the oldest
// going first, with a log line.
TEST_F(HostileTickTest, EndMessagesNobodyTakesAreBoundedTheOldestGoingFirst) {
  auto tick = [&](std::int32_t firstKey) {
    // Session 1, no creations, no items, and 3000 end messages, each a key and a serialised packet
    // appended below.
    Net::ValueArray values{I(1), I(0), I(0), I(3000)};
    rig.On(kWatcher, [&] {
      for (std::int32_t k = firstKey; k < firstKey + 3000; ++k) {
        values.push_back(I(k));
        values.push_back(Net::Value(Quarn::Serialization::EngineStreamSerializerUtil::Serialize(
            std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(k))));
      }
    });
    Deliver(std::move(values));
  };
  tick(0);
  // Below the limit of 4096, so nothing is dropped yet.
  EXPECT_EQ(rig.Sync(kWatcher).QueuedEndMessageCount(), 3000u);
  tick(3000);
  // 6000 arrived: the 1904 oldest went.
  EXPECT_EQ(rig.Sync(kWatcher).QueuedEndMessageCount(), 4096u);
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(rig.D(kWatcher),
                                                   "More than 4096 end messages wait: the oldest were dropped"));
  std::vector<std::int32_t> keys;
  rig.On(kWatcher, [&] { rig.Sync(kWatcher).SetCallbackToEndMessage([&](std::int32_t key, auto&) { keys.push_back(key); }); });
  rig.Step();
  ASSERT_EQ(keys.size(), 4096u);
  // Keys run from 0 to 5999 in order of arrival. With 1904 dropped from the front, the first one
  // left is key 1904.
  EXPECT_EQ(keys.front(), 1904);
  EXPECT_EQ(keys.back(), 5999);
}

TEST_F(HostileTickTest, AWellFormedFrameAppliesEverything) {
  // Three living items: counter 1 with 5, counter 2 with 6, and piece 3 with no drag events. The
  // last 0 is the end message count.
  Deliver({I(1), I(0), I(3), B(true), I(1), I(5), B(true), I(2), I(6), B(true), I(3), I(0), I(0)});
  EXPECT_EQ(first[kWatcher]->received, 5);
  EXPECT_EQ(second[kWatcher]->received, 6);
}

TEST_F(HostileTickTest, BadTicksStopWithALogLineAndApplyNothingAfterTheFault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Net::ValueArray values;
    std::int32_t firstReceived;  // what the first counter holds afterwards
    const char* logged;
  };
  // The first counter holds 5 only where the fault comes after its item. Id 99 stops the reading
  // because the length of an unknown item's payload is not in the stream, so the good item after
  // it is not reached. Three items with three values left fail at the count, while the truncated
  // frame claims two with four left, passes the count and stops inside the second.
  const std::vector<Case> cases = {
      {"unknown sync id", {I(1), I(0), I(3), B(true), I(1), I(5), B(true), I(99), I(6), B(true), I(2), I(7), I(0)},
       5, "no item with sync id 99"},
      {"unknown creation index", {I(1), I(1), I(7), I(50), I(1), B(true), I(1), I(5), I(0)}, -1,
       "no creation function 7"},
      {"huge item count", {I(1), I(0), I(2000000000), B(true), I(1), I(5)}, -1, "count 2000000000 is out of bounds"},
      {"count beyond the values left", {I(1), I(0), I(3), B(true), I(1), I(5)}, -1, "is out of bounds"},
      {"truncated frame", {I(1), I(0), I(2), B(true), I(1), I(5), B(true)}, 5, "Stopped reading a tick"},
      {"value of another kind", {I(1), I(0), I(2), B(true), I(1), V(1, 2), B(true), I(2), I(6), I(0)}, -1,
       "Stopped reading a tick"},
      {"dead item never registered", {I(1), I(0), I(1), B(false), I(42), I(0)}, -1, "no item with sync id 42"},
      {"huge drag event count", {I(1), I(0), I(1), B(true), I(3), I(1000000), I(1), V(0, 0)}, -1, "out of bounds"},
      {"no session index", {V(nan, nan), I(0)}, -1, "does not begin with a session index"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one watcher, so a value left by the case before could hide a failure.
    first[kWatcher]->received = -1;
    second[kWatcher]->received = -1;
    // Cleared for the same reason: several cases expect similar text.
    rig.D(kWatcher).Log().Clear();
    Deliver(c.values);
    EXPECT_EQ(first[kWatcher]->received, c.firstReceived);
    EXPECT_EQ(second[kWatcher]->received, -1) << "nothing after the fault is applied";
    EXPECT_TRUE(Testing::LoggedContaining(rig.D(kWatcher), c.logged));
    EXPECT_EQ(Items(kWatcher).size(), 3u) << "the registered items stay";
  }
  // Both devices go on: a real drag still replays.
  Drag(0, Vec(0.1f, 0.05f, 0), 12);
  rig.StepTicks(2);
  EXPECT_LT(Vec::Distance(Position(kWatcher, 0), Position(kPlayer, 0)), 1e-4f);
}

TEST_F(HostileTickTest, NonFinitePositionsAndUnknownDragStatesAreDroppedTheRestIsReplayed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Four events for piece 3: a begin at (1, 1), a drag with a NaN, an unknown state 9, and an end
  // with an infinity. Each is judged alone, so a bad one does not discard its neighbours.
  Deliver({I(1), I(0), I(1), B(true), I(3), I(4), I(1), V(1, 1), I(3), V(nan, 0), I(9), V(5, 5), I(2), V(inf, 2),
           I(0)});
  rig.Step();
  EXPECT_EQ(Position(kWatcher, 0), Vec(1, 1, 0)) << "the begin applied, the bad drag and end dropped";
  // Follows from dropping the end: the drag stays open until a valid one comes.
  EXPECT_TRUE(scenes[kWatcher].pieces[0]->Dragging());
  EXPECT_TRUE(Testing::LoggedContaining(rig.D(kWatcher), "non-finite position was dropped"));
  EXPECT_TRUE(Testing::LoggedContaining(rig.D(kWatcher), "drag state 9 is not replayed"));
  // State 2 is the end. Sent on its own with a finite position, it closes the drag that is still
  // open.
  Deliver({I(1), I(0), I(1), B(true), I(3), I(1), I(2), V(2, 2), I(0)});
  rig.Step();
  EXPECT_EQ(Position(kWatcher, 0), Vec(2, 2, 0));
  EXPECT_FALSE(scenes[kWatcher].pieces[0]->Dragging());
}

TEST_F(HostileTickTest, ABadEndMessageIsDroppedWithALogLineAndTheOthersArrive) {
  std::vector<std::int32_t> keys;
  rig.On(kWatcher, [&] {
    rig.Sync(kWatcher).SetCallbackToEndMessage([&](std::int32_t key, const auto&) { keys.push_back(key); });
  });
  // Made by the real serialiser, so the shortened copy below differs from a readable message by
  // its last byte alone.
  auto good = rig.On(kPlayer, [] {
    return Quarn::Serialization::EngineStreamSerializerUtil::Serialize(
        std::make_shared<Quarn::Network::ValuePacket<std::int32_t>>(4));
  });
  // Three messages: bytes that are no packet, a whole packet, and the same packet cut short. Each
  // packet is one value of the stream, so an unreadable one does not shift the next.
  Deliver({I(1), I(0), I(0), I(3), I(1), Net::Value(Net::Bytes{1, 2, 3}), I(2), Net::Value(good), I(3),
           Net::Value(Net::Bytes(good.begin(), good.end() - 1))});
  rig.Step();
  EXPECT_EQ(keys, (std::vector<std::int32_t>{2}));
  EXPECT_TRUE(Testing::LoggedContaining(rig.D(kWatcher), "End message 1 could not be read and is dropped"));
  EXPECT_TRUE(Testing::LoggedContaining(rig.D(kWatcher), "End message 3 could not be read and is dropped"));
}

// More frames of a later session than the bound keeps: input would be
// lost, so the watcher cannot follow. One line (not one a tick), nothing
// kept, and the check-connection error at the end of the frame.
TEST_F(HostileTickTest, FramesHeldBackPastTheirBoundAreLoggedOnceAndEndTheLessonInTheCheckConnectionError) {
  // Session 2 while the watcher is in 1, so every frame is held back. The loop runs 50 deliveries
  // past the bound, so most of them arrive after the overflow was noticed.
  for (std::size_t n = 0; n < OnlineSynchronizer::kMaxHeldBackFrames + 50; ++n) Deliver({I(2), I(0), I(0), I(0)});
  // The frames kept until then are released too, since they can no longer be replayed without a
  // gap.
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
  const std::string line =
      "More than 1024 frames wait for a later reset of this device; the lesson cannot follow the playing device";
  EXPECT_EQ(CountLogged(kWatcher, line), 1);
  // Reading a tick only notes the failure. The error is raised by the step below.
  EXPECT_FALSE(rig.Error(kWatcher)) << "not within the reading";
  rig.Step();
  EXPECT_EQ(rig.Error(kWatcher), std::optional<std::string>("ZJQ_CheckConnection_Title: " + line));
  EXPECT_EQ(CountLogged(kWatcher, "[OnlineSynchronizer]"), 1);
}

// ------------------------------------------------------------ units

TEST(Vector3LerpTest, GlidesTowardTheTargetAndSnapsOnceItIsSlow) {
  Eng::Device device;
  // Makes this device the current one, so the engine calls inside Update use its clock.
  Eng::Device::Scope scope(device);
  Vec value(0, 0, 0);
  OnlineSynchronizer::Vector3Lerp lerp;
  lerp.Get = [&] { return value; };
  lerp.Set = [&](Vec v) { value = v; };
  lerp.Target = value;
  int sets = 0;
  // A copy of the setter is taken before it is replaced. Calling lerp.Set from inside the new one
  // would call itself without end.
  auto counted = lerp.Set;
  lerp.Set = [&](Vec v) {
    ++sets;
    counted(v);
  };
  lerp.Update();
  EXPECT_EQ(sets, 0) << "nothing while it is there";
  lerp.Target = Vec(1, 0, 0);
  float last = 0;
  int frames = 0;
  // The limit of 600 keeps the loop finite if the value never equals the target exactly.
  while (value != lerp.Target && frames < 600) {
    // Advances the clock, so that the following Update has time to move through.
    device.StepFrame();
    lerp.Update();
    // Together with the line below: the value never goes back and never overshoots the target on
    // its way from 0 to 1.
    EXPECT_GE(value.x, last);
    EXPECT_LE(value.x, 1.0f);
    last = value.x;
    ++frames;
  }
  EXPECT_GT(frames, 10) << "it glides over many frames";
  EXPECT_LT(frames, 120);
  EXPECT_EQ(value.x, 1.0f) << "the last step snaps exactly";
  // The snap also clears the speed, so a later target starts from rest.
  EXPECT_EQ(lerp.Velocity(), Vec());
}

TEST(OnlineSynchronizerCreationTest, TheCurrentStateMustBeAnOnlineLessonState) {
  Eng::Device device;
  Eng::Device::Scope scope(device);
  Testing::RegisterSyncTestTypes();
  RegisterTestTypes();
  auto object = Eng::SceneObject::Create("OnlineSync");
  // There is no online lesson here, so the component finds no fitting state when it is added. The
  // failure ends up in the device's log instead of leaving this call as an exception.
  object->AddComponent<TestSynchronizer>();
  bool invalidCast = false;
  for (const auto& entry : device.Log().Entries())
    if (entry.message.find("InvalidCastException") != std::string::npos ||
        entry.message.find("Specified cast is not valid") != std::string::npos)
      invalidCast = true;
  EXPECT_TRUE(invalidCast);
}

}  // namespace
}  // namespace Dedoreruz::Classroom

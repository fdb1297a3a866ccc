// The partner synchroniser on two devices of one room: the teacher's
// (device 0, watching) and the pupil's (device 1, playing). Controllers are
// registered by hand alike on both, input is raised on the pupil's only.
#include "lessons/games/partner/velmora_online_synchronizer.h"

#include <gtest/gtest.h>

#include "lessons/games/lessons_games_types.h"
#include "lessons/platform/sync/sync_test_support.h"
#include "platform/engine/scene/transform.h"
#include "platform/runtime/format.h"

namespace Dedoreruz::Velmora {
namespace {

using Halcyra::Velmora::IDraggableController;
using Halcyra::Velmora::IPointerClickController;
using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;

std::string Text(Vec v) { return System::Format("({0}, {1}, {2})", v.x, v.y, v.z); }

// A draggable controller that writes down what it replays.
class TestDraggable : public Quarn::Disposable::DisposableBase, public virtual IDraggableController {
  SYSTEM_CLASS(TestDraggable, "Tests.Partner.TestDraggable", Quarn::Disposable::DisposableBase,
               IDraggableController)

 public:
  Lines replays;
  bool IsDragDisabled() const override { return _disabled; }
  void SetIsDragDisabled(bool value) override { _disabled = value; }
  PositionEvent& PointerDown() override { return _down; }
  PositionEvent& BeginDrag() override { return _begin; }
  PositionEvent& Drag() override { return _drag; }
  PositionEvent& EndDrag() override { return _end; }
  PointerUpEvent& PointerUp() override { return _up; }
  // Also written down here, with the name, when set.
  Lines* log = nullptr;
  std::string name;
  void OnHandlePointerDown(Vec p) override {
    replays.push_back("down " + Text(p));
    if (log) log->push_back(name + " down " + Text(p));
  }
  void OnHandleBeginDrag(Vec p) override { replays.push_back("begin " + Text(p)); }
  void OnHandleDrag(Vec p) override { replays.push_back("drag " + Text(p)); }
  void OnHandleEndDrag(Vec p) override { replays.push_back("end " + Text(p)); }
  void OnHandlePointerUp(Vec p, bool dragging) override {
    replays.push_back("up " + Text(p) + (dragging ? " dragging" : " still"));
  }

 private:
  bool _disabled = false;
  PositionEvent _down, _begin, _drag, _end;
  PointerUpEvent _up;
};

class TestTappable final : public Quarn::Disposable::DisposableBase, public virtual IPointerClickController {
  SYSTEM_CLASS(TestTappable, "Tests.Partner.TestTappable", Quarn::Disposable::DisposableBase,
               IPointerClickController)

 public:
  Lines replays;
  bool IsClickDisabled() const override { return _disabled; }
  void SetIsClickDisabled(bool value) override { _disabled = value; }
  PositionEvent& Click() override { return _click; }
  Lines* log = nullptr;
  std::string name;
  void OnHandlePointerClick(Vec p) override {
    replays.push_back("tap " + Text(p));
    if (log) log->push_back(name + " tap " + Text(p));
  }

 private:
  bool _disabled = false;
  PositionEvent _click;
};

// An item of a controller's own kind: one int32 a frame, the count of the
// controller's taps of a colour.
class TestColourItem final : public OnlineSynchronizer::SyncItemInfoOf<TestDraggable> {
  SYSTEM_CLASS(TestColourItem, "Tests.Partner.TestColourItem", OnlineSynchronizer::SyncItemInfoOf<TestDraggable>)

 public:
  SYSTEM_TYPE_OVERRIDE()
  std::int32_t value = 0;
  void OnRoomSerializeView(Net::SerializationStream& stream, const Net::MessageInfo&) override {
    if (stream.IsWriting()) {
      if (IsSending()) stream.SendNext(value);
    } else if (!IsSending()) {
      value = stream.ReceiveInt32();
    }
  }
};

// A draggable whose class asks for the colour item beside its draggable one;
// a class derived from it inherits the request.
class ColouredDraggable : public TestDraggable {
  SYSTEM_CLASS(ColouredDraggable, "Tests.Partner.ColouredDraggable", TestDraggable)
  static void Describe(auto& t) {
    t.AddAttribute(System::MakeAttribute<VelmoraSyncItemAttribute>(
        [](const std::shared_ptr<IDraggableController>& controller) {
          return VelmoraSyncItemAttribute::Made{std::make_shared<TestColourItem>(),
                                               std::any(std::dynamic_pointer_cast<TestDraggable>(controller))};
        }));
  }
};
class DeepColouredDraggable final : public ColouredDraggable {
  SYSTEM_CLASS(DeepColouredDraggable, "Tests.Partner.DeepColouredDraggable", ColouredDraggable)
};

void RegisterTypes() {
  static const bool registered = [] {
    ::Lessons::Games::RegisterLessonsGamesTypes();
    System::TypeRegistry::Instance()
        .Module("Tests.Partner")
        .Types<TestDraggable, TestTappable, TestColourItem, ColouredDraggable, DeepColouredDraggable>();
    return true;
  }();
  (void)registered;
}

using Rig = Testing::SyncRig<VelmoraOnlineSynchronizer>;

class PartnerSyncTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kWatcher = 0, kPlayer = 1;

  PartnerSyncTest()
      : rig([] {
          Rig::Options options;
          options.registerTypes = RegisterTypes;
          return options;
        }()) {}
  void SetUp() override { ASSERT_TRUE(rig.Start()); }

  // One activity reset on every device: the before-reset step, then fn(i)
  // registers what the activity registers, then the after-reset step.
  void Reset(const std::function<void(std::size_t)>& fn) {
    rig.OnEach([&](std::size_t i) {
      rig.Sync(i).OnBeforeActivityReset(rig.State(i), nullptr);
      fn(i);
      rig.Sync(i).OnAfterActivityReset();
    });
  }
  Lines Items(std::size_t i) {
    Lines out;
    for (const auto& item : rig.Sync(i).SyncedObjects())
      out.push_back(std::to_string(item->ID) + ":" + System::TypeNameOf(*item));
    return out;
  }
  // The values of the player's frames written from now on, as text.
  void RecordFrames() {
    rig.On(kPlayer, [&] {
      subscription = rig.Sync(kPlayer).FrameWritten.Subscribe([this](const Net::ValueArray& values) {
        std::string text;
        for (const auto& value : values) text += (text.empty() ? "" : " ") + value.ToString();
        frames.push_back(text);
      });
    });
  }

  Rig rig;
  Lines frames;
  System::SubscriptionPtr subscription;
};

TEST_F(PartnerSyncTest, DragEventsOfTheControllerReplayInOrderOnTheWatcher) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(draggables[i])));
  });
  EXPECT_EQ(Items(kWatcher), (Lines{"1:DraggableControllerSyncItemInfo"}));
  EXPECT_EQ(Items(kPlayer), Items(kWatcher));
  EXPECT_TRUE(draggables[kWatcher]->IsDragDisabled()) << "the watcher's own input is off";
  EXPECT_FALSE(draggables[kPlayer]->IsDragDisabled());

  rig.On(kPlayer, [&] {
    auto& d = *draggables[kPlayer];
    d.PointerDown().Raise(Vec(1, 2, 0));
    d.BeginDrag().Raise(Vec(1.5f, 2, 0));
    d.Drag().Raise(Vec(2, 2, 0));
    d.EndDrag().Raise(Vec(2.5f, 2, 0));
    d.PointerUp().Raise(Vec(3, 2, 0), true);
    d.PointerDown().Raise(Vec(4, 0, 0));
    d.PointerUp().Raise(Vec(4, 0, 0), false);
  });
  rig.StepTicks(2);
  EXPECT_EQ(draggables[kWatcher]->replays,
            (Lines{"down (1, 2, 0)", "begin (1.5, 2, 0)", "drag (2, 2, 0)", "end (2.5, 2, 0)", "up (3, 2, 0) dragging",
                   "down (4, 0, 0)", "up (4, 0, 0) still"}));
  EXPECT_TRUE(draggables[kPlayer]->replays.empty()) << "the playing device replays nothing";

  // The next reset clears the item: the watcher's input comes back, the
  // player's events are no longer recorded.
  Reset([](std::size_t) {});
  EXPECT_FALSE(draggables[kWatcher]->IsDragDisabled());
  rig.On(kPlayer, [&] { draggables[kPlayer]->Drag().Raise(Vec(9, 9, 0)); });
  rig.StepTicks(2);
  EXPECT_EQ(draggables[kWatcher]->replays.size(), 7u);
}

TEST_F(PartnerSyncTest, OnlyAPointerUpCarriesItsDraggingFlagOnTheWire) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[i])));
  });
  RecordFrames();
  rig.StepTicks(1);
  rig.On(kPlayer, [&] {
    draggables[kPlayer]->Drag().Raise(Vec(1, 0, 0));
    draggables[kPlayer]->PointerUp().Raise(Vec(2, 0, 0), true);
  });
  frames.clear();
  rig.StepTicks(1);
  ASSERT_FALSE(frames.empty());
  // No session index: creations 0; one item (alive, id 1) with two events
  // (Drag 4 at (1,0,0); PointerUp 2 at (2,0,0) with its flag); no end
  // messages.
  EXPECT_EQ(frames.front(),
            "int32 0 int32 1 bool true int32 1 int32 2 int32 4 vector3 (1, 0, 0) int32 2 vector3 (2, 0, 0) "
            "bool true int32 0");
}

TEST_F(PartnerSyncTest, ADisabledItemRecordsNoDragButATapIsSentWhenDisabled) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  std::vector<std::shared_ptr<TestTappable>> tappables(2);
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    tappables[i] = std::make_shared<TestTappable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(draggables[i])));
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(tappables[i])));
  });
  EXPECT_EQ(Items(kWatcher), (Lines{"1:DraggableControllerSyncItemInfo", "2:PointerClickControllerSyncItemInfo"}));
  EXPECT_TRUE(tappables[kWatcher]->IsClickDisabled());
  rig.On(kPlayer, [&] {
    for (const auto& item : rig.Sync(kPlayer).SyncedObjects()) item->IsDisabled = true;
    draggables[kPlayer]->Drag().Raise(Vec(1, 0, 0));
    tappables[kPlayer]->Click().Raise(Vec(0, 3, 0));
    tappables[kPlayer]->Click().Raise(Vec(0, 4, 0));
  });
  rig.StepTicks(2);
  EXPECT_TRUE(draggables[kWatcher]->replays.empty()) << "a disabled draggable item records nothing";
  EXPECT_EQ(tappables[kWatcher]->replays, (Lines{"tap (0, 3, 0)", "tap (0, 4, 0)"}))
      << "taps travel whatever the disabled flag";
  Reset([](std::size_t) {});
  EXPECT_FALSE(tappables[kWatcher]->IsClickDisabled()) << "cleared: the watcher's taps are back";
}

// Input on several items between two ticks replays on the watcher in the
// order it was made: a tap on the second tappable, then one on the first,
// then a drag on the draggable registered before both. An event on an item
// earlier in the list than one that already holds an event writes the tick
// at once; events in list order share one tick.
TEST_F(PartnerSyncTest, InputOnSeveralItemsReplaysInTheOrderItWasMade) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  std::vector<std::shared_ptr<TestTappable>> first(2), second(2);
  Lines order[2];
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    first[i] = std::make_shared<TestTappable>();
    second[i] = std::make_shared<TestTappable>();
    draggables[i]->log = first[i]->log = second[i]->log = &order[i];
    draggables[i]->name = "drag";
    first[i]->name = "first";
    second[i]->name = "second";
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[i])));
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(first[i])));
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(second[i])));
  });
  RecordFrames();
  rig.StepTicks(1);
  frames.clear();
  rig.On(kPlayer, [&] {
    second[kPlayer]->Click().Raise(Vec(2, 0, 0));
    first[kPlayer]->Click().Raise(Vec(1, 0, 0));
    draggables[kPlayer]->PointerDown().Raise(Vec(0, 5, 0));
    first[kPlayer]->Click().Raise(Vec(1, 1, 0));
    second[kPlayer]->Click().Raise(Vec(2, 1, 0));
  });
  EXPECT_EQ(frames.size(), 2u) << "two ticks written at once: before the first tappable's tap and the drag";
  rig.StepTicks(3);
  EXPECT_EQ(order[kWatcher], (Lines{"second tap (2, 0, 0)", "first tap (1, 0, 0)", "drag down (0, 5, 0)",
                                    "first tap (1, 1, 0)", "second tap (2, 1, 0)"}));
}

// An activity that makes items anew during play registers them on each
// device on its own clock: the pupil's frames can name an item before the
// teacher's device has it. The rest of such a frame, and every later one,
// waits, and is read in order once the item is registered.
TEST_F(PartnerSyncTest, AFrameNamingAnItemNotRegisteredYetWaitsForItInOrder) {
  std::vector<std::shared_ptr<TestTappable>> first(2), later(2);
  Lines order[2];
  Reset([&](std::size_t i) {
    first[i] = std::make_shared<TestTappable>();
    first[i]->log = &order[i];
    first[i]->name = "first";
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(first[i])));
  });
  rig.OnEach([&](std::size_t i) {
    later[i] = std::make_shared<TestTappable>();
    later[i]->log = &order[i];
    later[i]->name = "later";
  });
  // The pupil's device registers the new item and taps it, then the first.
  rig.On(kPlayer, [&] {
    rig.Sync(kPlayer).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(later[kPlayer])));
    later[kPlayer]->Click().Raise(Vec(2, 0, 0));
  });
  rig.StepTicks(1);
  rig.On(kPlayer, [&] { first[kPlayer]->Click().Raise(Vec(1, 0, 0)); });
  rig.StepTicks(3);
  EXPECT_TRUE(order[kWatcher].empty()) << "the first's tap waits behind the frame that names the new item";
  EXPECT_FALSE(Testing::LoggedContaining(rig.D(kWatcher), "Stopped reading a tick"));
  rig.On(kWatcher, [&] {
    rig.Sync(kWatcher).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(later[kWatcher])));
  });
  rig.StepTicks(1);
  EXPECT_EQ(order[kWatcher], (Lines{"later tap (2, 0, 0)", "first tap (1, 0, 0)"}));
}

// The same frames when the watcher's copy never registers the item (its
// copy went another way): the pupil's frames keep coming a tick after
// another, they all wait, and nothing is logged a tick; 30 s of the
// watcher's own clock after the first, the lesson ends in the
// check-connection error naming the item.
TEST_F(PartnerSyncTest, FramesWaitingForAnItemThatIsNeverRegisteredEndTheLessonThirtySecondsLater) {
  std::vector<std::shared_ptr<TestTappable>> first(2);
  Reset([&](std::size_t i) {
    first[i] = std::make_shared<TestTappable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(first[i])));
  });
  auto later = std::make_shared<TestTappable>();
  rig.On(kPlayer, [&] { rig.Sync(kPlayer).AddToSync(std::any(std::static_pointer_cast<IPointerClickController>(later))); });
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Sync(kWatcher).HeldBackFrameCount() > 0; }, 60));
  const int bound = 1800;  // 30 s at 60 frames a second
  rig.Step(bound - 1);
  EXPECT_FALSE(rig.Error(kWatcher));
  EXPECT_GT(rig.Sync(kWatcher).HeldBackFrameCount(), 250u) << "the frames of 30 s of ticks wait";
  rig.Step();
  EXPECT_EQ(rig.Error(kWatcher), std::optional<std::string>("ZJQ_CheckConnection_Title: Waited 30 s for sync item 2 "
                                                            "of the playing device's frames to be registered here"));
  rig.Step(bound);  // a minute of ticks in all
  int synchroniserLines = 0, waitLines = 0;
  for (const auto& line : Testing::LoggedLines(rig.D(kWatcher))) {
    if (line.find("[OnlineSynchronizer]") != std::string::npos) ++synchroniserLines;
    if (line.find("[PeerWait]") != std::string::npos) ++waitLines;
  }
  EXPECT_EQ(synchroniserLines, 0) << "nothing a tick";
  EXPECT_EQ(waitLines, 1);
}

TEST_F(PartnerSyncTest, AControllerOfAMarkedClassGetsItsOwnItemRightAfterItsDraggableItem) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<TestDraggable>()> make;
    Lines items;
  };
  const Case cases[] = {
      {"a plain draggable", [] { return std::make_shared<TestDraggable>(); },
       {"1:DraggableControllerSyncItemInfo", "2:PointerClickControllerSyncItemInfo"}},
      {"a marked draggable", [] { return std::make_shared<ColouredDraggable>(); },
       {"1:DraggableControllerSyncItemInfo", "2:TestColourItem", "3:PointerClickControllerSyncItemInfo"}},
      {"a class derived from a marked one", [] { return std::make_shared<DeepColouredDraggable>(); },
       {"1:DraggableControllerSyncItemInfo", "2:TestColourItem", "3:PointerClickControllerSyncItemInfo"}},
  };
  for (const auto& c : cases) {
    Testing::SyncRig<VelmoraOnlineSynchronizer> fresh([] {
      Rig::Options options;
      options.registerTypes = RegisterTypes;
      return options;
    }());
    ASSERT_TRUE(fresh.Start());
    std::vector<std::shared_ptr<TestDraggable>> draggables(2);
    fresh.OnEach([&](std::size_t i) {
      auto& sync = fresh.Sync(i);
      sync.OnBeforeActivityReset(fresh.State(i), nullptr);
      draggables[i] = c.make();
      sync.AddToSync(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(draggables[i])));
      sync.AddToSync(std::any(std::static_pointer_cast<Quarn::Disposable::DisposableBase>(
          std::make_shared<TestTappable>())));
      // Neither draggable nor tappable: ignored.
      sync.AddToSync(std::any(42));
      sync.OnAfterActivityReset();
    });
    Lines items;
    for (const auto& item : fresh.Sync(kWatcher).SyncedObjects())
      items.push_back(std::to_string(item->ID) + ":" + System::TypeNameOf(*item));
    EXPECT_EQ(items, c.items) << c.what;
    if (c.items.size() == 3) {
      fresh.On(kPlayer, [&] {
        dynamic_cast<TestColourItem&>(*fresh.Sync(kPlayer).SyncedObjects()[1]).value = 7;
        draggables[kPlayer]->Drag().Raise(Vec(1, 1, 0));
      });
      fresh.StepTicks(2);
      EXPECT_EQ(dynamic_cast<TestColourItem&>(*fresh.Sync(kWatcher).SyncedObjects()[1]).value, 7) << c.what;
      EXPECT_EQ(draggables[kWatcher]->replays, (Lines{"drag (1, 1, 0)"})) << c.what << ": both items travel";
    }
  }
}

TEST_F(PartnerSyncTest, DraggableComponentsAreCollectedUnderTheRegisteredRootsOnly) {
  std::vector<Eng::Handle<Eng::SceneObject>> roots(2), gone(2), outside(2);
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  auto withDraggable = [](const std::string& name, Vec at) {
    auto object = Eng::SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    object->AddComponent<Halcyra::Lib::Util::DraggableObject>();
    return object;
  };
  Reset([&](std::size_t i) {
    roots[i] = Eng::SceneObject::Create("Root");
    auto inner = withDraggable("Piece", Vec(1, 0, 0));
    inner->GetTransform()->SetParent(roots[i]->GetTransform(), false);
    auto hidden = withDraggable("HiddenPiece", Vec(2, 0, 0));
    hidden->GetTransform()->SetParent(roots[i]->GetTransform(), false);
    hidden->SetActive(false);
    gone[i] = Eng::SceneObject::Create("GoneRoot");
    withDraggable("GonePiece", Vec())->GetTransform()->SetParent(gone[i]->GetTransform(), false);
    outside[i] = withDraggable("Outside", Vec());
    rig.Sync(i).AddSceneObjectRoot(gone[i]);
    rig.Sync(i).AddSceneObjectRoot(roots[i]);
    // Registered by hand during the reset: behind the collected ones.
    draggables[i] = std::make_shared<TestDraggable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[i])));
  });
  EXPECT_EQ(Items(kWatcher), (Lines{"2:BaseDraggableSyncItemInfo", "3:BaseDraggableSyncItemInfo",
                                    "4:BaseDraggableSyncItemInfo", "1:DraggableControllerSyncItemInfo"}));

  // A later activity: the first root's object is gone, the roots stay
  // listed; the collection skips it.
  rig.OnEach([&](std::size_t i) { Eng::Object::Destroy(gone[i].Get()); });
  rig.Step(1);
  Reset([](std::size_t) {});
  EXPECT_EQ(rig.Sync(kWatcher).Roots().size(), 2u);
  EXPECT_EQ(Items(kWatcher), (Lines{"5:BaseDraggableSyncItemInfo", "6:BaseDraggableSyncItemInfo"}));
  EXPECT_EQ(Items(kPlayer), Items(kWatcher));
}

TEST_F(PartnerSyncTest, AWatcherReadsAFrameAtOnceWhateverResetItWasWrittenAfter) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[i])));
  });
  // The player resets twice more (no items meanwhile), registering the same
  // draggable again under a later id; the watcher registers alike but keeps
  // its session count behind. Without a session index nothing is held back.
  rig.On(kPlayer, [&] {
    auto& sync = rig.Sync(kPlayer);
    sync.OnBeforeActivityReset(rig.State(kPlayer), nullptr);
    sync.OnAfterActivityReset();
    sync.OnBeforeActivityReset(rig.State(kPlayer), nullptr);
    sync.AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[kPlayer])));
    sync.OnAfterActivityReset();
  });
  rig.On(kWatcher, [&] {
    auto& sync = rig.Sync(kWatcher);
    sync.OnBeforeActivityReset(rig.State(kWatcher), nullptr);
    sync.AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[kWatcher])));
    sync.OnAfterActivityReset();
  });
  rig.On(kPlayer, [&] { draggables[kPlayer]->Drag().Raise(Vec(5, 0, 0)); });
  rig.StepTicks(2);
  EXPECT_EQ(draggables[kWatcher]->replays, (Lines{"drag (5, 0, 0)"}));
  EXPECT_EQ(rig.Sync(kWatcher).HeldBackFrameCount(), 0u);
}

TEST_F(PartnerSyncTest, ABadPeerEntryIsDroppedAndTheRestOfTheFrameStillApplies) {
  std::vector<std::shared_ptr<TestDraggable>> draggables(2);
  Reset([&](std::size_t i) {
    draggables[i] = std::make_shared<TestDraggable>();
    rig.Sync(i).AddToSync(std::any(std::static_pointer_cast<IDraggableController>(draggables[i])));
  });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Net::ValueArray frame;
    Lines replays;
    bool stopped;
  };
  const Case cases[] = {
      {"a state outside 1-5 is logged and skipped",
       {std::int32_t{0}, std::int32_t{1}, true, std::int32_t{1}, std::int32_t{2}, std::int32_t{9}, Net::Vec3{1, 0, 0},
        std::int32_t{4}, Net::Vec3{2, 0, 0}, std::int32_t{0}},
       {"drag (2, 0, 0)"},
       false},
      {"a non-finite position is dropped",
       {std::int32_t{0}, std::int32_t{1}, true, std::int32_t{1}, std::int32_t{2}, std::int32_t{4}, Net::Vec3{nan, 0, 0},
        std::int32_t{1}, Net::Vec3{3, 0, 0}, std::int32_t{0}},
       {"down (3, 0, 0)"},
       false},
      {"a count beyond the values left stops the tick",
       {std::int32_t{0}, std::int32_t{1}, true, std::int32_t{1}, std::int32_t{50}, std::int32_t{4}, Net::Vec3{1, 0, 0},
        std::int32_t{0}},
       {},
       true},
      {"an id this device never gave (below its next id) stops the tick",
       {std::int32_t{0}, std::int32_t{1}, true, std::int32_t{0}, std::int32_t{1}, std::int32_t{4}, Net::Vec3{1, 0, 0},
        std::int32_t{0}},
       {},
       true},
  };
  for (const auto& c : cases) {
    draggables[kWatcher]->replays.clear();
    rig.On(kWatcher, [&] {
      rig.D(kWatcher).Log().Clear();
      auto stream = Net::SerializationStream::ForReading(c.frame);
      Net::MessageInfo info;
      rig.Sync(kWatcher).OnRoomSerializeView(stream, info);
      EXPECT_EQ(stream.Position(), stream.Count()) << c.what << ": the tick is consumed";
      rig.Sync(kWatcher).ApplyReceived();
      EXPECT_EQ(draggables[kWatcher]->replays, c.replays) << c.what;
      EXPECT_EQ(Testing::LoggedContaining(rig.D(kWatcher), "Stopped reading a tick"), c.stopped) << c.what;
    });
  }
}

}  // namespace
}  // namespace Dedoreruz::Velmora

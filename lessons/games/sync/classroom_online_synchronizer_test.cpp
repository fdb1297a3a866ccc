/*
 * Runs a classroom activity on two simulated devices, a playing one and a watching one, and checks
 * that what happens on the first shows up on the second. A typical test builds the same scene on
 * both devices, resets them so that the synced components are collected and numbered, acts on the
 * player and then advances frames or network ticks before comparing the two. Some tests skip the
 * simulated network: they serialize an item straight into a stream, or hand the watcher a
 * handwritten frame, to pin down the exact values. The build must come before the reset, because
 * the ids are given out from what the scene holds at that moment.
 */
#include "lessons/games/sync/classroom_online_synchronizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/time_util.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/device/engine_time.h"
#include "platform/engine/device/screen.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/transform.h"
#include "platform/engine/ui/event_system.h"
#include "platform/runtime/described_fields.h"

namespace Lessons::Games {
namespace {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using Dedoreruz::Classroom::OnlineSynchronizer;
using Halcyra::Lib::Util::BaseDraggableObject;
using Halcyra::Lib::Util::DraggableObject;
using Testing::ClassroomSyncRig;
using Button2D = ClassroomOnlineSynchronizer::Button2D;
using Scroll2D = ClassroomOnlineSynchronizer::Scroll2D;
using Slider = ClassroomOnlineSynchronizer::HorizontalSlider2D;
using AbacusRow = ClassroomOnlineSynchronizer::AbacusRow;
using DragAndDropLogic = ClassroomOnlineSynchronizer::DragAndDropLogic;
using ChoiceSet = ClassroomOnlineSynchronizer::ChoiceSet;
using Vec = Eng::Vector3;
using Lines = std::vector<std::string>;

using Testing::TestNumber;
using Testing::SyncScene::AddAbacus;
using Testing::SyncScene::AddButton;
using Testing::SyncScene::AddScroll;
using Testing::SyncScene::AddSlider;
using Testing::SyncScene::Child;

void RegisterTypes() { Testing::RegisterClassroomSyncTestTypes(); }

// Holds one rig with both devices for the length of a test. Work on a device goes through On, time
// moves through Step (frames) or Ticks (network ticks), and nothing the player does can be
// expected on the watcher until one of the two has run.
class ClassroomSyncTest : public ::testing::Test {
 protected:
  // These are the rig's device indexes as well as the indexes of the per-device vectors and arrays
  // in the tests, so heard[kWatcher] and c.A(kWatcher) belong to the same device.
  static constexpr std::size_t kWatcher = 0, kPlayer = 1;

  void SetUp() override {
    RegisterTypes();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a rig that
    // did not start.
    ASSERT_TRUE(c.Start());
  }
  void Step(int frames = 1) { c.rig.Step(frames); }
  void Ticks(int ticks) { c.rig.StepTicks(ticks); }
  template <class F>
  decltype(auto) On(std::size_t i, F&& fn) {
    // The result of fn is passed on with its exact type, so a test can return a value out of a
    // device, as the polling of IsUserActive does.
    return c.rig.On(i, std::forward<F>(fn));
  }
  // A component of type T under device i's activity root (the n-th).
  template <class T>
  Eng::Handle<T> Find(std::size_t i, std::size_t n = 0) {
    // The true argument takes in inactive objects too; without it the button on the deactivated
    // "Hidden" object would not be found. An index past the end gives a null handle, so a caller
    // that dereferences the result relies on its own Build having made the component.
    auto all = c.A(i).Owner()->GetComponentsInChildren<T>(true);
    return n < all.size() ? all[n] : nullptr;
  }

  ClassroomSyncRig c;
};

// The scene is built in an order unlike the expected one, so the ids can only come from the order
// of kinds: the drag-and-drop logic is created first and gets 9, the draggable piece is created
// last and gets 2.
TEST_F(ClassroomSyncTest, ComponentsAreCollectedInTheirKindsOrderBehindTheChoiceSetsOfTheReset) {
  // One set per device. The reset callbacks hold this vector by reference, so it has to live as
  // long as resets can happen.
  std::vector<std::shared_ptr<ChoiceSet>> sets(2);
  c.Build([&](std::size_t i, Eng::SceneObject& root) {
    auto& dnd = Child(root, "Logic");
    dnd.AddComponent<DragAndDropLogic>();
    AddAbacus(root, 3);
    Child(root, "Tracing").AddComponent<ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponent>();
    Child(root, "Number").AddComponent<TestNumber>();
    AddSlider(root);
    AddScroll(root, 2);
    auto hidden = AddButton(root, "Hidden");
    hidden->Owner()->SetActive(false);
    auto ignored = AddButton(root, "Ignored");
    Child(root, "Piece").AddComponent<DraggableObject>();
    sets[i] = std::make_shared<ChoiceSet>();
    c.A(i).onReset = [&, i, ignored](auto& activity) {
      // The scene object is ignored here, not the button component, and that is enough to keep its
      // button out of the collection.
      activity.NetworkIgnoreSync(Eng::Handle<Eng::Object>(ignored->GetSceneObject()));
      // Neither a value of another type nor the empty one below uses up an id: the choice set
      // registered between them gets 1 and the first component gets 2.
      activity.NetworkAddToSync(std::any(std::string("not a choice set")));
      activity.NetworkAddToSync(std::any(sets[i]));
      activity.NetworkAddToSync(std::any());
    };
  });
  c.ResetAll();
  const Lines expected{"1:ChoiceSetSyncItemInfo",         "2:BaseDraggableSyncItemInfo",
                       "3:Button2DSyncItemInfo",          "4:Scroll2DSyncItemInfo",
                       "5:HorizontalSlider2DSyncItemInfo", "6:NumberBaseSyncItemInfo",
                       "7:MathDrawingNumberLayerComponentSyncItemInfo",
                       "8:AbacusRowSyncItemInfo",          "9:DragAndDropLogicSyncItemInfo"};
  EXPECT_EQ(c.Items(kWatcher), expected) << "the inactive button counts, the ignored one does not";
  EXPECT_EQ(c.Items(kPlayer), expected);
  EXPECT_EQ(Find<Button2D>(kWatcher)->Owner()->Name(), "Hidden");

  // Every reset collects again with new ids; the choice set comes back only
  // when the activity registers it again.
  c.rig.OnEach([&](std::size_t i) { c.A(i).onReset = nullptr; });
  c.ResetAll();
  // The numbering runs on over resets: nine ids were used, so the first item is now 10. Eight
  // items are the former nine without the choice set, which also shows that the ignored button
  // stays out although no callback ignores it this time.
  EXPECT_EQ(c.Items(kWatcher).front(), "10:BaseDraggableSyncItemInfo");
  EXPECT_EQ(c.Items(kWatcher).size(), 8u);
}

TEST_F(ClassroomSyncTest, AnActivityOfAnotherKindCannotBeCollected) {
  auto plain = On(kWatcher, [] { return Eng::SceneObject::Create("Other")->AddComponent<Eng::BoxCollider2D>(); });
  On(kWatcher, [&] {
    // The activity is handed over as a plain object here, and its kind is checked when the
    // collection runs, so the exception is expected from the second call and not from this one.
    c.S(kWatcher).OnBeforeActivityReset(c.rig.State(kWatcher), Eng::Handle<Eng::Object>(plain));
    EXPECT_THROW(c.S(kWatcher).OnAfterActivityReset(), System::InvalidCastException);
  });
}

TEST_F(ClassroomSyncTest, ClicksTravelAsACountAndFireOnTheWatcherInOneFrame) {
  // With a single button in the scene, the button's item is the first and only one, which is why
  // SyncedObjects()[0] can be used further down.
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddButton(root, "Button"); });
  c.ResetAll();
  auto watcherButton = Find<Button2D>(kWatcher);
  EXPECT_FALSE(watcherButton->Enabled()) << "the watcher cannot press it";
  EXPECT_TRUE(Find<Button2D>(kPlayer)->Enabled());
  std::vector<std::int64_t> clickedAt;
  On(kWatcher, [&] {
    // The handler records the frame number of each click, so the test can tell two clicks in one
    // frame from two clicks spread over frames.
    watcherButton->OnButtonClicked.Subscribe([&](Button2D*) { clickedAt.push_back(Eng::Time::FrameCount()); });
  });
  On(kPlayer, [&] {
    // Both clicks happen before the player's next frame, so they have to travel together as a
    // count of 2; a mere "was clicked" flag would lose one.
    Find<Button2D>(kPlayer)->CallClicked();
    Find<Button2D>(kPlayer)->CallClicked();
  });
  Ticks(2);
  // This has to be an ASSERT: the next check reads both elements and must not run on a shorter
  // vector.
  ASSERT_EQ(clickedAt.size(), 2u);
  EXPECT_EQ(clickedAt[0], clickedAt[1]) << "both in one frame";

  // A frame without clicks carries a stamp of 0 and a count of 0.
  On(kPlayer, [&] {
    Net::SerializationStream stream;
    c.S(kPlayer).SyncedObjects()[0]->OnRoomSerializeView(stream, {});
    EXPECT_EQ(stream.Values(), (Net::ValueArray{Net::Value(0), Net::Value(0)}));
  });
  // The watcher's button is given back at the next reset's clear.
  On(kWatcher, [&] { c.S(kWatcher).OnUnloadActivity(Eng::Handle<Eng::Object>(c.activities[kWatcher])); });
  EXPECT_TRUE(watcherButton->Enabled());
}

TEST_F(ClassroomSyncTest, AScrollIsFollowedSmoothlyAndItsEndIsRaisedOnceOnTheWatcher) {
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddScroll(root, 4); });
  c.ResetAll();
  auto scroll = Find<Scroll2D>(kPlayer);
  auto watcherScroll = Find<Scroll2D>(kWatcher);
  EXPECT_FALSE(watcherScroll->Enabled());
  Lines ends;
  On(kWatcher, [&] { watcherScroll->OnEndScroll.AddListener([&](int index) { ends.push_back(std::to_string(index)); }); });
  for (int f = 0; f < 12; ++f) {
    // Twelve steps of -0.1 bring the content to about -1.2, one step per frame, so the watcher has
    // a moving target to follow.
    On(kPlayer, [&] { scroll->MoveImmediate(Vec(-0.1f, 0, 0)); });
    Step();
  }
  Ticks(1);
  EXPECT_TRUE(ends.empty()) << "before the first end the sender sends -1";
  auto content = [&](std::size_t i) { return Find<Scroll2D>(i)->Content(); };
  // The player stands still during these ticks, which gives the watcher's smoothing time to close
  // the gap; the tolerance of 1e-4 would not hold in the middle of the motion.
  Ticks(6);
  EXPECT_LT(Vec::Distance(content(kWatcher)->LocalPosition(), content(kPlayer)->LocalPosition()), 1e-4f);
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(Vec::Distance(content(kWatcher)->GetChild(k)->Position(), content(kPlayer)->GetChild(k)->Position()),
              1e-4f);

  On(kPlayer, [&] { scroll->Stop(true); });
  const int index = scroll->SelectedChild();
  // An index of -1 is what is sent before the first end, so a selected child of at least 0 is
  // needed for the comparison below to prove anything.
  ASSERT_GE(index, 0);
  // Several ticks follow the one end of scroll, and the watcher must still raise it a single time,
  // so the index has to be told apart from a new end when it arrives again.
  Ticks(4);
  EXPECT_EQ(ends, (Lines{std::to_string(index)})) << "one end of scroll, once";
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(Vec::Distance(content(kWatcher)->GetChild(k)->Position(), content(kPlayer)->GetChild(k)->Position()),
              1e-4f)
        << "the re-based cells follow";
}

// Activities ask for a glide on every device alike (a walkthrough turning
// the drum): the watcher's scroll follows the playing device's glide and
// raises only its end; while the activity has switched the scroll's sync
// off, each device glides by itself.
TEST_F(ClassroomSyncTest, AGlideAskedOnBothDevicesIsThePlayersOnTheWatcherUnlessTheScrollsSyncIsOff) {
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddScroll(root, 4); });
  c.ResetAll();
  // One list per device. The listeners take i by value, because the loop variable is gone by the
  // time a scroll ends.
  Lines ends[2];
  for (std::size_t i : {kWatcher, kPlayer})
    On(i, [&, i] {
      Find<Scroll2D>(i)->OnEndScroll.AddListener([&ends, i](int index) { ends[i].push_back(std::to_string(index)); });
    });
  auto content = [&](std::size_t i) { return Find<Scroll2D>(i)->Content(); };
  auto sameCells = [&] {
    for (int k = 0; k < 4; ++k)
      EXPECT_LT(Vec::Distance(content(kWatcher)->GetChild(k)->Position(), content(kPlayer)->GetChild(k)->Position()),
                1e-4f)
          << "cell " << k;
  };
  // Cell 2 (at x 2) to the rest point.
  const Vec watcherBefore = content(kWatcher)->GetChild(2)->Position();
  // Both devices get the same request, as an activity would make it. The exact comparison after
  // one frame catches a glide started by the watcher's own scroll.
  c.rig.OnEach([&](std::size_t i) { Find<Scroll2D>(i)->MoveToPosition(Vec(2, 0, 0)); });
  Step();
  EXPECT_EQ(content(kWatcher)->GetChild(2)->Position(), watcherBefore) << "no glide of the watcher's own";
  // Long enough for the player's glide to finish and for the watcher to settle on its end; the
  // lists then hold that one end each.
  Ticks(60);
  EXPECT_EQ(ends[kPlayer], (Lines{"2"}));
  EXPECT_EQ(ends[kWatcher], (Lines{"2"})) << "the player's end, once";
  sameCells();

  // The sync off on both: each glides by itself, cell 0 back to the rest
  // point, and raises its own end.
  c.rig.OnEach([&](std::size_t i) {
    c.A(i).NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(Find<Scroll2D>(i)), false);
  });
  EXPECT_FALSE(Find<Scroll2D>(kWatcher)->IsMirrored());
  // Each device reads the target from its own cell 0. The two boards agree at this point, so both
  // glides cover the same way.
  c.rig.OnEach([&](std::size_t i) { Find<Scroll2D>(i)->MoveToPosition(content(i)->GetChild(0)->Position()); });
  Ticks(60);
  EXPECT_EQ(ends[kPlayer], (Lines{"2", "0"}));
  // One "0" shows that the watcher raised its own end and nothing more; had the player's end been
  // applied as well, the list would read 2, 0, 0.
  EXPECT_EQ(ends[kWatcher], (Lines{"2", "0"}));
  // Nothing is mirrored now, yet the cells still match, because both devices ran the same glide
  // from the same start.
  sameCells();
  c.rig.OnEach([&](std::size_t i) {
    c.A(i).NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(Find<Scroll2D>(i)), true);
  });
  EXPECT_TRUE(Find<Scroll2D>(kWatcher)->IsMirrored()) << "the player's scroll leads again";
}

// An endless row of four cells one unit apart (a cycle of 4: at -1.5, -0.5,
// 0.5, 1.5) on the scroll's content, wrapping a cell farther than 2 units
// from the rest point.
Eng::Handle<ClassroomOnlineSynchronizer::Scroll2D> AddEndlessScroll(Eng::SceneObject& parent) {
  using Layout = Halcyra::App::Classroom::Activities::UI2D::HorizontalLoopLayoutGroup2D;
  auto& object = Child(parent, "Scroll");
  auto& content = Child(object, "Content");
  // The scroll and layout settings are written through their described field names, so a renamed
  // field in either class has to be renamed here too.
  auto scroll = object.AddComponent<Scroll2D>();
  System::DescribedField<Eng::Handle<Eng::Transform>>(*scroll, "_content") = content.GetTransform();
  System::DescribedField<bool>(*scroll, "_horizontal") = true;
  // The layout joins its scroll when it wakes: its fields first.
  content.SetActive(false);
  auto layout = content.AddComponent<Layout>();
  System::DescribedField<Eng::Handle<Scroll2D>>(*layout, "_scroll") = scroll;
  System::DescribedField<float>(*layout, "_maxDelta") = 2.0f;
  System::DescribedField<float>(*layout, "_startX") = -1.5f;
  content.SetActive(true);
  auto cell = Eng::SceneObject::Create("CellTemplate");
  // The cells take the indexes 0 to 3, which are the numbers the wrap events report. The template
  // is destroyed afterwards, and the tests go on reading four children of the content, so the
  // cells do not depend on it.
  for (int i = 0; i < 4; ++i) layout->AddChild(i, *cell);
  Eng::Object::Destroy(cell.Get());
  return scroll;
}

TEST_F(ClassroomSyncTest, AWatchersEndlessRowWrapsItsCellsAsThePlayersDidFromTheMirroredPositions) {
  using Layout = Halcyra::App::Classroom::Activities::UI2D::HorizontalLoopLayoutGroup2D;
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddEndlessScroll(root); });
  c.ResetAll();
  // An entry is the cell's index and the end it left from: "0-" is cell 0 wrapping at the left
  // end, "3+" is cell 3 wrapping at the right end.
  Lines wraps[2];
  for (std::size_t i : {kWatcher, kPlayer})
    On(i, [&, i] {
      Find<Layout>(i)->OnPositionChanged.Subscribe([&wraps, i](int cell, bool fromPositiveEnd) {
        wraps[i].push_back(std::to_string(cell) + (fromPositiveEnd ? "+" : "-"));
      });
    });
  EXPECT_TRUE(Find<Scroll2D>(kWatcher)->IsMirrored());
  EXPECT_FALSE(Find<Scroll2D>(kPlayer)->IsMirrored());
  // Each move gets a frame of its own. The player's row therefore sees every quarter step and
  // wraps one cell at a time.
  auto move = [&](float dx, int frames) {
    for (int f = 0; f < frames; ++f) {
      On(kPlayer, [&] { Find<Scroll2D>(kPlayer)->MoveImmediate(Vec(dx, 0, 0)); });
      Step();
    }
  };
  // Sixteen steps of a quarter to the left (to -4): cell 0 passes -2 at the
  // third step (-0.75), cell 1 at the seventh, cell 2 at the eleventh, cell
  // 3 at the fifteenth; each jumps four to the right.
  move(-0.25f, 16);
  // The watcher lags behind the player while it smooths, so its list of wraps is complete only
  // after some ticks without movement.
  Ticks(6);
  EXPECT_EQ(wraps[kPlayer], (Lines{"0-", "1-", "2-", "3-"}));
  EXPECT_EQ(wraps[kWatcher], wraps[kPlayer]) << "the watcher wraps as the player did";
  // And back to 0: cell 3 (now at 5.5) passes +2 at -3.25, then cells 2, 1
  // and 0, each jumping four back to the left.
  move(0.25f, 16);
  Ticks(6);
  EXPECT_EQ(wraps[kPlayer], (Lines{"0-", "1-", "2-", "3-", "3+", "2+", "1+", "0+"}));
  EXPECT_EQ(wraps[kWatcher], wraps[kPlayer]);
  for (int k = 0; k < 4; ++k)
    EXPECT_LT(Vec::Distance(Find<Scroll2D>(kWatcher)->Content()->GetChild(k)->Position(),
                            Find<Scroll2D>(kPlayer)->Content()->GetChild(k)->Position()),
              1e-4f);
  // The item cleared (an unload), the watcher's row wraps from its own
  // scroll again.
  On(kWatcher, [&] { c.S(kWatcher).OnUnloadActivity(Eng::Handle<Eng::Object>(c.activities[kWatcher])); });
  EXPECT_FALSE(Find<Scroll2D>(kWatcher)->IsMirrored());
}

TEST_F(ClassroomSyncTest, AScrollSetNotToSyncStillSendsItsPayloadButNothingIsApplied) {
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddScroll(root, 2); });
  c.rig.OnEach([&](std::size_t i) {
    c.A(i).onReset = [&, i](auto& activity) {
      (void)i;
      // During the reset's callback the scroll has no item yet, so there is nothing this call
      // could switch off, as the check after ResetAll shows.
      activity.NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(Find<Scroll2D>(i)), false);
    };
  });
  c.ResetAll();
  // The set-not-to-sync of the reset comes before the collection: nothing
  // is switched off yet.
  EXPECT_FALSE(c.S(kPlayer).SyncedObjects()[0]->IsDisabled);
  c.rig.OnEach([&](std::size_t i) {
    // The same call made after the collection does reach the item.
    c.A(i).NetworkSetSyncEnabled(Eng::Handle<Eng::Object>(Find<Scroll2D>(i)), false);
  });
  const Vec before = Find<Scroll2D>(kWatcher)->Content()->LocalPosition();
  On(kPlayer, [&] { Find<Scroll2D>(kPlayer)->MoveImmediate(Vec(-0.5f, 0, 0)); });
  On(kPlayer, [&] {
    Net::SerializationStream stream;
    // The disabled item still writes its full shape: one flag, one position, one selected child, a
    // count of 2 and two child positions make six values. The position is zero although the
    // content was just moved by -0.5.
    c.S(kPlayer).SyncedObjects()[0]->OnRoomSerializeView(stream, {});
    EXPECT_EQ(stream.Count(), 6) << "flag, position, selected child, count and both children";
    EXPECT_EQ(stream.Values()[1], Net::Value(Net::Vec3{0, 0, 0})) << "a disabled scroll records nothing";
  });
  Ticks(3);
  EXPECT_EQ(Find<Scroll2D>(kWatcher)->Content()->LocalPosition(), before);
}

TEST_F(ClassroomSyncTest, TheSlidersHandleIsTakenToTheSameXByTheWatchersOwnMotion) {
  c.Build([&](std::size_t, Eng::SceneObject& root) { AddSlider(root); });
  c.ResetAll();
  auto watcherSlider = Find<Slider>(kWatcher);
  // The watcher is kept from dragging through the slider's collider, and its slider is still able
  // to move the handle by itself, which is what the rest of the test relies on.
  EXPECT_FALSE(watcherSlider->GetComponent<Eng::BoxCollider2D>()->Enabled());
  EXPECT_TRUE(Find<Slider>(kPlayer)->GetComponent<Eng::BoxCollider2D>()->Enabled());
  On(kPlayer, [&] { Find<Slider>(kPlayer)->Move(1.25f); });
  // The watcher starts its motion only when the value arrives, so it needs time for the way after
  // the player's handle is there.
  Ticks(10);
  EXPECT_NEAR(Find<Slider>(kPlayer)->HandlePosition().x, 1.25f, 0.01f);
  EXPECT_NEAR(watcherSlider->HandlePosition().x, Find<Slider>(kPlayer)->HandlePosition().x, 0.01f);
  EXPECT_FALSE(watcherSlider->IsMoving()) << "it stops when it is there";
  // An unchanged value does not restart the motion.
  Ticks(2);
  EXPECT_FALSE(watcherSlider->IsMoving());
  // The unload gives the button of the click test back its enabled state, but the slider's
  // collider is not switched on again, so the two kinds differ in what a cleared item leaves
  // behind.
  On(kWatcher, [&] { c.S(kWatcher).OnUnloadActivity(Eng::Handle<Eng::Object>(c.activities[kWatcher])); });
  EXPECT_FALSE(watcherSlider->GetComponent<Eng::BoxCollider2D>()->Enabled()) << "the collider stays off";
}

TEST_F(ClassroomSyncTest, NumbersFollowAndANumberTheWatcherCannotShowIsLoggedOnce) {
  c.Build([&](std::size_t, Eng::SceneObject& root) { Child(root, "Number").AddComponent<TestNumber>(); });
  c.ResetAll();
  On(kPlayer, [&] { Find<TestNumber>(kPlayer)->SetCurrentNumber(7); });
  Ticks(1);
  EXPECT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), 7);
  // A peer's number beyond what the watcher's component can show.
  On(kWatcher, [&] {
    // A handwritten frame: after the two leading values comes the item count 1, then the item as a
    // true, its id 1 and the payload 500, and a closing 0.
    auto stream = Net::SerializationStream::ForReading(
        {Net::Value(1), Net::Value(0), Net::Value(1), Net::Value(true), Net::Value(1), Net::Value(500), Net::Value(0)});
    c.S(kWatcher).OnRoomSerializeView(stream, {});
  });
  // Cleared after the frame was read, so the count below covers what the updates log.
  c.rig.D(kWatcher).Log().Clear();
  On(kWatcher, [&] {
    // Five updates stand for five frames with the same refused number. The line must appear once
    // and not in each of them, or a bad value would fill the log.
    for (int f = 0; f < 5; ++f) c.S(kWatcher).SyncedObjects()[0]->UpdateOnSlave();
  });
  int lines = 0;
  for (const auto& line : Dedoreruz::Testing::LoggedLines(c.rig.D(kWatcher)))
    if (line.find("number 500 cannot be shown") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), 7);
  // The refused 500 must not block the item: the next valid number still gets through.
  On(kPlayer, [&] { Find<TestNumber>(kPlayer)->SetCurrentNumber(8); });
  Ticks(1);
  EXPECT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), 8);
}

TEST_F(ClassroomSyncTest, AbacusBeadsTakeThePlayersPositionsOnlyWhenTheRowsAgree) {
  c.Build([&](std::size_t i, Eng::SceneObject& root) {
    (void)i;
    AddAbacus(root, 3);
    Child(root, "Number").AddComponent<TestNumber>();
  });
  c.ResetAll();
  EXPECT_TRUE(Find<AbacusRow>(kWatcher)->IsOnlineSlave);
  EXPECT_FALSE(Find<AbacusRow>(kPlayer)->IsOnlineSlave);
  On(kPlayer, [&] {
    // The bead is put at an arbitrary place and not into a slot, which shows that positions travel
    // as they are and are not worked out again from the row's layout.
    Find<AbacusRow>(kPlayer)->Items()[1]->GetTransform()->SetPosition(Vec(3, 1, 0));
    Find<TestNumber>(kPlayer)->SetCurrentNumber(4);
  });
  Ticks(1);
  EXPECT_EQ(Find<AbacusRow>(kWatcher)->Items()[1]->GetTransform()->Position(), Vec(3, 1, 0));

  // A row of another length applies nothing, and the frame stays aligned:
  // the number after it still arrives.
  On(kWatcher, [&] { Find<AbacusRow>(kWatcher)->SetItems({Find<Eng::BoxCollider2D>(kWatcher)}, 2, 0); });
  On(kPlayer, [&] {
    Find<AbacusRow>(kPlayer)->Items()[1]->GetTransform()->SetPosition(Vec(5, 5, 0));
    Find<TestNumber>(kPlayer)->SetCurrentNumber(6);
  });
  Ticks(1);
  EXPECT_NE(Find<AbacusRow>(kWatcher)->Items()[1]->GetTransform()->Position(), Vec(5, 5, 0));
  EXPECT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), 6);
}

TEST_F(ClassroomSyncTest, DragAndDropEventsAreReplayedInOrderAsTheActivitysCallbacks) {
  // The pieces lie outside the activity, so only the logic's events travel.
  std::vector<Lines> heard(2);
  c.Build([&](std::size_t i, Eng::SceneObject& root) {
    auto logic = Child(root, "Logic").AddComponent<DragAndDropLogic>();
    std::vector<Eng::Handle<Eng::SceneObject>> objects;
    const auto pieces = Testing::SyncScene::AddOutsidePieces(objects);
    // The vector has its full size before any callback is stored, so the references the callbacks
    // keep to its elements stay valid.
    auto& log = heard[i];
    // The drop points are 0 at (0, 2) and 1 at (4, 2). A piece that lands on a point is reported
    // as a drop with both indexes, and one that misses them as an end with its own index.
    logic->Initialization(
        pieces, {Eng::Vector2(0, 2), Eng::Vector2(4, 2)}, [&log](int index) { log.push_back("begin " + std::to_string(index)); },
        nullptr, [&log](int index, int j) { log.push_back("drop " + std::to_string(index) + " on " + std::to_string(j)); },
        [&log](int index) { log.push_back("end " + std::to_string(index)); }, false);
  });
  c.ResetAll();
  EXPECT_FALSE(Find<DragAndDropLogic>(kWatcher)->Enabled());
  On(kPlayer, [&] {
    auto pieces = Find<DragAndDropLogic>(kPlayer)->DraggableObjects();
    // Piece 1 is released 0.2 above point 1 and piece 0 far from both points. All calls run before
    // the next frame and a landing is told only when its glide is over, so both begins are heard
    // before the drop and the end.
    pieces[1]->CallBeginDrag();
    pieces[1]->GetTransform()->SetPosition(Vec(4, 2.2f, 0));
    pieces[1]->CallEndDrag();
    pieces[0]->CallBeginDrag();
    pieces[0]->GetTransform()->SetPosition(Vec(-9, -9, 0));
    pieces[0]->CallEndDrag();
  });
  Ticks(6);
  EXPECT_EQ(heard[kPlayer], (Lines{"begin 1", "begin 0", "drop 1 on 1", "end 0"}));
  EXPECT_EQ(heard[kWatcher], heard[kPlayer]);

  // Events a logic never raises are logged no-ops.
  On(kWatcher, [&] {
    // After the leading values, the count, the true and the id come four events of three values
    // each, type, object and point: (7, 0, 0), (0, 9, 0), (1, 0, 2) and (0, 1, 0), then the
    // closing 0. Three of them name a type, an object or a point the logic does not have.
    auto stream = Net::SerializationStream::ForReading(
        {Net::Value(1), Net::Value(0), Net::Value(1), Net::Value(true), Net::Value(1), Net::Value(4), Net::Value(7),
         Net::Value(0), Net::Value(0), Net::Value(0), Net::Value(9), Net::Value(0), Net::Value(1), Net::Value(0),
         Net::Value(2), Net::Value(0), Net::Value(1), Net::Value(0), Net::Value(0)});
    // The events are replayed while the frame is read: the checks below follow without a step in
    // between.
    c.S(kWatcher).OnRoomSerializeView(stream, {});
  });
  EXPECT_EQ(heard[kWatcher].back(), "begin 1") << "the valid entry after them still replays";
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), "event type 7 is not replayed"));
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), "event 0 for object 9 and point 0 is not replayed"));
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), "event 1 for object 0 and point 2 is not replayed"))
      << "the logic has two drop points";
  On(kWatcher, [&] { c.S(kWatcher).OnUnloadActivity(Eng::Handle<Eng::Object>(c.activities[kWatcher])); });
  EXPECT_TRUE(Find<DragAndDropLogic>(kWatcher)->Enabled());
}

// A watcher whose frames stopped while the pupil played reads the ticks of
// that time in one frame, one after the other. On the playing device the
// first piece had glided onto its point long before the second was picked
// up; on the watcher the moves each tick started land before the next tick
// is applied, so it hears the drop before the next pick-up, as the player
// did, and judges the same board. The first tick of a frame is applied as
// it comes: a watcher in step glides as the player does.
TEST_F(ClassroomSyncTest, AWatcherCatchingUpLandsTheMovesOfEachTickBeforeTheNextIsApplied) {
  std::vector<Lines> heard(2);
  c.Build([&](std::size_t i, Eng::SceneObject& root) {
    std::vector<Eng::Handle<DragAndDropLogic::Draggable>> pieces;
    for (int p = 0; p < 2; ++p) {
      auto& piece = Child(root, "Piece" + std::to_string(p), Vec(static_cast<float>(p), -3, 0));
      piece.AddComponent<Eng::BoxCollider2D>();
      pieces.emplace_back(piece.AddComponent<DraggableObject>());
    }
    auto logic = Child(root, "Logic").AddComponent<DragAndDropLogic>();
    auto& log = heard[i];
    logic->Initialization(
        pieces, {Eng::Vector2(0, 2), Eng::Vector2(4, 2)}, [&log](int index) { log.push_back("begin " + std::to_string(index)); },
        nullptr, [&log](int index, int j) { log.push_back("drop " + std::to_string(index) + " on " + std::to_string(j)); },
        [&log](int index) { log.push_back("end " + std::to_string(index)); }, false);
    // The logic is taken out of the sync here, so its events do not travel. The watcher hears
    // callbacks because its own logic reacts to the mirrored drags of the two pieces, which makes
    // the landing order on the watcher matter.
    c.A(i).onReset = [](auto& activity) {
      if (auto logic = activity.Owner()->template GetComponentInChildren<DragAndDropLogic>(true))
        activity.NetworkIgnoreSync(Eng::Handle<Eng::Object>(logic.Get()));
    };
  });
  c.ResetAll();
  // The pick-up, the move and the release run in one go, so the glide onto the point is all that
  // is left for the following frames.
  auto drag = [&](int piece, Vec to) {
    On(kPlayer, [&] {
      auto pieces = Find<DragAndDropLogic>(kPlayer)->DraggableObjects();
      pieces[static_cast<std::size_t>(piece)]->CallBeginDrag();
      pieces[static_cast<std::size_t>(piece)]->GetTransform()->SetPosition(to);
      pieces[static_cast<std::size_t>(piece)]->CallEndDrag();
    });
  };
  // In step: the watcher's glide runs on its own clock.
  drag(0, Vec(0.2f, 2.1f, 0));
  Ticks(1);
  EXPECT_EQ(heard[kWatcher], (Lines{"begin 0"})) << "the first tick of a frame lands nothing";
  Ticks(6);
  EXPECT_EQ(heard[kWatcher], (Lines{"begin 0", "drop 0 on 0"}));

  // Behind: the watcher's frames stop while the pupil drops one piece and,
  // its glide long over, picks up the next.
  c.rig.h.SetPaused(kWatcher, true);
  drag(1, Vec(0.1f, 2.2f, 0));
  // Sixty frames let piece 1 land on the player before piece 0 is picked up. Without the wait the
  // player would hear "begin 0" ahead of "drop 1 on 0", as in the test before, and there would be
  // no order left to check.
  Step(60);
  drag(0, Vec(3.9f, 2.0f, 0));
  // These frames also send further ticks after the last release. They are what makes the watcher
  // land the final piece as well in its single catch-up frame.
  Step(60);
  EXPECT_EQ(heard[kPlayer], (Lines{"begin 0", "drop 0 on 0", "begin 1", "drop 1 on 0", "begin 0", "drop 0 on 1"}));
  c.rig.h.SetPaused(kWatcher, false);
  // One frame has to take in both drags, since the watcher read nothing while it was paused.
  Step(1);
  EXPECT_EQ(heard[kWatcher], heard[kPlayer]) << "each drop before the next pick-up, in the frame that read them";
  On(kWatcher, [&] {
    EXPECT_EQ(Find<DragAndDropLogic>(kWatcher)->DraggableObjects()[0]->GetTransform()->Position(), Vec(4, 2, 0));
    EXPECT_EQ(Find<DragAndDropLogic>(kWatcher)->DraggableObjects()[1]->GetTransform()->Position(), Vec(0, 2, 0));
  });
}

// The watcher's row tells the left count of every tick it applies, as the
// playing device's did when its beads moved: a watcher reading several
// ticks in one frame hears each count, not only the last at its next frame.
TEST_F(ClassroomSyncTest, AMirroredAbacusRowTellsTheLeftCountOfEachTick) {
  c.Build([&](std::size_t, Eng::SceneObject& root) {
    // Slots one unit apart, the right ones ten units on.
    auto& bead = Child(root, "BeadTemplate");
    auto collider = bead.AddComponent<Eng::BoxCollider2D>();
    bead.SetActive(false);
    auto row = Child(root, "Row").AddComponent<AbacusRow>();
    System::DescribedField<float>(*row, "_itemSize") = 1.0f;
    System::DescribedField<float>(*row, "_rightX") = 10.0f;
    // Three beads, all on the left at the start: the first move to the right brings the left count
    // from 3 to 2, the second to 1.
    row->SetItems({collider}, 3, 0);
  });
  c.ResetAll();
  Lines counts;
  On(kWatcher, [&] {
    Find<AbacusRow>(kWatcher)->LeftCountChanged.Subscribe(
        [&](AbacusRow*, Quarn::ChangedEventArgument<int> change) { counts.push_back(std::to_string(change.NewValue)); });
  });
  auto right = [&](int bead) {
    On(kPlayer, [&] {
      auto row = Find<AbacusRow>(kPlayer);
      auto* t = row->Items()[static_cast<std::size_t>(bead)]->GetTransform().Get();
      // Only x changes; the bead keeps its own height, so the move is one along the row.
      t->SetPosition(Vec(row->GetRightPosition(bead), t->Position().y, 0));
    });
  };
  c.rig.h.SetPaused(kWatcher, true);
  right(2);
  // The wait puts the two moves into different ticks. If both fell into one tick, a count of 1
  // would be all the watcher could tell.
  Step(12);
  right(1);
  Step(12);
  c.rig.h.SetPaused(kWatcher, false);
  Step(1);
  EXPECT_EQ(counts, (Lines{"2", "1"}));
}

TEST_F(ClassroomSyncTest, AChoiceSetsDragTimesTravelInEveryFrameAndAreHandedToTheWatchersSet) {
  std::vector<std::shared_ptr<ChoiceSet>> sets(2);
  c.Build([&](std::size_t i, Eng::SceneObject&) {
    sets[i] = std::make_shared<ChoiceSet>();
    // The role is set on the set itself before the reset registers it.
    sets[i]->IsSlave = i == kWatcher;
    c.A(i).onReset = [&, i](auto& activity) { activity.NetworkAddToSync(std::any(sets[i])); };
  });
  c.ResetAll();
  On(kPlayer, [&] {
    Net::SerializationStream stream;
    c.S(kPlayer).SyncedObjects()[0]->OnRoomSerializeView(stream, {});
    // With no drag so far both times are sent as -1, so the payload has two values whether or not
    // there was a drag.
    EXPECT_EQ(stream.Values(), (Net::ValueArray{Net::Value(std::int64_t{-1}), Net::Value(std::int64_t{-1})}))
        << "never dragged";
  });
  // The times travel as Unix milliseconds, far beyond 32 bits, hence the 64-bit values. The odd
  // milliseconds 123 and 190 would expose rounding to seconds, and the comparison of ticks shows
  // that the way there and back loses nothing.
  const auto begin = Quarn::TimeUtil::DateTimeFromUnixTimeStampMillis(1'800'000'000'123);
  const auto end = Quarn::TimeUtil::DateTimeFromUnixTimeStampMillis(1'800'000'000'190);
  On(kPlayer, [&] {
    sets[kPlayer]->BeginDrag.Raise(begin);
    sets[kPlayer]->EndDrag.Raise(end);
  });
  Ticks(1);
  // Both have to be ASSERTs, because the optionals are dereferenced right after.
  ASSERT_TRUE(sets[kWatcher]->_beginDragTime.has_value());
  ASSERT_TRUE(sets[kWatcher]->_endTime.has_value());
  EXPECT_EQ(sets[kWatcher]->_beginDragTime->Ticks(), begin.Ticks());
  EXPECT_EQ(sets[kWatcher]->_endTime->Ticks(), end.Ticks());
  On(kPlayer, [&] {
    // A tick has already carried the times, and they are written again all the same. Clicks behave
    // differently: their stamp and count are back at 0 in a frame without a new click.
    Net::SerializationStream stream;
    c.S(kPlayer).SyncedObjects()[0]->OnRoomSerializeView(stream, {});
    EXPECT_EQ(stream.Values(),
              (Net::ValueArray{Net::Value(std::int64_t{1'800'000'000'123}), Net::Value(std::int64_t{1'800'000'000'190})}))
        << "the latest times travel in every frame";
  });
}

// ------------------------------------------------------------ online hooks

TEST_F(ClassroomSyncTest, TheHooksGiveEachDeviceItsRoleAndBracketEveryReset) {
  EXPECT_TRUE(c.A(kPlayer).IsMaster());
  EXPECT_TRUE(c.A(kPlayer).IsOfflineOrMaster());
  EXPECT_TRUE(c.A(kWatcher).IsSlave);
  EXPECT_FALSE(c.A(kWatcher).IsOfflineOrMaster());
  c.ResetAll();
  c.ResetAll();
  // Two resets give an index of 2, so starting the rig does not count as one, and both devices
  // count alike.
  EXPECT_EQ(c.S(kWatcher).ResetSessionIndex(), 2);
  EXPECT_EQ(c.S(kPlayer).ResetSessionIndex(), 2);
  EXPECT_TRUE(c.S(kWatcher).IsAfterReset());
}

TEST_F(ClassroomSyncTest, APointerReleaseOnThePlayingDeviceIsActivityOnceOnTheWatcher) {
  c.ResetAll();  // binds the activities' pipes
  std::vector<bool> player, watcher;
  On(kPlayer, [] { Eng::SimulatedInput::Tap(10, 10); });
  // The watcher taps at the same moment, so the test can tell its own release from the one that
  // comes over the network.
  On(kWatcher, [] { Eng::SimulatedInput::Tap(10, 10); });
  for (int f = 0; f < 8; ++f) {
    Step();
    // Polled once per frame on each device, so the position in the vector is the number of the
    // frame. The player's tap is active at index 1 alone.
    player.push_back(On(kPlayer, [&] { return c.A(kPlayer).IsUserActive(); }));
    watcher.push_back(On(kWatcher, [&] { return c.A(kWatcher).IsUserActive(); }));
  }
  EXPECT_EQ(player, (std::vector<bool>{false, true, false, false, false, false, false, false}));
  EXPECT_EQ(std::count(watcher.begin(), watcher.end(), true), 1)
      << "the watcher's own release is nothing; the playing device's is seen once";
  EXPECT_FALSE(watcher[1]) << "not in the frame of the watcher's own release";
}

TEST_F(ClassroomSyncTest, NetworkedCreationBuildsTheObjectOnEveryDeviceWithTheSameIds) {
  // The activity's factory builds a piece and announces it; every device
  // registers it at creation, so the indexes agree.
  std::vector<std::int32_t> index(2, -1);
  std::vector<std::function<Eng::Handle<Eng::SceneObject>()>> factory(2);
  std::vector<int> built(2);
  c.rig.OnEach([&](std::size_t i) {
    auto& activity = c.A(i);
    Eng::Handle<Testing::SyncTestClassroomActivity> self(&activity);
    factory[i] = [&, i, self] {
      ++built[i];
      auto& made = Child(*self->Owner(), "Made");
      made.AddComponent<DraggableObject>();
      Eng::Handle<Eng::SceneObject> handle(&made);
      self->NetworkInstantiateObject(index[i], handle);
      return handle;
    };
    index[i] = activity.NetworkRegisterInstantiate(factory[i]);
  });
  EXPECT_EQ(index[0], index[1]);
  c.ResetAll();
  // Both devices make the same call, and the callback runs on the player alone, as the counts
  // below show.
  c.rig.OnEach([&](std::size_t i) { c.A(i).InstantiateIfMasterOrOffline([&, i] { factory[i](); }); });
  // The id counters agree before the watcher has built anything. They have to, or the objects made
  // next would get different ids on the two devices.
  EXPECT_EQ(c.S(kWatcher).SyncObjectId(), c.S(kPlayer).SyncObjectId());
  EXPECT_EQ(built[kWatcher], 0) << "a watcher builds nothing itself";
  Ticks(1);
  // The factory announces its object on the watcher too, and the count of 1 shows that this does
  // not lead to a second build.
  EXPECT_EQ(built[kWatcher], 1) << "the watcher built it from the frame";
  EXPECT_EQ(built[kPlayer], 1);
  EXPECT_EQ(c.Items(kWatcher), c.Items(kPlayer));
  EXPECT_EQ(c.Items(kPlayer), (Lines{"1:BaseDraggableSyncItemInfo"}));
  // The created pieces are on both ignore lists: the next reset collects
  // them on neither device.
  c.ResetAll();
  EXPECT_TRUE(c.Items(kPlayer).empty());
  EXPECT_TRUE(c.Items(kWatcher).empty());
  // The reset that collects nothing leaves the counters equal as well, so later ids still match.
  EXPECT_EQ(c.S(kWatcher).SyncObjectId(), c.S(kPlayer).SyncObjectId());
}

TEST_F(ClassroomSyncTest, APointerDragOnThePlayingDeviceEndsAtTheSamePlaceOnTheWatcher) {
  // The playing device's user drags a real piece with the pointer.
  On(kPlayer, [] {
    Eng::Screen::SetResolution(1000, 1000);
    auto camera = Eng::SceneObject::Create("Camera");
    camera->GetTransform()->SetPosition({0, 0, -10});
    camera->AddComponent<Eng::Camera>();
    camera->AddComponent<Eng::Physics2DRaycaster>();
    Eng::SceneObject::Create("EventSystem")->AddComponent<Eng::EventSystem>();
  });
  c.Build([&](std::size_t, Eng::SceneObject& root) {
    // Each device draws its own random x here. The ASSERT after the reset requires both draws to
    // be the same, since the drag is measured from a common start.
    auto& piece = Child(root, "Piece", Vec(Eng::Random::Range(-1.0f, 1.0f), 0, 0));
    piece.AddComponent<Eng::BoxCollider2D>();
    piece.AddComponent<DraggableObject>();
  });
  c.ResetAll();
  const Vec start = Find<DraggableObject>(kPlayer)->GetTransform()->Position();
  ASSERT_EQ(Find<DraggableObject>(kWatcher)->GetTransform()->Position(), start);
  // Maps world units to pixels: the origin is at pixel 500 and a unit is 100 pixels, so the
  // 1000-pixel screen covers -5 to 5. An x of 1.5 becomes 650.
  auto screen = [](float x, float y) { return Eng::Vector2(500 + 100 * x, 500 + 100 * y); };
  On(kPlayer, [&] {
    // The path ends 2.5 to the right and 2 up, about 3.2 units from the start, well above the 2
    // units checked below.
    Eng::SimulatedInput::Drag({screen(start.x, 0), screen(start.x + 1.5f, 0.5f), screen(start.x + 2.5f, 2.0f)}, 10);
  });
  std::vector<Vec> seen;
  for (int f = 0; f < 60; ++f) {
    Step();
    seen.push_back(Find<DraggableObject>(kWatcher)->GetTransform()->Position());
  }
  const Vec end = Find<DraggableObject>(kPlayer)->GetTransform()->Position();
  EXPECT_GT(Vec::Distance(end, start), 2.0f);
  EXPECT_LT(Vec::Distance(Find<DraggableObject>(kWatcher)->GetTransform()->Position(), end), 1e-4f);
  // Counts the frames in which the watcher's piece was away from both the start and the end. A
  // piece that jumped straight to its place would give 0 and still pass the check of the end
  // position.
  int between = 0;
  for (const auto& p : seen)
    if (Vec::Distance(p, start) > 0.05f && Vec::Distance(p, end) > 0.05f) ++between;
  EXPECT_GT(between, 5) << "the watcher glides on the way";
}

// ------------------------------------------------------------ hostile payloads

TEST_F(ClassroomSyncTest, HostilePayloadsOfTheClassroomKindsAreBoundedAndKeepTheFrameAligned) {
  c.Build([&](std::size_t, Eng::SceneObject& root) {
    AddButton(root, "Button");
    AddScroll(root, 2);
    AddSlider(root);
    Child(root, "Number").AddComponent<TestNumber>();
    AddAbacus(root, 2);
    Child(root, "Logic").AddComponent<DragAndDropLogic>();
  });
  c.ResetAll();
  // Ids: 1 button, 2 scroll, 3 slider, 4 number, 5 abacus, 6 logic.
  using V = Net::Value;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const V seven(7);
  // A case is one frame's content. In each of them the item under test is followed by the number
  // item with the value 7, which serves as a probe: whether the 7 arrives tells if reading went on
  // in the right place.
  struct Case {
    const char* name;
    Net::ValueArray items;  // count and items
    // Wrong lengths and non-finite values spoil one item and the number after it still arrives. A
    // count out of bounds leaves the end of its item unknown, so the number after it is not
    // applied.
    bool numberArrives;
    // An empty text means that the log is not checked for this case.
    const char* logged;
  };
  // To read an entry, take the first case: 2 items; then true, id 2 and the scroll's flag,
  // position, selected child -1, count 4 and four positions; then true, id 4 and the number 7. The
  // scroll has two children, yet all four positions must be consumed before the next item can be
  // read.
  const std::vector<Case> cases = {
      {"scroll with more children than its own",
       {V(2), V(true), V(2), V(true), V(Net::Vec3{}), V(-1), V(4), V(Net::Vec3{1, 1, 0}), V(Net::Vec3{2, 1, 0}),
        V(Net::Vec3{3, 1, 0}), V(Net::Vec3{4, 1, 0}), V(true), V(4), seven},
       true, ""},
      {"abacus row of another length",
       {V(2), V(true), V(5), V(3), V(Net::Vec3{}), V(Net::Vec3{}), V(Net::Vec3{}), V(true), V(4), seven}, true, ""},
      {"NaN scroll position",
       {V(2), V(true), V(2), V(true), V(Net::Vec3{nan, 0, 0}), V(-1), V(0), V(true), V(4), seven}, true,
       "non-finite positions were dropped"},
      {"NaN slider position", {V(2), V(true), V(3), V(nan), V(true), V(4), seven}, true,
       "non-finite handle position was dropped"},
      {"huge click count", {V(2), V(true), V(1), V(5), V(2000000000), V(true), V(4), seven}, false,
       "click count 2000000000 is out of bounds"},
      {"negative click count", {V(2), V(true), V(1), V(5), V(-3), V(true), V(4), seven}, false, "out of bounds"},
      {"huge scroll child count",
       {V(2), V(true), V(2), V(true), V(Net::Vec3{}), V(-1), V(100000), V(true), V(4), seven}, false,
       "count 100000 is out of bounds"},
      {"huge drag-and-drop count", {V(2), V(true), V(6), V(99999), V(0), V(0), V(0), V(true), V(4), seven}, false,
       "out of bounds"},
  };
  // Frames are handed to the watcher and applied at once, between the
  // devices' frames, so the playing device's own ticks do not interfere.
  auto deliverAndApply = [&](Net::ValueArray items) {
    // Wraps the items in the two leading values and the closing 0, so the cases list only what
    // differs.
    Net::ValueArray frame{V(1), V(0)};
    frame.insert(frame.end(), items.begin(), items.end());
    frame.push_back(V(0));
    On(kWatcher, [&] {
      auto stream = Net::SerializationStream::ForReading(frame);
      c.S(kWatcher).OnRoomSerializeView(stream, {});
      // Reading stores the values and the update applies them, so both are done here before the
      // checks.
      for (const auto& item : c.S(kWatcher).SyncedObjects()) item->UpdateOnSlave();
    });
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Puts the number back to 1 before each case, so a 7 left from the case before cannot pass for
    // a new one. It also proves that a refused frame did not stop the watcher from taking the next
    // good one.
    deliverAndApply({V(1), V(true), V(4), V(1)});
    ASSERT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), 1);
    // Keeps the messages of earlier cases, several of which share the text "out of bounds", from
    // satisfying this one.
    c.rig.D(kWatcher).Log().Clear();
    deliverAndApply(test.items);
    EXPECT_EQ(Find<TestNumber>(kWatcher)->CurrentNumber(), test.numberArrives ? 7 : 1);
    if (*test.logged) {
      EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), test.logged));
    }
    // A bad payload must not cost an item its place: all six are still there after each case.
    EXPECT_EQ(c.Items(kWatcher).size(), 6u);
  }
  // The scroll applied the two positions it has children for.
  EXPECT_EQ(Find<Scroll2D>(kWatcher)->Content()->GetChild(1)->Position(), Vec(2, 1, 0));
}

}  // namespace
}  // namespace Lessons::Games

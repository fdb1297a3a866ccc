// The tracing layer's item kind: the playing device's tracing inputs are
// replayed on the watcher, which paints and completes the same digit.
#include <gtest/gtest.h>

#include <limits>

#include "classroom/framework/tracing/math_drawing_number_activity.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/input/input.h"
#include "platform/engine/scene/instantiate.h"

namespace Lessons::Games {
namespace {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using Halcyra::App::Classroom::Activities::MathDrawingNumberActivity;
using Layer = ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponent;
using Item = ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponentSyncItemInfo;
using Vec = Eng::Vector3;
using V = Net::Value;

constexpr std::size_t kWatcher = 0, kPlayer = 1;

// Each device shows the tracing activity of the test content for the digit
// 0 (no task data: the number property's default), its hooks filled as the
// online level runner fills them.
class TracingSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Testing::RegisterClassroomSyncTestTypes();
    ASSERT_TRUE(rig.Start());
    rig.OnEach([&](std::size_t i) {
      auto source = Eng::Resources::Load<MathDrawingNumberActivity>("Tests/Classroom/Tracing/DrawingNumberActivity");
      ASSERT_TRUE(source);
      auto activity = Eng::Instantiate(*source->Owner())->GetComponent<MathDrawingNumberActivity>();
      Dedoreruz::Classroom::FillOnlineHooks(*activity, rig.State(i));
      activity->Owner()->SetActive(true);
      activity->StartDrawing();
      activities.push_back(activity);
    });
    ResetAll();
  }
  void ResetAll() {
    rig.OnEach([&](std::size_t i) {
      static_cast<Halcyra::App::Classroom::Level::View::ClassroomActivityBase&>(*activities[i]).ResetState();
    });
  }
  Layer& LayerOf(std::size_t i) { return *activities[i]->DrawingDescriptors().at(0)->DrawingLayer(); }
  Item& ItemOf(std::size_t i) { return dynamic_cast<Item&>(*rig.Sync(i).SyncedObjects().at(0)); }

  // Queues, on device i, the pointer through `samples` points along every
  // stroke of its digit (pressing at each stroke's start and lifting at its
  // end), one pointer change per frame; returns the changes queued.
  int QueueTrace(std::size_t i, int samples = 40) {
    return rig.On(i, [&] {
      int changes = 0;
      auto camera = activities[i]->Camera();
      for (const auto& curve : LayerOf(i).Lines()) {
        for (int k = 0; k <= samples; ++k) {
          const Vec s = camera->WorldToScreenPoint(curve->GetPointAt(static_cast<float>(k) / static_cast<float>(samples)));
          if (k == 0) Eng::SimulatedInput::PointerDown(s.x, s.y);
          else Eng::SimulatedInput::PointerMove(s.x, s.y);
          ++changes;
        }
        Eng::SimulatedInput::PointerUp();
        ++changes;
      }
      return changes;
    });
  }
  // A frame of one item (the layer's, id 1) handed to the watcher and
  // applied at once.
  void DeliverToWatcher(const Net::ValueArray& payload) {
    Net::ValueArray frame{V(1), V(0), V(1), V(true), V(1)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(V(0));
    rig.On(kWatcher, [&] {
      auto stream = Net::SerializationStream::ForReading(frame);
      rig.Sync(kWatcher).OnRoomSerializeView(stream, {});
      ItemOf(kWatcher).UpdateOnSlave();
    });
  }
  static Net::ValueArray Input(bool stop, bool first, Vec p, bool validate) {
    return {V(stop), V(first), V(Net::Vec3{p.x, p.y, p.z}), V(validate)};
  }

  Dedoreruz::Testing::SyncRig<ClassroomOnlineSynchronizer> rig{[] {
    Dedoreruz::Testing::SyncRig<ClassroomOnlineSynchronizer>::Options options;
    options.registerTypes = Testing::RegisterClassroomSyncTestTypes;
    return options;
  }()};
  std::vector<Eng::Handle<MathDrawingNumberActivity>> activities;
};

TEST_F(TracingSyncTest, ADigitTracedByThePlayingDevicesPointerIsPaintedAndCompletedOnTheWatcher) {
  ASSERT_EQ(rig.Sync(kWatcher).SyncedObjects().size(), 1u);
  EXPECT_EQ(System::TypeNameOf(*rig.Sync(kWatcher).SyncedObjects()[0]), "MathDrawingNumberLayerComponentSyncItemInfo");
  EXPECT_TRUE(LayerOf(kWatcher).IsDrawingProhibited) << "the watcher's own finger draws nothing";
  EXPECT_FALSE(LayerOf(kPlayer).IsDrawingProhibited);

  // The watcher's child traces on its own screen first: nothing.
  rig.Step(QueueTrace(kWatcher) + 2);
  EXPECT_EQ(LayerOf(kWatcher).PaintedPointsCount(), 0);

  rig.Step(QueueTrace(kPlayer) + 2);
  ASSERT_TRUE(activities[kPlayer]->IsCompleted()) << "the pointer traced the whole digit";
  rig.StepTicks(2);
  EXPECT_EQ(LayerOf(kWatcher).PaintedFlags(), LayerOf(kPlayer).PaintedFlags());
  EXPECT_EQ(LayerOf(kWatcher).IsCompletedNow(), LayerOf(kPlayer).IsCompletedNow());
  EXPECT_TRUE(activities[kWatcher]->IsCompleted());
  EXPECT_TRUE(activities[kWatcher]->HasDrawn()) << "the replay reports the drawing to the activity";
  ASSERT_EQ(LayerOf(kWatcher).DrawLines().size(), LayerOf(kPlayer).DrawLines().size());
  for (std::size_t l = 0; l < LayerOf(kPlayer).DrawLines().size(); ++l)
    EXPECT_EQ(LayerOf(kWatcher).DrawLines()[l]->Points, LayerOf(kPlayer).DrawLines()[l]->Points) << "line " << l;

  // Inputs travel once: both lists are empty and the next frame carries none.
  EXPECT_TRUE(ItemOf(kWatcher).Inputs().empty());
  rig.On(kPlayer, [&] {
    Net::SerializationStream stream;
    ItemOf(kPlayer).OnRoomSerializeView(stream, {});
    EXPECT_EQ(stream.Values(), (Net::ValueArray{V(0)}));
  });

  // A reset clears the items and collects the layers again: the watcher's
  // layer stays prohibited, the playing device's old subscription is gone.
  ResetAll();
  EXPECT_TRUE(LayerOf(kWatcher).IsDrawingProhibited);
  EXPECT_FALSE(LayerOf(kPlayer).IsDrawingProhibited);
  EXPECT_EQ(ItemOf(kPlayer).ID, 2);
  rig.On(kPlayer, [&] { LayerOf(kPlayer).TryDraw(true, false, Vec(), false); });
  EXPECT_EQ(ItemOf(kPlayer).Inputs().size(), 1u) << "one input, recorded by the new item only";
}

TEST_F(TracingSyncTest, TheWritersPayloadIsTheCountThenEachInputsFourValues) {
  const Vec a = rig.On(kPlayer, [&] { return LayerOf(kPlayer).Lines().at(0)->GetPointAt(0.0f); });
  const Vec b = rig.On(kPlayer, [&] { return LayerOf(kPlayer).Lines().at(0)->GetPointAt(0.05f); });
  rig.On(kPlayer, [&] {
    LayerOf(kPlayer).TryDraw(false, true, a, false);
    LayerOf(kPlayer).TryDraw(true, false, b, true);
    Net::SerializationStream stream;
    ItemOf(kPlayer).OnRoomSerializeView(stream, {});
    Net::ValueArray expected{V(2)};
    for (const auto& part : {Input(false, true, a, false), Input(true, false, b, true)})
      expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(stream.Values(), expected);
  });
}

TEST_F(TracingSyncTest, HostileTracingPayloadsAreBoundedAndNonFinitePointsDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vec start = rig.On(kWatcher, [&] { return LayerOf(kWatcher).Lines().at(0)->GetPointAt(0.0f); });
  const Vec next = rig.On(kWatcher, [&] { return LayerOf(kWatcher).Lines().at(0)->GetPointAt(0.05f); });

  // Non-finite points are dropped; the finite inputs around them replay.
  Net::ValueArray payload{V(4)};
  for (const auto& part : {Input(false, true, start, false), Input(false, false, Vec(nan, 0, 0), false),
                           Input(false, false, Vec(0, inf, 0), false), Input(false, false, next, false)})
    payload.insert(payload.end(), part.begin(), part.end());
  DeliverToWatcher(payload);
  EXPECT_GT(LayerOf(kWatcher).PaintedPointsCount(), 0);
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(rig.D(kWatcher), "non-finite points were dropped"));
  const auto painted = LayerOf(kWatcher).PaintedFlags();

  // A count beyond the values left stops the frame before anything is kept.
  rig.D(kWatcher).Log().Clear();
  Net::ValueArray huge{V(100000)};
  const auto one = Input(false, false, next, false);
  huge.insert(huge.end(), one.begin(), one.end());
  DeliverToWatcher(huge);
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(rig.D(kWatcher), "count 100000 is out of bounds"));
  EXPECT_TRUE(ItemOf(kWatcher).Inputs().empty());

  // A value of another kind where a flag stands stops the frame too.
  rig.D(kWatcher).Log().Clear();
  DeliverToWatcher({V(1), V(7), V(false), V(Net::Vec3{next.x, next.y, next.z}), V(false)});
  EXPECT_TRUE(ItemOf(kWatcher).Inputs().empty());
  EXPECT_EQ(LayerOf(kWatcher).PaintedFlags(), painted);
  EXPECT_FALSE(Dedoreruz::Testing::LoggedLines(rig.D(kWatcher)).empty());
}

}  // namespace
}  // namespace Lessons::Games

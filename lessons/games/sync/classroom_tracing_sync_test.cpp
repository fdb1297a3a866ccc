// The tracing layer's item kind: the playing device's tracing inputs are
// replayed on the watcher, which paints the same contour points.
#include <gtest/gtest.h>

#include <limits>

#include "classroom/framework/tracing/math_drawing_number_activity.h"
#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/instantiate.h"

namespace Lessons::Games {
namespace {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using Halcyra::App::Classroom::Activities::MathDrawingNumberActivity;
using Layer = ClassroomOnlineSynchronizer::MathDrawingNumberLayerComponent;
using Vec = Eng::Vector3;

constexpr std::size_t kWatcher = 0, kPlayer = 1;

// Each device shows the tracing activity of the test content for the digit
// 0 (no task data: the number property's default), its hooks filled.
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
      activity->StartDrawing();
      activities.push_back(activity);
    });
    rig.OnEach([&](std::size_t i) {
      static_cast<Halcyra::App::Classroom::Level::View::ClassroomActivityBase&>(*activities[i]).ResetState();
    });
  }
  Layer& LayerOf(std::size_t i) { return *activities[i]->DrawingDescriptors().at(0)->DrawingLayer(); }

  Dedoreruz::Testing::SyncRig<ClassroomOnlineSynchronizer>::Options Options() {
    Dedoreruz::Testing::SyncRig<ClassroomOnlineSynchronizer>::Options options;
    options.registerTypes = Testing::RegisterClassroomSyncTestTypes;
    return options;
  }

  Dedoreruz::Testing::SyncRig<ClassroomOnlineSynchronizer> rig{Options()};
  std::vector<Eng::Handle<MathDrawingNumberActivity>> activities;
};

TEST_F(TracingSyncTest, TheWatcherPaintsWhatThePlayingDeviceTraced) {
  ASSERT_EQ(rig.Sync(kWatcher).SyncedObjects().size(), 1u);
  EXPECT_EQ(System::TypeNameOf(*rig.Sync(kWatcher).SyncedObjects()[0]), "MathDrawingNumberLayerComponentSyncItemInfo");
  EXPECT_TRUE(LayerOf(kWatcher).IsDrawingProhibited) << "the watcher's own finger draws nothing";
  EXPECT_FALSE(LayerOf(kPlayer).IsDrawingProhibited);
  rig.On(kPlayer, [&] {
    Layer& layer = LayerOf(kPlayer);
    const auto& curve = *layer.Lines().at(0);
    for (int k = 0; k <= 40; ++k) layer.TryDraw(false, k == 0, curve.GetPointAt(0.02f * static_cast<float>(k)), false);
    layer.TryDraw(true, false, curve.GetPointAt(0.8f), false);
  });
  ASSERT_GT(LayerOf(kPlayer).PaintedPointsCount(), 0);
  rig.StepTicks(2);
  EXPECT_EQ(LayerOf(kWatcher).PaintedFlags(), LayerOf(kPlayer).PaintedFlags());
  EXPECT_EQ(LayerOf(kWatcher).DrawLines().size(), LayerOf(kPlayer).DrawLines().size());
}

TEST_F(TracingSyncTest, TracingInputsWithNonFinitePointsAreDroppedTheOthersReplay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vec start = rig.On(kWatcher, [&] { return LayerOf(kWatcher).Lines().at(0)->GetPointAt(0.0f); });
  const Vec next = rig.On(kWatcher, [&] { return LayerOf(kWatcher).Lines().at(0)->GetPointAt(0.02f); });
  rig.On(kWatcher, [&] {
    auto stream = Net::SerializationStream::ForReading(
        {Net::Value(1), Net::Value(0), Net::Value(1), Net::Value(true), Net::Value(rig.Sync(kWatcher).SyncedObjects()[0]->ID),
         Net::Value(3), Net::Value(false), Net::Value(true), Net::Value(Net::Vec3{start.x, start.y, start.z}),
         Net::Value(false), Net::Value(false), Net::Value(false), Net::Value(Net::Vec3{nan, 0, 0}), Net::Value(false),
         Net::Value(false), Net::Value(false), Net::Value(Net::Vec3{next.x, next.y, next.z}), Net::Value(false),
         Net::Value(0)});
    rig.Sync(kWatcher).OnRoomSerializeView(stream, {});
    rig.Sync(kWatcher).SyncedObjects()[0]->UpdateOnSlave();
  });
  EXPECT_GT(LayerOf(kWatcher).PaintedPointsCount(), 0);
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(rig.D(kWatcher), "non-finite points were dropped"));
}

}  // namespace
}  // namespace Lessons::Games

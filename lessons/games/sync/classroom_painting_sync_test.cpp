// The fill painter's item kind: the playing device's fills are replayed on
// the watcher, whose picture then holds the same colours. The picture is
// the test content's Zones outline (110 x 60 pixels over 11 x 6 world units
// centred on the origin: zone 2 left of the divider, zone 3 right of it,
// the background 1).
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "lessons/games/sync/classroom_online_synchronizer.h"
#include "lessons/games/sync/classroom_sync_test_support.h"
#include "platform/engine/physics/collider_2d.h"
#include "platform/engine/scene/camera.h"
#include "platform/engine/scene/transform.h"

namespace Lessons::Games {
namespace {

using Dedoreruz::Classroom::ClassroomOnlineSynchronizer;
using FillPainter = ClassroomOnlineSynchronizer::FillPainter;
using PainterBase = ClassroomOnlineSynchronizer::PainterBase;
using Item = ClassroomOnlineSynchronizer::FillPainterSyncItemInfo;
using Button2D = ClassroomOnlineSynchronizer::Button2D;
using Lines = std::vector<std::string>;
using V = Net::Value;

constexpr std::size_t kWatcher = 0, kPlayer = 1;
const PainterBase::DrawingPencil kRed{"", Eng::Color(1, 0, 0, 1), nullptr, false};
const PainterBase::DrawingPencil kBlue{"", Eng::Color(0, 0.5f, 1, 1), nullptr, false};

class PaintingSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(c.Start());
    c.Build([&](std::size_t i, Eng::SceneObject& root) {
      auto camera = Eng::SceneObject::Create("Camera");
      camera->GetTransform()->SetPosition({0, 0, -10});
      cameras.push_back(camera->AddComponent<Eng::Camera>());
      auto outline = Eng::SceneObject::Create("Outline")->AddComponent<Eng::SpriteRenderer>();
      outline->Owner()->GetTransform()->SetParent(root.GetTransform(), false);
      outline->SetSprite("Tests/Classroom/Painting/Zones");
      outline->SetSize({11, 6});
      painters.push_back(std::make_shared<FillPainter>(*outline, nullptr, nullptr,
                                                       std::vector<Eng::Vector2Int>{{0, 0}}, cameras.back()));
      painters.back()->SetPencil(kRed);
      auto button = Eng::SceneObject::Create("Button");
      button->GetTransform()->SetParent(root.GetTransform(), false);
      button->AddComponent<Eng::BoxCollider2D>();
      button->AddComponent<Button2D>();
      // The activity hands its painter over as its base type.
      c.A(i).onReset = [this, i](auto& activity) {
        activity.NetworkAddToSync(std::any(std::static_pointer_cast<PainterBase>(painters[i])));
      };
    });
    c.ResetAll();
  }
  void TearDown() override {
    c.rig.OnEach([&](std::size_t i) {
      if (i < painters.size()) painters[i]->Dispose();
    });
    c.rig.OnEach([&](std::size_t i) {
      if (i < painters.size()) painters[i].reset();
    });
  }
  Eng::Vector2 ScreenOfPixel(std::size_t i, int x, int y) {
    const Eng::Vector3 s = cameras[i]->WorldToScreenPoint({x / 10.0f - 5.5f + 0.05f, y / 10.0f - 3.0f + 0.05f, 0});
    return {s.x, s.y};
  }
  Item& ItemOf(std::size_t i) { return dynamic_cast<Item&>(*c.S(i).SyncedObjects().at(1)); }
  // A frame with the button's empty payload and the painter's, handed to
  // the watcher and applied at once.
  void DeliverToWatcher(const Net::ValueArray& fills) {
    Net::ValueArray frame{V(1), V(0), V(2), V(true), V(2), V(0), V(0), V(true), V(1)};
    frame.insert(frame.end(), fills.begin(), fills.end());
    frame.push_back(V(0));
    c.rig.On(kWatcher, [&] {
      auto stream = Net::SerializationStream::ForReading(frame);
      c.S(kWatcher).OnRoomSerializeView(stream, {});
      ItemOf(kWatcher).UpdateOnSlave();
    });
  }

  Testing::ClassroomSyncRig c;
  std::vector<Eng::Handle<Eng::Camera>> cameras;
  std::vector<std::shared_ptr<FillPainter>> painters;
};

TEST_F(PaintingSyncTest, FillsOnThePlayingDeviceGiveTheWatcherTheSamePicture) {
  // The painter, registered during the reset, takes the first id and its
  // place behind the collected components; the watcher's takes no taps of
  // its own.
  EXPECT_EQ(c.Items(kWatcher), (Lines{"2:Button2DSyncItemInfo", "1:FillPainterSyncItemInfo"}));
  EXPECT_EQ(c.Items(kPlayer), c.Items(kWatcher));
  EXPECT_TRUE(painters[kWatcher]->IsDisabled);
  EXPECT_FALSE(painters[kPlayer]->IsDisabled);
  c.rig.On(kWatcher, [&] { painters[kWatcher]->OnPointerDown(ScreenOfPixel(kWatcher, 50, 30)); });
  EXPECT_TRUE(painters[kWatcher]->GetDrawnZones().empty());

  // The child taps zone 2 in red, then (the pencil chosen on both devices)
  // its thick outline and zone 3 in blue, between and within ticks.
  c.rig.On(kPlayer, [&] { painters[kPlayer]->OnPointerDown(ScreenOfPixel(kPlayer, 30, 30)); });
  c.rig.StepTicks(1);
  c.rig.OnEach([&](std::size_t i) { painters[i]->SetPencil(kBlue); });
  c.rig.On(kPlayer, [&] {
    painters[kPlayer]->OnPointerDown(ScreenOfPixel(kPlayer, 24, 27));
    painters[kPlayer]->OnPointerDown(ScreenOfPixel(kPlayer, 60, 40));
  });
  c.rig.StepTicks(2);
  EXPECT_TRUE(ItemOf(kWatcher).Fills().empty()) << "replayed and emptied";
  c.rig.Step(40);  // the fades end
  const auto& watcher = painters[kWatcher]->Canvas();
  const auto& player = painters[kPlayer]->Canvas();
  EXPECT_EQ(painters[kPlayer]->GetDrawnZones(), (std::vector<int>{2, 3}));
  EXPECT_EQ(painters[kWatcher]->GetDrawnZones(), painters[kPlayer]->GetDrawnZones());
  EXPECT_TRUE(watcher.Buffer() == player.Buffer()) << "the same colours";
  EXPECT_TRUE(watcher.DisplayedBuffer() == player.DisplayedBuffer()) << "and shown the same";

  // Fills travel once, as (x, y, zone) each.
  c.rig.On(kPlayer, [&] {
    painters[kPlayer]->OnPointerDown(ScreenOfPixel(kPlayer, 50, 30));
    Net::SerializationStream stream;
    ItemOf(kPlayer).OnRoomSerializeView(stream, {});
    EXPECT_EQ(stream.Values(), (Net::ValueArray{V(1), V(50), V(30), V(3)}));
    Net::SerializationStream again;
    ItemOf(kPlayer).OnRoomSerializeView(again, {});
    EXPECT_EQ(again.Values(), (Net::ValueArray{V(0)}));
  });
}

TEST_F(PaintingSyncTest, FillsAPainterNeverMakesAreLoggedNoOpsAndTheOthersReplay) {
  const int big = std::numeric_limits<std::int32_t>::max();
  struct Case {
    int x, y, zone;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {big, big, 2, "fill of zone 2 at 2147483647;2147483647 is not replayed"},
      {-big, 5, 2, "is not replayed"},
      {110, 30, 2, "fill of zone 2 at 110;30 is not replayed"},
      {30, 30, 1, "fill of zone 1 at 30;30 is not replayed"},
      {30, 30, -1, "is not replayed"},
      {30, 30, 4, "fill of zone 4 at 30;30 is not replayed"},
  };
  Net::ValueArray fills{V(static_cast<std::int32_t>(cases.size() + 1))};
  for (const auto& test : cases) fills.insert(fills.end(), {V(test.x), V(test.y), V(test.zone)});
  fills.insert(fills.end(), {V(50), V(30), V(3)});
  DeliverToWatcher(fills);
  for (const auto& test : cases)
    EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), test.logged)) << test.logged;
  EXPECT_EQ(painters[kWatcher]->GetDrawnZones(), std::vector<int>{3}) << "only the fill after them";

  // A count beyond the values left stops the frame before anything is kept.
  c.rig.D(kWatcher).Log().Clear();
  DeliverToWatcher({V(5000), V(30), V(30), V(2)});
  EXPECT_TRUE(Dedoreruz::Testing::LoggedContaining(c.rig.D(kWatcher), "count 5000 is out of bounds"));
  EXPECT_EQ(painters[kWatcher]->GetDrawnZones(), std::vector<int>{3});

  // A disposed painter replays nothing.
  c.rig.On(kWatcher, [&] { painters[kWatcher]->Dispose(); });
  c.rig.Step();
  DeliverToWatcher({V(1), V(30), V(30), V(2)});
  EXPECT_EQ(painters[kWatcher]->GetDrawnZones(), std::vector<int>{3});
}

}  // namespace
}  // namespace Lessons::Games

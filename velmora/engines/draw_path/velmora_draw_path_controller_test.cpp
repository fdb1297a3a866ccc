// The path drawing engine: where its dots go (worked out from the spacing
// rule by hand), when it tells the activity, the lock, the sound, aligning
// onto a curve.
//
// Every scene here is a DrawScene: 100 pixels are one world unit, the
// screen's centre is (0, 0), and a world point of a screen point lies at
// z = -10.
#include "velmora/engines/draw_path/velmora_draw_path_controller.h"
#include "velmora/engines/draw_path/draw_path_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/services/service_container.h"
#include "platform/engine/assets/resources.h"
#include "platform/engine/scene/transform.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/engines/velmora_engines_types.h"

namespace Halcyra::Velmora::Core::Activities::DrawPath {
namespace {

using Testing::Controller;
using Testing::DrawScene;
using Testing::Lines;
using Testing::Screen;
using Vec = Eng::Vector3;

// The x of every live dot of the path (y must be 0 and z -10 throughout).
std::vector<float> DotsX(const Controller::StatePtr& path) {
  std::vector<float> xs;
  if (!path) return xs;
  for (const auto& dot : path->Points) {
    if (!dot || dot->IsMarkedForDestroy()) continue;
    const Vec p = dot->GetTransform()->Position();
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p.z, -10.0f);
    xs.push_back(p.x);
  }
  return xs;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance,
                const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " dot " << i;
}

class DrawPathTest : public ::testing::Test {
 protected:
  DrawPathTest() : d("device") {
    RegisterVelmoraEnginesTypes();
    provider = d.LoadContext(1);
  }
  Halcyra::Velmora::Testing::VelmoraDevice d;
  std::shared_ptr<DedoreruzVelmoraContextProvider> provider;
};

TEST_F(DrawPathTest, DotsFollowTheFingerEvenlyAndNeverCloserThanTheDistance) {
  DrawScene scene;
  auto controller = scene.Make();
  ASSERT_FLOAT_EQ(scene.hierarchy->Distance, 0.05f) << "the default spacing";
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<float> dots;
    Lines events;
  };
  const Step steps[] = {
      // The press: the start point is the press point itself, n = 0.
      {"press at 0", [&] { controller->OnHandlePointerDown(Screen(0, 0)); }, {0}, {"BeginDraw"}},
      // 0.23 away: n = floor(0.23 / 0.05) = 4, steps of 0.0575.
      {"drag to 0.23", [&] { controller->OnHandleBeginDrag(Screen(0.23f, 0)); }, {0, 0.0575f, 0.115f, 0.1725f, 0.23f},
       {"Draw", "Draw", "Draw", "Draw"}},
      // 0.02 from the newest dot: nothing.
      {"drag to 0.25", [&] { controller->OnHandleDrag(Screen(0.25f, 0)); }, {0, 0.0575f, 0.115f, 0.1725f, 0.23f}, {}},
      // 0.07 from the newest dot (0.23): n = 1, the dot lies under the finger.
      {"drag to 0.30", [&] { controller->OnHandleDrag(Screen(0.30f, 0)); },
       {0, 0.0575f, 0.115f, 0.1725f, 0.23f, 0.30f}, {"Draw"}},
      // 0.12 further: n = 2, steps of 0.06; then the end of the path.
      {"end at 0.42", [&] { controller->OnHandleEndDrag(Screen(0.42f, 0)); },
       {0, 0.0575f, 0.115f, 0.1725f, 0.23f, 0.30f, 0.36f, 0.42f}, {"Draw", "Draw", "EndDraw"}},
      // The release after a drag draws nothing more and ends nothing.
      {"release after the drag", [&] { controller->OnHandlePointerUp(Screen(0.9f, 0), true); },
       {0, 0.0575f, 0.115f, 0.1725f, 0.23f, 0.30f, 0.36f, 0.42f}, {}},
  };
  for (const auto& step : steps) {
    scene.events.clear();
    step.act();
    ExpectNear(DotsX(controller->CurrentPath()), step.dots, 1e-4f, step.what);
    EXPECT_EQ(scene.events, step.events) << step.what;
  }
  EXPECT_NEAR(controller->CurrentPath()->CurrentPosition.x, 0.42f, 1e-4f);
  for (const auto& dot : controller->CurrentPath()->Points)
    EXPECT_EQ(dot->GetTransform()->Parent(), scene.root->GetTransform()) << "a dot is a child of the zone's parent";
}

TEST_F(DrawPathTest, ATapGivesOneDotAndAReleaseWithoutADragDrawsOnButEndsNothing) {
  DrawScene scene;
  auto controller = scene.Make();
  Lines raised;
  controller->PointerDown().Subscribe([&](Vec p) { raised.push_back("PointerDown " + std::to_string(p.x)); });
  controller->PointerUp().Subscribe([&](Vec, bool dragging) { raised.push_back(dragging ? "PointerUp dragging" : "PointerUp"); });
  controller->OnHandlePointerDown(Screen(1, 0));
  controller->OnHandlePointerUp(Screen(1, 0), false);
  ExpectNear(DotsX(controller->CurrentPath()), {1}, 1e-4f, "a tap");
  EXPECT_EQ(scene.events, (Lines{"BeginDraw"}));
  EXPECT_EQ(raised, (Lines{"PointerDown 600.000000", "PointerUp"})) << "the events carry screen positions";

  // A release elsewhere draws on to it (0.12 away: two steps of 0.06).
  scene.events.clear();
  controller->OnHandlePointerDown(Screen(0, 0));
  controller->OnHandlePointerUp(Screen(0.12f, 0), false);
  ExpectNear(DotsX(controller->CurrentPath()), {0, 0.06f, 0.12f}, 1e-4f, "a release 0.12 away");
  EXPECT_EQ(scene.events, (Lines{"BeginDraw", "Draw", "Draw"}));
}

TEST_F(DrawPathTest, APressWhileLockedIsNotReportedLeavesNoCurrentPathAndAWatcherDrawsEveryReplayedPress) {
  DrawScene scene;
  auto controller = scene.Make();
  Lines raised;
  controller->PointerDown().Subscribe([&](Vec) { raised.push_back("PointerDown"); });
  controller->BeginDrag().Subscribe([&](Vec) { raised.push_back("BeginDrag"); });
  controller->Drag().Subscribe([&](Vec) { raised.push_back("Drag"); });
  controller->EndDrag().Subscribe([&](Vec) { raised.push_back("EndDrag"); });
  controller->PointerUp().Subscribe([&](Vec, bool) { raised.push_back("PointerUp"); });
  const auto& zone = scene.hierarchy->DraggableBehaviour;
  auto at = [](Vec screen, bool dragging) {
    auto e = std::make_shared<Eng::PointerEventData>();
    e->SetPosition(Eng::Vector2(screen.x, screen.y));
    e->SetDragging(dragging);
    return e;
  };
  // A finished path, then the finger on the playing device while locked:
  // a whole gesture.
  controller->OnHandlePointerDown(Screen(0, 0));
  controller->OnHandleEndDrag(Screen(0.32f, 0));
  const auto finished = controller->CurrentPath();
  ASSERT_TRUE(finished);
  raised.clear();
  scene.events.clear();
  controller->SetLocked(true);
  zone->PointerDown.Raise(at(Screen(0, 0), false));
  zone->BeginDrag.Raise(at(Screen(0.1f, 0), true));
  zone->Drag.Raise(at(Screen(0.5f, 0), true));
  zone->EndDrag.Raise(at(Screen(1, 0), true));
  zone->PointerUp.Raise(at(Screen(1, 0), true));
  EXPECT_TRUE(raised.empty()) << "nothing to send";
  EXPECT_TRUE(scene.events.empty());
  // The locked press leaves no current path: the finished one keeps its
  // dots when the activity destroys "the current path".
  EXPECT_FALSE(controller->CurrentPath());
  controller->DestroyPath();
  EXPECT_FALSE(finished->IsDisposed());
  EXPECT_EQ(DotsX(finished).size(), 7u);
  // Unlocked, the next gesture is reported whole.
  controller->SetLocked(false);
  zone->PointerDown.Raise(at(Screen(0, 0), false));
  zone->BeginDrag.Raise(at(Screen(0.1f, 0), true));
  zone->Drag.Raise(at(Screen(0.5f, 0), true));
  zone->EndDrag.Raise(at(Screen(1, 0), true));
  zone->PointerUp.Raise(at(Screen(1, 0), true));
  EXPECT_EQ(raised, (Lines{"PointerDown", "BeginDrag", "Drag", "EndDrag", "PointerUp"}));
  EXPECT_EQ(scene.events.back(), "EndDraw");

  // A watching device: its lock (on its own clock) does not refuse the
  // presses the playing device sent.
  DrawScene watcherScene;
  auto watcher = watcherScene.Make();
  watcher->SetIsDragDisabled(true);
  watcher->SetLocked(true);
  watcher->OnHandlePointerDown(Screen(0, 0));
  watcher->OnHandleEndDrag(Screen(1, 0));
  ASSERT_TRUE(watcher->CurrentPath());
  EXPECT_EQ(watcherScene.events.front(), "BeginDraw");
  EXPECT_EQ(watcherScene.events.back(), "EndDraw");
}

TEST_F(DrawPathTest, WhileLockedATouchDrawsNothingAndUnlockingDoesNotResumeThatTouch) {
  DrawScene scene;
  auto controller = scene.Make();
  controller->OnHandlePointerDown(Screen(0, 0));
  // 0.32 / 0.05 = 6.4: six steps, seven dots.
  controller->OnHandleEndDrag(Screen(0.32f, 0));
  auto first = controller->CurrentPath();
  scene.events.clear();

  controller->SetLocked(true);
  int downs = 0;
  controller->PointerDown().Subscribe([&](Vec) { ++downs; });
  controller->OnHandlePointerDown(Screen(1, 0));
  EXPECT_EQ(downs, 1) << "the press is still reported";
  EXPECT_FALSE(controller->CurrentPath()) << "no current path";
  controller->SetLocked(false);
  controller->OnHandleDrag(Screen(1.5f, 0));
  controller->OnHandleEndDrag(Screen(2, 0));
  EXPECT_TRUE(scene.events.empty()) << "the locked touch draws nothing after unlocking";
  EXPECT_FALSE(first->IsDisposed()) << "the earlier path keeps its dots";
  EXPECT_EQ(DotsX(first).size(), 7u);

  controller->OnHandlePointerDown(Screen(1, 0));
  EXPECT_EQ(scene.events, (Lines{"BeginDraw"})) << "the next press draws";
  controller->DestroyPath();
  EXPECT_TRUE(controller->CurrentPath()->IsDisposed());
  d.device.StepFrame();
  EXPECT_TRUE(DotsX(controller->CurrentPath()).empty()) << "its dots are gone";
  controller->OnHandleDrag(Screen(2, 0));
  EXPECT_TRUE(controller->CurrentPath()->Points.size() == 1) << "a destroyed path draws nothing more";
}

TEST_F(DrawPathTest, EveryDrawingStepRestartsTheScratchAtFullVolumeFadingOutOverAFifthOfASecond) {
  DrawScene scene;
  auto controller = scene.Make();
  auto sound = controller->DrawingSound();
  ASSERT_TRUE(sound && sound->AudioSource());
  EXPECT_TRUE(sound->IsLooping());
  EXPECT_FLOAT_EQ(sound->AudioSource()->Volume(), 0.0f) << "silent until the first step";
  controller->OnHandlePointerDown(Screen(0, 0));
  EXPECT_FLOAT_EQ(sound->AudioSource()->Volume(), 1.0f);
  // The fade starts at the next tween step; 0.2 s is 12 frames of 1/60 s.
  d.device.StepFrames(13);
  EXPECT_FLOAT_EQ(sound->AudioSource()->Volume(), 0.0f);
  // A step too short for a dot still restarts the fade.
  controller->OnHandleDrag(Screen(0.01f, 0));
  EXPECT_EQ(controller->CurrentPath()->Points.size(), 1u);
  EXPECT_FLOAT_EQ(sound->AudioSource()->Volume(), 1.0f);
  d.device.StepFrames(6);
  EXPECT_GT(sound->AudioSource()->Volume(), 0.0f);
  EXPECT_LT(sound->AudioSource()->Volume(), 1.0f);
  controller->Dispose();
  EXPECT_TRUE(sound->IsDisposed()) << "the sound goes with the controller";
}

TEST_F(DrawPathTest, AligningSpreadsTheDotsOverTheWholeCurveThenThinsOrRemovesThem) {
  // A straight curve at y = 1 from x = 0 to x = L, its handles a third of
  // the way along so that the curve runs evenly.
  auto curveOf = [](float length) {
    auto object = Eng::SceneObject::Create("Way");
    auto curve = object->AddComponent<Eng::BezierCurve>();
    curve->AddPoint(Vec(0, 1, -10), Vec(), Vec(length / 3, 0, 0));
    curve->AddPoint(Vec(length, 1, -10), Vec(-length / 3, 0, 0), Vec());
    return curve;
  };
  struct Case {
    const char* what;
    float length;
    bool completed;
    std::vector<float> kept;
  };
  const Case cases[] = {
      // 9 dots (0 to 0.42 at 0.0525) onto 2 units: dot j at 2j/8, all kept
      // (0.25 apart).
      {"a long curve", 2.0f, false, {0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2}},
      // Onto 0.1: dot j at 0.0125j; thinning keeps 0, 0.0375 and 0.075 (the
      // others lie closer than 0.03 to the last dot kept).
      {"a short curve", 0.1f, false, {0, 0.0375f, 0.075f}},
      {"an already completed path", 2.0f, true, {}},
  };
  for (const auto& c : cases) {
    DrawScene scene;
    auto controller = scene.Make();
    controller->OnHandlePointerDown(Screen(0, 0));
    controller->OnHandleEndDrag(Screen(0.42f, 0));
    auto path = controller->CurrentPath();
    ASSERT_EQ(path->Points.size(), 9u) << c.what << ": n = floor(0.42 / 0.05) = 8 steps";
    auto curve = curveOf(c.length);
    controller->AlignPath(*curve, c.completed);
    d.device.StepFrames(15);
    const float y = path->Points[8]->GetTransform()->Position().y;
    EXPECT_GT(y, 0.5f) << c.what << ": on the way after a quarter of a second";
    EXPECT_LT(y, 1.0f) << c.what;
    d.device.StepFrames(20);
    std::vector<float> kept;
    for (const auto& dot : path->Points) {
      if (!dot) continue;
      EXPECT_NEAR(dot->GetTransform()->Position().y, 1.0f, 1e-3f) << c.what;
      kept.push_back(dot->GetTransform()->Position().x);
    }
    ExpectNear(kept, c.kept, 2e-3f, c.what);
    EXPECT_EQ(path->Points.size(), 9u) << c.what << ": the list still names the removed dots";
  }
}

TEST_F(DrawPathTest, DisposingTheControllerRemovesEveryPathAndStopsAnAlignment) {
  DrawScene scene;
  auto controller = scene.Make();
  controller->OnHandlePointerDown(Screen(0, 0));
  controller->OnHandleEndDrag(Screen(0.3f, 0));
  auto first = controller->CurrentPath();
  controller->OnHandlePointerDown(Screen(1, 1));
  controller->OnHandleEndDrag(Screen(1.3f, 1));
  auto second = controller->CurrentPath();
  auto curve = Eng::SceneObject::Create("Way")->AddComponent<Eng::BezierCurve>();
  curve->AddPoint(Vec(0, 3, -10));
  curve->AddPoint(Vec(1, 3, -10));
  controller->AlignPath(*curve, false);
  d.device.StepFrames(3);
  controller->Dispose();
  EXPECT_TRUE(first->IsDisposed());
  EXPECT_TRUE(second->IsDisposed());
  d.device.StepFrames(40);
  for (const auto& path : {first, second})
    for (const auto& dot : path->Points) EXPECT_FALSE(dot) << "every dot destroyed";
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities::DrawPath

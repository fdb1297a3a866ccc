// The tracing engine: where the checkpoints and stamps go, how a stroke
// advances along the checkpoints, when it is tolerated and when it breaks,
// the end of a stroke, and the fading out.
//
// Every scene is a TraceScene: 100 pixels are one world unit, the screen's
// centre is (0, 0), and the curves lie at z = -10 where the camera puts a
// screen point. The outline used most is two straight lines:
//   A  (0, 0) to (2, 0), spacing 0.47, 9 segments: samples every 0.2 (ten
//      steps). Walking: 0.2, 0.4, 0.6 >= 0.47 gives a checkpoint at 0.6 and
//      the reference at 0.4 + 0.2 x (1 - 0.13 / 0.2) = 0.47; then 0.33 at
//      0.8, 0.53 at 1.0 (checkpoint, reference 0.94); 0.26 at 1.2, 0.46 at
//      1.4, 0.66 at 1.6 (checkpoint, reference 1.41); 0.39 at 1.8, 0.59 at
//      2.0 (checkpoint). Checkpoints x = 0, 0.6, 1.0, 1.6, 2.0.
//   B  (2.2, 0) to (2.2, 2), the same: checkpoints y = 0, 0.6, 1.0, 1.6, 2.0.
// Squared radii r = 0.36 (r / 4 = 0.09), F = 1.44, L = 3.24.
#include "velmora/engines/draw_by_contour/draw_by_contour_controller.h"
#include "velmora/engines/draw_by_contour/draw_by_contour_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine/device/engine_random.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/render/rich_text.h"
#include "platform/engine/scene/transform.h"
#include "velmora/core/testing/velmora_test_support.h"
#include "velmora/engines/velmora_engines_types.h"

namespace Halcyra::Velmora::Core::Activities::DrawObject {
namespace {

using Testing::Screen;
using Testing::TraceScene;
using Vec = Eng::Vector3;
using Result = DrawByContourController::DrawResult;

constexpr int kNotCompleted = 0, kCompleted = 1, kBroken = 2;

class DrawByContourTest : public ::testing::Test {
 protected:
  DrawByContourTest() : d("device") { RegisterVelmoraEnginesTypes(); }

  std::shared_ptr<ContourController> TwoLines() {
    std::vector<DrawObjectLineDescription> lines{scene.Line({0, 0}, {2, 0}, 0.47f, 9),
                                                 scene.Line({2.2f, 0}, {2.2f, 2}, 0.47f, 9)};
    return std::make_shared<ContourController>(lines, scene.dot, scene.startDot, true);
  }

  Halcyra::Velmora::Testing::VelmoraDevice d;
  TraceScene scene;
};

void ExpectPoints(const std::vector<Vec>& actual, const std::vector<Vec>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4f) << what << " point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4f) << what << " point " << i;
    EXPECT_FLOAT_EQ(actual[i].z, expected[i].z) << what << " point " << i;
  }
}

bool AllRed(const DrawByContourController& controller) {
  for (const auto& stamp : controller.Stamps())
    if (!(stamp->Color() == Eng::Color(1, 0, 0, 1))) return false;
  return !controller.Stamps().empty();
}

TEST_F(DrawByContourTest, CheckpointsAreSamplesWhereTheWalkedLengthReachesTheSpacingAndDotsNeverStack) {
  auto contour = TwoLines();
  ASSERT_EQ(contour->Contours().size(), 2u);
  ExpectPoints(contour->Contours()[0], {{0, 0, -10}, {0.6f, 0, -10}, {1, 0, -10}, {1.6f, 0, -10}, {2, 0, -10}}, "A");
  ExpectPoints(contour->Contours()[1],
               {{2.2f, 0, -10}, {2.2f, 0.6f, -10}, {2.2f, 1, -10}, {2.2f, 1.6f, -10}, {2.2f, 2, -10}}, "B");
  // B's start lies 0.2 from A's last dot (squared 0.04 < 0.1): no dot there,
  // so B has no number; (2.2, 0.6) is 0.4 squared from (2, 0) and gets one.
  const auto& dots = contour->Dots();
  ASSERT_EQ(dots.size(), 9u);
  EXPECT_EQ(dots[0]->Name().rfind("StartDot", 0), 0u);
  auto label = dots[0]->GetComponentInChildren<Eng::RichTextLabel>(true);
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->Owner()->ActiveSelf()) << "the number label is switched on";
  EXPECT_EQ(label->Text(), "<sprite=1 tint=1>");
  for (std::size_t i = 1; i < dots.size(); ++i)
    EXPECT_EQ(dots[i]->Name().rfind("Dot", 0), 0u) << "only line A's start dot was placed; dot " << i;
  EXPECT_NEAR(dots[5]->GetTransform()->Position().y, 0.6f, 1e-4f) << "B's first dot is its second checkpoint";

  // Disposing the contours destroys the dots.
  contour->Dispose();
  for (const auto& dot : dots) EXPECT_TRUE(!dot || dot->IsMarkedForDestroy());
}

// A line without a curve is logged and keeps its place with no checkpoints,
// so the lines after it keep their indexes (their contours and numbers).
TEST_F(DrawByContourTest, ALineWithoutACurveKeepsItsPlaceWithNoCheckpoints) {
  std::vector<DrawObjectLineDescription> lines{DrawObjectLineDescription{}, scene.Line({0, 0}, {2, 0}, 0.47f, 9)};
  auto contour = std::make_shared<ContourController>(lines, scene.dot, scene.startDot, true);
  ASSERT_EQ(contour->Contours().size(), 2u);
  EXPECT_TRUE(contour->Contours()[0].empty());
  ExpectPoints(contour->Contours()[1], {{0, 0, -10}, {0.6f, 0, -10}, {1, 0, -10}, {1.6f, 0, -10}, {2, 0, -10}}, "A");
  ASSERT_FALSE(contour->Dots().empty());
  auto label = contour->Dots()[0]->GetComponentInChildren<Eng::RichTextLabel>(true);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Text(), "<sprite=2 tint=1>") << "the second line's number";
  EXPECT_EQ(d.device.Log().Messages(Eng::LogType::Error), std::vector<std::string>{"[Line] Line 0 has no curve"});
}

TEST_F(DrawByContourTest, AccuracySettingsScaleByTheSquareOfALinearFactorIntoAClone) {
  DrawByContourAccuracySettings base;
  auto scaled = 4.0f * base;
  EXPECT_FLOAT_EQ(scaled->DrawZoneSizeSqr, 1.44f);
  EXPECT_FLOAT_EQ(scaled->FirstPointZoneSqr, 5.76f);
  EXPECT_FLOAT_EQ(scaled->LastPointZoneSqr, 12.96f);
  EXPECT_FLOAT_EQ(base.DrawZoneSizeSqr, 0.36f) << "the original is unchanged";
}

// Two strokes over the outline, step by step: the line and checkpoint reached
// after each step (worked out from the check's rules with the step's end
// point w), the lines counted as completed (the current one once its last
// checkpoint is reached) and the results.
TEST_F(DrawByContourTest, TwoStrokesFollowTheCheckpointsLineAfterLine) {
  auto contour = TwoLines();
  auto controller = scene.Make(contour);
  struct Step {
    const char* what;
    std::function<void()> act;
    int contour, point, completed;
    std::vector<int> results;
  };
  auto down = [&](float x, float y) { return [=, &controller] { controller->OnHandlePointerDown(Screen(x, y)); }; };
  auto drag = [&](float x, float y) { return [=, &controller] { controller->OnHandleDrag(Screen(x, y)); }; };
  auto end = [&](float x, float y) { return [=, &controller] { controller->OnHandleEndDrag(Screen(x, y)); }; };
  const Step steps[] = {
      {"press on A's start: no check", down(0, 0), 0, 0, 0, {}},
      // d(0) = 0.2704 <= r, d(0.6) = 0.0064 < r / 4: on to 1; then 1.0 is
      // 0.2304 away, neither under r / 4 nor closer than 0.6.
      {"to 0.52", drag(0.52f, 0), 0, 1, 0, {}},
      // d(0.6) = 0.4225 > r, d(1.0) = 0.0625 < r: on to 2; 1.6 is 0.1225.
      {"to 1.25", drag(1.25f, 0), 0, 2, 0, {}},
      // d(1.0) = 0.3844 > r, d(1.6) = 0.0004: on to 3; 2.0 is 0.1444.
      {"to 1.62", drag(1.62f, 0), 0, 3, 0, {}},
      // Lifted at count - 2: the line is finished, B remains.
      {"lift at 1.62", end(1.62f, 0), 0, 4, 1, {kNotCompleted}},
      {"press near B's start", down(2.2f, 0.1f), 0, 4, 1, {kNotCompleted}},
      // At A's end: B's start is 0.25 < r away, so B (at 0); then d(B0) =
      // 0.25 <= r and B1 is 0.01 < r / 4: on to 1.
      {"to (2.2, 0.5)", drag(2.2f, 0.5f), 1, 1, 1, {kNotCompleted}},
      // d(B1) = 0.04, d(B2) = 0.04 < r / 4: on to 2.
      {"to (2.2, 0.8)", drag(2.2f, 0.8f), 1, 2, 1, {kNotCompleted}},
      // d(B2) = 0.01; B3 is 0.25 and B4 0.81: stays.
      {"to (2.2, 1.1)", drag(2.2f, 1.1f), 1, 2, 1, {kNotCompleted}},
      // d(B2) = 0.16 <= r, d(B3) = 0.04 < r / 4: on to 3.
      {"to (2.2, 1.4)", drag(2.2f, 1.4f), 1, 3, 1, {kNotCompleted}},
      // d(B3) = 0.0225, d(B4) = 0.0625 < r / 4: on to the last one.
      {"to (2.2, 1.75)", drag(2.2f, 1.75f), 1, 4, 2, {kNotCompleted}},
      {"lift", end(2.2f, 1.75f), 1, 4, 2, {kNotCompleted, kCompleted}},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(controller->ContourIndex(), step.contour) << step.what;
    EXPECT_EQ(controller->PointIndex(), step.point) << step.what;
    EXPECT_EQ(controller->CompletedContours(), step.completed) << step.what;
    EXPECT_EQ(scene.results, step.results) << step.what;
    EXPECT_FALSE(controller->Broken()) << step.what;
  }
}

TEST_F(DrawByContourTest, StampsLieEveryFifthOfATenthAlongAStepButNeverCloserThanSevenHundredths) {
  auto controller = scene.Make(TwoLines());
  auto random = std::make_shared<Eng::ScriptedRandom>();
  for (float angle : {90.0f, -45.0f, 10.0f, 0.0f, 180.0f, -180.0f}) random->PushFloat(angle);
  d.device.SetRandomSource(random);
  controller->OnHandlePointerDown(Screen(0, 0));
  // 0.52 long: n = 10 pieces of 0.052; every other one is 0.104 from the
  // stamp before, the odd ones only 0.052 (skipped); the end is 0.104 on.
  controller->OnHandleDrag(Screen(0.52f, 0));
  ExpectPoints(controller->GetPoints(),
               {{0, 0, -10}, {0.104f, 0, -10}, {0.208f, 0, -10}, {0.312f, 0, -10}, {0.416f, 0, -10}, {0.52f, 0, -10}},
               "stamps");
  EXPECT_EQ(random->DrawCount(), 6u) << "one angle per stamp";
  const float angles[] = {90.0f, -45.0f, 10.0f, 0.0f, 180.0f, -180.0f};
  for (std::size_t i = 0; i < controller->Stamps().size(); ++i) {
    const auto& stamp = controller->Stamps()[i];
    const auto expected = Eng::Quaternion::Euler(0, 0, angles[i]);
    const auto actual = stamp->GetTransform()->Rotation();
    EXPECT_NEAR(std::fabs(actual.z * expected.z + actual.w * expected.w), 1.0f, 1e-5f) << "stamp " << i;
    EXPECT_TRUE(stamp->Color() == Eng::Color(0.2f, 0.4f, 1, 1)) << "the pen's colour";
    EXPECT_FALSE(stamp->GetTransform()->Parent()) << "a stamp has no parent";
  }
  // A step shorter than 0.07 from the last stamp stamps nothing.
  controller->OnHandleDrag(Screen(0.58f, 0));
  EXPECT_EQ(controller->GetPoints().size(), 6u);
}

TEST_F(DrawByContourTest, ALongStepRunsTheCheckAtEveryPieceWithItsEndPoint) {
  auto controller = scene.Make(TwoLines());
  controller->OnHandlePointerDown(Screen(0, 0));
  // One step to 1.0 is twenty pieces, each checked with w = 1.0: d(0) = 1 > r
  // and d(0.6) = 0.16 < r (on to 1); then d(0.6) <= r and d(1.0) = 0 (on to
  // 2); then 1.6 and 2.0 are 0.36 and 1 away (stays). One check would have
  // reached 1 only.
  controller->OnHandleDrag(Screen(1, 0));
  EXPECT_EQ(controller->PointIndex(), 2);
  EXPECT_FALSE(controller->Broken());
}

// Where a stroke may go and where it breaks (w the step's end point).
TEST_F(DrawByContourTest, AStrokeIsToleratedNearALinesStartAndAFinishedLinesEndAndBreaksElsewhere) {
  struct Case {
    const char* what;
    std::vector<Vec> before;  // a finished first stroke (A traced), when set
    Vec press;
    std::vector<Vec> drags;
    bool broken;
    int point;
  };
  const std::vector<Vec> traceA{{0, 0, 0}, {0.52f, 0, 0}, {1.25f, 0, 0}, {1.62f, 0, 0}};
  const Case cases[] = {
      // d(A0) = 1.96 > F = 1.44 and A1 is far: out of zone at the first step.
      {"starting 1.4 below A's start", {}, {0, -1.5f, 0}, {{0, -1.4f, 0}}, true, 0},
      // d(A0) = 0.81: not within r, but within F.
      {"starting 0.9 below A's start", {}, {0, -1.0f, 0}, {{0, -0.9f, 0}}, false, 0},
      // Then d(A0) = 0.09 <= r, A1 is 0.45 and A2 1.09: stays at 0.
      {"coming up to A's start", {}, {0, -1.0f, 0}, {{0, -0.9f, 0}, {0, -0.3f, 0}}, false, 0},
      // Beside the finished A: B's start is 1.04 away (not within r), A's
      // end 1.0 <= L.
      {"1.0 below A's end after A", traceA, {2, -0.9f, 0}, {{2, -1.0f, 0}}, false, 4},
      // 1.9 below: 3.61 > L.
      {"1.9 below A's end after A", traceA, {2, -0.9f, 0}, {{2, -1.0f, 0}, {2, -1.9f, 0}}, true, 4},
      // Leaving the line sideways in the middle: d(A1) = 0.5 > r, d(A2) =
      // 0.58 > r, and at checkpoint 1 of line 0 nothing is tolerated.
      {"0.6 above A, between 0.6 and 1.0", {}, {0, 0, 0}, {{0.52f, 0, 0}, {0.7f, 0.7f, 0}}, true, 1},
  };
  for (const auto& c : cases) {
    TraceScene local;
    auto controller = local.Make(TwoLines());
    if (!c.before.empty()) {
      controller->OnHandlePointerDown(Screen(c.before[0].x, c.before[0].y));
      for (std::size_t i = 1; i < c.before.size(); ++i) controller->OnHandleDrag(Screen(c.before[i].x, c.before[i].y));
      controller->OnHandleEndDrag(Screen(c.before.back().x, c.before.back().y));
      ASSERT_EQ(local.results, std::vector<int>{kNotCompleted}) << c.what;
    }
    controller->OnHandlePointerDown(Screen(c.press.x, c.press.y));
    for (const auto& p : c.drags) controller->OnHandleDrag(Screen(p.x, p.y));
    EXPECT_EQ(controller->Broken(), c.broken) << c.what;
    EXPECT_EQ(controller->PointIndex(), c.point) << c.what;
    // Breaking turns every stamp of the attempt red, those of the first
    // stroke too; the colour of new stamps is red from then on.
    EXPECT_EQ(AllRed(*controller), c.broken) << c.what;
    EXPECT_TRUE(controller->Color() == (c.broken ? Eng::Color(1, 0, 0, 1) : Eng::Color(0.2f, 0.4f, 1, 1))) << c.what;
  }
}

// Lifting the finger after A's checkpoint 2 (count - 3) or 3 (count - 2).
TEST_F(DrawByContourTest, LiftingTheFingerFinishesALineOnlyFromItsNextToLastCheckpointUnlessFinishingIsAllowed) {
  struct Case {
    bool allowFinishPainting;
    float liftAt;
    int result;
    int contour, point;
    bool red;
  };
  const Case cases[] = {
      {false, 1.25f, kBroken, 0, 0, true},
      {false, 1.62f, kNotCompleted, 0, 4, false},
      {true, 1.25f, kNotCompleted, 0, 4, false},
  };
  for (const auto& c : cases) {
    TraceScene local;
    auto controller = local.Make(TwoLines(), c.allowFinishPainting);
    controller->OnHandlePointerDown(Screen(0, 0));
    controller->OnHandleDrag(Screen(0.52f, 0));
    controller->OnHandleDrag(Screen(1.25f, 0));
    if (c.liftAt > 1.5f) controller->OnHandleDrag(Screen(1.62f, 0));
    controller->OnHandleEndDrag(Screen(c.liftAt, 0));
    const std::string what = std::string(c.allowFinishPainting ? "allowed" : "not allowed") + " at " + std::to_string(c.liftAt);
    EXPECT_EQ(local.results, std::vector<int>{c.result}) << what;
    EXPECT_EQ(controller->ContourIndex(), c.contour) << what;
    EXPECT_EQ(controller->PointIndex(), c.point) << what;
    EXPECT_EQ(AllRed(*controller), c.red) << what;
  }
  // A broken stroke stays broken: the next one reports Broken again.
  TraceScene local;
  auto controller = local.Make(TwoLines());
  controller->OnHandlePointerDown(Screen(0, -1.5f));
  controller->OnHandleDrag(Screen(0, -1.4f));
  controller->OnHandleEndDrag(Screen(0, -1.4f));
  controller->OnHandlePointerDown(Screen(0, 0));
  controller->OnHandleDrag(Screen(0.52f, 0));
  controller->OnHandleEndDrag(Screen(0.52f, 0));
  EXPECT_EQ(local.results, (std::vector<int>{kBroken, kBroken}));
  EXPECT_EQ(controller->PointIndex(), 0) << "no progress after breaking";
}

TEST_F(DrawByContourTest, WiderSettingsTolerateAStartThatTheDefaultsBreak) {
  auto controller = scene.Make(TwoLines());
  // Radii twice as large: F = 5.76 > 1.96.
  controller->SetAccuracy(4.0f * DrawByContourAccuracySettings());
  controller->OnHandlePointerDown(Screen(0, -1.5f));
  controller->OnHandleDrag(Screen(0, -1.4f));
  EXPECT_FALSE(controller->Broken());
}

TEST_F(DrawByContourTest, ATapOnlyStampsAndTheEventsCarryScreenPositions) {
  auto controller = scene.Make(TwoLines());
  std::vector<std::string> events;
  auto note = [&](const char* name) { return [&events, name](Vec p) { events.push_back(name + (" " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + "," + std::to_string(static_cast<int>(p.z)))); }; };
  controller->PointerDown().Subscribe(note("PointerDown"));
  controller->BeginDrag().Subscribe(note("BeginDrag"));
  controller->Drag().Subscribe(note("Drag"));
  controller->EndDrag().Subscribe(note("EndDrag"));
  controller->DrawBegan.Subscribe([&] { events.push_back("DrawBegan"); });
  controller->Drawing.Subscribe([&] { events.push_back("Drawing"); });

  controller->OnHandlePointerDown(Screen(0, 0));
  EXPECT_EQ(controller->GetPoints().size(), 1u);
  EXPECT_TRUE(scene.results.empty()) << "a tap gives no result";
  EXPECT_EQ(Halcyra::Velmora::Testing::IgnoredReplayWarnings(
                d.device, {[&] { controller->OnHandlePointerUp(Screen(0, 0), false); }}),
            1)
      << "the engine never raises pointer-up: its replay does nothing, and is logged";
  EXPECT_EQ(controller->GetPoints().size(), 1u);

  controller->OnHandleBeginDrag(Screen(0.3f, 0));
  controller->OnHandleDrag(Screen(0.52f, 0));
  controller->OnHandleEndDrag(Screen(0.6f, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"PointerDown 500,500,0", "DrawBegan", "BeginDrag 530,500,0", "Drawing",
                                              "Drag 552,500,0", "Drawing", "EndDrag 560,500,0"}));
}

TEST_F(DrawByContourTest, HidingStopsListeningAtOnceAndFadesTheStampsBeforeDisposing) {
  auto contour = TwoLines();
  auto controller = scene.Make(contour);
  EXPECT_EQ(scene.zone->PointerDown.Count(), 1u);
  EXPECT_EQ(scene.zone->EndDrag.Count(), 1u);
  controller->OnHandlePointerDown(Screen(0, 0));
  controller->OnHandleDrag(Screen(0.52f, 0));
  const auto stamps = controller->Stamps();
  controller->HideAndDispose(0.5f);
  EXPECT_TRUE(scene.zone->PointerDown.Empty() && scene.zone->BeginDrag.Empty() && scene.zone->Drag.Empty() &&
              scene.zone->EndDrag.Empty())
      << "the zone's four handlers are cleared at once";
  // Half way (15 frames of 1/60 s), with the tween's default ease out
  // quad: 1 - (1 - (1 - 0.5)^2) = 0.25 of the pen's alpha 1.
  d.device.StepFrames(15);
  EXPECT_NEAR(stamps[0]->Color().a, 0.25f, 0.04f);
  EXPECT_FLOAT_EQ(stamps[0]->Color().b, 1.0f) << "only the alpha fades";
  EXPECT_FALSE(controller->IsDisposed());
  d.device.StepFrames(20);
  EXPECT_TRUE(controller->IsDisposed());
  for (const auto& stamp : stamps) EXPECT_TRUE(!stamp || stamp->Owner()->IsMarkedForDestroy());
  EXPECT_FALSE(contour->IsDisposed()) << "the contours belong to the activity";

  // With no duration it goes at once.
  auto second = scene.Make(contour);
  second->OnHandlePointerDown(Screen(1, 0));
  const auto stamp = second->Stamps().front();
  second->HideAndDispose(0.0f);
  EXPECT_TRUE(second->IsDisposed());
  EXPECT_TRUE(!stamp || stamp->Owner()->IsMarkedForDestroy());
}

}  // namespace
}  // namespace Halcyra::Velmora::Core::Activities::DrawObject

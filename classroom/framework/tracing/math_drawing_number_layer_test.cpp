// The traceable digit layer and its stroke lines: contours from the digit
// curves, acceptance, marking, lines and their stamps, completion at the
// template's share, pointer reading in world points and replay of recorded
// inputs on a second device.
#include <gtest/gtest.h>

#include <cmath>

#include "classroom/framework/tracing/tracing_test_support.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/scene/scene_object.h"
#include "platform/engine/scene/transform.h"

namespace Tests::Classroom::Tracing {
namespace {

using Line = Layer::Line;

float& Coef(Layer& layer) { return Field<float>(layer, "_drawingCompleteLengthCoef"); }

class TracingLayerTest : public ::testing::Test {
 protected:
  std::unique_ptr<TracingDevice> Show(const std::string& number, const std::string& name = "device") {
    return std::make_unique<TracingDevice>(number, name);
  }
};

TEST_F(TracingLayerTest, TheContourHasOnePointPerSamplingStepOfEveryCurve) {
  auto d = Show("4");
  Layer& layer = d->LayerOf(0);
  ASSERT_EQ(layer.Lines().size(), 2u);
  int total = 0;
  for (std::size_t c = 0; c < layer.Lines().size(); ++c) {
    const auto& curve = *layer.Lines()[c];
    const int n = static_cast<int>(static_cast<float>(static_cast<int>(curve.Length())) / 0.1f);
    ASSERT_EQ(layer.ContourPoints()[c].size(), static_cast<std::size_t>(n + 1)) << "curve " << c;
    EXPECT_TRUE(layer.ContourPoints()[c].front().Equals(Eng::Vector2(curve.GetPointAt(0).x, curve.GetPointAt(0).y)));
    const Eng::Vector3 last = curve.GetPointAt(1.0f);
    EXPECT_TRUE(layer.ContourPoints()[c].back().Equals(Eng::Vector2(last.x, last.y)));
    total += n + 1;
  }
  EXPECT_EQ(layer.ContourPointsTotalCount(), total);
  EXPECT_EQ(layer.PaintedPointsCount(), 0);
  EXPECT_TRUE(layer.IsCatchingInput);
  EXPECT_TRUE(layer.IsDrawingMode);
}

TEST_F(TracingLayerTest, TracingBeginsOnlyAtTheFirstStrokesStartAndGrowsFromWhatIsPainted) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const auto& curve = *layer.Lines()[0];
  const Eng::Vector3 middle = curve.GetPointAt(0.5f);
  // On the contour, but not at the start: nothing starts.
  EXPECT_FALSE(layer.TryDraw(false, true, middle, false));
  EXPECT_TRUE(layer.IsDrawingLine) << "the input lay on the contour";
  EXPECT_EQ(layer.DrawLines().size(), 0u);
  EXPECT_EQ(layer.PaintedPointsCount(), 0);
  // At the start it begins, and grows along the stroke.
  EXPECT_TRUE(layer.TryDraw(false, true, curve.GetPointAt(0.0f), false));
  ASSERT_EQ(layer.DrawLines().size(), 1u);
  for (int k = 1; k <= 20; ++k) EXPECT_TRUE(layer.TryDraw(false, false, curve.GetPointAt(0.01f * k), false));
  const int painted = layer.PaintedPointsCount();
  EXPECT_GT(painted, 0);
  // A jump to far along the stroke is refused and ends the line there.
  EXPECT_FALSE(layer.TryDraw(false, false, middle, false));
  EXPECT_FALSE(layer.CurrentLine());
  EXPECT_EQ(layer.PaintedPointsCount(), painted);
  // A fresh touch within reach of painted points is accepted; the first
  // point, once painted, no longer opens anything by itself.
  EXPECT_TRUE(layer.TryDraw(false, true, curve.GetPointAt(0.1f), false));
  EXPECT_TRUE(layer.TryDraw(true, false, curve.GetPointAt(0.1f), false) == false);
  // A replayed input with validate set is accepted anywhere on the contour.
  EXPECT_TRUE(layer.TryDraw(false, true, middle, true));
}

TEST_F(TracingLayerTest, ADigitTracedByThePointerCompletesAtItsShareOnlyOnceTheFingerLeaves) {
  auto d = Show("1");
  Layer& layer = d->LayerOf(0);
  EXPECT_FALSE(layer.IfCompleted());
  d->TracePointer(layer);
  EXPECT_GT(static_cast<float>(layer.PaintedPointsCount()), 0.85f * static_cast<float>(layer.ContourPointsTotalCount()));
  EXPECT_TRUE(layer.IsCompletedNow());
  EXPECT_TRUE(layer.WasCompleted());
  EXPECT_EQ(d->activity->CompletedFlags(), std::vector<bool>{true});
  EXPECT_TRUE(d->activity->IsCompleted());
  EXPECT_EQ(d->activity->CheckResult(), ResultType::Completed);
  EXPECT_TRUE(d->activity->HasDrawn());
  EXPECT_EQ(layer.DrawLines().size(), 2u) << "one line per stroke";
  for (const auto& line : layer.DrawLines()) {
    EXPECT_TRUE(line->Renderer) << "batched";
    EXPECT_TRUE(line->MeshRenderers.empty());
  }
}

TEST_F(TracingLayerTest, AFingerStayingOnTheContourKeepsTheDigitFromCompleting) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const auto& curve = *layer.Lines()[0];
  layer.TryDraw(false, true, curve.GetPointAt(0.0f), false);
  for (int k = 1; k <= 200; ++k) layer.TryDraw(false, false, curve.GetPointAt(0.005f * k), false);
  EXPECT_GT(layer.CompletedRate(), 0.85f);
  EXPECT_FALSE(layer.IsCompletedNow()) << "still on the contour";
  layer.TryDraw(true, false, curve.GetPointAt(1.0f), false);
  EXPECT_TRUE(layer.IsCompletedNow());
}

TEST_F(TracingLayerTest, AtAShareOfOneTheDigitNeverCompletes) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  Coef(layer) = 1.0f;
  d->TracePointer(layer, 200);
  EXPECT_EQ(layer.PaintedPointsCount(), layer.ContourPointsTotalCount());
  EXPECT_FALSE(layer.IfCompleted());
  EXPECT_FALSE(layer.IsCompletedNow());
  EXPECT_EQ(d->activity->CheckResult(), ResultType::Failed);
}

TEST_F(TracingLayerTest, TheCompleteSoundPlaysOnlyAtTheFirstCompletion) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  Eng::AudioLog::Clear();
  auto plays = [] {
    int n = 0;
    for (const auto& e : Eng::AudioLog::Entries())
      if (e.clip == "TRACING_COMPLETE" && e.kind == "play") ++n;
    return n;
  };
  d->TracePointer(layer, 100);
  ASSERT_TRUE(layer.IsCompletedNow());
  EXPECT_EQ(plays(), 1);
  layer.ResetComplition();
  EXPECT_EQ(layer.PaintedPointsCount(), 0);
  layer.Clear();
  layer.ActivateDrawingMode(true);
  d->TracePointer(layer, 100);
  EXPECT_TRUE(layer.IsCompletedNow());
  EXPECT_EQ(plays(), 1);
}

TEST_F(TracingLayerTest, SlidingOntoTheContourStartsAtItsEdgeAndLeavingAddsTheExitPointUnpainted) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const auto& curve = *layer.Lines()[0];
  const Eng::Vector3 start = curve.GetPointAt(0.0f);
  // From 3 units left of the start, off every collider, onto the stroke
  // (validated, as a demonstration's input): the walk in steps of 1.0 meets
  // the contour at the start itself, before the finger.
  layer.TryDraw(false, true, start + Eng::Vector3(-3.0f, 0, 0), false);
  EXPECT_FALSE(layer.CurrentCollisionObject());
  EXPECT_TRUE(layer.TryDraw(false, false, start + Eng::Vector3(1.5f, 0, 0), true));
  ASSERT_TRUE(layer.CurrentLine());
  EXPECT_TRUE(layer.CurrentLine()->Points.front().Equals(Eng::Vector2(start.x, start.y)));
  for (int k = 1; k <= 20; ++k) layer.TryDraw(false, false, curve.GetPointAt(0.01f * k), false);
  auto line = layer.CurrentLine();
  const Eng::Vector2 last = line->Points.back();
  const std::size_t count = line->Points.size();
  const int painted = layer.PaintedPointsCount();
  // Up and off the digit: the first step of 1.0 is already outside, so the
  // exit point is the line's last point; it is added, not marked.
  layer.TryDraw(false, false, Eng::Vector3(last.x, last.y + 4.0f, 0), false);
  EXPECT_FALSE(layer.CurrentLine());
  ASSERT_EQ(line->Points.size(), count + 1);
  EXPECT_TRUE(line->Points.back().Equals(last));
  EXPECT_EQ(layer.PaintedPointsCount(), painted);
  // Leaving along the stroke (the collider goes on) for 2.5 units first:
  // the exit point is the last step still on the digit.
  layer.Clear();
  layer.ActivateDrawingMode(true);
  layer.TryDraw(false, true, start, false);
  layer.TryDraw(false, false, start + Eng::Vector3(0.3f, 0, 0), false);
  line = layer.CurrentLine();
  layer.TryDraw(false, false, start + Eng::Vector3(6.0f, 0, 0), false);
  EXPECT_FALSE(layer.CurrentLine());
  EXPECT_NEAR(line->Points.back().x, start.x + 3.3f, 1e-4f) << "steps at +0.3, +1.3, +2.3, +3.3 lie on the digit";
}

TEST_F(TracingLayerTest, InputsCloserThanTheSmallestStepAddNothing) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const Eng::Vector3 start = layer.Lines()[0]->GetPointAt(0.0f);
  layer.TryDraw(false, true, start, false);
  layer.TryDraw(false, false, start + Eng::Vector3(0.5f, 0, 0), false);
  const auto points = layer.CurrentLine()->Points;
  const auto stamps = layer.CurrentLine()->GeneratedPointsCount();
  layer.TryDraw(false, false, start + Eng::Vector3(0.5f + 5e-6f, 0, 0), false);
  EXPECT_EQ(layer.CurrentLine()->Points.size(), points.size());
  EXPECT_TRUE(layer.CurrentLine()->Points.back().Equals(points.back()));
  EXPECT_EQ(layer.CurrentLine()->GeneratedPointsCount(), stamps);
}

TEST_F(TracingLayerTest, TheFallbackRayGoesThroughTheGivenPointNotThePointer) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  // A 3-D box on the contour layer far from the digit, no 2-D collider there.
  auto box = Eng::SceneObject::Create("Box3D");
  box->SetLayer(8);
  box->GetTransform()->SetPosition({4, -3, 0});
  box->AddComponent<Eng::BoxCollider>();
  // The pointer rests elsewhere.
  Eng::SimulatedInput::PointerMove(10, 10);
  d->device.StepFrame();
  layer.TryDraw(false, true, {4, -3, 0}, true);
  EXPECT_EQ(layer.CurrentCollisionObject(), box);
  layer.TryDraw(false, true, {-4, -3, 0}, true);
  EXPECT_FALSE(layer.CurrentCollisionObject());
}

TEST_F(TracingLayerTest, StampsTurnByThePseudoRandomAngleLiveAndBatched) {
  EXPECT_EQ(Line::RotationDegrees(0), 0);
  std::vector<int> angles;
  for (int c = 0; c < 8; ++c) angles.push_back(Line::RotationDegrees(c));
  EXPECT_EQ(angles, (std::vector<int>{0, 280, 40, 0, 160, 160, 0, 40}));
  // 463 x 463 x 10000 = 2,143,690,000 still fits in 32 bits (160 left over);
  // 464 x 464 x 10000 = 2,152,960,000 wraps to -2,142,007,296, whose
  // remainder truncated toward zero is -96.
  EXPECT_EQ(Line::RotationDegrees(463), 160);
  EXPECT_EQ(Line::RotationDegrees(464), -96) << "the 32-bit product wraps";

  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const auto& curve = *layer.Lines()[0];
  layer.TryDraw(false, true, curve.GetPointAt(0.0f), false);
  for (int k = 1; k <= 30; ++k) layer.TryDraw(false, false, curve.GetPointAt(0.01f * k), false);
  auto line = layer.CurrentLine();
  ASSERT_GE(line->MeshRenderers.size(), 8u);
  for (int c = 0; c < 8; ++c) {
    const float z = line->MeshRenderers[static_cast<std::size_t>(c)]->GetTransform()->LocalEulerAngles().z;
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), static_cast<float>(angles[static_cast<std::size_t>(c)]), 1e-3f) << c;
    EXPECT_EQ(line->MeshRenderers[static_cast<std::size_t>(c)]->GetComponent<Eng::MeshFilter>()->SharedMesh(),
              Layer::QuadMesh());
  }
  layer.TryDraw(true, false, curve.GetPointAt(0.3f), false);
  ASSERT_TRUE(line->Renderer);
  EXPECT_EQ(line->Renderer->Owner()->Name(), "Drawline batched 0");
  EXPECT_TRUE(line->Renderer->GetTransform()->LocalPosition().Equals(Eng::Vector3(0, 0, 2)));
  // Quad k of the batched mesh is turned by the angle of stamp k: its first
  // edge (vertex 0 to vertex 2, along local x) points that way.
  const auto& vertices = line->Renderer->GetComponent<Eng::MeshFilter>()->SharedMesh()->Vertices();
  for (int c = 0; c < 8; ++c) {
    const Eng::Vector3 edge = vertices[static_cast<std::size_t>(4 * c + 2)] - vertices[static_cast<std::size_t>(4 * c)];
    const float degrees = std::atan2(edge.y, edge.x) * 57.29578f;
    EXPECT_NEAR(std::fmod(degrees + 720.0f, 360.0f), static_cast<float>(angles[static_cast<std::size_t>(c)]), 1e-2f) << c;
  }
}

TEST_F(TracingLayerTest, ABatchedLineHoldsOneQuadForTheStartAndOneForEveryWholeStep) {
  auto d = Show("7");
  Layer& layer = d->LayerOf(0);
  const float step = d->activity->DrawingConfig().MeshPointStep();
  const Eng::Vector3 start = layer.Lines()[0]->GetPointAt(0.0f);
  struct Case {
    float length;
    std::size_t quads;
  };
  // The first stroke of 7 runs along x from the start.
  for (const Case c : {Case{0.1f, 1}, Case{0.5f, 3}, Case{1.05f, 6}}) {
    layer.Clear();
    layer.ActivateDrawingMode(true);
    layer.TryDraw(false, true, start, false);
    layer.TryDraw(false, false, start + Eng::Vector3(c.length, 0, 0), true);
    auto line = layer.CurrentLine();
    ASSERT_TRUE(line) << c.length;
    layer.TryDraw(true, false, start + Eng::Vector3(c.length, 0, 0), false);
    ASSERT_TRUE(line->Renderer);
    EXPECT_EQ(line->Renderer->GetComponent<Eng::MeshFilter>()->SharedMesh()->VertexCount(),
              static_cast<int>(4 * c.quads))
        << c.length << " with a step of " << step;
  }
}

// The cross-device contract: the playing device's recorded inputs,
// replayed through TryDraw on another device, paint and complete the same
// digit there.
TEST_F(TracingLayerTest, InputsReplayedOnASecondDeviceGiveTheSamePaintedFlagsAndCompletion) {
  auto playing = Show("12", "playing");
  auto watching = std::make_unique<TracingDevice>("12", "watching");

  std::vector<std::vector<TracingInput>> recorded(2);
  std::vector<System::SubscriptionPtr> subscriptions;
  {
    Eng::Device::Scope scope(playing->device);
    for (std::size_t digit = 0; digit < 2; ++digit)
      subscriptions.push_back(playing->LayerOf(digit).OnTryDraw.Subscribe(
          [&recorded, digit](Layer*, bool stop, bool first, Eng::Vector3 p, bool validate) {
            recorded[digit].push_back({stop, first, p, validate});
          }));
    // The child traces the units first, then the tens.
    playing->TracePointer(playing->LayerOf(1));
    playing->TracePointer(playing->LayerOf(0));
    EXPECT_TRUE(playing->activity->IsCompleted());
  }
  ASSERT_FALSE(recorded[0].empty());
  {
    Eng::Device::Scope scope(watching->device);
    for (std::size_t digit = 0; digit < 2; ++digit) watching->LayerOf(digit).IsDrawingProhibited = true;
    // The watcher's own pointer does nothing.
    watching->TracePointer(watching->LayerOf(0));
    EXPECT_EQ(watching->LayerOf(0).PaintedPointsCount(), 0);
    for (std::size_t digit : {1u, 0u}) {
      bool drew = false;
      for (const auto& input : recorded[digit])
        drew = watching->LayerOf(digit).TryDraw(input.stopDrag, input.isFirstPress, input.point, input.validate) || drew;
      if (drew) watching->LayerOf(digit).CallActivityDrawingLine();
    }
    EXPECT_TRUE(watching->activity->IsCompleted());
    EXPECT_TRUE(watching->activity->HasDrawn());
  }
  for (std::size_t digit = 0; digit < 2; ++digit) {
    Layer* a = nullptr;
    Layer* b = nullptr;
    {
      Eng::Device::Scope scope(playing->device);
      a = &playing->LayerOf(digit);
    }
    {
      Eng::Device::Scope scope(watching->device);
      b = &watching->LayerOf(digit);
    }
    EXPECT_EQ(a->PaintedFlags(), b->PaintedFlags()) << "digit " << digit;
    EXPECT_EQ(a->IsCompletedNow(), b->IsCompletedNow());
    ASSERT_EQ(a->DrawLines().size(), b->DrawLines().size());
    for (std::size_t l = 0; l < a->DrawLines().size(); ++l) {
      const auto& pa = a->DrawLines()[l]->Points;
      const auto& pb = b->DrawLines()[l]->Points;
      ASSERT_EQ(pa.size(), pb.size());
      for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_TRUE(pa[i].Equals(pb[i]));
    }
  }
  Eng::Device::Scope scope(playing->device);
  subscriptions.clear();
}

}  // namespace
}  // namespace Tests::Classroom::Tracing

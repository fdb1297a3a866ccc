// Ropes, the liquid stream, the curve line, the arched rectangle, the
// vertex tint and the collider mesh, on a fixed time step.
#include "engine/geometry/procedural_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_integration_types.h"
#include "engine/geometry/rope_2d.h"
#include "platform/engine/assets/content.h"
#include "platform/engine/device/device.h"
#include "platform/engine/scene/engine_test_support.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/physics/joints_2d.h"
#include "platform/engine/scene/scene.h"
#include "platform/runtime/described_fields.h"

namespace {

using Eng::Device;
using Eng::Handle;
using Eng::SceneObject;
using Eng::Vector2;
using Eng::Vector3;

// The tolerance is absolute and applies to each component on its own.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class ProceduralComponentsTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the tests, whose templates refer to components by type name.
  static void SetUpTestSuite() { Quarn::Engine::RegisterEngineIntegrationTypes(); }
  // Both are members, so each test starts with its own device; the scope is declared second and
  // therefore ends before the device does.
  Device device{Eng::Testing::FixedStepOptions()};
  Device::Scope scope{device};

  // A rope object with a body, and a link template (a hinge with a body).
  Handle<Quarn::Components::Rope2D> NewRope(int links, Vector2 end) {
    auto templateRoot = Eng::Content::ParseTemplate(R"({"template": {"name": "Link", "components": [
        {"type": "Engine.Rigidbody2D"}, {"type": "Engine.HingeJoint2D"}]}})",
                                                       "Tests/Link");
    auto rope = SceneObject::Create("Rope");
    rope->AddComponent<Eng::Rigidbody2D>();
    auto component = rope->AddComponent<Quarn::Components::Rope2D>();
    // Fields are written by their described name, so these strings have to match the names the
    // component registers.
    System::DescribedField<int>(*component, "_links") = links;
    System::DescribedField<Vector2>(*component, "_ropeEnd") = end;
    System::DescribedField<Handle<Eng::HingeJoint2D>>(*component, "_linkTemplate") =
        templateRoot->GetComponent<Eng::HingeJoint2D>();
    return component;
  }
};

TEST_F(ProceduralComponentsTest, RopeLinksAreSpreadToTheEndAndChained) {
  auto rope = NewRope(4, {0, -2});
  rope->Generate();
  const auto& links = rope->RopeHinges();
  ASSERT_EQ(links.size(), 4u);
  // Link i sits at i/4 of the end (0, -2), which gives steps of 0.5 and puts the last link on the
  // end itself.
  const float ys[] = {-0.5f, -1.0f, -1.5f, -2.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(links[i]->Name(), "Link link:" + std::to_string(i + 1));
    ExpectNear(links[i]->GetTransform()->LocalPosition(), {0, ys[i], 0});
    // The anchor is the end's y divided by the link count, -2 / 4 = -0.5, the same for all four
    // links.
    EXPECT_TRUE(links[i]->ConnectedAnchor().Equals(Vector2(0, -0.5f)));
    EXPECT_EQ(links[i]->GetTransform()->Parent().Get(), rope->GetTransform().Get());
  }
  // The first link hangs on the rope's own body, a later one on the body of the link before it.
  EXPECT_EQ(links[0]->ConnectedBody().Get(), rope->GetComponent<Eng::Rigidbody2D>().Get());
  EXPECT_EQ(links[2]->ConnectedBody().Get(), links[1]->GetComponent<Eng::Rigidbody2D>().Get());

  // A rotated, scaled rope places its links through rotation and scale.
  rope->GetTransform()->SetLocalScale({2, 2, 1});
  // The end (0, -2) scaled by 2 is (0, -4), and a quarter turn about z takes it to (4, 0), where
  // the fourth link is expected below.
  rope->GetTransform()->SetLocalRotation(Eng::Quaternion::Euler(0, 0, 90));
  // The handle is copied because Generate empties and refills the rope's list; the copy still
  // refers to the first link of the old chain.
  auto old = links[0];
  rope->Generate();
  device.StepFrame();
  EXPECT_FALSE(old);  // the previous links are destroyed
  ExpectNear(rope->RopeHinges()[3]->GetTransform()->LocalPosition(), {4, 0, 0}, 1e-5f);

  auto end = SceneObject::Create("End")->AddComponent<Eng::Rigidbody2D>();
  // Only the last link is reconnected: it gives up the body of the third link for the new one.
  rope->AttachToEnd(end);
  EXPECT_EQ(rope->RopeHinges().back()->ConnectedBody().Get(), end.Get());

  auto noTemplate = NewRope(2, {0, -1});
  System::DescribedField<Handle<Eng::HingeJoint2D>>(*noTemplate, "_linkTemplate") = nullptr;
  // Without a template Generate returns before touching the list, so the rope simply stays without
  // links.
  noTemplate->Generate();
  EXPECT_TRUE(noTemplate->RopeHinges().empty());
}

TEST_F(ProceduralComponentsTest, RopeLineRunsFromTheStartThroughTheLinksToTheEnd) {
  auto rope = NewRope(3, {0, -3});
  rope->GetTransform()->SetPosition({1, 0, 0});
  rope->Generate();
  auto line = rope->Owner()->AddComponent<Eng::LineRenderer>();
  auto end = SceneObject::Create("End");
  end->GetTransform()->SetPosition({5, 5, 0});
  auto renderer = rope->Owner()->AddComponent<Quarn::Components::Rope2DLineRenderer>();
  System::DescribedField<Handle<Eng::Transform>>(*renderer, "_endTransform") = end->GetTransform();
  device.StepFrame();
  // Three links plus the start and the end transform make five points.
  ASSERT_EQ(line->PositionCount(), 5);
  ExpectNear(line->GetPosition(0), {1, 0, 0});
  // The line uses world positions: the link's local (0, -1) appears shifted by the rope's x of 1.
  ExpectNear(line->GetPosition(1), {1, -1, 0});
  ExpectNear(line->GetPosition(3), {1, -3, 0});
  // The last point is the end transform, not the rope's own end, which is at the third link.
  ExpectNear(line->GetPosition(4), {5, 5, 0});
}

TEST_F(ProceduralComponentsTest, LiquidStreamTrailsThePouringPoint) {
  auto pour = SceneObject::Create("Pour");
  pour->GetTransform()->SetPosition({0, 4, 0});
  auto target = SceneObject::Create("Cup");
  target->GetTransform()->SetPosition({3, 0, 0});
  auto flow = SceneObject::Create("Flow");
  auto line = pour->AddComponent<Eng::LineRenderer>();
  auto liquid = pour->AddComponent<Liquid>();
  System::DescribedField<Handle<Eng::LineRenderer>>(*liquid, "_lineRenderer") = line;
  System::DescribedField<Handle<Eng::Transform>>(*liquid, "_targetTransform") =
      target->GetTransform();
  System::DescribedField<Handle<Eng::Transform>>(*liquid, "_endFlowTransform") =
      flow->GetTransform();
  // 25 * 0.02 s = half the way per frame.
  System::DescribedField<float>(*liquid, "_lerpTime") = 25;
  // Four points leave two inner ones between the ends, enough to show their spacing.
  System::DescribedField<int>(*liquid, "_positionCount") = 4;

  device.StepFrame();  // Start: lower end under the pouring point at the cup's height
  ASSERT_EQ(line->PositionCount(), 4);
  ExpectNear(line->GetPosition(0), {0, 0, 0});
  ExpectNear(line->GetPosition(1), {0, 1, 0});  // 1/4 of the way (the count, not count - 1)
  ExpectNear(line->GetPosition(2), {0, 2, 0});
  ExpectNear(line->GetPosition(3), {0, 4, 0});
  // Start first puts the flow object at the target, x = 3; LateUpdate in the same frame then moves
  // it to the stream's lower end, x = 0.
  ExpectNear(flow->GetTransform()->Position(), {0, 0, 0});

  pour->GetTransform()->SetPosition({2, 4, 0});
  device.StepFrame();
  // Half the way from x = 0 to the new pouring x = 2 is 1; the height stays at the cup's.
  ExpectNear(line->GetPosition(0), {1, 0, 0});
  // A quarter of the way from (1, 0) to (2, 4).
  ExpectNear(line->GetPosition(1), {1.25f, 1, 0});
  ExpectNear(line->GetPosition(3), {2, 4, 0});
  ExpectNear(flow->GetTransform()->Position(), {1, 0, 0});

  // A new target resets the lower end under the pouring point.
  liquid->SetTargetTransform(target->GetTransform());
  // The setter acts at once, with no frame step: x is 2, not the 1.5 that another half step would
  // give.
  EXPECT_TRUE(liquid->_currentPosition.Equals(Vector3(2, 0, 0)));
  // The flow object sits at the target itself until the next LateUpdate brings it back to the
  // lower end.
  ExpectNear(flow->GetTransform()->Position(), {3, 0, 0});
}

TEST_F(ProceduralComponentsTest, LineFromACurveLeavesTheEndOut) {
  auto object = SceneObject::Create("Spline");
  auto curve = object->AddComponent<Eng::BezierCurve>();
  curve->AddPoint({0, 0, 0});
  curve->AddPoint({4, 0, 0});
  auto line = object->AddComponent<Eng::LineRenderer>();
  auto generator = object->AddComponent<GenerateLineFromSpline>();
  System::DescribedField<int>(*generator, "_segments") = 4;
  generator->Generate();
  ASSERT_EQ(line->PositionCount(), 4);
  // On a straight curve of length 4, t = 0, 0.25, 0.5, 0.75 gives x = 0, 1, 2, 3; the end at x = 4
  // is absent.
  for (int i = 0; i < 4; ++i) ExpectNear(line->GetPosition(i), {static_cast<float>(i), 0, 0}, 1e-3f);
  // Generate also stores the curve it found in the serialised field.
  EXPECT_EQ(System::DescribedField<Handle<Eng::BezierCurve>>(*generator, "_bezier").Get(), curve.Get());
}

TEST_F(ProceduralComponentsTest, ArchedRectangleLiftsTheMiddle) {
  // The rectangle's four numbers are x, y, width and height, so it spans x from -1 to 1 and y from
  // 0 to 1.
  auto loaded = Eng::Content::ParseTemplate(R"({"template": {"name": "Arch", "components": [
      {"type": "Engine.MeshFilter"},
      {"type": "RoundDistortedRectangle", "fields": {"rectangle": [-1, 0, 2, 1], "RoundShift": 0.5,
        "HorizontalSlices": 2, "VerticalSlices": 1}}]}})",
                                               "Tests/Arch");
  // Instantiating is enough to build the mesh, since Awake calls Generate; no frame step is
  // needed.
  auto arch = Eng::Instantiate(*loaded);
  auto mesh = arch->GetComponent<Eng::MeshFilter>()->SharedMesh();
  ASSERT_TRUE(mesh);
  const auto& v = mesh->Vertices();
  ASSERT_EQ(v.size(), 12u);
  // Rows of three: x = -1, 0, 1 at y = 0 and y = 1.
  ExpectNear(v[0], {-1, 0, 0});
  // The centre gets the full shift of 0.5 in both rows, y = 0 to 0.5 and y = 1 to 1.5, while the
  // edge vertices keep their height.
  ExpectNear(v[1], {0, 0.5f, 0});
  ExpectNear(v[2], {1, 0, 0});
  ExpectNear(v[4], {0, 1.5f, 0});
  ExpectNear(v[5], {1, 1, 0});
}

TEST_F(ProceduralComponentsTest, VertexTintFollowsTheColour) {
  auto object = SceneObject::Create("Tinted");
  auto filter = object->AddComponent<Eng::MeshFilter>();
  auto mesh = Eng::Mesh::Create();
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  filter->SetSharedMesh(mesh);
  auto tint = object->AddComponent<MeshVertexColorModifyer>();
  System::DescribedField<Eng::Color>(*tint, "_vertexColor") = Eng::Color(1, 0, 0, 1);
  device.StepFrame();
  // The mesh came with three vertices and no colours; Start gives it one colour for each vertex.
  ASSERT_EQ(mesh->Colors().size(), 3u);
  EXPECT_TRUE(mesh->Colors()[0].Equals(Eng::Color(1, 0, 0, 1)));

  // A change below the equality threshold does not re-colour.
  System::DescribedField<Eng::Color>(*tint, "_vertexColor") = Eng::Color(1, 0, 0.000001f, 1);
  device.StepFrame();
  EXPECT_TRUE(mesh->Colors()[0].Equals(Eng::Color(1, 0, 0, 1)));
  System::DescribedField<Eng::Color>(*tint, "_vertexColor") = Eng::Color(0, 0, 1, 1);
  // LateUpdate sees the difference from the last applied colour and repaints, with no call to
  // Animate from here.
  device.StepFrame();
  EXPECT_TRUE(mesh->Colors()[2].Equals(Eng::Color(0, 0, 1, 1)));

  // Without a shared mesh nothing happens.
  auto bare = SceneObject::Create("Bare");
  bare->AddComponent<Eng::MeshFilter>();
  bare->AddComponent<MeshVertexColorModifyer>();
  device.StepFrame();
  // There is no mesh to inspect, so the early return in Animate shows only in the absence of
  // logged exceptions.
  EXPECT_TRUE(device.Log().Messages(Eng::LogType::Exception).empty());
}

TEST_F(ProceduralComponentsTest, ColliderMeshFollowsTheOutline) {
  auto object = SceneObject::Create("Shape");
  object->GetTransform()->SetPosition({10, 0, 0});
  auto collider = object->AddComponent<Eng::PolygonCollider2D>();
  collider->SetPoints({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  collider->SetOffset({1, 0});
  auto filter = object->AddComponent<Eng::MeshFilter>();
  // Added after the collider and the filter, because Awake looks both up on the object when its
  // fields are empty.
  auto generator = object->AddComponent<Halcyra::Lib::Effects::PolygonCollider2DMeshGenerator>();
  // Already filled in before the first frame, so Awake has run by the time AddComponent returns.
  EXPECT_EQ(generator->Collider2D().Get(), collider.Get());
  device.StepFrame();  // Start regenerates
  auto first = filter->SharedMesh();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->VertexCount(), 4);
  // The first point is at 10 + 0 + 1 = 11 in world x; back in the space of the object at x = 10 it
  // is 1.
  ExpectNear(first->Vertices()[0], {1, 0, 0});  // local, offset applied
  EXPECT_EQ(first->Uv().size(), 4u);
  EXPECT_EQ(filter->GetMesh().Get(), first.Get());  // the filter's own mesh

  device.StepFrame();  // no run-time updates unless asked
  // A rebuild assigns a newly created mesh, so the same pointer here means that none took place,
  // and a different one below means that one did.
  EXPECT_EQ(filter->SharedMesh().Get(), first.Get());
  System::DescribedField<bool>(*generator, "_updateMeshInRuntime") = true;
  device.StepFrame();
  EXPECT_NE(filter->SharedMesh().Get(), first.Get());
}

}  // namespace
